#pragma once
// The single-record form: the toolbar strip with "Sair" (also Esc and a
// context menu), and the data-entry keys of the ERP's screens: Enter moves to
// the next column of a grid (from the last back to the first), is typed in a
// multi-line box, and elsewhere moves the focus to the next control.
#include "dialogs/global_form5.h"

class QAction;
class QMenu;
class QToolButton;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // A tool-bar button placed before "Sair".
    QToolButton* adicionarBotao(const QString& nome, const QIcon& icone);

public slots:
    void B_SairClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void retranslate();

private:
    bool tratarEnter(QWidget* alvo);
    QAction* m_separadorSair = nullptr;
};
