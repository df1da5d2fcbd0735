/*
 * Builds the frame of a screen as one vertical stack: the toolbar strip, a sunken line, a thin gap
 * and the content area. The constructor creates every part, so a derived screen can fill ToolBar1
 * and ConteudoLayout as soon as the base is constructed. The widgets belong to their Qt parents
 * and are destroyed with the dialog.
 */
#include "dialogs/global_form5.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    auto* raiz = new QVBoxLayout(this);
    // Without margins or spacing the white strip reaches the dialog's edges, and the gaps come
    // only from the fixed-height frames.
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    // A child widget does not paint its palette's Window colour by itself; without this the white
    // set below would not show.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette branco = Panel_ToolBar->palette();
    branco.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(branco);
    auto* barra = new QVBoxLayout(Panel_ToolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(0);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(3);
    barra->addWidget(Panel_TopToolBar);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    // The bar is a plain child in a layout, not docked in a main window, so dragging and floating
    // are switched off.
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    barra->addWidget(ToolBar1);
    raiz->addWidget(Panel_ToolBar);

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(Bevel_Panel);

    Panel_Separator_1 = new QFrame(this);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedHeight(4);
    raiz->addWidget(Panel_Separator_1);

    Conteudo = new QWidget(this);
    Conteudo->setObjectName(QStringLiteral("Conteudo"));
    ConteudoLayout = new QVBoxLayout(Conteudo);
    ConteudoLayout->setContentsMargins(4, 0, 4, 4);
    // The stretch of 1 gives the content all the extra height when the dialog grows.
    raiz->addWidget(Conteudo, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;
