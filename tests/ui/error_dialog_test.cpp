// The error window against the real server: translation of raw error texts,
// the technical copy on the clipboard, the context menu's Enter, and the
// accounting-failure branch with the real inconsistency list.
#include "dialogs/processar_contabilizacao_inconsistencia.h"
#include "module/module_fixture.h"
#include "ui/error_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

namespace {

// Counts how often the message window is shown modally.
class TF_ErroSonda : public TF_Erro {
public:
    // Counted before the modal loop starts, so a call shows up here even while the window is still
    // open.
    int exec() override {
        ++execs;
        return TF_Erro::exec();
    }
    int execs = 0;
};

// Runs `acao` from inside the next modal loop. A watchdog closes whatever
// modal window is still open after a long while, so a broken path fails the
// test instead of hanging it.
class DentroDoModal {
public:
    // Create it before the call that blocks: the timer then fires inside the window's own event
    // loop, which is the only place where the test can act while exec() has not returned.
    explicit DentroDoModal(std::function<void()> acao) : m_acao(std::move(acao)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { passo(); });
        m_timer.start();
    }
    bool executou() const { return m_executou; }
    bool vigiaDisparou() const { return m_vigia; }
    // Looks the watcher took after its action.
    int passos() const { return m_passos; }

private:
    void passo() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!m_executou && modal && modal->isVisible()) {
            // Set before the action runs, so that a look taken while the action is handling events
            // cannot start it a second time.
            m_executou = true;
            m_acao();
            return;
        }
        // Each look except the one that runs the action is counted, including those taken before a
        // window appears: 1000 looks at 10 ms make the ten seconds.
        if (++m_passos > 1000 && modal) { // about ten seconds: something is stuck
            m_vigia = true;
            // Closing the window ends its modal loop, so the blocked call returns and the test
            // fails on vigiaDisparou().
            modal->close();
        }
    }

    std::function<void()> m_acao;
    QTimer m_timer;
    bool m_executou = false;
    bool m_vigia = false;
    int m_passos = 0;
};

class ErroTest : public ModuleDbTest {
protected:
    // Starts from no inconsistencies and an empty clipboard, so that what a test finds there later
    // does not come from an earlier one.
    void SetUp() override {
        exec(QStringLiteral("DELETE FROM korva_fis.inconsistencia_contabilizacao"));
        exec(QStringLiteral("SELECT korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"));
        QGuiApplication::clipboard()->clear();
    }

    // The expected text is asked of the server instead of being written out here, so the tests
    // compare the window with the routine and do not depend on its exact wording. A NULL
    // translation arrives as an empty string.
    static QString traducaoDoServidor(const QString& texto) {
        korva::db::Query q;
        q.sql().add(QStringLiteral("select korva.pkg_erro_mensagem_erro(:t)"));
        q.setText(QStringLiteral("t"), texto);
        q.open();
        return q.field(0).asString();
    }

    static int linhasDaLista() {
        return std::stoi(
            scalar(QStringLiteral("select count(*) from korva_fis.inconsistencia_contabilizacao")));
    }

    // A posting of this session that found `n` inconsistencies (what it files
    // before raising its CTB_ONLINE error).
    static void registrarPendentes(int n) {
        // The number goes into the time, key, document and description, which makes the rows
        // distinct: row 2 is 08:02, CH2, DOC2. It serves as the minute, so `n` has to stay below
        // 60. With `n` 0 nothing is filed.
        for (int i = 1; i <= n; ++i) {
            korva::db::Query q;
            q.sql().add(QStringLiteral(
                "select korva_fis.pkg_inconsistencia_contabil_registrar(1, :data, :chave, 'NFE', "
                ":doc, :descr)"));
            q.setDateTime(QStringLiteral("data"), QDateTime(QDate(2026, 12, 14), QTime(8, i)));
            q.setText(QStringLiteral("chave"), QStringLiteral("CH%1").arg(i));
            q.setText(QStringLiteral("doc"), QStringLiteral("DOC%1").arg(i));
            q.setText(QStringLiteral("descr"), QStringLiteral("Conta contábil inexistente %1").arg(i));
            q.open();
        }
    }

