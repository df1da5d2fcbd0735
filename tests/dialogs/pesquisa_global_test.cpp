// The four global lookup dialogs against a real database: searches with bound
// values, sorting by a title, the report's status panel and multiple
// selection. Modal dialogs are driven from timers while they run.
#include "db/db.h"
#include "dialogs/pesquisa_global.h"
#include "dialogs/pesquisa_global2.h"
#include "dialogs/pesquisa_global5.h"
#include "dialogs/pesquisa_global5_report.h"
#include "module/exception_router.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using korva::test::TestDatabase;

// One database and one connection serve the whole suite. The tests only read item_pesquisa, so
// they can run in any order; a test that wrote to it would upset the expected codes of the others.
class PesquisaGlobalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_db = std::make_unique<TestDatabase>("korva_tpl");
        // The expected lists below depend on these six rows. Code 3 is the only inactive one, code
        // 4 holds an apostrophe, and code 5 is the only name in mixed case and with an accent,
        // which the exact-case searches need. Another row could change many of the results.
        s_db->exec("CREATE TABLE item_pesquisa (codigo numeric(6) PRIMARY KEY, "
                   "nome varchar(60), ativo smallint, sel smallint);"
                   "INSERT INTO item_pesquisa VALUES "
                   "(1, 'ALCATRA', 1, 0), (2, 'PICANHA', 1, 0), (3, 'FRALDINHA', 0, 0),"
                   "(4, 'PEITO D''ANGUS', 1, 0), (5, 'Contra-Filé', 1, 0), (6, 'MAMINHA', 1, 0);");
        // The tests hand no connection to the dialogs, so the one with this name must be open
        // before the first Open().
        korva::db::connection(QStringLiteral("Data_Base"))
            .open(QString::fromStdString(s_db->connInfo()));
        // An error escaping a handler fails the test instead of waiting in a box.
        korva::setExceptionHandler(
            [](QObject*, const std::exception& e) { ADD_FAILURE() << "unhandled: " << e.what(); });
    }
    static void TearDownTestSuite() {
        // The connection is closed before the database object is destroyed, since PostgreSQL does
        // not drop a database that still has sessions.
        korva::setExceptionHandler(nullptr);
        korva::db::connection(QStringLiteral("Data_Base")).close();
        s_db.reset();
    }

    // Runs `acao` once `dialogo` is on screen and active; whatever `acao`
    // leaves open is cancelled afterwards, so a failed expectation never
    // leaves a modal dialog waiting.
    static void quandoAberto(QDialog* dialogo, std::function<void()> acao) {
        // Call this before Open(), which blocks: the timer fires inside the dialog's own event
        // loop. If it fires while the dialog is still hidden, it queues itself again. The action
        // is copied, but what it captures by reference must live until Open() returns. With
        // dialogo as context, the timer dies with the dialog.
        QTimer::singleShot(0, dialogo, [dialogo, acao] {
            if (!dialogo->isVisible()) {
                quandoAberto(dialogo, acao);
                return;
            }
            // Being visible is not enough: the focus checks and key presses in the actions need
            // the dialog to be the active window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialogo));
            acao();
            if (dialogo->isVisible())
                dialogo->reject();
        });
    }

    // Text of the next message box, which is then closed.
    static void capturarMensagem(QString* texto) {
        // Call this just before the step that raises the box, because that step blocks until the
        // box is closed. The timer runs again until the active modal widget is a QMessageBox, so
        // an action that raises none must not be paired with it, and the string must outlive the
        // wait.
        QTimer::singleShot(0, [texto] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa) {
                capturarMensagem(texto);
                return;
            }
            *texto = caixa->text();
            // Ending the box lets the blocked step return, and the rest of the action then runs.
            caixa->done(QMessageBox::Ok);
        });
    }

    // Searches the whole tree below the dialog by object name, so renaming a widget in a dialog
    // breaks the tests here. The expectation reports the missing name; an ASSERT cannot be used in
    // a function that returns a value.
    template <class W> static W* filho(QWidget* dialogo, const char* nome) {
        W* w = dialogo->findChild<W*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // The "CODIGO" column of the grid, top to bottom, as text.
    static QStringList codigos(QWidget* dialogo, int coluna = 0) {
        // The codes are read from the model, not from the screen, so hidden columns and rows
        // scrolled out of view count too. A statement with another column in front of codigo
        // passes that column's index.
        auto* grade = filho<QTableView>(dialogo, "Grade");
        QStringList lista;
        for (int l = 0; l < grade->model()->rowCount(); ++l)
            lista.append(grade->model()->index(l, coluna).data().toString());
        return lista;
    }

    static void clicarTitulo(QWidget* dialogo, int coluna) {
        QHeaderView* titulos = filho<QTableView>(dialogo, "Grade")->horizontalHeader();
        // Mouse events for a header go to its viewport. The point lies 4 pixels inside the left
        // edge of the section, and sectionViewportPosition already allows for horizontal
        // scrolling.
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(coluna) + 4, 4));
    }

    static void duploClique(QTableView* grade, int linha, int coluna) {
        const QPoint p = grade->visualRect(grade->model()->index(linha, coluna)).center();
        // The single click first makes the cell current, as a user's first click would; the double
        // click then lands on the same point.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
    }

    static void escolher(QWidget* dialogo, const char* combo, const QString& texto) {
        auto* c = filho<QComboBox>(dialogo, combo);
        // findText compares the whole text and its case by default, so the callers write "NOME" as
        // the dialog lists it, although the column is nome. If the entry is missing, the assertion
        // leaves this helper only and the combo keeps its previous choice.
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << qPrintable(texto);
        c->setCurrentIndex(i);
    }

    // Created by SetUpTestSuite and released by TearDownTestSuite; static because each test gets
    // its own fixture object.
    inline static std::unique_ptr<TestDatabase> s_db;
};

