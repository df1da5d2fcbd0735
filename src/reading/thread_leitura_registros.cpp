// The thread's statements and the automatic-production log rows it writes
// for failed boxes and for the exception that ends it.
#include "db/query.h"
#include "reading/console_leitura.h"
#include "reading/log_producao.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"

void TThreadLeitura::CriaQuerys() { m_ciclo.consultas.criar(); }

void TThreadLeitura::LiberaQuerys() { m_ciclo.consultas.liberar(); }

void TThreadLeitura::gravarLinhaErro() {
    LogProducao::Linha l;
    l.id = LogProducao::proximoId(m_ciclo);
    const QString idTexto = QString::number(qlonglong(l.id));
    // An error before the box's line is known is filed under the console's line.
    l.idLinhaProducao = linha.vLinhaProducao != 0 ? double(linha.vLinhaProducao)
                                                  : m_linhaSelecionada.real(QStringLiteral("id_linha_producao"));
    l.stringPlc = FRetorno;
    l.idTabelaPcp = LogProducao::idTabelaPcp(producao.numero_op);
    l.mensagemErro = linha.vERRO;
    // No pre-label id for a box whose pre-label does not exist.
    if (linha.vERRO != MensagensErro::ERROR_0004)
        l.idPreEtiqueta = LogProducao::numeroCaixaComoChave(caixa.FNumeroCaixa);
    l.idLoteEntrada = LogProducao::idLoteEntrada(producao.vIdLoteEntrada);
    l.dataProducao = producao.data_producao;
    LogProducao::gravar(m_ciclo, l);

    if (linha.vImprimiEtiquetaErro == 1) {
        if (!imprimirEtiquetaErro(1, producao.idioma_padrao, idTexto))
            Monitoragem(QStringLiteral("Etiqueta de erro não impressa para o registro ") + idTexto);
    }
}

void TThreadLeitura::gravarTempoCiclo() {
    if (!m_caixaRecebida.isValid() || m_ciclo.idUltimaLinhaLog <= 0)
        return;
    const qint64 milissegundos = m_caixaRecebida.elapsed();
    // The box is answered and accounted for: a figure that cannot be written
    // must not end the line.
    try {
        LogProducao::gravarTempoCiclo(m_ciclo, m_ciclo.idUltimaLinhaLog, milissegundos);
    } catch (const std::exception& e) {
        Monitoragem(QStringLiteral("Tempo do ciclo não gravado: ") + QString::fromUtf8(e.what()));
    }
}

void TThreadLeitura::gravarLinhaExcecao() {
    if (!m_ciclo.consultas.criadas())
        return;
    LogProducao::Linha l;
    l.id = LogProducao::proximoId(m_ciclo);
    l.idLinhaProducao = double(linha.vLinhaProducao);
    l.stringPlc = FRetorno;
    // The exception's own message is not stored: only the box's error text.
    l.mensagemErro = linha.vERRO;
    l.idPreEtiqueta = LogProducao::numeroCaixaComoChave(caixa.FNumeroCaixa);
    l.idLoteEntrada = LogProducao::idLoteEntrada(producao.vIdLoteEntrada);
    l.dataProducao = producao.data_producao;
    LogProducao::gravar(m_ciclo, l);
}
