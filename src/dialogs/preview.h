#pragma once
// The report preview window ("Visualização"): the pages of a report on
// screen, paging, zoom, a page box and printing on the station's printer.
#include <QDialog>
#include <exception>
#include <memory>

class QAction;
class QComboBox;
class QGraphicsView;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QToolButton;
class TNumEdit;
class TRelatorio;

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report and shows the window modally; returns when it
    // closes. A report that fails while it is produced closes the window and
    // its error is raised here. The caller owns the window and the report.
    void Execute(TRelatorio& Report);

    QPrintPreviewWidget* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QPushButton* B_Sair = nullptr;
    QPushButton* B_Imprime = nullptr;
    QToolButton* B_Primeira = nullptr;
    QToolButton* B_Anterior = nullptr;
    QToolButton* B_Proxima = nullptr;
    QToolButton* B_Ultima = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* IrParaPagina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

    // The report has been produced for this showing.
    bool Executed = false;

    // Entries of the zoom list, in their order.
    enum Zoom { LarguraPagina, PaginaInteira, TamanhoNormal, Z10, Z25, Z50, Z75, Z100, Z150 };

    // "&Imprime": the station's printer dialog, then the report on the
    // chosen printer. No printer at the station is an error.
    void Imprimir();
    // Goes to the page whose number the page box holds.
    void IrParaPaginaDoCampo();
    // The viewer's visible part (for the paging keys).
    QGraphicsView* vista() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void montarJanela();
    void retranslate();
    void produzir();
    void desenhar(QPrinter* printer);
    void aplicarZoom(int indice);
    void irParaPagina(int pagina);
    void paginaMudou();
    bool teclaDoCampo(int tecla, Qt::KeyboardModifiers modificadores);
    void rolar(int passos);
    // Scene rectangle of page `pagina` (1-based) in the viewer.
    QRectF retanguloPagina(int pagina) const;

    // The viewer's printer: the pages are rendered on it.
    std::unique_ptr<QPrinter> m_impressoraPreview;
    TRelatorio* m_relatorio = nullptr;
    std::exception_ptr m_falha;
    int m_paginaMostrada = 0;
};
