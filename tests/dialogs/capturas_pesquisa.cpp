// Screenshots of the four global lookup dialogs (as they open, after a search
// and a sort, without the search panel), for looking at the windows; not a
// test. Usage: dialogs_capturas <folder>, under a display (Xvfb) with the
// private PostgreSQL's KORVA_TEST_PG set. The rows come from a VALUES list, so
// no database of its own is needed.
#include "db/db.h"
#include "dialogs/pesquisa_global.h"
#include "dialogs/pesquisa_global2.h"
#include "dialogs/pesquisa_global5.h"
#include "dialogs/pesquisa_global5_report.h"
#include "module/exception_router.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

const QString kItens = QStringLiteral(
    "select * from (values (0, 1, 'ALCATRA', 1), (0, 2, 'PICANHA', 1), (0, 3, 'FRALDINHA', 0),"
    " (0, 4, 'PEITO D''ANGUS', 1), (0, 5, 'Contra-Filé', 1), (0, 6, 'MAMINHA', 1))"
    " as item(sel, codigo, nome, ativo)");

// Once `dialogo` is on screen: `acao`, then the picture, then Cancel.
void capturar(QDialog* dialogo, const QString& arquivo, std::function<void()> acao = {}) {
    QTimer::singleShot(0, dialogo, [dialogo, arquivo, acao] {
        if (!dialogo->isVisible()) {
            capturar(dialogo, arquivo, acao);
            return;
        }
        if (!QTest::qWaitForWindowExposed(dialogo))
            std::fprintf(stderr, "%s did not show\n", qPrintable(arquivo));
        if (acao)
            acao();
        QCoreApplication::processEvents();
        if (!dialogo->grab().save(arquivo))
            std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
        dialogo->reject();
    });
}

void digitar(QDialog* dialogo, const QString& texto) {
    auto* caixa = dialogo->findChild<QLineEdit*>(QStringLiteral("Word_Search"));
    QTest::keyClicks(caixa, texto);
    QTest::keyClick(caixa, Qt::Key_Return);
}

void clicarTitulo(QDialog* dialogo, int coluna) {
    QHeaderView* titulos =
        dialogo->findChild<QTableView*>(QStringLiteral("Grade"))->horizontalHeader();
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(coluna) + 4, 4));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A caret that never blinks: pictures of one window agree pixel for pixel.
    QApplication::setCursorFlashTime(0);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(pasta);
    auto caminho = [&](const char* nome) { return pasta + QLatin1Char('/') + QLatin1String(nome); };

    korva::db::connection(QStringLiteral("Data_Base"))
        .open(QString::fromStdString(korva::test::clusterConnInfo() + " dbname=postgres"));
    korva::setExceptionHandler(
        [](QObject*, const std::exception& e) { std::fprintf(stderr, "%s\n", e.what()); });

    TF_PesquisaGlobal global;
    global.Query.sql().add(
        QStringLiteral("select codigo, nome from (") + kItens +
        QStringLiteral(") t where upper(nome) like :WordSearch order by codigo"));
    capturar(&global, caminho("pesquisa_global.png"));
    global.Open();
    capturar(&global, caminho("pesquisa_global_busca.png"), [&] {
        digitar(&global, QStringLiteral("ha"));
        clicarTitulo(&global, 1);
    });
    global.Open();
    global.WordSearch = false;
    capturar(&global, caminho("pesquisa_global_sem_painel.png"));
    global.Open();

    const QString colunas = QStringLiteral("select codigo, nome from (") + kItens +
                            QStringLiteral(") t order by codigo");
    TF_PesquisaGlobal2 d2;
    capturar(&d2, caminho("pesquisa_global2.png"), [&] { digitar(&d2, QStringLiteral("ha")); });
    d2.Open(colunas);
    TF_PesquisaGlobal5 d5;
    capturar(&d5, caminho("pesquisa_global5.png"));
    d5.Open(colunas);
    capturar(&d5, caminho("pesquisa_global5_sem_painel.png"));
    d5.Open(colunas, 1, 2, 3, pgSingle);

    TF_PesquisaGlobal5Report relatorio;
    relatorio.parametrosPesquisa.Sql = kItens;
    relatorio.parametrosPesquisa.ResultField = 2;
    relatorio.parametrosPesquisa.utilizaMultiplasSelecao = true;
    capturar(&relatorio, caminho("pesquisa_global5_report.png"));
    relatorio.Open();
    return 0;
}
