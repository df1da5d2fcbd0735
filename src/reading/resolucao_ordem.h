#pragma once
// Order resolution and the production calendar of one box: from the product
// code, the line and its process type to the production order and item, the
// product's master data (Q_DetalhesProduto, left open for the later steps),
// the production, printed, slaughter and expiry dates, the weight and piece
// limits, the lot parameter, the tare and the piece-control flag. Also closes
// an order item once its programmed quantity has been produced.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

struct CicloCaixa;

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
    // Closes the order item when its quantity has been produced.
    void VerificaQuantidadeProduzida();
    // The product's standard net weight, 0 when missing or on any error.
    double SugerePesoPadrao(const QVariant& codigoProduto);

    // The production day at `agora`: the day before when the transaction time
    // sorts before the day's start hour ("HH24:MI" texts; empty start: same day).
    static QDate diaProducao(const QDateTime& agora, const QString& horaTransacao,
                             const QString& horaInicioDia);

private:
    CicloCaixa& c;
};
