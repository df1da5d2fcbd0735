// The production console driven offscreen against the demo plant.
#include "console/console_fixture.h"
#include "console/editor_data.h"
#include "console/figuras_linha.h"
#include "console/grade_producao.h"
#include "console/painel_figuras.h"
#include "console/visao_grade.h"
#include "medida_grade.h"
#include "module/language_dispatcher.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <thread>

namespace {

// Writes one log row through the caller's `exec`. A `preEtiqueta` of 0 becomes SQL null, which is
// how the tests make a row without a pre-label. `mensagem` goes into the statement as it is, so it
// must hold no single quote. The id comes from the sequence, so a later call gets a higher id, and
// columns not named here keep the table's defaults. The tests of the grid's order lean on those
// ids, because rows written in a loop often share the same whole second.
void inserirRegistro(const std::function<void(const std::string&)>& exec, int linha, qlonglong preEtiqueta,
                     const std::string& mensagem) {
    exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, data_criacao, mensagem_erro) values (nextval('korva_pcp.sq_producao_automatica'), " +
         std::to_string(linha) + ", " + (preEtiqueta ? std::to_string(preEtiqueta) : std::string("null")) +
         ", localtimestamp(0), '" + mensagem + "')");
}

// Reads the colour from the panel's palette, under the Window role, so a test can compare it with
// the static `corPainel...` values instead of repeating the numbers.
QColor corPainel(const TF_ProducaoAutomatizada* c) { return c->pnInicio->palette().color(QPalette::Window); }

// Row of the grid whose message is `mensagem`, -1 when absent.
int linhaDaMensagem(const ModeloGradeProducao* m, const QString& mensagem) {
    // Compares the full text and stops at the first match, so with repeated messages the topmost
    // row is returned. `rowCount()` covers the pages already fetched, so a row that waits on a
    // later page also gives -1.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, ModeloGradeProducao::Mensagem).data().toString() == mensagem)
            return r;
    return -1;
}

} // namespace