// --- the operator entries of the three dialogs with a word search ----------

TEST(Predicado, AnEntryTheListLacksIsRefused) {
    // The lists have nine entries, 0 to 8, so 9 is the first index past the end and -1 the first
    // before the start. The dialogs are never opened, hence a plain TEST without the database.
    TF_PesquisaGlobal2 d2;
    TF_PesquisaGlobal5 d5;
    EXPECT_THROW(d2.Predicado(9, QStringLiteral(":V")), std::out_of_range);
    EXPECT_THROW(d5.Predicado(-1, QStringLiteral(":V")), std::out_of_range);
}

// From index 3 on both lists agree, but the first three entries are ordered differently:
// "Contendo" is entry 0 in dialog 2 and entry 2 in dialog 5. An index therefore has a meaning only
// together with its dialog.
TEST(Predicado, OperatorListsAndCaption) {
    TF_PesquisaGlobal2 d2;
    TF_PesquisaGlobal5 d5;
    auto entradas = [](QWidget* d) {
        auto* c = d->findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l.append(c->itemText(i));
        return l;
    };
    EXPECT_EQ(entradas(&d2).join(QLatin1Char(' ')),
              QStringLiteral("Contendo Iniciado Finalizado = < <= > >= <>"));
    EXPECT_EQ(entradas(&d5).join(QLatin1Char(' ')),
              QStringLiteral("Iniciado Finalizado Contendo = < <= > >= <>"));
    EXPECT_EQ(d2.windowTitle(), QStringLiteral("Pesquisa "));
}

// --- dialog 2: the search itself -------------------------------------------

struct CasoBusca {
    const char* campo;
    int operador; // entry of dialog 2's list
    // Object name of the radio button that decides how upper and lower case are treated.
    const char* caixa;
    QString valor;
    // Written in ascending text order, because the found codes are sorted as text before the
    // comparison. That works as long as the codes have one digit.
    QStringList esperado; // codes in the grid
};

TEST_F(PesquisaGlobalTest, SearchBindsTheTypedValueForEveryOperatorAndCase) {
    // With RB_Maiusculas "inh" finds FRALDINHA and MAMINHA, so the typed case does not matter; " p
    // " finds the names beginning with P, so the outer blanks are dropped. RB_Identico compares as
    // typed: "Filé" finds code 5 and "FILÉ" nothing. For CODIGO, entry 4 is <, 7 is >= and 8 is
    // <>.
    const CasoBusca casos[] = {
        {"NOME", 0, "RB_Maiusculas", QStringLiteral("inh"), {"3", "6"}},
        {"NOME", 1, "RB_Maiusculas", QStringLiteral(" p "), {"2", "4"}},
        {"NOME", 2, "RB_Minusculas", QStringLiteral("HA"), {"2", "3", "6"}},
        {"NOME", 0, "RB_Identico", QStringLiteral("Filé"), {"5"}},
        {"NOME", 0, "RB_Identico", QStringLiteral("FILÉ"), {}},
        {"CODIGO", 3, "RB_Identico", QStringLiteral("3"), {"3"}},
        {"CODIGO", 4, "RB_Identico", QStringLiteral("3"), {"1", "2"}},
        {"CODIGO", 7, "RB_Identico", QStringLiteral("5"), {"5", "6"}},
        {"CODIGO", 8, "RB_Identico", QStringLiteral("1"), {"2", "3", "4", "5", "6"}},
        {"CODIGO", 3, "RB_Maiusculas", QStringLiteral("3"), {"3"}},
        // An apostrophe is searched for, and cannot end the text of the statement.
        {"NOME", 0, "RB_Maiusculas", QStringLiteral("d'angus"), {"4"}},
        {"NOME", 0, "RB_Maiusculas", QStringLiteral("x' or '1'='1"), {}},
    };
    // One opening serves all the cases, so each search must replace the one before it. After
    // "FILÉ" has emptied the grid, the search for code 3 still has to find its row.
    TF_PesquisaGlobal2 dialogo;
    quandoAberto(&dialogo, [&] {
        EXPECT_EQ(codigos(&dialogo).size(), 6);
        for (const CasoBusca& c : casos) {
            SCOPED_TRACE(qPrintable(c.valor));
            escolher(&dialogo, "ComboBox1", QString::fromLatin1(c.campo));
            filho<QComboBox>(&dialogo, "ComboBox2")->setCurrentIndex(c.operador);
            filho<QRadioButton>(&dialogo, c.caixa)->setChecked(true);
            filho<QLineEdit>(&dialogo, "Word_Search")->setText(c.valor);
            filho<QPushButton>(&dialogo, "BT_Pesquisar")->click();
            QStringList achados = codigos(&dialogo);
            // The statement has no ORDER BY, so the server may return the rows in any order.
            achados.sort();
            EXPECT_EQ(achados, c.esperado);
            EXPECT_TRUE(dialogo.isVisible()) << "dialog 2 never takes a single row by itself";
        }
    });
    // Open() blocks while the action runs. Nothing accepts the dialog, so quandoAberto() rejects
    // it at the end, and a cancelled dialog returns a null value.
    const QVariant r = dialogo.Open(QStringLiteral("select codigo, nome from item_pesquisa"), 1);
    EXPECT_TRUE(r.isNull());
    EXPECT_FALSE(dialogo.Query.isActive()) << "the query is closed after use";
}

