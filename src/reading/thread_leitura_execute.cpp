// The reading thread's body: the box cycle, the checks of a box, the error
// and exception paths and the final block.
#include "db/database_error.h"
#include "db/query.h"
#include "module/metricas_estacao.h"
#include "module/utilitarios.h"
#include "reading/console_leitura.h"
#include "reading/consultas_ciclo.h"
#include "reading/consultas_leitura.h"
#include "reading/conversoes.h"
#include "reading/enlace_controlador.h"
#include "reading/log.h"
#include "reading/mensagens_erro.h"
#include "reading/diario_producao.h"
#include "reading/regras_thread.h"
#include "reading/thread_leitura.h"
#include "reading/vigia_banco.h"

#include <QMetaObject>
#include <optional>

namespace {

// Up to `n` characters from the 1-based position `pos` (fewer past the end).
QString copiar(const QString& texto, qsizetype pos, qsizetype n = -1) {
    if (pos > texto.size())
        return QString();
    return texto.mid(pos - 1, n);
}

} // namespace

void TThreadLeitura::run() {
    const auto idLinha = qlonglong(m_ciclo.linhaSelecionada.real(QStringLiteral("id_linha_producao")));
    qCInfo(logReading, "line %lld (%s) started at station %s", idLinha, qUtf8Printable(m_ciclo.linha.vEsteira),
           qUtf8Printable(m_ciclo.estacao));
    korva::MetricasEstacao& metricas = korva::MetricasEstacao::instancia();
    metricas.linhaIniciada(idLinha, m_ciclo.linha.vEsteira, m_ciclo.estacao);
    // The construction just read the database.
    metricas.banco(true);
    if (m_diario)
        metricas.linhasNoDiario(m_diario->quantidade());
    try {
        Monitoragem(QStringLiteral("Inicio Processo - Execute"));
        bool vinculado = !opcNaoVinculado();
        if (vinculado && !vincularOpc()) {
            // Stopped while the server was waited for, or its items can never
            // be registered (which ends the run as a failed construction does).
            vinculado = false;
            opcNaoVinculado();
        }
        if (vinculado) {
            enfileirar([](TThreadLeitura& t) { t.Aguardando(); });
            m_ciclo.caixa.FStringAnterior.clear();
            Monitoragem(QStringLiteral("Inicia While Inicial"));
            // Rows an earlier run kept in the journal are written first.
            if (m_diario->quantidade() > 0)
                m_vigiaBanco->tentarAgora();
            // The scheduled restart ends the run here, between two boxes.
            while (!isInterruptionRequested() && !m_reinicioPedido.load()) {
                try {
                    cicloCaixa();
                    conferirBanco();
                } catch (const korva::db::DatabaseError& e) {
                    // A server away or a lost session is waited for, never
                    // the end of the line.
                    if (!e.connectionLost())
                        throw;
                    caixaSemBanco(e);
                }
                ++m_ciclosConcluidos;
            }
        }
    } catch (const std::exception& e) {
        caminhoExcecao(QString::fromUtf8(e.what()));
    } catch (...) {
        caminhoExcecao(QStringLiteral("Erro desconhecido"));
    }
    blocoFinal();
}

