#pragma once
// Order resolution and the production calendar of one box: from the product
// code, the line and its process type to the production order and item, the
// product's master data (Q_DetalhesProduto, left open for the later steps),
// the production, printed, slaughter and expiry dates, the weight and piece
// limits, the lot parameter, the tare and the piece-control flag. Also closes
// an order item once its programmed quantity has been produced.
#include "db/field.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

struct CicloCaixa;
namespace korva::db {
class Query;
}

class ResolucaoOrdem {
public:
    explicit ResolucaoOrdem(CicloCaixa& ciclo) : c(ciclo) {}

    // Resolves order, item and product for the code and fills the context.
    void BuscaProduto(const QString& codigoProduto);
    // Chooses the candidate orders (key 9) and opens Q_OrdemProducao on them.
    void BuscaOrdemProducao(const QString& codigoProduto);
    // The priority search on its own.
    void BuscaOrdemPrioridade();
    // Production, slaughter and printed dates.
    void DefineDataProducao();
    // Package and equipment tare into p_tara.
    void CalculaTara();
    // The same for order item `idItemTabelaPcp` instead of the first
    // candidate order's.
    void CalculaTara(const QVariant& idItemTabelaPcp);
    // The order context of a box already recorded, for a new print of its
    // label: the product details opened on the record's order, item and
    // product (with the box's Origem), and what order resolution takes from
    // them (lot, limits, sex, piece control, the equipment and wrap tares of
    // that item). Dates, weight and the recorded tares are the caller's.
    // False when the order no longer has the product's details.
    bool DetalhesDoRegistro(double idOrdem, const QVariant& idItem, const QString& codigoProduto);
    // Closes the order item when its quantity has been produced.
    void VerificaQuantidadeProduzida();
    // The product's standard net weight, 0 when missing or on any error.
    double SugerePesoPadrao(const QVariant& codigoProduto);

    // The production day at `agora`: the day before when the transaction time
    // sorts before the day's start hour ("HH24:MI" texts; empty start: same day).
    static QDate diaProducao(const QDateTime& agora, const QString& horaTransacao,
                             const QString& horaInicioDia);

private:
    // The production day now, by the company's start hour and the transaction
    // time of the last reading of its parameters.
    QDate diaProducaoAtual() const;
    // The server's clock: within one BuscaProduto one instant, read when
    // first needed, for every date of the box; outside it, read every time.
    QDateTime agora() const;
    // A column of the box's line (Q_LinhaProducao).
    korva::db::Field campoLinha(const QString& nome) const;
    // Reopens the company's parameters (a fresh transaction time).
    void atualizarParametros();
    // Q_Prioridade_OP for the code, on the box's line and the current process.
    void abrirPrioridade(const QString& codigoProduto);
    // Files the orders of `q` under key 9, each once, in the query's order.
    void arquivarCandidatas(korva::db::Query& q,
                            const std::function<QVariant(const korva::db::Field&)>& valor);
    // Steps of BuscaProduto on the row of Q_DetalhesProduto.
    void definirLote();
    void definirLimites();
    void definirValidade(const QString& codigoProduto);
    void definirControlePeca();

    CicloCaixa& c;
    bool m_umInstante = false;   // inside BuscaProduto
    mutable QDateTime m_instante; // its instant, once read
};
