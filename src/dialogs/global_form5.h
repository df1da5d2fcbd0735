#pragma once
// Base of the ERP's simple screens: a white toolbar strip across the top
// (panels, the tool bar itself, a bevel and a separator) above the screen's
// own content. Nothing else.
#include <QDialog>

class QFrame;
class QToolBar;
class QVBoxLayout;

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_Separator_1 = nullptr;

    // Where a screen puts its own widgets (below the toolbar strip).
    QWidget* Conteudo = nullptr;
    QVBoxLayout* ConteudoLayout = nullptr;
};
