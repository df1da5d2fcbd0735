#pragma once
// The plant of the benchmark, made by SQL on the copy of the demo database:
// one line, workstation, product, order and pre-labels per station, all
// cloned from the demo's Torfresma line 3 and its workstation, so that each
// host runs a station of its own as in a plant. Every station packs for an
// export sales order whose destination separates lots (no sampling): the
// stations open separation lots of the same day, each of its own product.
#include <QList>
#include <QString>

namespace bench {
class BancoBench;
}

struct EstacaoMontada {
    int indice = 0; // 1..N
    int linha = 0;
    int codigoProduto = 0;
    QString nome;
    quint16 portaControlador = 0;
    qlonglong primeiraPreEtiqueta = 0;
};

// `portasImpressora[i]`: the printer endpoint of station i + 1.
QList<EstacaoMontada> montarEstacoes(const bench::BancoBench& banco,
                                     const QList<quint16>& portasImpressora, int preEtiquetas,
                                     double loteKg);

// The lines of the stations as an SQL list ("101, 102, ...").
QString listaLinhas(const QList<EstacaoMontada>& estacoes);
