// The single-record form's keys and the accounting inconsistency list: grid,
// count footer, period line and the printed report (as PDF, read back with
// pdftotext).
#include "dialogs/processar_contabilizacao_inconsistencia.h"
#include "module/module_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QAction>

namespace {

// QApplication::focusWidget() is null while no window of the application is active, so the focus
// checks below need this wait. A failed ASSERT_TRUE returns from this helper only; the calling
// test carries on.
void mostrarAtiva(QWidget& janela) {
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

TEST(SingleForm5, EnterMovesThroughGridColumnsTypesInMemosAndElsewhereMovesFocus) {
    TF_Single_Form5 form;
    // The children belong to form.Conteudo, which deletes them with the form. Qt's default focus
    // chain follows creation order, so linha has to be created just before memo for Enter to lead
    // from one to the other.
    auto* linha = new QLineEdit(form.Conteudo);
    auto* memo = new QPlainTextEdit(form.Conteudo);
    auto* grade = new QTableWidget(2, 3, form.Conteudo);
    for (QWidget* w : {static_cast<QWidget*>(linha), static_cast<QWidget*>(memo),
                       static_cast<QWidget*>(grade)})
        form.ConteudoLayout->addWidget(w);
    mostrarAtiva(form);

    linha->setFocus();
    QTest::keyClick(linha, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // Key_A without a modifier types a lower-case letter. Return has to stay inside the memo as a
    // line break, which gives "a\nb" and leaves the focus where it was.
    QTest::keyClick(memo, Qt::Key_A);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_B);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), memo);

