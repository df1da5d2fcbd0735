/*
 * Shows an operator message in a red, always-on-top window and waits for the answer.
 * MostrarMensagemPadrao() builds the dialog, sets its font, text and buttons, and runs it; being
 * shown then centres it and plays the error sound if that was asked for. The settings must
 * therefore be made before exec().
 */
#include "ui/mensagem_padrao.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace korva::ui {

namespace {

constexpr int kLargura = 710;
constexpr int kAltura = 295;

} // namespace

// The customized hints leave a title bar without a close button.
TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setWindowTitle(QCoreApplication::translate("TF_MensagemPadrao", "Mensagem"));
    setFixedSize(kLargura, kAltura);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setGeometry(0, 0, kLargura, kAltura);
    pnlMsg->setFrameShape(QFrame::Panel);
    pnlMsg->setFrameShadow(QFrame::Sunken);
    pnlMsg->setLineWidth(3);

    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Ends at 254, just above the buttons, which start at 258.
    lblMsg->setGeometry(12, 12, 694 - 12, 254 - 12);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setAttribute(Qt::WA_TranslucentBackground);
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setBold(true);
    lblMsg->setFont(fonte);
    QPalette cores = lblMsg->palette();
    cores.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(cores);

    const auto botao = [this](const char* nome, const QString& texto, int x) {
        auto* b = new QPushButton(texto, pnlMsg);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(x, 258, 90, 30);
        return b;
    };
    // Ok stands at 310, over the places of Sim (260 to 350) and Não (360 to 450), so either Ok or
    // the pair should be visible, not both.
    btnOk =
        botao("btnOk", QCoreApplication::translate("TF_MensagemPadrao", "Ok"), (kLargura - 90) / 2);
    btnSim = botao("btnSim", QCoreApplication::translate("TF_MensagemPadrao", "&Sim"),
                   kLargura / 2 - 95);
    btnNao =
        botao("btnNao", QCoreApplication::translate("TF_MensagemPadrao", "&Não"), kLargura / 2 + 5);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Yes and No as distinct results: Ok accepts, Sim is "Yes" (2), Não rejects.
    connect(btnSim, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnNao, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_MensagemPadrao::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Falls back to the primary screen when the window has none. The available area leaves out
    // taskbars.
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    FormShow();
}

void TF_MensagemPadrao::FormShow() {
    if (DisparaSomErro)
        TocarSomErro();
    // Handles the events already waiting before the show event returns.
    QCoreApplication::processEvents();
}

void TF_MensagemPadrao::TocarSomErro() {
    m_somTocado = tocarSomErro();
}

// Blocks until the window is closed, and must run on the user-interface thread because it creates
// a widget. Text made only of blanks shows nothing.
void MostrarMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro) {
    const QString mensagem = texto.trimmed();
    if (mensagem.isEmpty())
        return;
    TF_MensagemPadrao janela;
    QFont fonte = janela.lblMsg->font();
    fonte.setPointSize(tamanhoFonte);
    janela.lblMsg->setFont(fonte);
    janela.lblMsg->setText(mensagem);
    janela.DisparaSomErro = disparaSomErro;
    // Children hidden explicitly stay hidden when the dialog is shown, which leaves Ok alone.
    janela.btnSim->hide();
    janela.btnNao->hide();
    janela.btnOk->show();
    janela.exec();
}

} // namespace korva::ui
