#include "grade_bench.h"

#include "banco_bench.h"
#include "console/figuras_linha.h"
#include "console/grade_producao.h"
#include "db/db.h"
#include "module/data_module.h"

#include <QElapsedTimer>
#include <QList>

namespace bench {

MedidaGrade medirGrade(const QString& conninfo, const QDate& dia, int linha, int vezes) {
    korva::db::Connection& banco = korva::db::connection(QString::fromLatin1(korva::db::kDataBase));
    if (!banco.isOpen())
        banco.open(conninfo);
    ModeloGradeProducao grade;
    // As the window refreshes after a box, on its own session: the rows it
    // does not list yet, and the line's figures.
    const auto atualizar = [&] {
        if (!grade.mostra(dia, linha))
            grade.abrir(dia, linha);
        grade.atualizar();
        (void)FigurasLinha::ler(dia, linha, std::nullopt, korva::conexaoJanela());
    };
    const auto pagina = [&] {
        grade.fechar();
        grade.abrir(dia, linha);
    };
    // The console's session has run both before: statements prepared, pages cached.
    for (int i = 0; i < 3; ++i)
        atualizar();
    QList<double> tAtualizar, tPagina;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        atualizar();
        tAtualizar << double(t.nsecsElapsed()) / 1e6;
        t.restart();
        pagina();
        tPagina << double(t.nsecsElapsed()) / 1e6;
    }
    MedidaGrade m;
    m.atualizacaoMediana = percentil(tAtualizar, 0.5);
    m.atualizacaoP99 = percentil(tAtualizar, 0.99);
    m.paginaMediana = percentil(tPagina, 0.5);
    m.paginaP99 = percentil(tPagina, 0.99);
    m.linhasPagina = grade.rowCount();
    return m;
}

} // namespace bench
