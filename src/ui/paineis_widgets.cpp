/*
 * Relays progress, status text and visibility to Qt widgets; iniciar sets the starting state from
 * which avancar counts.
 */
#include "ui/paineis_widgets.h"

namespace korva::ui {

void BarraProgressoWidget::iniciar(int maximo) {
    if (!m_barra)
        return;
    m_barra->setMinimum(0);
    m_barra->setMaximum(maximo);
    m_barra->setValue(0);
}

void BarraProgressoWidget::avancar() {
    if (m_barra)
        m_barra->setValue(m_barra->value() + 1);
}

void LinhaStatusWidget::iniciar(const QString& texto) {
    if (!m_barra)
        return;
    // removeWidget hides a widget without deleting it, so the status bar still owns those removed
    // here.
    for (QWidget* w : m_barra->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_barra->removeWidget(w);
    m_barra->showMessage(texto);
}

void LinhaStatusWidget::mostrar(const QString& texto) {
    if (m_barra)
        m_barra->showMessage(texto);
}

void PainelConfirmacaoWidget::mostrar(bool visivel) {
    if (!m_painel)
        return;
    m_painel->setVisible(visivel);
    // Paints at once, since a busy caller may not return to the event loop soon.
    if (visivel)
        m_painel->repaint();
}

} // namespace korva::ui
