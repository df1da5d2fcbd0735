#pragma once
// The standard message window of the label messages: a big red text that can
// be read from the production line, an optional error sound and an Ok button.
#include "ui/som_erro.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace korva::ui {

class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* pnlMsg;
    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;

    // Play the error sound when the window is shown.
    bool DisparaSomErro = false;
    // What the last show played (for the station's diagnostics and tests).
    SomTocado somTocado() const { return m_somTocado; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void FormShow();
    void TocarSomErro();

    SomTocado m_somTocado = SomTocado::Nenhum;
};

// Shows `texto` (trimmed) in the window, modally, with the font size given,
// Ok only, and the error sound when `disparaSomErro`. A blank text shows
// nothing. Runs on the user-interface thread.
void MostrarMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro);

} // namespace korva::ui