// Each dialog's entries search as their captions say: dialog 2 lists
// "Contendo Iniciado Finalizado ...", dialog 5 and the report "Iniciado
// Finalizado Contendo ..."; an entry mapped to another's comparison finds other
// rows. Every case matches two rows or more, so dialog 5 and the report stay
// open (they take a single match at once).
TEST_F(PesquisaGlobalTest, EachDialogsOperatorEntriesSearchAsTheirCaptionsSay) {
    struct Caso {
        int operador;
        const char* campo;
        QString valor;
        QStringList esperado;
    };
    // Every name contains an A in one case or the other but only four end in one, so the third
    // case tells Finalizado from Contendo. No name starts with INH, which tells Contendo from
    // Iniciado.
    const QList<Caso> lista2 = {
        {0, "NOME", QStringLiteral("INH"), {"3", "6"}},           // Contendo
        {1, "NOME", QStringLiteral("P"), {"2", "4"}},             // Iniciado
        {2, "NOME", QStringLiteral("A"), {"1", "2", "3", "6"}},   // Finalizado
        {6, "CODIGO", QStringLiteral("4"), {"5", "6"}},           // >
        {8, "CODIGO", QStringLiteral("1"), {"2", "3", "4", "5", "6"}}, // <>
    };
    // The same searches as above with the first three indexes changed to suit this list, in which
    // Contendo is entry 2. The comparisons keep their indexes.
    const QList<Caso> lista5 = {
        {0, "NOME", QStringLiteral("P"), {"2", "4"}},             // Iniciado
        {1, "NOME", QStringLiteral("A"), {"1", "2", "3", "6"}},   // Finalizado
        {2, "NOME", QStringLiteral("INH"), {"3", "6"}},           // Contendo
        {6, "CODIGO", QStringLiteral("4"), {"5", "6"}},           // >
        {8, "CODIGO", QStringLiteral("1"), {"2", "3", "4", "5", "6"}}, // <>
    };
    auto pesquisar = [](QDialog* dialogo, const QList<Caso>& casos) {
        // The action runs only after pesquisar has returned, so it holds its own copies of the
        // pointer and the list.
        quandoAberto(dialogo, [dialogo, casos] {
            for (const Caso& c : casos) {
                SCOPED_TRACE(qPrintable(QStringLiteral("%1 entry %2 %3")
                                            .arg(dialogo->metaObject()->className())
                                            .arg(c.operador)
                                            .arg(c.valor)));
                escolher(dialogo, "ComboBox1", QString::fromLatin1(c.campo));
                filho<QComboBox>(dialogo, "ComboBox2")->setCurrentIndex(c.operador);
                filho<QLineEdit>(dialogo, "Word_Search")->setText(c.valor);
                filho<QPushButton>(dialogo, "BT_Pesquisar")->click();
                QStringList achados = codigos(dialogo);
                achados.sort();
                EXPECT_EQ(achados, c.esperado);
                // A dialog that took a row by itself would be closed for the remaining cases, so
                // the assertion leaves the action here.
                ASSERT_TRUE(dialogo->isVisible());
            }
        });
    };
    const QString sql = QStringLiteral("select codigo, nome from item_pesquisa");
    {
        TF_PesquisaGlobal2 d2;
        pesquisar(&d2, lista2);
        d2.Open(sql, 1);
    }
    {
        TF_PesquisaGlobal5 d5;
        pesquisar(&d5, lista5);
        d5.Open(sql);
    }
    {
        TF_PesquisaGlobal5Report dr;
        // The report's Open() has no arguments; the statement and the options are read from
        // parametrosPesquisa.
        dr.parametrosPesquisa.Sql = sql;
        pesquisar(&dr, lista5);
        dr.Open();
    }
}

TEST_F(PesquisaGlobalTest, Dialog2DefaultsSelectColumnAndOperatorAndOkReturnsTheCurrentRow) {
    TF_PesquisaGlobal2 dialogo;
    quandoAberto(&dialogo, [&] {
        // The omitted arguments preselect the statement's second column and the third operator of
        // the list.
        EXPECT_EQ(filho<QComboBox>(&dialogo, "ComboBox1")->currentText(), QStringLiteral("NOME"));
        EXPECT_EQ(filho<QComboBox>(&dialogo, "ComboBox2")->currentText(),
                  QStringLiteral("Finalizado"));
        auto* grade = filho<QTableView>(&dialogo, "Grade");
        grade->setFocus();
        // Row 2 is code 3, because the statement orders by codigo. The current cell is in the
        // first column, yet the result is the name: the argument 2 chooses the result column,
        // counted from one, and not the cell.
        grade->setCurrentIndex(grade->model()->index(2, 0));
        QTest::keyClick(grade, Qt::Key_Return);
    });
    const QVariant r =
        dialogo.Open(QStringLiteral("select codigo, nome from item_pesquisa order by codigo"), 2);
    EXPECT_EQ(r.toString(), QStringLiteral("FRALDINHA"));
}

