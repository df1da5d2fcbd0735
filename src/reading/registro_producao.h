#pragma once
// The second half of a box cycle: pieces and weight against the order's
// limits, the weight to record, the remaining raw-material pieces, export lot
// separation, the box record with its number, the item's completion, the
// success log row and the box label.
#include <QString>

struct CicloCaixa;
class ResolucaoOrdem;
class LoteSeparacao;
class SolicitacaoEtiqueta;

class RegistroProducao {
public:
    RegistroProducao(CicloCaixa& ciclo, ResolucaoOrdem& ordem, LoteSeparacao& lote,
                     SolicitacaoEtiqueta& etiqueta)
        : c(ciclo), m_ordem(ordem), m_lote(lote), m_etiqueta(etiqueta) {}

    // Every step runs only while vERRO is empty; leaves vERRO, vIdLoteEntrada
    // and numero_op for the cycle. True when the box reached its record (its
    // label may still have failed, ERROR_9992); false when it was refused
    // before, and then nothing of its record was written.
    bool CriarRegistroProducao();

    // The steps, in their order.
    void validarPecas();
    void definirPesoGravar();
    void validarPecasRestantes();
    // vIdLoteEntrada from its sequence and the movement species of production.
    void reservarLoteEntrada();
    // Empty on any failure (the record is still written).
    QString GeraNumeroCaixa();
    void inserirLoteEntrada(const QString& numeroCaixa);
    void gravarLinhaSucesso();
    // The box record's label printed: the record says so from now on (until
    // then a box sent again is labelled, not refused as already used).
    static void marcarEtiquetaImpressa(CicloCaixa& c, double idLoteEntrada);

private:
    // FPecas as a number; a piece count that is not a number raises.
    qlonglong pecas() const;
    // Q_LinhaProducao holds the row of the box's line.
    bool linhaDaCaixaLida() const;

    CicloCaixa& c;
    ResolucaoOrdem& m_ordem;
    LoteSeparacao& m_lote;
    SolicitacaoEtiqueta& m_etiqueta;
};
