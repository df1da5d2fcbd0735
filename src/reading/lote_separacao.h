#pragma once
// Export lot separation and sampling: boxes for a sales order whose slaughter
// destination separates lots are grouped into lots of limited weight per
// product and day, some are pulled out as samples, and weighings that would
// overrun the order or leave another order of the destination unfinished are
// refused. Fills in the box's pre-label (weight, lot, sequence, sample marks).
#include <QString>
#include <QVariant>

#include <vector>

#include "db/connection.h"
#include "db/error.h"

struct CicloCaixa;

// The destination's sampling rule cannot place its random samples (no random
// sample in the count): the box cannot be separated.
class EAmostragemInvalida : public korva::Error {
public:
    EAmostragemInvalida()
        : korva::Error(Kind::Sampling,
                       QStringLiteral("destination sampling rule defines no random sample")) {}
};

class LoteSeparacao {
public:
    explicit LoteSeparacao(CicloCaixa& ciclo) : c(ciclo) {}

    // Runs for the current box once its weight is final; refusals set vERRO.
    // A sampling rule that cannot work raises EAmostragemInvalida before the
    // box's pre-label is written.
    void executar();
    // The statements that give a lot opened by executar() its number of the
    // day (none when no lot was opened). The box's transaction runs them as
    // its last step, sent together with its commit (Transaction::commitAfter),
    // so the date's numbering is held for the server's time alone.
    std::vector<korva::db::Statement> numeracaoDoLoteAberto();

    // The ERROR_0022 text naming the started order and the kilograms it still
    // lacks, in the workstation's number format ("1.234,50" in pt_BR).
    static QString erroOrdemIncompleta(qlonglong idTabelaPcp, double restante);

    // Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
    static double arredondar(double valor);

private:
    struct Lote {
        double id = 0;        // L
        double sequencia = 0; // S: label sequence in the lot
        double amostras = 0;  // A: automatic samples so far
    };

    void processar();
    void abrirLoteDoDia(double idLote);
    void verificarLimitesDaOrdem(double mediaPeso);
    Lote escolherLote(double mediaPeso);
    Lote abrirNovoLote(double idLoteAtual);
    // Sampling rules; true when this box is pulled out as a sample.
    bool amostrar(const Lote& lote, double pesoLote, double mediaPeso);
    void alterarPreEtiqueta(const Lote& lote, double pesoLote, double mediaPeso,
                            double qtdAmostras);

    double ordemAtual() const;
    double sequencialProduto() const;
    QVariant dataProducao() const;

    CicloCaixa& c;
    double m_loteANumerar = 0;
};