// --- dialog 5 -------------------------------------------------------------

TEST_F(PesquisaGlobalTest, Dialog5SearchMatchingOneRowReturnsItAtOnce) {
    TF_PesquisaGlobal5 dialogo;
    quandoAberto(&dialogo, [&] {
        // The search button follows the text: disabled while the box is empty, enabled once
        // something is typed. Lower-case "picanha" finds PICANHA, so the search ignores case
        // unless told otherwise.
        auto* texto = filho<QLineEdit>(&dialogo, "Word_Search");
        auto* botao = filho<QPushButton>(&dialogo, "BT_Pesquisar");
        EXPECT_TRUE(texto->hasFocus());
        EXPECT_FALSE(botao->isEnabled()) << "no text, no search";
        QTest::keyClicks(texto, QStringLiteral("picanha"));
        EXPECT_TRUE(botao->isEnabled());
        // The dialog accepts within this key press, so it is already hidden on the next line.
        // quandoAberto() then skips its reject(), and the result, code 2 from the first column,
        // survives.
        QTest::keyClick(texto, Qt::Key_Return);
        EXPECT_FALSE(dialogo.isVisible()) << "the only match is taken without a click";
    });
    EXPECT_EQ(dialogo.Open(QStringLiteral("select codigo, nome from item_pesquisa")).toInt(), 2);
}

TEST_F(PesquisaGlobalTest, Dialog5ApostropheSearchedWithF3) {
    TF_PesquisaGlobal5 dialogo;
    quandoAberto(&dialogo, [&] {
        auto* texto = filho<QLineEdit>(&dialogo, "Word_Search");
        QTest::keyClicks(texto, QStringLiteral("d'ang"));
        // F3 searches from the text box just like Return and the button. Only PEITO D'ANGUS
        // contains "d'ang", so the dialog closes by itself with code 4.
        QTest::keyClick(texto, Qt::Key_F3);
    });
    EXPECT_EQ(dialogo.Open(QStringLiteral("select codigo, nome from item_pesquisa")).toInt(), 4);
}