    static void SetUpTestSuite() {
        // This function hides the base class's one of the same name, so the base set-up has to be
        // called explicitly, and before the insert.
        ModuleDbTest::SetUpTestSuite();
        exec(QStringLiteral("INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) "
                            "VALUES (1, 'Frigorífico Exemplo')"));
    }
};

TEST_F(ErroTest, ShowsTheServerTranslationAndCopiesBothTexts) {
    struct Caso {
        const char* bruto;
        const char* naTraducao; // nullptr: the server has no translation (NULL)
    };
    // An Oracle-style text, a PostgreSQL one with a line break, and one without a translation. The
    // middle field is a fragment that the translation must still contain.
    const Caso casos[] = {
        {"ORA-00001: unique constraint (KORVA_PCP.UK_LOTE_ENTRADA_CAIXA) violated",
         "KORVA_PCP.UK_LOTE_ENTRADA_CAIXA"},
        {"duplicate key value violates unique constraint \"pk_empresa\"\n"
         "DETAIL:  Key (codigo_empresa)=(1) already exists.",
         "pk_empresa"},
        {"Falha sem tradução conhecida", nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.bruto);
        const QString bruto = QString::fromUtf8(caso.bruto);
        const QString esperado = traducaoDoServidor(bruto);
        if (caso.naTraducao) {
            EXPECT_TRUE(esperado.contains(QString::fromUtf8(caso.naTraducao)))
                << esperado.toStdString();
            // The first nine characters are "ORA-00001" or "duplicate": finding them would mean
            // the raw text was passed through instead of translated.
            EXPECT_FALSE(esperado.contains(bruto.left(9))) << esperado.toStdString();
        } else {
            EXPECT_TRUE(esperado.isEmpty());
        }

        TF_ErroSonda erro;
        // Old text in the memo shows whether Translate replaces it, also when the translation is
        // empty.
        erro.Memo1->setPlainText(QStringLiteral("texto de um erro anterior"));
        QString memo;
        bool visivel = false;
        // What is true only while the window is open gets recorded here and checked after
        // Translate returns. The copy is triggered first because the click on the button closes
        // the window.
        DentroDoModal modal([&] {
            visivel = erro.isVisible();
            memo = erro.Memo1->toPlainText();
            erro.Copiarinformaestcnicas1->trigger();
            QTest::mouseClick(erro.SpeedButton1, Qt::LeftButton);
        });
        // Blocks until the action above has clicked the button.
        erro.Translate(nullptr, std::runtime_error(caso.bruto));

        EXPECT_TRUE(modal.executou());
        EXPECT_FALSE(modal.vigiaDisparou());
        EXPECT_EQ(erro.execs, 1);
        EXPECT_TRUE(visivel);
        EXPECT_FALSE(erro.isVisible());
        EXPECT_EQ(erro.result(), QDialog::Accepted);
        EXPECT_EQ(memo, esperado);
        EXPECT_EQ(erro.sMensagemTecnica, bruto);

        // Every line ends with CR LF, the raw text's own line breaks included.
        QString tecnico = bruto;
        // The second case has a bare line feed before "DETAIL", which must reach the clipboard as
        // CR LF. For the untranslated case the first heading is followed by an empty text.
        tecnico.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  QStringLiteral("****** Mensagem Exibida ******\r\n") + esperado +
                      QStringLiteral("\r\n\r\n****** Mensagem Técnica ******\r\n") + tecnico +
                      QStringLiteral("\r\n"));
    }
}