// Checks the mapping from message to colour without a window or a database: `corMensagem` is
// static and takes the raw cell value, which may be null.
TEST(GradeProducaoCores, CorPorCodigoDeErro) {
    struct Caso {
        QVariant mensagem;
        QColor cor;
    };
    // The cases mark the limits of the code match. ERROR_0005 has its own colour and other
    // numbered errors share the general one. Leading blanks do not hide the code, while
    // ERROR_XXXX, which has no digits, counts as ordinary text. No colour is expressed as a
    // default `QColor()`, which is also the result for a null message.
    const Caso casos[] = {
        {QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"),
         ModeloGradeProducao::kCorCaixaUtilizada},
        {QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática"),
         ModeloGradeProducao::kCorErroGeral},
        {QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança"), ModeloGradeProducao::kCorErroGeral},
        {QStringLiteral("ERROR_9993: Erro ao montar estrutura de leitura"), ModeloGradeProducao::kCorErroGeral},
        {QStringLiteral("  ERROR_0005: com brancos"), ModeloGradeProducao::kCorCaixaUtilizada},
        {QStringLiteral("ERROR_XXXX: código ilegível"), QColor()},
        {QStringLiteral("Gerado Lote Entrada"), QColor()},
        {QVariant(), QColor()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ModeloGradeProducao::corMensagem(c.mensagem), c.cor) << c.mensagem.toString().toStdString();
    // The loop above compares against the named constants, so it would still pass if their values
    // changed. These two lines pin the actual red and yellow.
    EXPECT_EQ(ModeloGradeProducao::kCorErroGeral, QColor(0xFF, 0x75, 0x75));
    EXPECT_EQ(ModeloGradeProducao::kCorCaixaUtilizada, QColor(0xFF, 0xFF, 0x80));
}

TEST_F(ConsoleTest, AbreNaPrimeiraLinhaPorNomeEAguardandoIniciar) {
    // The lines and "TODAS" in order of their names: the console opens on
    // the first line, never on "TODAS" (which F10 would start).
    QStringList nomes;
    // Collects the items in display order, because the order is what is being checked as well as
    // the content.
    for (int i = 0; i < console->DBLookupComboBox1->count(); ++i)
        nomes << console->DBLookupComboBox1->itemText(i);
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("LINHA 01 - BALANÇA E LEITOR SERIAL"),
                                  QStringLiteral("LINHA 02 - APLIPACK"),
                                  QStringLiteral("LINHA 03 - TORFRESMA"),
                                  QStringLiteral("LINHA 04 - ASUAN"), QStringLiteral("TODAS")}));
    EXPECT_EQ(console->DBLookupComboBox1->currentText(),
              QStringLiteral("LINHA 01 - BALANÇA E LEITOR SERIAL"));
    // The text alone does not prove which record is behind it; this reads the id of the selected
    // line. The value is compared as a double because `real` is the accessor used.
    EXPECT_EQ(console->linhaSelecionada().real(QStringLiteral("id_linha_producao")), 1.0);
    // A line whose name sorts before the others leads the list.
    exec("update korva_pcp.linha_producao set descricao = 'ASUAN - LINHA 04' where id_linha_producao = 4");
    {
        // The second console is built after the rename, so its list is read with the new name. The
        // block ends its life before the name is put back. Its title shows that the first item was
        // also selected, not just listed first.
        TF_ProducaoAutomatizada outra;
        outra.show();
        EXPECT_EQ(outra.DBLookupComboBox1->itemText(0), QStringLiteral("ASUAN - LINHA 04"));
        EXPECT_EQ(outra.windowTitle(), QStringLiteral("Produção Automática - Asuan"));
    }
    // Puts back the name that the list assertion above expects, so the change does not stay in the
    // table.
    exec("update korva_pcp.linha_producao set descricao = 'LINHA 04 - ASUAN' where id_linha_producao = 4");
    EXPECT_EQ(console->edtprogresso->text(), QStringLiteral("Aguardando iniciar o processo..."));
    EXPECT_EQ(console->windowTitle(), QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"));
    EXPECT_FALSE(console->edtestacao->text().isEmpty());
    EXPECT_FALSE(console->cxDateEdit1->vazio());
    EXPECT_TRUE(console->pnInicio->isEnabled());
    EXPECT_EQ(corPainel(console), TF_ProducaoAutomatizada::corPainelParado());
    // The start button names its key.
    EXPECT_EQ(console->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_TRUE(console->btnInicio->toolTip().contains(QLatin1String("F10")))
        << console->btnInicio->toolTip().toStdString();
    // While nothing runs the window may be closed; `TituloESelecaoEnquantoExecuta` checks the
    // opposite state.
    EXPECT_TRUE(console->fechamentoPermitido());
    EXPECT_FALSE(console->TimerThread->isActive());
    // QTimer intervals are in milliseconds: 1500000 / 1000 / 60 = 25 minutes. The timer is
    // configured at this point but not started.
    EXPECT_EQ(console->TimerThread->interval(), 1500000);
}

TEST_F(ConsoleTest, LinhasDaGradeColoridasPeloErro) {
    // Three rows on one line, one for each outcome: the special colour, the general error colour
    // and no colour. Separate pre-labels (90 to 92) keep the rows apart.
    inserirRegistro(&ConsoleTest::exec, 1, preEtiqueta(1, 90),
                    "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
    inserirRegistro(&ConsoleTest::exec, 1, preEtiqueta(1, 91),
                    "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
    inserirRegistro(&ConsoleTest::exec, 1, preEtiqueta(1, 92), "Gerado Lote Entrada");
    selecionarLinha(1);
    // The rows were written after the console opened, so the grid has to be read again before they
    // can be found.
    console->btnatualizar->click();

    ModeloGradeProducao* m = console->MainTable;
    const int amarela = linhaDaMensagem(m, QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"));
    const int vermelha = linhaDaMensagem(
        m, QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática"));
    const int normal = linhaDaMensagem(m, QStringLiteral("Gerado Lote Entrada"));
    // Stops here if a row is missing. With -1 the check that the ordinary row has no background
    // could pass on an invalid index and prove nothing.
    ASSERT_GE(amarela, 0);
    ASSERT_GE(vermelha, 0);
    ASSERT_GE(normal, 0);
    // The whole row takes the colour.
    for (int c = 0; c < ModeloGradeProducao::QuantidadeColunas; ++c) {
        EXPECT_EQ(m->index(amarela, c).data(Qt::BackgroundRole).value<QColor>(), ModeloGradeProducao::kCorCaixaUtilizada);
        EXPECT_EQ(m->index(vermelha, c).data(Qt::BackgroundRole).value<QColor>(), ModeloGradeProducao::kCorErroGeral);
        // An ordinary row returns an invalid variant, not white, which leaves the view free to
        // paint its own background.
        EXPECT_FALSE(m->index(normal, c).data(Qt::BackgroundRole).isValid());
    }
    // Columns and formats of a row with a pre-label.
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Registro"));
    EXPECT_EQ(m->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Mensagem"));
    EXPECT_EQ(m->index(normal, ModeloGradeProducao::Serial).data().toString(), QString::number(preEtiqueta(1, 92)));
    EXPECT_EQ(m->index(normal, ModeloGradeProducao::Produto).data().toString(), QStringLiteral("1001"));
    // The pattern is anchored at both ends, so the time must appear exactly as dd/mm/yyyy
    // hh:mm:ss, with no fraction or zone after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(m->index(normal, ModeloGradeProducao::Registro).data().toString())
                    .hasMatch());
}

TEST_F(ConsoleTest, DataVaziaDesabilitaInicioEF10) {
    // A workstation without a scale.
    qputenv("ClientName", "ESTACAO_SEM_BALANCA");
    // The console that already exists was opened under the earlier environment, so it is replaced.
    // The new one goes into the same member, which the rest of the test uses.
    delete console;
    console = new TF_ProducaoAutomatizada();
    console->show();
    selecionarLinha(1);
    // Clearing the date must disable the panel by itself; no button is pressed between this line
    // and the checks.
    console->cxDateEdit1->clear();
    EXPECT_TRUE(console->cxDateEdit1->text().trimmed().isEmpty());
    EXPECT_FALSE(console->pnInicio->isEnabled());
    EXPECT_EQ(corPainel(console), TF_ProducaoAutomatizada::corPainelDesabilitado());
    // Kept so the test can tell a key press that was ignored from one that reached the start code
    // and was turned down there.
    const QString antes = console->edtprogresso->text();
    // The key goes to the grid and not to the start button, so this also covers F10 working while
    // the focus is elsewhere. With the panel disabled it must neither start the thread nor change
    // the progress text.
    QTest::keyClick(console->cxGrid1, Qt::Key_F10);
    EXPECT_FALSE(console->processoAtivo());
    EXPECT_EQ(vThreadLeitura, nullptr);
    EXPECT_EQ(console->edtprogresso->text(), antes);

    // With a date again, F10 presses the start button (this workstation has
    // no scale: the serial line says why it does not run).
    console->cxDateEdit1->setDate(QDate::currentDate());
    EXPECT_TRUE(console->pnInicio->isEnabled());
    EXPECT_EQ(corPainel(console), TF_ProducaoAutomatizada::corPainelParado());
    QTest::keyClick(console->cxGrid1, Qt::Key_F10);
    // The changed text shows that this time F10 reached the start code. The two checks after it
    // show that the start was refused before a process or a reading thread existed.
    EXPECT_NE(console->edtprogresso->text(), antes);
    EXPECT_FALSE(console->processoAtivo());
    EXPECT_EQ(vThreadLeitura, nullptr);
}

TEST_F(ConsoleTest, TodasListaAsLinhasDoDia) {
    inserirRegistro(&ConsoleTest::exec, 2, preEtiqueta(2, 80), "ERROR_0002: Não leitura de peso na balança");
    inserirRegistro(&ConsoleTest::exec, 3, preEtiqueta(3, 80), "ERROR_0002: Não leitura de peso na balança");
    inserirRegistro(&ConsoleTest::exec, 3, 0, "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");

    // Gathers the Serial texts of the loaded rows as a set, so order and repeats do not matter. A
    // row without a pre-label contributes an empty string, which is equal to `QString()` in the
    // lookups below.
    auto series = [this] {
        QSet<QString> s;
        for (int r = 0; r < console->MainTable->rowCount(); ++r)
            s.insert(console->MainTable->index(r, ModeloGradeProducao::Serial).data().toString());
        return s;
    };
    selecionarLinha(0);
    console->btnatualizar->click();
    QSet<QString> todas = series();
    EXPECT_TRUE(todas.contains(QString::number(preEtiqueta(2, 80))));
    EXPECT_TRUE(todas.contains(QString::number(preEtiqueta(3, 80))));
    EXPECT_TRUE(todas.contains(QString())); // the row without a pre-label

    selecionarLinha(3);
    console->btnatualizar->click();
    QSet<QString> so3 = series();
    EXPECT_FALSE(so3.contains(QString::number(preEtiqueta(2, 80))));
    EXPECT_TRUE(so3.contains(QString::number(preEtiqueta(3, 80))));
    EXPECT_TRUE(so3.contains(QString()));
}

TEST_F(ConsoleTest, GradeLidaPorPaginas) {
    for (int n = 1; n <= 60; ++n)
        inserirRegistro(&ConsoleTest::exec, 4, preEtiqueta(4, n), "ERROR_0002: Não leitura de peso na balança");
    selecionarLinha(4);
    console->btnatualizar->click();
    ModeloGradeProducao* m = console->MainTable;
    EXPECT_EQ(m->rowCount(), 28);
    ASSERT_TRUE(m->canFetchMore({}));
    m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 56);
    m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 60);
    // The short last page (4 rows instead of 28) has to end the paging, otherwise the view would
    // go on asking for more.
    EXPECT_FALSE(m->canFetchMore({}));
    // Newest first, without repeats across pages.
    QSet<QString> vistos;
    for (int r = 0; r < m->rowCount(); ++r)
        vistos.insert(m->index(r, ModeloGradeProducao::Serial).data().toString());
    // Sixty rows with sixty different serials means that no page repeated or skipped a row at its
    // border.
    EXPECT_EQ(vistos.size(), 60);
    EXPECT_EQ(m->index(0, ModeloGradeProducao::Serial).data().toString(), QString::number(preEtiqueta(4, 60)));
}

// After a box the grid reads only the rows it does not list yet: the new
// ones go on top, newest first, and so does a row another station committed
// after a newer one (its id is lower); the list keeps the pages the view
// asked for, and the operator's refresh reads the first page again.
TEST_F(ConsoleTest, GradeAposACaixaLeSoOQueFaltava) {
    // Pre-labels of this test alone (others leave rows of line 4 too).
    const auto pre = [](int n) { return preEtiqueta(4, 300 + n); };
    // Thirty rows, two more than a page. The first page therefore shows 30 down to 3, and 2 and 1
    // wait for the next one.
    for (int n = 1; n <= 30; ++n)
        inserirRegistro(&ConsoleTest::exec, 4, pre(n), "ERROR_0002: Não leitura de peso na balança");
    selecionarLinha(4);
    console->btnatualizar->click();
    ModeloGradeProducao* m = console->MainTable;
    ASSERT_EQ(m->rowCount(), 28);
    const auto serie = [m](int r) { return m->index(r, ModeloGradeProducao::Serial).data().toString(); };
    ASSERT_EQ(serie(0), QString::number(pre(30)));

    // The other station took its id first and commits last.
    const std::string idTardio = scalar("select nextval('korva_pcp.sq_producao_automatica')");
    inserirRegistro(&ConsoleTest::exec, 4, pre(31), "ERROR_0002: Não leitura de peso na balança");
    // A row of another line, written in the same interval, which the incremental read must leave
    // out.
    inserirRegistro(&ConsoleTest::exec, 3, preEtiqueta(3, 331), "ERROR_0002: Não leitura de peso na balança");
    // Calls the slot directly, which here is the read made after a box. `btnatualizar->click()` at
    // the end of the test is the operator's refresh, which starts again from the first page.
    console->btnatualizarClick();
    EXPECT_EQ(serie(0), QString::number(pre(31)));
    EXPECT_EQ(serie(1), QString::number(pre(30)));
    // Uses the reserved id. A read that looked just for ids above the highest one listed (row
    // 31's) would miss this row, and that is the case this step exists for.
    exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
         " data_criacao, mensagem_erro) values (" + idTardio + ", 4, " + std::to_string(pre(32)) +
         ", localtimestamp(0), 'ERROR_0005: Caixa já utilizada')");
    console->btnatualizarClick();
    console->btnatualizarClick(); // nothing new: nothing changes
    // Two rows came in and the count is still 28, so two had to leave at the bottom: 4 and 3. The
    // list is now 31, 32 and 30 to 5, which is 2 + 26 rows.
    EXPECT_EQ(m->rowCount(), 28);
    EXPECT_EQ(serie(0), QString::number(pre(31)));
    EXPECT_EQ(serie(1), QString::number(pre(32)));
    EXPECT_EQ(m->index(1, ModeloGradeProducao::Mensagem).data().toString(),
              QStringLiteral("ERROR_0005: Caixa já utilizada"));
    EXPECT_EQ(serie(2), QString::number(pre(30)));
    // Every row once: 31, 32, then 30 down to 5; line 3's row is not listed.
    const auto minhas = [&] {
        // Counts how often each serial is shown. `value()` gives 0 for a serial that is absent, so
        // the loop needs no separate lookup. No pre-label of this test may appear twice, and the
        // returned sum is the number of its rows on display, whatever rows other tests left in the
        // grid.
        QMap<QString, int> vezes;
        for (int r = 0; r < m->rowCount(); ++r)
            ++vezes[serie(r)];
        int n = 0;
        for (int k = 1; k <= 32; ++k) {
            EXPECT_LE(vezes.value(QString::number(pre(k))), 1) << k;
            n += vezes.value(QString::number(pre(k)));
        }
        EXPECT_EQ(vezes.value(QString::number(preEtiqueta(3, 331))), 0);
        return n;
    };
    EXPECT_EQ(minhas(), 28);
    // The rows given up come back with the next page, once each.
    ASSERT_TRUE(m->canFetchMore({}));
    // This page must start after the last row still listed, row 5, and not at a fixed offset. It
    // brings back the dropped 4 and 3 together with 2 and 1, which were not read before: 28 + 4 =
    // 32.
    m->fetchMore({});
    EXPECT_EQ(minhas(), 32);

    console->btnatualizar->click();
    // The operator's refresh gives up the extra page and goes back to one page of 28 with row 31
    // on top.
    EXPECT_EQ(m->rowCount(), 28);
    EXPECT_EQ(serie(0), QString::number(pre(31)));
}

// The grid and the figures are read on the window's own session: a box's
// statement running long on the module's session does not hold the window.
TEST_F(ConsoleTest, GradeEFigurasNaoEsperamOsComandosDaCaixa) {
    inserirRegistro(&ConsoleTest::exec, 4, preEtiqueta(4, 40), "ERROR_0002: Não leitura de peso na balança");
    selecionarLinha(4);
    // The remark inside the SQL makes the statement's text unique, so the activity count and the
    // cancel below find this statement by its exact text. The sleep of 300 seconds is far longer
    // than the test needs; it is ended by the cancel and not by running out.
    const std::string longo = "select pg_sleep(300) /* comando longo da caixa */";
    // Occupies the module's session from another thread, since `open()` blocks until the statement
    // ends. The cancel makes it throw, and the exception must be caught inside the thread because
    // one that escapes a `std::thread` ends the process.
    std::thread caixa([&] {
        korva::db::Query q(dataBase());
        q.sql().add(QString::fromStdString(longo));
        try {
            q.open();
        } catch (const std::exception&) {
            // cancelled below
        }
    });
    // Compares the whole statement text, so this query does not count itself although it contains
    // the same words. It has to run on a session other than the one that is sleeping, or the poll
    // would wait for it too.
    const std::string ativo = "select count(*) from pg_stat_activity where state = 'active' and query = '" +
                              longo + "'";
    const QDeadlineTimer prazo(60000);
    // The thread needs a moment to reach the server. This polls every 20 ms, for at most 60
    // seconds, so that the refresh happens while the long statement is really running.
    while (scalar(ativo) != "1" && !prazo.hasExpired())
        QThread::msleep(20);
    ASSERT_EQ(scalar(ativo), "1");
    console->btnatualizar->click();
    // Sampled right after the refresh and before the cancel. If the window had waited for the
    // module's session, the sleep would be over by now and the count would no longer be 1.
    const bool aindaRodando = scalar(ativo) == "1";
    // Order matters: `join()` would otherwise wait for the rest of the 300 seconds. The result is
    // checked after the join, so a failure does not leave the thread running.
    exec("select pg_cancel_backend(pid) from pg_stat_activity where query = '" + longo + "'");
    caixa.join();
    EXPECT_TRUE(aindaRodando) << "the window waited for the module's session";
    EXPECT_EQ(console->MainTable->index(0, ModeloGradeProducao::Serial).data().toString(),
              QString::number(preEtiqueta(4, 40)));
    EXPECT_GE(console->pnFiguras->lbRecusadas->text().toInt(), 1);
}

// Which rows of the log make a day of the grid, and what a row without a
// pre-label shows: each kind once, on line 4, on the day's edges and beside it.
TEST_F(ConsoleTest, GradeListaOsRegistrosDoDiaDeCadaTipo) {
    exec("delete from korva_pcp.producao_automatica where id_linha_producao = 4");
    // Creates a real box for the rows that refer to one. `min(id_tabela_pcp)` borrows an existing
    // order and, being an aggregate, makes the select yield exactly one row.
    const std::string lote = scalar(
        "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,"
        " peso, tara_total, quantidade, tipo_movimento, especie_movimento, producao, id_linha_producao,"
        " id_tabela_pcp, data_etiqueta) select nextval('korva_pcp.sq_lote_entrada'), '99999970004', current_date,"
        " 1, 20, 0.5, 2, 1, 'PRD', 1, 4, min(id_tabela_pcp), current_date from korva_pcp.tabela_pcp"
        " returning id_lote_entrada");
    // The id is pasted into later statements, so an empty one would produce broken SQL far from
    // its cause.
    ASSERT_FALSE(lote.empty());
    // The string fields are pieces of SQL and not values: `quando` is an expression evaluated by
    // the server, and "null" becomes the keyword. That lets the dates be relative to the server's
    // own `current_date`.
    struct Caso {
        const char* mensagem;
        std::string preEtiqueta; // "null": none
        int origem;
        std::string quando;
        std::string idLote; // "null": none
        bool listada;
    };
    const std::string pre = std::to_string(preEtiqueta(4, 70));
    // The day runs from midnight, included, to the next midnight, excluded: 00:00:00 and 23:59:59
    // are listed, one second earlier and the following midnight are not. Origin 0 hides a row that
    // has a pre-label but does not hide one without.
    const Caso casos[] = {
        {"da linha automática", pre, 1, "current_date + interval '10 hours'", lote, true},
        {"meia-noite do dia", pre, 1, "current_date", "null", true},
        {"último segundo do dia", pre, 1, "current_date + interval '1 day' - interval '1 second'", "null", true},
        {"dia anterior", pre, 1, "current_date - interval '1 second'", "null", false},
        {"dia seguinte", pre, 1, "current_date + interval '1 day'", "null", false},
        {"lançada à mão", pre, 0, "current_date + interval '11 hours'", "null", false},
        // A refused box of the cycle whose pre-label names none: the line's
        // figures count it, so the operator sees it too.
        {"pré-etiqueta inexistente", "9999999999", 1, "current_date + interval '12 hours'", "null", true},
        {"sem pré-etiqueta", "null", 0, "current_date + interval '13 hours'", "null", true},
        {"sem pré-etiqueta com caixa", "null", 1, "current_date + interval '14 hours'", lote, true},
    };
    // Ids follow the order of the array. The last case is dated 14:00 and must still come above
    // the one at 23:59:59, which shows that the grid sorts by id and not by time.
    for (const Caso& c : casos)
        exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
             " id_lote_entrada, id_tabela_pcp, data_criacao, mensagem_erro, origem_automatica) values"
             " (nextval('korva_pcp.sq_producao_automatica'), 4, " + c.preEtiqueta + ", " + c.idLote +
             ", (select min(id_tabela_pcp) from korva_pcp.tabela_pcp), " + c.quando + ", '" + c.mensagem + "', " +
             std::to_string(c.origem) + ")");
    selecionarLinha(4);
    console->btnatualizar->click();
    const ModeloGradeProducao* m = console->MainTable;
    // The six rows expected fit in the first page of 28, so a -1 here means that the row was
    // filtered out and not that it is still to be fetched.
    for (const Caso& c : casos)
        EXPECT_EQ(linhaDaMensagem(m, QString::fromUtf8(c.mensagem)) >= 0, c.listada) << c.mensagem;
    // The last row written first.
    EXPECT_EQ(m->index(0, ModeloGradeProducao::Mensagem).data().toString(),
              QStringLiteral("sem pré-etiqueta com caixa"));
    // A row without a pre-label shows its time and message only, even with a box.
    for (const char* mensagem : {"sem pré-etiqueta", "sem pré-etiqueta com caixa"}) {
        const int r = linhaDaMensagem(m, QString::fromUtf8(mensagem));
        ASSERT_GE(r, 0);
        for (int col : {int(ModeloGradeProducao::Serial), int(ModeloGradeProducao::Produto),
                        int(ModeloGradeProducao::PesoBruto), int(ModeloGradeProducao::OP),
                        int(ModeloGradeProducao::Numero)})
            EXPECT_TRUE(m->index(r, col).data().toString().isEmpty()) << mensagem << " column " << col;
        EXPECT_FALSE(m->index(r, ModeloGradeProducao::Registro).data().toString().isEmpty());
    }
    // The automatic row with a pre-label shows its box and order.
    const int caixa = linhaDaMensagem(m, QStringLiteral("da linha automática"));
    ASSERT_GE(caixa, 0);
    EXPECT_EQ(m->index(caixa, ModeloGradeProducao::Numero).data().toString().toStdString(),
              scalar("select numero_caixa from korva_pcp.lote_entrada where id_lote_entrada = " + lote));
    EXPECT_FALSE(m->index(caixa, ModeloGradeProducao::OP).data().toString().isEmpty());
}

TEST_F(ConsoleTest, FalhaAoLerMaisLinhasDaGradeVaiAoOperador) {
    // Forty rows leave a second page to read, which is the read that will be made to fail.
    for (int n = 1; n <= 40; ++n)
        inserirRegistro(&ConsoleTest::exec, 2, preEtiqueta(2, n), "ERROR_0002: Não leitura de peso na balança");
    selecionarLinha(2);
    console->btnatualizar->click();
    ModeloGradeProducao* m = console->MainTable;
    ASSERT_EQ(m->rowCount(), 28);
    ASSERT_TRUE(m->canFetchMore({}));

    std::vector<std::string> erros;
    // Collects what the window reports instead of failing at once. The handler refers to the local
    // `erros`, so it must be replaced before the test ends.
    korva::setExceptionHandler([&](QObject*, const std::exception& e) { erros.push_back(e.what()); });
    // Renaming the table makes just the next page fail. The name is put back right after the call
    // and before any assertion, because an ASSERT that left the function early would leave the
    // table missing for whatever runs next.
    exec("alter table korva_pcp.producao_automatica rename to producao_automatica_fora");
    m->fetchMore({});
    exec("alter table korva_pcp.producao_automatica_fora rename to producao_automatica");
    // From here on an exception in a window handler fails the test again, and the reference to
    // `erros` is gone.
    korva::setExceptionHandler([](QObject*, const std::exception& e) {
        ADD_FAILURE() << "exceção num tratador da janela: " << e.what();
    });
    ASSERT_EQ(erros.size(), 1u) << "the failed page reaches the operator once";
    EXPECT_NE(erros.front().find("producao_automatica"), std::string::npos) << erros.front();
    EXPECT_EQ(m->rowCount(), 28);
    // After a failure the model stops offering more rows. A view asks again as it scrolls, so
    // otherwise the same error could come up repeatedly. The 28 rows already read stay.
    EXPECT_FALSE(m->canFetchMore({}));

    // The next refresh starts over and reads every page.
    console->btnatualizar->click();
    EXPECT_EQ(m->rowCount(), 28);
    m->fetchMore({});
    EXPECT_EQ(m->rowCount(),
              std::stoi(scalar("select count(*) from korva_pcp.producao_automatica where id_linha_producao = 2 "
                               "and data_criacao >= current_date")));
    EXPECT_GE(m->rowCount(), 40);
}

TEST_F(ConsoleTest, TituloESelecaoEnquantoExecuta) {
    const quint16 porta = portaLivre();
    exec("update korva_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
         " where id_linha_producao = 3");
    // The console is closed and rebuilt after the update, so the new one loads the line with the
    // changed port.
    console->close();
    delete console;
    console = new TF_ProducaoAutomatizada();
    console->show();
    // Ticked before the start, because the text of `mmMonitorar` is searched for a log line at the
    // end of the test.
    console->cbMonitorar->setChecked(true);
    selecionarLinha(3);

    console->btnInicio->click();
    ASSERT_TRUE(console->processoAtivo());
    ASSERT_NE(vThreadLeitura, nullptr);
    // Keeps its own pointer: `vThreadLeitura` goes back to null once the thread's end is handled,
    // and the thread is still needed for the wait below.
    TThreadLeitura* t = vThreadLeitura;
    EXPECT_FALSE(console->fechamentoPermitido());
    EXPECT_TRUE(console->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(console->DBLookupComboBox1->isEnabled());
    EXPECT_FALSE(console->cxDateEdit1->isEnabled());
    EXPECT_EQ(console->btnInicio->text(), QStringLiteral("Parar"));
    EXPECT_EQ(corPainel(console), TF_ProducaoAutomatizada::corPainelExecutando());
    // The text depends on the running thread, so it is awaited and not read straight after the
    // click.
    EXPECT_TRUE(aguardar([&] { return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."); }));
    EXPECT_EQ(console->edtprogresso->palette().color(QPalette::Text), QColor(Qt::black));

    console->btnInicio->click();
    // Waits on the thread before events are processed again, while its object still exists; it is
    // removed when its end is handled. Five seconds is the limit for the thread to obey the stop.
    EXPECT_TRUE(t->wait(QDeadlineTimer(5000)));
    // The process counts as stopped straight after the click and the selection is open again, even
    // though the thread's end has not been handled yet. The start panel is checked later, after
    // that has happened.
    EXPECT_FALSE(console->processoAtivo());
    EXPECT_TRUE(console->fechamentoPermitido());
    EXPECT_TRUE(console->DBLookupComboBox1->isEnabled());
    EXPECT_TRUE(console->cxDateEdit1->isEnabled());
    EXPECT_EQ(console->btnInicio->text(), QStringLiteral("Iniciar"));
    // "Iniciar" is offered again once the stopped thread's end was handled.
    EXPECT_TRUE(aguardar([&] { return vThreadLeitura == nullptr && console->findChildren<TThreadLeitura*>().isEmpty(); }));
    EXPECT_EQ(corPainel(console), TF_ProducaoAutomatizada::corPainelParado());
    EXPECT_TRUE(console->pnInicio->isEnabled());
    EXPECT_EQ(console->edtprogresso->text(), QStringLiteral("Parado"));
    EXPECT_EQ(console->edtprogresso->palette().color(QPalette::Text), QColor(Qt::red));

    const QStringList log = console->mmMonitorar->toPlainText().split(QLatin1Char('\n'));
    // The log time has milliseconds after a third colon, unlike the grid's format: dd/mm/yyyy
    // hh:mm:ss:zzz, then the message. The anchors require the message to be the whole rest of the
    // line.
    const QRegularExpression linhaLog(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}: Finalizando Processo$"));
    // The position of the line is not fixed, since other messages are logged too; one match is
    // enough, and the full log is printed if there is none.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& l) { return linhaLog.match(l).hasMatch(); }))
        << console->mmMonitorar->toPlainText().toStdString();
}

TEST_F(ConsoleTest, PortIsOpenSondaPorta) {
    QTcpServer servidor;
    // Port 0 lets the system choose a free port. The server needs no code to accept the
    // connection: the system completes it for a listening socket, so the probe can succeed within
    // this same thread.
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(TF_ProducaoAutomatizada::PortIsOpen(servidor.serverPort(), QStringLiteral("127.0.0.1")));
    // A port that was just found free has no listener, so the connection has to fail.
    const quint16 fechada = portaLivre();
    EXPECT_FALSE(TF_ProducaoAutomatizada::PortIsOpen(fechada, QStringLiteral("127.0.0.1")));
    // Here the name does not resolve, so the probe fails before any connection; it must answer
    // false as it does for a closed port.
    EXPECT_FALSE(TF_ProducaoAutomatizada::PortIsOpen(9095, QStringLiteral("nome.invalido.")));
}

// The strip of figures follows the selected line and date, and a refresh.
TEST_F(ConsoleTest, FigurasDaLinhaEDaDataSelecionadas) {
    // The figures below are exact counts, so earlier rows of the two lines are removed first.
    exec("delete from korva_pcp.producao_automatica where id_linha_producao in (1, 4)");
    // Today's boxes, early in the day whatever the time now.
    exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
         " data_criacao, mensagem_erro, id_lote_entrada, tempo_ciclo_ms)"
         " select nextval('korva_pcp.sq_producao_automatica'), l, current_date + s * interval '1 second', m, lote, t"
         " from (values"
         "  (1, 1, 'Gerado Lote Entrada', 9001, 400),"
         "  (1, 2, 'Gerado Lote Entrada', 9002, 600),"
         "  (1, 3, 'ERROR_0008: Peso abaixo do permitido', null, 200),"
         "  (1, 4, 'ERROR_0008: Peso abaixo do permitido', null, null),"
         "  (1, 5, 'ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)', null, 1000),"
         "  (4, 6, 'Gerado Lote Entrada', 9003, 50)"
         " ) v(l, s, m, lote, t)");
    PainelFiguras* p = console->pnFiguras;
    const QLocale local = korva::TLangDispatcher::localeExibicao();
    const QDate hoje = console->cxDateEdit1->dataSelecionada();
    // The expected rate is calculated by `FigurasLinha` itself and formatted to one decimal in the
    // display locale. This checks that the panel shows the figure of the right line and date, not
    // the formula behind it.
    const auto caixasMinuto = [&](int linha) {
        return local.toString(FigurasLinha::ler(hoje, linha).caixasPorMinuto(), 'f', 1);
    };

    // The console opened on line 1 before these rows: the refresh reads them.
    selecionarLinha(1);
    console->btnatualizar->click();
    EXPECT_EQ(p->lbAceitas->text(), QStringLiteral("2"));
    EXPECT_EQ(p->lbRecusadas->text(), QStringLiteral("3"));
    EXPECT_EQ(p->lbRecusasCodigo->text(), QStringLiteral("ERROR_0005: 1   ERROR_0008: 2"));
    // 200 400 600 1000
    EXPECT_EQ(p->lbCicloMediano->text(), local.toString(0.5, 'f', 2) + QStringLiteral(" s"));
    EXPECT_EQ(p->lbCaixasMinuto->text(), caixasMinuto(1));
    // The comparison ends at `caixas_min=` because the rate after it is already checked through
    // its label.
    EXPECT_TRUE(p->property("resumo").toString().startsWith(
        QStringLiteral("aceitas=2 sem_etiqueta=0 recusadas=3 ERROR_0005=1 ERROR_0008=2 caixas_min=")))
        << p->property("resumo").toString().toStdString();

    // Another line.
    selecionarLinha(4);
    // No refresh is pressed here; choosing the line has to be enough. Its single box took 50 ms,
    // shown as 0.05 s, and with no refusals the list of codes is empty.
    EXPECT_EQ(p->lbAceitas->text(), QStringLiteral("1"));
    EXPECT_EQ(p->lbRecusadas->text(), QStringLiteral("0"));
    EXPECT_EQ(p->lbRecusasCodigo->text(), QString());
    EXPECT_EQ(p->lbCicloMediano->text(), local.toString(0.05, 'f', 2) + QStringLiteral(" s"));
    EXPECT_EQ(p->lbCaixasMinuto->text(), caixasMinuto(4));

    // Another date: nothing produced.
    console->cxDateEdit1->setDate(hoje.addDays(-1));
    // A day without boxes is still a known result, so the counts and the rate are zero. The median
    // has no values to be taken from and shows a dash.
    EXPECT_EQ(p->lbAceitas->text(), QStringLiteral("0"));
    EXPECT_EQ(p->lbRecusadas->text(), QStringLiteral("0"));
    EXPECT_EQ(p->lbCaixasMinuto->text(), local.toString(0.0, 'f', 1));
    EXPECT_EQ(p->lbCicloMediano->text(), QStringLiteral("—"));

    // No date: no figures.
    console->cxDateEdit1->clear();
    // Without a date there is nothing to count, so even the accepted total becomes a dash instead
    // of 0, and the summary property is empty.
    EXPECT_EQ(p->lbAceitas->text(), QStringLiteral("—"));
    EXPECT_EQ(p->property("resumo").toString(), QString());
}


// The grid lists the line and the date the operator picks, as the refresh
// button does, so it agrees with the figures above it; a console opened
// lists its first line's day at once.
TEST_F(ConsoleTest, GradeSegueALinhaEADataSelecionadas) {
    exec("delete from korva_pcp.producao_automatica where id_linha_producao in (1, 4)");
    for (int n = 1; n <= 3; ++n)
        inserirRegistro(&ConsoleTest::exec, 4, preEtiqueta(4, n), "ERROR_0008: Peso abaixo do permitido");
    inserirRegistro(&ConsoleTest::exec, 1, preEtiqueta(1, 1), "ERROR_0008: Peso abaixo do permitido");
    const ModeloGradeProducao* m = console->MainTable;
    const auto recusadas = [&] { return console->pnFiguras->lbRecusadas->text().toInt(); };

    // No step of this test presses the refresh button: each change of the count has to come from
    // the selection itself.
    selecionarLinha(4);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(recusadas(), 3);
    selecionarLinha(1);
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(recusadas(), 1);
    const QDate hoje = console->cxDateEdit1->dataSelecionada();
    console->cxDateEdit1->setDate(hoje.addDays(-1));
    EXPECT_EQ(m->rowCount(), 0);
    // Clearing the date must leave the grid empty. Setting today's date again afterwards shows
    // that the selected line was kept.
    console->cxDateEdit1->clear();
    EXPECT_EQ(m->rowCount(), 0);
    console->cxDateEdit1->setDate(hoje);
    EXPECT_EQ(m->rowCount(), 1);

    TF_ProducaoAutomatizada outra;
    outra.show();
    ASSERT_EQ(outra.linhaSelecionada().real(QStringLiteral("id_linha_producao")), 1.0);
    EXPECT_EQ(outra.MainTable->rowCount(), 1);
}

// A refused box has no box record: its row shows the pre-label and the
// gross weight its equipment delivered, in italics, with the text delivered
// in the tooltip; an accepted box shows what was recorded.
TEST_F(ConsoleTest, RecusadaMostraPreEtiquetaEPesoLidos) {
    exec("delete from korva_pcp.producao_automatica where id_linha_producao = 4");
    const std::string pre = std::to_string(preEtiqueta(4, 40));
    const std::string lote = scalar(
        "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,"
        " peso, tara_total, quantidade, tipo_movimento, especie_movimento, producao, id_linha_producao,"
        " id_tabela_pcp, data_etiqueta) select nextval('korva_pcp.sq_lote_entrada'), '99999970041', current_date,"
        " 1, 20, 0.5, 2, 1, 'PRD', 1, 4, min(id_tabela_pcp), current_date from korva_pcp.tabela_pcp"
        " returning id_lote_entrada");
    struct Caso {
        const char* mensagem;
        std::string preEtiqueta; // of the log row ("null": none)
        std::string idLote;
        std::string stringPlc;
        QString serial;    // shown
        QString pesoBruto; // shown
        bool lido;         // italics: delivered, not recorded
    };
    const QLocale local = korva::TLangDispatcher::localeExibicao();
    // In the delivered text the digits between % and g are read as thousandths: 40125 shows as
    // 40.125 and 9000 as 9.000. The ten digits before R1 are shown as the pre-label, zeros
    // included, even when the row's own column is null. ERRO1 has neither part, so both cells stay
    // empty and upright. The accepted box delivers 99999, but its row must show the recorded
    // weight.
    const Caso casos[] = {
        {"ERROR_0009: Peso acima do permitido", pre, "null", "000001001" + pre + "R1X05%40125g",
         QString::fromStdString(pre), local.toString(40.125, 'f', 3), true},
        {"ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)", "null", "null",
         "0000010012549999999R1X05%21350g", QStringLiteral("2549999999"), local.toString(21.35, 'f', 3), true},
        {"ERROR_0001: Não leitura de pré-etiqueta na balança", "0", "null", "0000010010000000000R1X05%9000g",
         QStringLiteral("0000000000"), local.toString(9.0, 'f', 3), true},
        {"ERROR_0024: Timeout do leitor (ERRO1) Torfresma", "null", "null", "ERRO1", QString(), QString(), false},
        {"Gerado Lote Entrada", pre, lote, "000001001" + pre + "R1X02%99999g", QString::fromStdString(pre),
         local.toString(20.8, 'f', 3), false},
    };
    // `data_criacao` is left to the table's default here, so finding the rows relies on that
    // default falling on the selected day.
    for (const Caso& c : casos)
        exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
             " id_lote_entrada, mensagem_erro, string_plc) values (nextval('korva_pcp.sq_producao_automatica'), 4, " +
             c.preEtiqueta + ", " + c.idLote + ", '" + c.mensagem + "', '" + c.stringPlc + "')");
    selecionarLinha(4);
    const ModeloGradeProducao* m = console->MainTable;
    for (const Caso& c : casos) {
        // Adds the case's message to each failure in this pass, since the assertions are the same
        // for all five cases.
        SCOPED_TRACE(c.mensagem);
        const int r = linhaDaMensagem(m, QString::fromUtf8(c.mensagem));
        ASSERT_GE(r, 0);
        const QModelIndex serial = m->index(r, ModeloGradeProducao::Serial);
        const QModelIndex peso = m->index(r, ModeloGradeProducao::PesoBruto);
        EXPECT_EQ(serial.data().toString(), c.serial);
        EXPECT_EQ(peso.data().toString(), c.pesoBruto);
        // A cell without a font of its own yields a default `QFont`, which is upright, so the
        // comparison also works for the rows that are not in italics.
        EXPECT_EQ(peso.data(Qt::FontRole).value<QFont>().italic(), c.lido);
        if (c.lido) {
            EXPECT_TRUE(peso.data(Qt::ToolTipRole).toString().contains(QString::fromStdString(c.stringPlc)))
                << peso.data(Qt::ToolTipRole).toString().toStdString();
        }
    }
}

// At the window's default size (the smallest screen it is made for) no
// column cuts a box number or a message, the longest the cycle writes
// included, measured with the grid's own font.
TEST_F(ConsoleTest, NenhumaColunaCortaNumeroOuMensagem) {
    exec("delete from korva_pcp.producao_automatica where id_linha_producao = 4");
    // A box number made of eleven nines gives the Numero column a full-length text to measure.
    const std::string lote = scalar(
        "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,"
        " peso, tara_total, quantidade, tipo_movimento, especie_movimento, producao, id_linha_producao,"
        " id_tabela_pcp, data_etiqueta) select nextval('korva_pcp.sq_lote_entrada'), '99999999999', current_date,"
        " 1, 20, 0.5, 2, 1, 'PRD', 1, 4, min(id_tabela_pcp), current_date from korva_pcp.tabela_pcp"
        " returning id_lote_entrada");
    const QString mensagens[] = {
        MensagensErro::ERROR_0005, MensagensErro::ERROR_0014, MensagensErro::ERROR_0015, MensagensErro::ERROR_0017,
        MensagensErro::ERROR_9993, MensagensErro::ERROR_9996, MensagensErro::ERROR_9999_NUMERO_CAIXA,
        MensagensErro::ERROR_9999_AMOSTRAGEM, MensagensErro::GERADO_LOTE_ENTRADA,
    };
    int n = 0;
    // `++n` gives each row its own pre-label and at the same time counts the rows for the check
    // below. Quotes inside a message are doubled so that it stays a valid SQL literal.
    for (const QString& mensagem : mensagens)
        exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
             " id_lote_entrada, mensagem_erro) values (nextval('korva_pcp.sq_producao_automatica'), 4, " +
             std::to_string(preEtiqueta(4, ++n)) + ", " + lote + ", '" +
             QString(mensagem).replace(QLatin1Char('\''), QStringLiteral("''")).toStdString() + "')");
    // A fresh console is needed because the measure is made at the default size, which the next
    // check confirms before the columns are examined.
    delete console;
    console = new TF_ProducaoAutomatizada();
    console->show();
    EXPECT_EQ(console->size(), QSize(1366, 768));
    selecionarLinha(4);
    // Makes sure that all the messages and the long number really are in the grid; with rows
    // missing, the search for cut texts would find nothing and pass.
    ASSERT_EQ(console->MainTable->rowCount(), n);
    ASSERT_EQ(console->MainTable->index(0, ModeloGradeProducao::Numero).data().toString(),
              QStringLiteral("99999999999"));
    // The result lists the texts that do not fit in the named columns, so an empty list is the
    // pass and a failure prints the texts concerned.
    const QStringList cortados = korva::test::textosCortados(
        *console->cxGrid1, {ModeloGradeProducao::Serial, ModeloGradeProducao::Numero, ModeloGradeProducao::Mensagem,
                            ModeloGradeProducao::PesoBruto, ModeloGradeProducao::Registro});
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
    // Read from the line: larger than the toolkit's default text.
    EXPECT_GE(console->cxGrid1->font().pixelSize(), VisaoGradeProducao::kFontePadraoPx);
}