TEST_F(PesquisaGlobalTest, Dialog5SearchMatchingNothingKeepsTheDialogOpen) {
    TF_PesquisaGlobal5 dialogo;
    // Both start with values that fail the checks after Open(), so an action that never ran cannot
    // pass for a success.
    bool aberto = false;
    int linhas = -1;
    quandoAberto(&dialogo, [&] {
        auto* texto = filho<QLineEdit>(&dialogo, "Word_Search");
        QTest::keyClicks(texto, QStringLiteral("zzz"));
        filho<QPushButton>(&dialogo, "BT_Pesquisar")->click();
        aberto = dialogo.isVisible();
        linhas = int(codigos(&dialogo).size());
        // Read before Escape, the two variables describe the dialog as the search left it. Escape
        // then cancels, which gives the null result.
        QTest::keyClick(texto, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialogo.Open(QStringLiteral("select codigo, nome from item_pesquisa")).isNull());
    EXPECT_TRUE(aberto);
    EXPECT_EQ(linhas, 0);
}

TEST_F(PesquisaGlobalTest, Dialog5OrderFieldHiddenRowidAndOrderByTitle) {
    TF_PesquisaGlobal5 dialogo;
    quandoAberto(&dialogo, [&] {
        // The last argument of Open(), " NOME ", orders the rows even with blanks around it:
        // ALCATRA, Contra-Filé, FRALDINHA, MAMINHA, PEITO, PICANHA. Column 1 is read because
        // column 0 holds rowid, which is hidden and not offered as a search field.
        EXPECT_EQ(codigos(&dialogo, 1), (QStringList{"1", "5", "3", "6", "4", "2"}));
        auto* grade = filho<QTableView>(&dialogo, "Grade");
        EXPECT_TRUE(grade->isColumnHidden(0));
        EXPECT_EQ(filho<QComboBox>(&dialogo, "ComboBox1")->findText(QStringLiteral("ROWID")), -1);
        // Section 1 is codigo. The click has to replace the order by name, and the new column name
        // appears quoted at the end of the statement.
        clicarTitulo(&dialogo, 1);
        EXPECT_EQ(codigos(&dialogo, 1), (QStringList{"1", "2", "3", "4", "5", "6"}));
        EXPECT_TRUE(dialogo.Query.sql().text().endsWith(QStringLiteral("ORDER BY \"codigo\"")));
    });
    dialogo.Open(QStringLiteral("select codigo as rowid, codigo, nome from item_pesquisa"), 1, 2, 3,
                 pgWordSearch, QStringLiteral(" NOME "));
}

TEST_F(PesquisaGlobalTest, SingleStyleHidesTheSearchPanel) {
    TF_PesquisaGlobal5 dialogo;
    quandoAberto(&dialogo, [&] {
        EXPECT_TRUE(filho<QWidget>(&dialogo, "PanelPesquisa")->isHidden());
        EXPECT_TRUE(filho<QTableView>(&dialogo, "Grade")->hasFocus());
        // With no panel the grid has the focus and its first row is current from the start, so
        // Enter alone returns code 1.
        QTest::keyClick(filho<QTableView>(&dialogo, "Grade"), Qt::Key_Return);
    });
    EXPECT_EQ(dialogo
                  .Open(QStringLiteral("select codigo from item_pesquisa order by codigo"), 1, 2, 3,
                        pgSingle)
                  .toInt(),
              1);
}

TEST_F(PesquisaGlobalTest, StatementErrorReachesTheCaller) {
    TF_PesquisaGlobal5 dialogo;
    // The statement fails before the dialog is shown, so no timer is needed to close it, and the
    // exception leaves Open() instead of going to the handler set for the suite.
    EXPECT_THROW(dialogo.Open(QStringLiteral("select nada from tabela_inexistente")),
                 korva::db::DatabaseError);
    EXPECT_FALSE(dialogo.isVisible());
}

// --- dialog 1: the caller's statement and sorting by a title ---------------

TEST_F(PesquisaGlobalTest, Dialog1SearchModesAndResults) {
    TF_PesquisaGlobal dialogo;
    // Here the caller writes the whole statement into Query, and :WordSearch is where the dialog
    // puts the search value. The six rows seen on opening show that the first value matches every
    // name.
    dialogo.Query.sql().add(QStringLiteral("select codigo, nome from item_pesquisa where "
                                           "upper(nome) like :WordSearch order by codigo"));
    dialogo.ResultField = 1;
    quandoAberto(&dialogo, [&] {
        EXPECT_EQ(codigos(&dialogo).size(), 6);
        auto* texto = filho<QLineEdit>(&dialogo, "Word_Search");
        // The blanks are dropped and the text is searched anywhere in the name, which gives codes
        // 2, 3 and 6.
        QTest::keyClicks(texto, QStringLiteral(" ha "));
        QTest::keyClick(texto, Qt::Key_Return);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"2", "3", "6"}));
        // Changing the mode does not search by itself here; the button does, with the same text.
        // No name begins with HA, so the grid is empty and the dialog stays open.
        filho<QRadioButton>(&dialogo, "RB_IniciadoPor")->setChecked(true);
        filho<QPushButton>(&dialogo, "BT_Localizar")->click();
        EXPECT_EQ(codigos(&dialogo), (QStringList{}));
        // "co" at the start of the name finds Contra-Filé, as the statement compares upper-case
        // names.
        texto->setText(QStringLiteral("co"));
        QTest::keyClick(texto, Qt::Key_F3);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"5"}));
        auto* grade = filho<QTableView>(&dialogo, "Grade");
        // The double click is on the name, but ResultField is 1, so Open() still returns the code.
        duploClique(grade, 0, 1);
    });
    EXPECT_EQ(dialogo.Open().toInt(), 5);
    // The other columns of the chosen row can still be read once Open() has returned and the query
    // is closed, so their values are kept apart from the query.
    EXPECT_EQ(dialogo.GetResults(2).toString(), QStringLiteral("Contra-Filé"));
    EXPECT_FALSE(dialogo.Query.isActive());

    // The dialog is used again with the same statement. Cancelling must also clear the row chosen
    // before, or GetResults would go on returning it.
    quandoAberto(&dialogo, [&] { dialogo.reject(); });
    EXPECT_TRUE(dialogo.Open().isNull());
    EXPECT_TRUE(dialogo.GetResults(1).isNull());
}

TEST_F(PesquisaGlobalTest, Dialog1SameTitleTwiceReversesAnotherTitleAscends) {
    TF_PesquisaGlobal dialogo;
    // A column name with a quote must stay inside its quotes in ORDER BY.
    dialogo.Query.sql().add(
        QStringLiteral("select codigo as \"Cód\"\"x\", nome from item_pesquisa"));
    dialogo.Query.sql().add(QStringLiteral("where upper(nome) like :WordSearch"));
    // The statement is built from three lines and already has an order. A click on a title must
    // replace this last clause, not add a second one.
    dialogo.Query.sql().add(QStringLiteral("order by codigo desc"));
    quandoAberto(&dialogo, [&] {
        auto* texto = filho<QLineEdit>(&dialogo, "Word_Search");
        QTest::keyClicks(texto, QStringLiteral("h"));
        QTest::keyClick(texto, Qt::Key_Return);
        // The names with an H are codes 2, 3 and 6, shown here in the caller's descending order.
        EXPECT_EQ(codigos(&dialogo), (QStringList{"6", "3", "2"}));

        clicarTitulo(&dialogo, 1);
        // By name the three are FRALDINHA, MAMINHA, PICANHA, hence 3, 6, 2. The second click on
        // the same title gives the exact reverse.
        EXPECT_EQ(codigos(&dialogo), (QStringList{"3", "6", "2"}));
        clicarTitulo(&dialogo, 1);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"2", "6", "3"}));
        // The direction also stands in a comment at the end of the statement, and this check fixes
        // its exact form.
        EXPECT_TRUE(dialogo.Query.sql().text().endsWith(
            QStringLiteral(" order by \"nome\" DESC /* ORDER DESC */")));
        // Another title starts ascending, although the last sort was descending. Inside a quoted
        // SQL name a quote is written twice, so the column Cód"x keeps its doubled quote in the
        // new clause.
        clicarTitulo(&dialogo, 0);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"2", "3", "6"}))
            << "the search value survives the new statement";
        EXPECT_TRUE(dialogo.Query.sql().text().endsWith(
            QStringLiteral(" order by \"Cód\"\"x\" ASC /* ORDER ASC */")));
        clicarTitulo(&dialogo, 0);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"6", "3", "2"}));
    });
    dialogo.Open();
}

