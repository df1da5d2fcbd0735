/*
 * Runs one named query keyed by the traced item and copies its first row into the caller's record,
 * deriving the balance from two of its weights.
 */
#include "labels/rastreio_origem.h"

#include "db/db.h"
#include "labels/consultas_validacao.h"

namespace korva::labels {

bool CarregarRastreioOrigem(TRastreioOrigem& rastreio, double idRastreioOrigem) {
    constexpr const ConsultaNomeada& c = ConsultasValidacao::Q_RastreioOrigem;
    db::Query q;
    q.setSql(c.sql());
    q.setFloat(c.parametro("id_recepcao_item_rastreado"), idRastreioOrigem);
    q.open();
    // Leaving before the first assignment is what keeps the caller's record untouched when no row
    // matches.
    if (q.eof())
        return false;
    rastreio.idOrdemRecebimento = q.field(c.coluna("id_recepcao_produto")).asFloat();
    rastreio.idRastreioOrigem = q.field(c.coluna("id_recepcao_item_rastreado")).asFloat();
    rastreio.dataRecebimento = q.field(c.coluna("data_recepcao")).asDateTime();
    rastreio.pesoRecepcionado = q.field(c.coluna("peso_recepcionado")).asFloat();
    rastreio.pesoProduzido = q.field(c.coluna("peso_produzido")).asFloat();
    // With 500 received and 120 produced the balance is 380; it goes negative when more was
    // produced than received.
    rastreio.saldoProduzir = rastreio.pesoRecepcionado - rastreio.pesoProduzido;
    rastreio.unidadeMedida = q.field(c.coluna("codigo_unidade_medida")).asString();
    return true;
}

} // namespace korva::labels
