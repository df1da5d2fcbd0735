#pragma once
// The console's widgets behind the label run's control interfaces. Each holds
// its widget weakly: a control closed during a run is simply no longer
// refreshed.
#include "labels/paineis_etiqueta.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

namespace korva::ui {

class BarraProgressoWidget : public labels::BarraProgresso {
public:
    explicit BarraProgressoWidget(QProgressBar* barra) : m_barra(barra) {}
    void iniciar(int maximo) override;
    void avancar() override;

private:
    QPointer<QProgressBar> m_barra;
};

class LinhaStatusWidget : public labels::LinhaStatus {
public:
    explicit LinhaStatusWidget(QStatusBar* barra) : m_barra(barra) {}
    void iniciar(const QString& texto) override;
    void mostrar(const QString& texto) override;

private:
    QPointer<QStatusBar> m_barra;
};

class PainelConfirmacaoWidget : public labels::PainelConfirmacao {
public:
    explicit PainelConfirmacaoWidget(QWidget* painel) : m_painel(painel) {}
    void mostrar(bool visivel) override;

private:
    QPointer<QWidget> m_painel;
};

} // namespace korva::ui