    struct Passo {
        int linha, coluna, colunaDepois;
    };
    grade->setFocus();
    // Each step gives the starting row and column, then the column expected after Enter. From 1,1
    // the cell moves to column 2; from column 2 it wraps to 0 without changing row, tried on both
    // rows so that a jump to the next or previous one would show. This loop uses the keypad's
    // Enter, while the steps above use Return.
    for (const Passo p : {Passo{0, 0, 1}, Passo{1, 1, 2}, Passo{1, 2, 0}, Passo{0, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << p.linha << "," << p.coluna);
        grade->setCurrentCell(p.linha, p.coluna);
        QTest::keyClick(grade, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(grade->currentRow(), p.linha);
        EXPECT_EQ(grade->currentColumn(), p.colunaDepois);
        EXPECT_EQ(QApplication::focusWidget(), grade);
    }

    // Escape is sent while the grid has the focus, so the grid must not keep the key from the
    // form.
    QTest::keyClick(grade, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST(SingleForm5, SairClosesTheWindow) {
    TF_Single_Form5 form;
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    mostrarAtiva(form);
    form.B_Sair->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(Inconsistencias, TotalFooterFormat) {
    // The values lie on both sides of the first thousands separator: 999 has none, 1000 becomes
    // 1.000 and 1234567 needs two.
    const std::pair<qlonglong, const char*> casos[] = {
        {0, "Total:0"}, {7, "Total:7"}, {999, "Total:999"},
        {1000, "Total:1.000"}, {1234567, "Total:1.234.567"}};
    for (const auto& [n, texto] : casos)
        EXPECT_EQ(korva::dialogs::FormatarTotal(n), QString::fromUtf8(texto)) << n;
}

class InconsistenciasTest : public ModuleDbTest {
protected:
    // This static function hides the one in ModuleDbTest, so the base version must be called
    // explicitly, and before the insert. Company 1 is stored once for the whole suite; the rows
    // from inserir() refer to it and the report prints its name.
    static void SetUpTestSuite() {
        ModuleDbTest::SetUpTestSuite();
        exec(QStringLiteral("INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) "
                            "VALUES (1, 'Frigorífico Exemplo Ltda')"));
    }

    void SetUp() override {
        // The rows are entered in the reverse of the order the grid must show: NFS at 10:00, then
        // NFE and CTE, both at 09:00. Only sorting by date and then by species gives CTE, NFE,
        // NFS.
        exec(QStringLiteral("DELETE FROM korva_fis.inconsistencia_contabilizacao"));
        // 600 characters of numbered words, so every cut or lost line shows.
        QStringList palavras;
        // Each word has 8 characters, so n words joined by blanks take 9n - 1. 66 words give 593,
        // 67 give 602 and end the loop; left(600) then cuts the last word to "conta0".
        for (int i = 1; palavras.join(QLatin1Char(' ')).size() < 600; ++i)
            palavras << QStringLiteral("conta%1").arg(i, 3, 10, QLatin1Char('0'));
        longa = palavras.join(QLatin1Char(' ')).left(600);
        inserir(QStringLiteral("2026-12-14 10:00:00"), QStringLiteral("NFS"), longa);
        inserir(QStringLiteral("2026-12-14 09:00:00"), QStringLiteral("NFE"),
                QStringLiteral("Centro de custo não informado"));
        inserir(QStringLiteral("2026-12-14 09:00:00"), QStringLiteral("CTE"),
                QStringLiteral("Histórico padrão inválido"));
    }

    // Key and document are derived from the species, so "CTE" gives CH-CTE and DOC-CTE, and a
    // printed row can be recognised by its species alone. The date is bound as text and cast by
    // the server.
    static void inserir(const QString& data, const QString& especie, const QString& descricao) {
        korva::db::Query q;
        q.sql().add(QStringLiteral(
            "insert into korva_fis.inconsistencia_contabilizacao"
            " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
            " values (1, cast(:data as timestamp), :chave, :especie, :doc, :descr)"));
        q.setText(QStringLiteral("data"), data);
        q.setText(QStringLiteral("chave"), QStringLiteral("CH-") + especie);
        q.setText(QStringLiteral("especie"), especie);
        q.setText(QStringLiteral("doc"), QStringLiteral("DOC-") + especie);
        q.setText(QStringLiteral("descr"), descricao);
        q.execSql();
    }

    static QString hojeNoServidor() {
        // The day comes from the server's clock because the form takes its dates from there; the
        // clock of the machine running the test may be on another day.
        return QString::fromStdString(
            scalar(QStringLiteral("select to_char(localtimestamp, 'DD/MM/YYYY')")));
    }

    // The report as text, blanks collapsed to one.
    static QString pdfComoTexto(TF_ProcessarContabilizacaoInconsistencia& form,
                                QString* semEspacos = nullptr) {
        // The folder and the PDF in it disappear when this function returns, so the text must have
        // been read completely by then.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        form.Imprimir(printer);

        QProcess p;
        // The -layout option keeps the cells of a row side by side on one line, and the final "-"
        // sends the text to standard output. If pdftotext cannot be started, waitForFinished
        // returns false and the expectation fails.
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        // Two forms of the same text: semEspacos loses its line breaks too, so a description
        // wrapped over several lines can be found in one piece. The returned text keeps its line
        // breaks and collapses only blanks and tabs, so the cells of a row can be matched with
        // single blanks between them.
        if (semEspacos)
            *semEspacos = QString(texto).remove(QRegularExpression(QStringLiteral("\\s+")));
        return QString(texto).replace(QRegularExpression(QStringLiteral("[ \\t]+")),
                                      QStringLiteral(" "));
    }

    // Rebuilt by SetUp for each test. The grid is compared with its first 250 characters, the
    // report with all 600.
    QString longa;
};

TEST_F(InconsistenciasTest, GridListsTheRowsInOrderWithTheDescriptionCutAndTheCount) {
    TF_ProcessarContabilizacaoInconsistencia form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(form.B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(form.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    form.ReabrirConsulta();

    // The model is fetched once and read again after the second ReabrirConsulta(), so the form
    // must refill this model and not replace it with another.
    const QAbstractItemModel* m = form.cxGrid1DBTableView1->model();
    ASSERT_EQ(m->rowCount(), 3);
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos.join(QLatin1Char('|')),
              QStringLiteral("Empresa|Data|Chave|Espécie|Documento|Descrição"));
    const auto celula = [&](int l, int c) { return m->index(l, c).data().toString(); };
    // Ordered by date, then species.
    EXPECT_EQ(celula(0, 3), QStringLiteral("CTE"));
    EXPECT_EQ(celula(1, 3), QStringLiteral("NFE"));
    EXPECT_EQ(celula(2, 3), QStringLiteral("NFS"));
    EXPECT_EQ(celula(0, 0), QStringLiteral("1"));
    EXPECT_EQ(celula(0, 1), QStringLiteral("14/12/2026 09:00:00"));
    EXPECT_EQ(celula(0, 4), QStringLiteral("DOC-CTE"));
    // The cut is plain: the first 250 of the 600 characters, with no ellipsis added.
    EXPECT_EQ(celula(2, 5), longa.left(250));
    EXPECT_EQ(form.lblTotal->text(), QStringLiteral("Total:3"));

    // Enter in the last column goes back to the first one.
    mostrarAtiva(form);
    form.cxGrid1DBTableView1->setFocus();
    // Column 5 is the last of the six, so Enter must wrap to column 0 and stay on row 1.
    form.cxGrid1DBTableView1->setCurrentIndex(m->index(1, 5));
    QTest::keyClick(form.cxGrid1DBTableView1, Qt::Key_Return);
    EXPECT_EQ(form.cxGrid1DBTableView1->currentIndex(), m->index(1, 0));

    exec(QStringLiteral("DELETE FROM korva_fis.inconsistencia_contabilizacao"));
    form.ReabrirConsulta();
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(form.lblTotal->text(), QStringLiteral("Total:0"));
}

TEST_F(InconsistenciasTest, ReportHasHeaderPeriodFullDescriptionAndFooter) {
    // The form reads the server's day when created (the period) and when
    // printing (the issue date); the day read before and after covers both,
    // also when midnight passed meanwhile.
    const QString antes = hojeNoServidor();
    TF_ProcessarContabilizacaoInconsistencia form;
    form.ReabrirConsulta();

    QString semEspacos;
    const QString texto = pdfComoTexto(form, &semEspacos);
    const QString depois = hojeNoServidor();
    // If the form was created before midnight and printed after it, the period starts with the
    // earlier day and antes is chosen. On an ordinary run both values are equal.
    const QString hoje = form.sPeriodoContabil.startsWith(depois) ? depois : antes;
    EXPECT_EQ(form.sPeriodoContabil, hoje + QStringLiteral(" a ") + hoje);
    EXPECT_TRUE(texto.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    // The name was stored as "Frigorífico Exemplo Ltda". The expected capitals leave the accented
    // í as it was, so a change in how the name is upper-cased shows here.
    EXPECT_TRUE(texto.contains(QStringLiteral("Empresa: FRIGORíFICO EXEMPLO LTDA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Período: ") + hoje + QStringLiteral(" a ") + hoje));
    EXPECT_TRUE(texto.contains(
        QStringLiteral("Empresa Data Chave Espécie Documento Descrição")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Korva - Sistemas Corporativos - RB")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Emissão: ") + antes) ||
                texto.contains(QStringLiteral("Emissão: ") + depois));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pag.: 1")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Pag.: 2")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1 14/12/2026 09:00:00 CH-CTE CTE DOC-CTE")));
    // The whole 600-character description, over several lines.
    EXPECT_TRUE(semEspacos.contains(QString(longa).remove(QLatin1Char(' '))))
        << texto.toStdString();
    EXPECT_GT(texto.count(QStringLiteral("conta")), 0);
}

TEST_F(InconsistenciasTest, ReportContinuesOnNewPagesWithHeaderAndPageNumber) {
    // Dated a day later, these 60 rows follow the three from SetUp, which makes 63 in all, enough
    // to need a second page.
    for (int i = 0; i < 60; ++i)
        inserir(QStringLiteral("2026-12-15 08:00:00"), QStringLiteral("E%1").arg(i, 2, 10,
                QLatin1Char('0')), QStringLiteral("Linha %1 do relatório").arg(i));
    TF_ProcessarContabilizacaoInconsistencia form;
    form.ReabrirConsulta();
    const QString texto = pdfComoTexto(form);
    EXPECT_TRUE(texto.contains(QStringLiteral("Pag.: 2")));
    // As many titles as page numbers means that the heading is repeated on the continuation pages.
    EXPECT_EQ(texto.count(QStringLiteral("Relação Inconsistências Contabilização")),
              texto.count(QStringLiteral("Pag.: ")));
    // The words after the number keep the rows apart: "Linha 1 do" does not occur in "Linha 11
    // do".
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(texto.contains(QStringLiteral("Linha %1 do relatório").arg(i))) << i;
}

} // namespace