TEST_F(PesquisaGlobalTest, Dialog1FailedSortRestoresTheStatement) {
    TF_PesquisaGlobal dialogo;
    // The repeated column is reported as NOME_1, a name the server does not know.
    const QString sql = QStringLiteral(
        "select codigo, nome, nome from item_pesquisa where upper(nome) like :WordSearch "
        "order by codigo");
    dialogo.Query.sql().add(sql);
    QString mensagem;
    quandoAberto(&dialogo, [&] {
        // Queued before the click, because the click does not return until the message box has
        // been closed.
        capturarMensagem(&mensagem);
        clicarTitulo(&dialogo, 2);
        // After the refused sort the caller's text is back unchanged and all six rows are shown
        // again.
        EXPECT_EQ(dialogo.Query.sql().text(), sql);
        EXPECT_EQ(codigos(&dialogo).size(), 6);
        // The failure must leave nothing behind that would stop the next sort, so a title the
        // server does know is clicked afterwards.
        clicarTitulo(&dialogo, 1);
        EXPECT_EQ(codigos(&dialogo).first(), QStringLiteral("1")) << "ALCATRA first by name";
    });
    dialogo.Open();
    EXPECT_EQ(mensagem, QStringLiteral("Erro no filtro!"));
}

// Dialog 1's search button stays enabled: an empty box searches again and
// shows every row (the other dialogs enable theirs only while the box has
// text), and a single match is never taken by itself. Without the search panel
// the grid has the focus, F3 searches nothing, and Enter takes the current row
// with all its columns.
TEST_F(PesquisaGlobalTest, Dialog1EmptyBoxShowsEveryRowAndWithoutPanelEnterTakesTheRow) {
    TF_PesquisaGlobal dialogo;
    dialogo.Query.sql().add(QStringLiteral("select codigo, nome from item_pesquisa where "
                                           "upper(nome) like :WordSearch order by codigo"));
    quandoAberto(&dialogo, [&] {
        auto* texto = filho<QLineEdit>(&dialogo, "Word_Search");
        auto* botao = filho<QPushButton>(&dialogo, "BT_Localizar");
        EXPECT_TRUE(botao->isEnabled());
        QTest::keyClicks(texto, QStringLiteral("picanha"));
        QTest::keyClick(texto, Qt::Key_Return);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"2"}));
        // If the dialog had closed, the steps below would act on a hidden window, so the action
        // ends here.
        ASSERT_TRUE(dialogo.isVisible()) << "dialog 1 never takes a single row by itself";
        texto->clear();
        EXPECT_TRUE(botao->isEnabled());
        QTest::keyClick(texto, Qt::Key_F3);
        EXPECT_EQ(codigos(&dialogo).size(), 6);
    });
    EXPECT_TRUE(dialogo.Open().isNull());

    // Both settings are changed on a dialog that has already been used, and they take effect at
    // the next Open().
    dialogo.WordSearch = false;
    dialogo.ResultField = 2;
    quandoAberto(&dialogo, [&] {
        EXPECT_TRUE(filho<QWidget>(&dialogo, "PanelPesquisa")->isHidden());
        auto* grade = filho<QTableView>(&dialogo, "Grade");
        EXPECT_TRUE(grade->hasFocus());
        // Row 1 is code 2. It must still be current after F3 for Enter to return PICANHA; the
        // first row would return ALCATRA.
        grade->setCurrentIndex(grade->model()->index(1, 0));
        // A search would put the grid back on its first row.
        QTest::keyClick(grade, Qt::Key_F3);
        QTest::keyClick(grade, Qt::Key_Return);
    });
    EXPECT_EQ(dialogo.Open().toString(), QStringLiteral("PICANHA"));
    EXPECT_EQ(dialogo.GetResults(1).toInt(), 2);
}

