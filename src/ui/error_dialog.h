#pragma once
// The module's error window. Every exception that escapes an event handler
// ends in `Translate`: the operator sees the server's wording of the error,
// and the raw text stays available as technical information to copy.
// A failed online accounting posting ("CTB_ONLINE") shows the accounting
// inconsistency list instead; that list lives in the dialogs library, which
// depends on this one, so the module's lifetime code hands it in as a runner.
#include <QDialog>
#include <QString>
#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // Shows the accounting inconsistency list of this session (modally, only
    // when there is something to list) and returns when it is closed.
    using ListaInconsistencias = std::function<void()>;

    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    // The application's exception handler. Errors of its own (e.g. a lost
    // connection while translating) propagate to the caller.
    void Translate(QObject* Sender, const std::exception& E);

    void setListaInconsistencias(ListaInconsistencias runner);
    const ListaInconsistencias& listaInconsistencias() const { return m_listaInconsistencias; }

    // Raw text of the last exception shown.
    QString sMensagemTecnica;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void mostrarPopupMenu1(const QPoint& pos);
    void tratarFalhaContabil();

    ListaInconsistencias m_listaInconsistencias;
};
