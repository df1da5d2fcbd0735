#include "labels/rastreio_origem.h"

#include "db/db.h"

namespace korva::labels {

bool CarregarRastreioOrigem(TRastreioOrigem& rastreio, double idRastreioOrigem) {
    db::Query q;
    q.sql().add(
        QStringLiteral("select /*PRG #8214*/ r.id_recepcao_produto, i.id_recepcao_item_rastreado, "
                       "r.data_recepcao, "));
    // Received: boxes entered with the reception item; produced: boxes of an
    // order that did not come back in a returned lot.
    q.sql().add(QStringLiteral(
        "coalesce(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0) "
        "peso_recepcionado, "
        "coalesce(sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not "
        "null and l.id_item_lote_devolucao is null then l.peso end), 0) peso_produzido, "));
    q.sql().add(QStringLiteral(
        "pr.codigo_unidade_medida, pr.codigo_produto, substr(pr.descricao, 1, 40) descricao, "
        "r.codigo_sif, r.tipo_documento, r.numero_documento "));
    q.sql().add(QStringLiteral(
        "from korva_pcp.recepcao_item_rastreado i "
        "join korva_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto "
        "join korva_ven.produto pr on pr.sequencial_produto = r.sequencial_produto "
        "left join korva_pcp.lote_entrada l on l.id_rastreio_origem = "
        "i.id_recepcao_item_rastreado "));
    q.sql().add(QStringLiteral(
        "where i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado "
        "and coalesce(i.ignorar_recepcao, 0) = 0 "
        "group by r.id_recepcao_produto, i.id_recepcao_item_rastreado, r.data_recepcao, "
        "pr.codigo_unidade_medida, pr.codigo_produto, pr.descricao, r.codigo_sif, "
        "r.tipo_documento, r.numero_documento"));
    q.setFloat(QStringLiteral("id_recepcao_item_rastreado"), idRastreioOrigem);
    q.open();
    if (q.eof())
        return false;
    rastreio.idOrdemRecebimento = q.field(QStringLiteral("id_recepcao_produto")).asFloat();
    rastreio.idRastreioOrigem = q.field(QStringLiteral("id_recepcao_item_rastreado")).asFloat();
    rastreio.dataRecebimento = q.field(QStringLiteral("data_recepcao")).asDateTime();
    rastreio.pesoRecepcionado = q.field(QStringLiteral("peso_recepcionado")).asFloat();
    rastreio.pesoProduzido = q.field(QStringLiteral("peso_produzido")).asFloat();
    rastreio.saldoProduzir = rastreio.pesoRecepcionado - rastreio.pesoProduzido;
    rastreio.unidadeMedida = q.field(QStringLiteral("codigo_unidade_medida")).asString();
    return true;
}

} // namespace korva::labels