// Tab runs through the search panel top to bottom, then the grid and the
// buttons, then the report's own panels, in every dialog.
TEST_F(PesquisaGlobalTest, TabRunsThroughThePanelThenTheGridAndTheButtons) {
    // Walks the focus chain, which is circular, from the dialog until it comes back to it, and
    // collects the names of the widgets Tab would stop at.
    auto ordem = [](QDialog* dialogo) {
        QStringList nomes;
        QWidget* w = dialogo;
        while ((w = w->nextInFocusChain()) != dialogo) {
            // focusPolicy is a set of flags, so the Tab bit is tested alone. isVisibleTo leaves
            // out the contents of panels that the dialog has hidden.
            if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isVisibleTo(dialogo))
                continue;
            auto* botao = qobject_cast<QAbstractButton*>(w);
            nomes.append(!w->objectName().isEmpty() ? w->objectName()
                         : botao                    ? botao->text()
                                 : QString::fromLatin1(w->metaObject()->className()));
        }
        return nomes;
    };
    // Shared by dialog 2 and the report, whose own panels are appended to it below.
    const QStringList painel2 = {"ComboBox1",     "ComboBox2",     "Word_Search", "BT_Pesquisar",
                                 "RB_Maiusculas", "RB_Minusculas", "RB_Identico", "Grade",
                                 "BT_OK",         "BT_Cancela"};
    // Refilled by each action. Open() does not return before the action has ended, so the
    // comparison after it sees the order of that dialog.
    QStringList vista;

    TF_PesquisaGlobal d1;
    d1.Query.sql().add(
        QStringLiteral("select codigo, nome from item_pesquisa where nome like :WordSearch"));
    quandoAberto(&d1, [&] { vista = ordem(&d1); });
    d1.Open();
    EXPECT_EQ(vista, (QStringList{"Word_Search", "BT_Localizar", "RB_Conteudo", "RB_IniciadoPor",
                                  "RB_FinalizadoPor", "Grade", "BT_OK", "BT_Cancela"}));

    TF_PesquisaGlobal2 d2;
    quandoAberto(&d2, [&] { vista = ordem(&d2); });
    d2.Open(QStringLiteral("select codigo, nome from item_pesquisa"));
    EXPECT_EQ(vista, painel2);

    TF_PesquisaGlobal5Report dr;
    // The sel and ativo columns and the multiple selection bring up both extra panels; hidden ones
    // would be missing from the order.
    dr.parametrosPesquisa.Sql =
        QStringLiteral("select sel, codigo, nome, ativo from item_pesquisa");
    dr.parametrosPesquisa.utilizaMultiplasSelecao = true;
    quandoAberto(&dr, [&] { vista = ordem(&dr); });
    dr.Open();
    EXPECT_EQ(vista, painel2 + QStringList({"Selecionar Todos", "Desmarcar Todos",
                                            "Inverter Seleção", "CB_Ativos", "CB_Inativos"}));
}

// --- the report dialog -----------------------------------------------------

TEST_F(PesquisaGlobalTest, ReportStatusPanelFiltersAndRefusesWithBothCleared) {
    TF_PesquisaGlobal5Report dialogo;
    dialogo.parametrosPesquisa.Sql =
        QStringLiteral("select codigo, nome, ativo from item_pesquisa order by codigo");
    dialogo.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ativo");
    QString mensagem;
    quandoAberto(&dialogo, [&] {
        auto* ativos = filho<QCheckBox>(&dialogo, "CB_Ativos");
        auto* inativos = filho<QCheckBox>(&dialogo, "CB_Inativos");
        EXPECT_FALSE(filho<QWidget>(&dialogo, "PanelAtivos")->isHidden());
        EXPECT_TRUE(filho<QWidget>(&dialogo, "PanelSelecao")->isHidden());
        // The dialog opens with only the active items ticked, so code 3 is missing at first. The
        // status column is not offered as a search field.
        EXPECT_TRUE(ativos->isChecked());
        EXPECT_FALSE(inativos->isChecked());
        EXPECT_EQ(codigos(&dialogo), (QStringList{"1", "2", "4", "5", "6"}));
        EXPECT_EQ(filho<QComboBox>(&dialogo, "ComboBox1")->findText(QStringLiteral("ATIVO")), -1);

        // Clicking a status box filters at once, with no click on the search button. With both
        // boxes ticked all six rows appear.
        QTest::mouseClick(inativos, Qt::LeftButton);
        EXPECT_EQ(codigos(&dialogo).size(), 6);
        auto* modelo = filho<QTableView>(&dialogo, "Grade")->model();
        // Row 2 is code 3, the inactive item, painted red; row 1 is an active one and stays black.
        EXPECT_EQ(modelo->index(2, 1).data(Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(Qt::red));
        EXPECT_EQ(modelo->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(Qt::black));

        // Only the inactive item is left. A search started by the operator would take a single row
        // and close the dialog; this filter must not.
        QTest::mouseClick(ativos, Qt::LeftButton);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"3"}));
        EXPECT_TRUE(dialogo.isVisible()) << "a status click is no search of the operator";

        // Clearing the second box leaves no status to show. The dialog answers with a message,
        // which the timer closes, and keeps the rows it had.
        capturarMensagem(&mensagem);
        QTest::mouseClick(inativos, Qt::LeftButton);
        EXPECT_EQ(codigos(&dialogo), (QStringList{"3"})) << "the refused search changed nothing";
    });
    EXPECT_FALSE(dialogo.Open().has_value());
    EXPECT_EQ(mensagem, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
}

