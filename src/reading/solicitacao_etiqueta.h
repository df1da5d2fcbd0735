#pragma once
// The box label of an accepted weighing: fills a label record from the box's
// context, chooses its layout, hands it to the label generation thread and
// waits for the run to end. A failed run becomes ERROR_9992 with its log row.
#include "labels/conclusao_etiqueta.h"
#include "labels/etiqueta.h"

#include <QString>
#include <memory>

struct CicloCaixa;

class SolicitacaoEtiqueta {
public:
    explicit SolicitacaoEtiqueta(CicloCaixa& ciclo) : c(ciclo) {}

    void SolicitaEtiqueta(int quantidade, const QString& numeroCaixa);
    // The layout id of the box label; 0 when no active layout was found.
    double BuscaLayoutEtiqueta();
    // The label record of the box (without creating the run).
    korva::labels::TEtiqueta montarEtiqueta(int quantidade, const QString& numeroCaixa);

    // The last run created.
    std::shared_ptr<korva::labels::ConclusaoEtiqueta> v_gera_etiqueta;

private:
    CicloCaixa& c;
};