void TThreadLeitura::cicloCaixa() {
    ++m_ciclosIniciados;
    Monitoragem(QStringLiteral("ZeraVariaveisThread"));
    ZeraVariaveisThread(*this);
    m_ciclo.idUltimaLinhaLog = 0;
    m_ciclo.falhaExterna = false;
    m_registroSemEtiqueta = 0;
    m_caixaRecebida.invalidate();
    m_textoCaixa.clear();
    m_conexaoCaixa = 0;
    m_respostaCaixa.clear();
    m_textoEvento = false;

    m_ciclo.FRetorno = GetValue();
    // A box (or the equipment's failure to read one) came in: its cycle runs
    // from here to its reply.
    if (!m_ciclo.FRetorno.isEmpty() || !m_ciclo.linha.vERRO.isEmpty()) {
        m_caixaRecebida.start();
        qCDebug(logReading, "box received");
    }
    if (!m_ciclo.FRetorno.isEmpty()) {
        Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + m_ciclo.FRetorno);
        enfileirar([](TThreadLeitura& t) { t.Sincronizar(); });
        if (m_ciclo.linha.vEsteira == QLatin1String("Asuan") ||
            m_ciclo.linha.vEsteira == QLatin1String("Torfresma")) {
            m_ciclo.caixa.FStringAnterior = m_ciclo.FRetorno;
            Monitoragem(QStringLiteral("Alimento String Anterior: ") +
                        m_ciclo.caixa.FStringAnterior);
        }
        decodificarPadrao();
        verificarCaixaUtilizada();
        verificarPreEtiquetaELinha();
        if (m_registroSemEtiqueta > 0)
            reetiquetarCaixa();
        else
            registrarCaixa();
    }
    if (!m_ciclo.linha.vERRO.isEmpty())
        caminhoErro();
    relatarCaixa();
    registrarDesfecho(m_ciclo.falhaExterna ? DesfechoCaixa::FalhaExterna
                                           : desfechoDoErro(m_ciclo.linha.vERRO));
}

void TThreadLeitura::registrarDesfecho(DesfechoCaixa desfecho) {
    if (m_textoCaixa.isEmpty())
        return;
    if (m_textoEvento) {
        m_memoria.esquecer();
        return;
    }
    m_memoria.registrar(m_textoCaixa, desfecho, m_respostaCaixa);
    Monitoragem(QStringLiteral("Desfecho da caixa: ") + nomeDesfecho(desfecho));
}

void TThreadLeitura::reetiquetarCaixa() {
    // Its record stands as it was written: the weight the box brings now is
    // not weighed again.
    if (!m_ciclo.linha.vERRO.isEmpty())
        return;
    m_reetiquetagem.Reetiquetar(m_registroSemEtiqueta);
    if (m_ciclo.linha.vERRO.isEmpty())
        concluirCaixa();
}

void TThreadLeitura::registrarCaixa() {
    verificarPeso();
    verificarPecas();
    if (m_ciclo.linha.vERRO.isEmpty()) {
        prepararDadosLinha();
        Monitoragem(QStringLiteral("Inicio procedure BuscaProduto - CodigoProduto: ") +
                    m_ciclo.caixa.FCodigoProduto);
        BuscaProduto(m_ciclo.caixa.FCodigoProduto);
        Monitoragem(QStringLiteral("Fim procedure BuscaProduto - CodigoProduto: ") +
                    m_ciclo.caixa.FCodigoProduto);
        if (m_almoxarifadoDaOrdemDaCaixa && m_ciclo.linha.vERRO.isEmpty())
            definirAlmoxarifadoDaOrdemDaCaixa();
    }
    // The success steps (and Torfresma's "200") belong to a box that
    // reached its record; a failure of its label still gets the error
    // path after them. A box refused before its record gets only the
    // error path: one reply.
    if (m_ciclo.linha.vERRO.isEmpty() && CriarRegistroProducao())
        concluirCaixa();
}

void TThreadLeitura::decodificarPadrao() {
    if (!m_ciclo.linha.vERRO.isEmpty())
        return;
    // Through a number and back: drops the leading zeros; letters raise.
    m_ciclo.caixa.FCodigoProduto =
        QString::number(Conversoes::inteiro(copiar(m_ciclo.FRetorno, 1, 9)));
    if (m_ciclo.caixa.FCodigoProduto.isEmpty() ||
        m_ciclo.caixa.FCodigoProduto == QLatin1String("0")) {
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0001;
        return;
    }
    m_ciclo.caixa.FNumeroCaixa = copiar(m_ciclo.FRetorno, 10, 10);
    if (m_ciclo.caixa.FNumeroCaixa.isEmpty() ||
        m_ciclo.caixa.FNumeroCaixa == QLatin1String("0000000000"))
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0001;
}