TEST_F(PesquisaGlobalTest, ReportMultipleSelectionStaysLocalAndParametersReset) {
    TF_PesquisaGlobal5Report dialogo;
    // Open() puts the parameters back to their defaults, so this has to run again before each use.
    auto preparar = [&] {
        dialogo.parametrosPesquisa.Sql =
            QStringLiteral("select sel, codigo, nome, ativo from item_pesquisa order by codigo");
        // Result columns are counted from one. With sel in front, 2 is codigo.
        dialogo.parametrosPesquisa.ResultField = 2;
        dialogo.parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialogo.parametrosPesquisa.DefaultOperator = 1;
    };
    // Counts the ticks in column 0 of the model as it stands, so only the rows now listed take
    // part.
    auto marcadas = [&] {
        auto* modelo = filho<QTableView>(&dialogo, "Grade")->model();
        int n = 0;
        for (int l = 0; l < modelo->rowCount(); ++l)
            n += modelo->index(l, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return n;
    };

    preparar();
    quandoAberto(&dialogo, [&] {
        EXPECT_FALSE(filho<QWidget>(&dialogo, "PanelSelecao")->isHidden());
        EXPECT_FALSE(filho<QWidget>(&dialogo, "PanelAtivos")->isHidden())
            << "ATIVO is taken from the statement";
        EXPECT_EQ(filho<QComboBox>(&dialogo, "ComboBox1")->findText(QStringLiteral("SEL")), -1);
        auto* grade = filho<QTableView>(&dialogo, "Grade");
        // The header is asked which column stands first on screen, because a header can show
        // columns in another order than the model.
        EXPECT_EQ(grade->horizontalHeader()->logicalIndex(0), 0) << "check column first";
        grade->setCurrentIndex(grade->model()->index(2, 2));
        const QList<QPushButton*> botoes = dialogo.findChildren<QPushButton*>();
        // These buttons have no object name and are found by caption. After a failure some button
        // must still be returned, so the first one is.
        auto botao = [&](const QString& texto) {
            for (QPushButton* b : botoes)
                if (b->text() == texto)
                    return b;
            ADD_FAILURE() << qPrintable(texto);
            return botoes.first();
        };
        botao(QStringLiteral("Selecionar Todos"))->click();
        // Five and not six: the inactive code 3 is filtered out, so the rows are codes 1, 2, 4, 5
        // and 6. Inverting five marks leaves none.
        EXPECT_EQ(marcadas(), 5);
        botao(QStringLiteral("Inverter Seleção"))->click();
        EXPECT_EQ(marcadas(), 0);
        EXPECT_EQ(grade->currentIndex().row(), 2) << "back on the row that was current";
        // Rows 0 and 3 are codes 1 and 5. The first inversion leaves three marks and the second
        // brings the two back, so the result must be exactly these codes.
        grade->model()->setData(grade->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        grade->model()->setData(grade->model()->index(3, 0), Qt::Checked, Qt::CheckStateRole);
        botao(QStringLiteral("Inverter Seleção"))->click();
        botao(QStringLiteral("Inverter Seleção"))->click();
        EXPECT_EQ(marcadas(), 2);
        filho<QPushButton>(&dialogo, "BT_OK")->click();
    });
    const std::optional<QStringList> escolhidos = dialogo.Open();
    ASSERT_TRUE(escolhidos.has_value());
    EXPECT_EQ(*escolhidos, (QStringList{"1", "5"}));
    EXPECT_EQ(s_db->scalar("select count(*) from item_pesquisa where sel <> 0"), "0")
        << "marks never reach the database";

    // Every use puts the parameters back.
    auto conferirReset = [&] {
        // These are the defaults a new use starts from. A setting left over from an earlier use,
        // such as the multiple selection, would change the next search unnoticed.
        const TParametrosPesquisa& p = dialogo.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField, 1);
        EXPECT_EQ(p.DefaultField, 2);
        EXPECT_EQ(p.DefaultOperator, 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    };
    conferirReset();

    // A double click marks the row and accepts.
    preparar();
    // Row 1 is code 2. No box is ticked first, so the single code in the result comes from the
    // double click itself.
    quandoAberto(&dialogo, [&] {
        auto* grade = filho<QTableView>(&dialogo, "Grade");
        duploClique(grade, 1, 2);
    });
    // The substitute text makes a cancelled dialog show up as such in the failure message, not as
    // an empty list.
    EXPECT_EQ(dialogo.Open().value_or(QStringList{"cancelled"}), (QStringList{"2"}));
    conferirReset();

    // Cancel, and an error, reset them too.
    preparar();
    quandoAberto(&dialogo, [&] { QTest::keyClick(&dialogo, Qt::Key_Escape); });
    EXPECT_FALSE(dialogo.Open().has_value());
    conferirReset();
    preparar();
    // Replaces only the statement, so the other parameters still differ from their defaults when
    // Open() throws, and the reset on that path can be seen.
    dialogo.parametrosPesquisa.Sql = QStringLiteral("select sel from tabela_inexistente");
    EXPECT_THROW(dialogo.Open(), korva::db::DatabaseError);
    conferirReset();
}

TEST_F(PesquisaGlobalTest, ReportSearchOfTheOperatorTakesTheOnlyRow) {
    TF_PesquisaGlobal5Report dialogo;
    dialogo.parametrosPesquisa.Sql = QStringLiteral("select codigo, nome from item_pesquisa");
    quandoAberto(&dialogo, [&] {
        // The statement has no status column and none is named, so there is no status panel and no
        // filter: all six rows are listed, the inactive one included.
        EXPECT_TRUE(filho<QWidget>(&dialogo, "PanelAtivos")->isHidden());
        EXPECT_EQ(codigos(&dialogo).size(), 6);
        auto* texto = filho<QLineEdit>(&dialogo, "Word_Search");
        // Only FRALDINHA matches, so the dialog accepts by itself. Even without multiple selection
        // the result is a list, here with the single code 3.
        QTest::keyClicks(texto, QStringLiteral("fral"));
        QTest::keyClick(texto, Qt::Key_Return);
    });
    EXPECT_EQ(dialogo.Open().value_or(QStringList{}), (QStringList{"3"}));
}

} // namespace