TEST_F(ErroTest, EnterInTheContextMenuClosesTheWindowLikeOk) {
    TF_Erro erro;
    bool menuAberto = false;
    bool copiouSemFechar = false;
    // Two rounds with the same menu: Enter on a chosen item, then Enter with none chosen. If the
    // menu does not open the first time, the early return leaves the window up, and the watchdog
    // closes it and fails the test.
    DentroDoModal modal([&] {
        const auto abrirMenu = [&] {
            QContextMenuEvent evento(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                     erro.Memo1->mapToGlobal(QPoint(10, 10)));
            // sendEvent returns once the event is handled, so the menu must open without blocking
            // for the visibility check and the key presses to be reached.
            QApplication::sendEvent(erro.Memo1, &evento);
            return erro.PopupMenu1->isVisible();
        };
        // Enter on a highlighted item runs that item.
        if (!abrirMenu())
            return;
        erro.PopupMenu1->setActiveAction(erro.Copiarinformaestcnicas1);
        QTest::keyClick(erro.PopupMenu1, Qt::Key_Return);
        // The window must survive the first round: the item copies the text without closing the
        // dialog.
        copiouSemFechar = erro.isVisible() && QGuiApplication::clipboard()->text().startsWith(
                                                  QStringLiteral("****** Mensagem Exibida"));
        // With nothing highlighted, Enter is the shortcut of "Fechar".
        menuAberto = abrirMenu();
        // This is the keypad's Enter, while the first round pressed Return; Qt treats them as two
        // different keys.
        QTest::keyClick(erro.PopupMenu1, Qt::Key_Enter);
    });
    erro.Translate(nullptr, std::runtime_error("ORA-01400: cannot insert NULL"));

    EXPECT_TRUE(modal.executou());
    EXPECT_FALSE(modal.vigiaDisparou());
    EXPECT_TRUE(copiouSemFechar);
    EXPECT_TRUE(menuAberto);
    EXPECT_FALSE(erro.PopupMenu1->isVisible());
    EXPECT_FALSE(erro.isVisible());
    EXPECT_EQ(erro.result(), QDialog::Accepted);
}

TEST_F(ErroTest, AnErrorWhileTranslatingPropagatesWithoutShowingTheWindow) {
    // The server's translation routine is not there (a lost session is
    // replaced on the next statement, so it would not fail the translation).
    db->exec("alter function korva.pkg_erro_mensagem_erro rename to pkg_erro_mensagem_erro_fora");

    TF_ErroSonda erro;
    // EXPECT_THROW lets the test go on after a failure, so the rename below still gives the
    // routine its name back for whatever uses this database next.
    EXPECT_THROW(erro.Translate(nullptr, std::runtime_error("ORA-00001: unique constraint (X.Y)")),
                 korva::db::DatabaseError);
    db->exec("alter function korva.pkg_erro_mensagem_erro_fora rename to pkg_erro_mensagem_erro");
    EXPECT_EQ(erro.execs, 0);
    EXPECT_FALSE(erro.isVisible());
}