void TThreadLeitura::verificarCaixaUtilizada() {
    m_registroSemEtiqueta = 0;
    if (!m_ciclo.linha.vERRO.isEmpty())
        return;
    korva::db::Query& q = *m_ciclo.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(q, ConsultasLeitura::caixaJaUtilizada());
    q.setFloat(QStringLiteral("id_pre_etiqueta"),
               Conversoes::textoParaReal(m_ciclo.caixa.FNumeroCaixa, 0));
    q.open();
    // A pre-label whose box record got its label (or one whose label the
    // cycle does not follow) is used. One whose only record never got its
    // label is a box the line diverted, back to be labelled.
    double semEtiqueta = 0;
    bool usada = false;
    for (; !q.eof(); q.next()) {
        const double registro = q.field(QStringLiteral("id_lote_entrada")).asFloat();
        const korva::db::Field impressa = q.field(QStringLiteral("etiqueta_impressa"));
        if (impressa.isNull() || impressa.asInteger() != 0 ||
            (semEtiqueta > 0 && semEtiqueta != registro))
            usada = true;
        semEtiqueta = registro;
    }
    if (usada)
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0005;
    else
        m_registroSemEtiqueta = semEtiqueta;
}

void TThreadLeitura::verificarPreEtiquetaELinha() {
    if (!m_ciclo.linha.vERRO.isEmpty())
        return;
    Monitoragem(QStringLiteral("Valida se existe a pré etiqueta e adiquire a linha de produção"));
    Monitoragem(QStringLiteral("FNumeroCaixa: ") + m_ciclo.caixa.FNumeroCaixa);
    ConsultasCiclo::trocarSql(*m_ciclo.consultas.Q_Aux, ConsultasLeitura::preEtiquetaELinha());
    m_ciclo.consultas.Q_Aux->setFloat(QStringLiteral("id_pre_etiqueta"),
                                      Conversoes::textoParaReal(m_ciclo.caixa.FNumeroCaixa, 0));
    m_ciclo.consultas.Q_Aux->open();
    const bool existe = !m_ciclo.consultas.Q_Aux->eof();
    QString amostra;
    bool coletaPendente = false;
    if (existe) {
        m_ciclo.linha.vLinhaProducao =
            int(m_ciclo.consultas.Q_Aux->field(QStringLiteral("id_linha_producao")).asInteger());
        m_ciclo.linha.vEmpresa =
            m_ciclo.consultas.Q_Aux->field(QStringLiteral("codigo_empresa")).asFloat();
        amostra = m_ciclo.consultas.Q_Aux->field(QStringLiteral("amostra")).asString();
        coletaPendente =
            m_ciclo.consultas.Q_Aux->field(QStringLiteral("data_coleta_amostra")).isNull();
    } else {
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0004;
    }
    Monitoragem(QStringLiteral("vLinhaProducao: ") + QString::number(m_ciclo.linha.vLinhaProducao));
    Monitoragem(QStringLiteral("vEmpresa: ") + QString::number(m_ciclo.linha.vEmpresa));
    if (!existe)
        return;
    if (reabrirLinhaProducao(m_ciclo.linha.vLinhaProducao))
        m_ciclo.linha.vImprimiEtiquetaErro =
            int(m_ciclo.consultas.Q_LinhaProducao->field(QStringLiteral("imprime_etiqueta_erro"))
                    .asInteger());
    else
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0014;
    // A box drawn for sampling must have had its sample collected, whatever
    // the line check said.
    if (amostra == QLatin1String("S") && coletaPendente)
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0018;
}

