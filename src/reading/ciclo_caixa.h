#pragma once
// What the steps of one box share: the decoded box, its production context,
// the line's state, the thread's own statements and the console rows copied
// when the automation started. The reading thread holds one; the steps
// (order resolution, lot separation, the box record, the label request) work
// on it and on nothing else, so each can be run on its own.
#include "reading/consultas_ciclo.h"
#include "reading/estado_leitura.h"
#include "reading/registro.h"

#include <QString>
#include <functional>

class DiarioProducao;

struct CicloCaixa {
    CaixaDecodificada caixa;
    ContextoProducao producao;
    EstadoLinha linha;
    ConsultasCiclo consultas;
    QString FRetorno; // the raw controller pattern of the box
    // Id of the last production-log row written (0 before the box wrote one):
    // the row that carries the box's cycle time.
    double idUltimaLinhaLog = 0;
    // Set by a step that failed the box for a cause outside it whose error
    // text alone does not say so (the database could not be reached): the
    // same text sent again is then processed again (desfecho_caixa.h).
    bool falhaExterna = false;

    // Copies of the console's rows.
    Registro linhaSelecionada;   // Q_Empresa: the line selected in the console
    Registro parametros;         // Q_Parametros (reopened by the order search)
    Registro processo;           // Q_Processo: the line's current process
    Registro parametrosProducao; // Q_ParametrosProducao: the station's printer ports
    QString estacao;             // the station name shown in the console

    // The station's journal of log rows the database could not take, and
    // who hears that the database was found unreachable (the error's text).
    DiarioProducao* diario = nullptr;
    std::function<void(const QString&)> aoPerderBanco;

    // The console's monitor log (queued to it by the thread).
    std::function<void(const QString&)> monitor;
    // The console's ImpressaoErro (quantity, language, box number).
    std::function<bool(int, double, const QString&)> impressaoErro;
    // True once the thread running the box was asked to stop: waits end on it.
    std::function<bool()> parada;

    void Monitoragem(const QString& mensagem) const {
        if (monitor)
            monitor(mensagem);
    }

    // The error-label layout of the box's line: the thread's line row, or the
    // console's line when the box's line was never read.
    double layoutEtiquetaErro() const {
        const korva::db::Query* l = consultas.Q_LinhaProducao.get();
        if (l && l->isActive() && !l->eof()) {
            const korva::db::Field f = l->field(QStringLiteral("id_layout_pre_etq_erro"));
            if (!f.isNull())
                return f.asFloat();
        }
        return linhaSelecionada.real(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO"));
    }
};
