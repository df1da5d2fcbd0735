#pragma once
// A box whose record exists but whose label never printed (the printer failed
// it, or "Parar" abandoned it) comes back on the line: the label of that
// record is printed, with the record's own number and data, and a log row says
// it was reprinted. The box gets no second record, its order item is not
// completed again and no lot weighs it again.
#include <QString>

struct CicloCaixa;
class Registro;
class ResolucaoOrdem;
class SolicitacaoEtiqueta;

class ReetiquetagemCaixa {
public:
    ReetiquetagemCaixa(CicloCaixa& ciclo, ResolucaoOrdem& ordem, SolicitacaoEtiqueta& etiqueta)
        : c(ciclo), m_ordem(ordem), m_etiqueta(etiqueta) {}

    // Labels box record `idLoteEntrada`. When it prints, the record says so
    // and the MensagensErro::ETIQUETA_REIMPRESSA row is written (vERRO stays empty); when
    // it fails again, vERRO is ERROR_9992 with its row, as for a new box, and
    // the record still waits for its label.
    void Reetiquetar(double idLoteEntrada);
    // The box's context as the cycle had it when it recorded box record
    // `idLoteEntrada`, for its label (SolicitacaoEtiqueta::montarEtiqueta);
    // the box number.
    QString restaurarContexto(double idLoteEntrada);

private:
    QString restaurarContexto(const Registro& registro);
    void gravarLinhaReimpressa();

    CicloCaixa& c;
    ResolucaoOrdem& m_ordem;
    SolicitacaoEtiqueta& m_etiqueta;
};
