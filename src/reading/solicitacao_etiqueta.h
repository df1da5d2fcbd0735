#pragma once
// The box label of an accepted weighing: fills a label record from the box's
// context, chooses its layout, hands it to the label generation thread and
// waits for the run to end. A failed run becomes ERROR_9992 with its log row.
#include "db/field.h"
#include "labels/conclusao_etiqueta.h"
#include "labels/etiqueta.h"

#include <QString>
#include <memory>

struct CicloCaixa;

class SolicitacaoEtiqueta {
public:
    explicit SolicitacaoEtiqueta(CicloCaixa& ciclo) : c(ciclo) {}

    // True when the label printed.
    bool SolicitaEtiqueta(int quantidade, const QString& numeroCaixa);
    // The layout id of the box label; 0 when no active layout was found.
    double BuscaLayoutEtiqueta();
    // The label record of the box (without creating the run).
    korva::labels::TEtiqueta montarEtiqueta(int quantidade, const QString& numeroCaixa);

    // The last run created.
    std::shared_ptr<korva::labels::ConclusaoEtiqueta> v_gera_etiqueta;

private:
    // A column of the company's production parameters: the thread's own
    // statement when it holds a row, else the console's copy.
    korva::db::Field parametro(const QString& nome) const;
    // A column of the product's order details; null when there is no row.
    korva::db::Field detalhe(const QString& nome) const;
    bool temDetalhes() const;
    void preencherMovimento(korva::labels::TEtiqueta& e);
    void preencherDatas(korva::labels::TEtiqueta& e);
    // ERROR_9992 and its log row.
    void falhaEtiqueta();

    CicloCaixa& c;
};