void TThreadLeitura::verificarPeso() {
    if (!m_ciclo.linha.vERRO.isEmpty())
        return;
    m_ciclo.caixa.FTemperatura = copiar(m_ciclo.FRetorno, 20, 1);
    m_ciclo.caixa.FTipoLinha = copiar(m_ciclo.FRetorno, 21, 1);
    QString peso = copiar(m_ciclo.FRetorno, 26);
    const qsizetype g = peso.indexOf(QLatin1Char('g'));
    if (g >= 0)
        peso.remove(g, 1);
    m_ciclo.caixa.FPeso = peso;
    m_ciclo.producao.Peso_Gravar = Conversoes::real(m_ciclo.caixa.FPeso) / 1000.0;
    if (!(m_ciclo.producao.Peso_Gravar > 0))
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0002;
}

void TThreadLeitura::verificarPecas() {
    if (!m_ciclo.linha.vERRO.isEmpty())
        return;
    m_ciclo.caixa.FPecas = copiar(m_ciclo.FRetorno, 23, 2);
    m_ciclo.linha.vERRO = erroPecas(m_ciclo.linha.vEsteira, m_ciclo.caixa.FPecas);
}

QString TThreadLeitura::erroPecas(const QString& esteira, const QString& pecas) {
    if (esteira == QLatin1String("Asuan") && (pecas.isEmpty() || pecas == QLatin1String("00")))
        return MensagensErro::ERROR_0010;
    return QString();
}

void TThreadLeitura::prepararDadosLinha() {
    m_ciclo.producao.definirTipoProcesso(
        m_ciclo.consultas.Q_LinhaProducao->field(QStringLiteral("Tipo_Processo")).asString());

    const double almoxarifadoProcesso =
        m_ciclo.processo.real(QStringLiteral("CODIGO_ALMOXARIFADO"));
    const korva::db::Field almoxarifadoLinha =
        m_ciclo.consultas.Q_LinhaProducao->field(QStringLiteral("codigo_almoxarifado_producao"));
    m_almoxarifadoDaOrdemDaCaixa = false;
    if (almoxarifadoProcesso > 0) {
        m_ciclo.producao.codigo_almoxarifado = almoxarifadoProcesso;
    } else if (!almoxarifadoLinha.isNull()) {
        m_ciclo.producao.codigo_almoxarifado = almoxarifadoLinha.asFloat();
    } else if (const std::optional<double> daOrdem = almoxarifadoDaOrdem()) {
        // The order loaded for the previous box.
        m_ciclo.producao.codigo_almoxarifado = *daOrdem;
    } else {
        // The first box of a run (or one after a box without an order) has
        // no previous order: it takes its own, once resolved.
        m_almoxarifadoDaOrdemDaCaixa = true;
    }

    m_ciclo.producao.producao = false;
    m_ciclo.producao.reprocessa = false;
    m_ciclo.producao.reimpressao = false;
    if (m_ciclo.producao.utiliza_rendimento.isNull() ||
        !m_ciclo.producao.utiliza_rendimento.isValid() ||
        m_ciclo.producao.utiliza_rendimento.toString().isEmpty()) {
        const QVariant v = BuscaConfig(QStringLiteral("utiliza_rendimento"));
        m_ciclo.producao.utiliza_rendimento = v.isNull() || !v.isValid() ? QVariant(0) : v;
    }
}

std::optional<double> TThreadLeitura::almoxarifadoDaOrdem() const {
    const korva::db::Query* ordem = m_ciclo.consultas.Q_OrdemProducao.get();
    if (!ordem || !ordem->isActive() || ordem->eof())
        return std::nullopt;
    // An order row without a location stores none (0 is stored as null).
    return ordem->field(QStringLiteral("codigo_almoxarifado")).asFloat();
}

void TThreadLeitura::definirAlmoxarifadoDaOrdemDaCaixa() {
    const std::optional<double> daOrdem = almoxarifadoDaOrdem();
    if (!daOrdem)
        throw std::runtime_error(
            "Local de armazenagem não definido para o processo, a linha ou a ordem de produção");
    m_ciclo.producao.codigo_almoxarifado = *daOrdem;
}