TEST_F(ErroTest, AccountingFailureListsTheInconsistenciesOnlyWhenThereAreAny) {
    struct Caso {
        int pendentes;
        bool listaAberta;
    };
    // Both cases raise the same kind of error; only the number of filed inconsistencies differs,
    // so that alone decides whether the list opens.
    for (const Caso caso : {Caso{3, true}, Caso{0, false}}) {
        SCOPED_TRACE(caso.pendentes);
        registrarPendentes(caso.pendentes);

        TF_ErroSonda erro;
        // A leftover message that must still be there at the end: the accounting branch does not
        // store its own text in the window.
        erro.sMensagemTecnica = QStringLiteral("erro anterior");
        erro.setListaInconsistencias([] { korva::dialogs::MostrarInconsistenciasContabeis(); });
        // -1 means the list was never seen, which keeps that apart from a list with no rows.
        // `erroVisivel` starts as true for the same reason: its check fails unless the action ran.
        int linhasNaGrade = -1;
        QString titulo;
        bool erroVisivel = true;
        DentroDoModal modal([&] {
            // The cast gives null for any other window, and the row count then stays at -1.
            auto* lista = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(
                QApplication::activeModalWidget());
            erroVisivel = erro.isVisible();
            if (lista) {
                linhasNaGrade = lista->cxGrid1DBTableView1->model()->rowCount();
                titulo = lista->windowTitle();
            }
            // Closes whichever window is modal, so that Translate returns even when it is not the
            // expected list.
            QApplication::activeModalWidget()->close();
        });
        erro.Translate(nullptr, std::runtime_error("ORA-20001: CTB_ONLINE - lançamento contábil "
                                                   "com inconsistências"));
        // The watcher looks once more: nothing modal may be left.
        const int passos = modal.passos();
        // With nothing pending, Translate can return before the timer has fired at all. Waiting
        // for one more look gives the watcher its chance: a window left open would make it run the
        // action, and `executou` would be true in the check below.
        EXPECT_TRUE(QTest::qWaitFor([&] { return modal.passos() > passos; }, 5000));

        EXPECT_FALSE(modal.vigiaDisparou());
        EXPECT_EQ(modal.executou(), caso.listaAberta);
        if (caso.listaAberta) {
            EXPECT_EQ(linhasNaGrade, caso.pendentes);
            EXPECT_EQ(titulo, QStringLiteral("Inconsistências Contábeis"));
            EXPECT_FALSE(erroVisivel);
        }
        EXPECT_EQ(erro.execs, 0);
        EXPECT_FALSE(erro.isVisible());
        EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("erro anterior"));
        // Both cases must end with nothing filed, whether or not the list was shown.
        EXPECT_EQ(linhasDaLista(), 0);
        // Counts only the rows of the session that runs this query, matched by its backend pid.
        EXPECT_EQ(scalar(QStringLiteral(
                      "select count(*) from korva_fis.inconsistencia_contabil_pendente "
                      "where sessao_pid = pg_backend_pid()")),
                  "0");
    }
}

TEST_F(ErroTest, AccountingFailureResetsEvenWhenTheListFails) {
    registrarPendentes(2);
    TF_ErroSonda erro;
    int linhasVistas = -1;
    // The callback counts the rows before it throws: 2 here and 0 after Translate shows that the
    // clean-up comes after the list is called and happens even when the list fails.
    erro.setListaInconsistencias([&] {
        linhasVistas = linhasDaLista();
        throw std::runtime_error("falha ao abrir a lista");
    });
    // A try block instead of EXPECT_THROW, because the message is compared too: the list's own
    // exception must come out, not the accounting error that led to it.
    try {
        erro.Translate(nullptr, std::runtime_error("CTB_ONLINE"));
        ADD_FAILURE() << "the list's failure must propagate";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "falha ao abrir a lista");
    }
    EXPECT_EQ(linhasVistas, 2);
    EXPECT_EQ(linhasDaLista(), 0);
    EXPECT_EQ(erro.execs, 0);
}

TEST_F(ErroTest, CtbOnlineMarkerIsCaseSensitive) {
    // One inconsistency is filed, so the lower-case marker is the only reason for the list not to
    // open.
    registrarPendentes(1);
    TF_ErroSonda erro;
    bool listaChamada = false;
    erro.setListaInconsistencias([&] { listaChamada = true; });
    // This error takes the ordinary path, whose window blocks until its button is clicked.
    DentroDoModal modal([&] { erro.SpeedButton1->click(); });
    erro.Translate(nullptr, std::runtime_error("ctb_online em minúsculas"));
    EXPECT_FALSE(listaChamada);
    EXPECT_EQ(erro.execs, 1);
    // The ordinary path stores the raw text, unlike the accounting branch, which leaves the field
    // as it was.
    EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("ctb_online em minúsculas"));
}

} // namespace