void TThreadLeitura::concluirCaixa() {
    // A box whose label failed (ERROR_9992) is refused: the controller gets
    // only the error path's "400", never a "200" that would pass an unlabelled
    // box on as good.
    if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma") && m_ciclo.linha.vERRO.isEmpty())
        enviarRespostaTorfresma(QStringLiteral("200: Transação OK"));
    // The time is logged before the console's refresh is queued, so the
    // figures it shows include this box.
    if (m_ciclo.linha.vERRO.isEmpty())
        gravarTempoCiclo();
    enfileirar([](TThreadLeitura& t) { t.Aguardando(); });
    enfileirar([](TThreadLeitura& t) { t.ExecutaBotaoAtualizar(); });
    Monitoragem(QStringLiteral("Atualiza Tela"));
}

void TThreadLeitura::caminhoErro() {
    Monitoragem(QStringLiteral("Processo de ERRO"));
    gravarLinhaErro();
    if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma"))
        enviarRespostaTorfresma(QStringLiteral("400: ") + m_ciclo.linha.vERRO);
    gravarTempoCiclo();
    enfileirar([](TThreadLeitura& t) { t.Aguardando(); });
    enfileirar([](TThreadLeitura& t) { t.ExecutaBotaoAtualizar(); });
    Monitoragem(QStringLiteral("Atualiza Tela"));
}

void TThreadLeitura::caminhoExcecao(const QString& mensagem) {
    qCWarning(logReading, "the reading thread ends on a failure: %s", qUtf8Printable(mensagem));
    Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    // Nothing final was said about the box: the same text is a new try.
    registrarDesfecho(DesfechoCaixa::FalhaExterna);
    m_console.definirErroThread(true);
    m_console.definirReiniciaThread(m_console.reiniciaThreadMarcado());
    // A server that cannot take the row now gets it from the journal.
    try {
        gravarLinhaExcecao();
    } catch (const std::exception& e) {
        qCWarning(logReading, "the failure's log row not written: %s", e.what());
        Monitoragem(QStringLiteral("ERRO ao gravar a linha de exceção: ") + QString::fromUtf8(e.what()));
    }
    enfileirar([](TThreadLeitura& t) { t.ExecutaBotaoAtualizar(); });
}

void TThreadLeitura::liberarDispositivos() {
    // The links live on the user-interface thread: closed (and released,
    // since no later run uses them) there.
    const QPointer<EnlaceAplipack> cliente = ssClientAutomatizacao;
    const QPointer<EnlaceTorfresma> servidor = ssServerAutomatizacao;
    const auto fechar = [cliente, servidor] {
        if (cliente) {
            cliente->fechar();
            cliente->deleteLater();
        }
        if (servidor) {
            servidor->fechar();
            servidor->deleteLater();
        }
    };
    if (QThread::currentThread() == m_contexto->thread())
        fechar();
    else
        QMetaObject::invokeMethod(m_contexto, fechar, Qt::QueuedConnection);
    liberarPerifericosSerial();
}

void TThreadLeitura::liberarSemExecutar() {
    KORVA_METODO_UI(m_contexto);
    m_ciclo.linha.pesagemAtiva = false;
    liberarDispositivos();
    LiberaQuerys();
}

void TThreadLeitura::blocoFinal() {
    m_ciclo.linha.pesagemAtiva = false;
    // A wait for the server ends with the run; the journal keeps its rows.
    encerrarVigiaBanco();
    liberarDispositivos();
    Monitoragem(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    LiberaQuerys();
    Monitoragem(QStringLiteral("Finally do execute \"Terminate\""));
    requestInterruption();
    qCInfo(logReading, "line %lld stopped",
           qlonglong(m_ciclo.linhaSelecionada.real(QStringLiteral("id_linha_producao"))));
    korva::MetricasEstacao::instancia().linhaParada();
}
