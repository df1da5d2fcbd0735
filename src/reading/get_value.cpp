// GetValue: the next box from the line's conveyor controller.
#include "db/query.h"
#include "reading/console_leitura.h"
#include "reading/consultas_ciclo.h"
#include "reading/consultas_leitura.h"
#include "reading/desfecho_caixa.h"
#include "reading/conversoes.h"
#include "reading/mensagem_controlador.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"
#include "reading/troca_dispositivos.h"


// Clears vERRO first, so an error of the previous box cannot be taken for this one's, then hands
// over to the reader that matches vEsteira exactly; a value that matches none of the three names
// goes to the serial reader. Results come back in two places: the returned text and vERRO. An
// empty text with an empty vERRO means there is no box to process, because the thread was asked to
// stop or the text was a repeat already answered.
QString TThreadLeitura::GetValue() {
    m_ciclo.linha.vERRO.clear();
    Monitoragem(QStringLiteral("Inicio GetValue"));
    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack"))
        return GetValueAplipack();
    if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma"))
        return GetValueTorfresma();
    if (m_ciclo.linha.vEsteira == QLatin1String("Asuan"))
        return GetValueAsuan();
    return GetValueSerial();
}

// Blocks until the controller exchange has a message or the thread is interrupted; nullopt stands
// for interruption alone, so callers can treat it as the order to end.
std::optional<QString> TThreadLeitura::aguardarMensagem() {
    TrocaDispositivos& troca = m_console.troca();
    for (;;) {
        if (isInterruptionRequested())
            return std::nullopt;
        // The version is taken before the queue is looked at, so a message
        // queued after this look always ends the wait below.
        const std::uint64_t versao = troca.versao();
        if (std::optional<MensagemControlador> m = troca.retirarMensagem()) {
            // Text and connection are stored together because a Torfresma reply is sent later to
            // m_conexaoCaixa, the connection this box came on.
            m_textoCaixa = m->texto;
            m_conexaoCaixa = m->conexao;
            return m->texto;
        }
        // The predicate lets a stop request end the wait when no message arrives; the loop then
        // checks for interruption before looking at the queue again.
        troca.aguardarMudanca(versao, [this] { return pararPedido(); });
    }
}

// The stored reply decides: no value means the text must be processed, while an empty reply still
// counts as a repeat.
bool TThreadLeitura::repeticaoRespondida(const QString& texto) {
    const std::optional<QString> resposta = m_memoria.repeticaoFinal(texto);
    if (!resposta)
        return false;
    Monitoragem(QStringLiteral("Texto repetido de uma caixa já respondida (") +
                nomeDesfecho(*m_memoria.ultimoDesfecho()) + QStringLiteral("): não processado de novo"));
    // The Torfresma controller gets the stored reply again, as it may be repeating the text
    // because the first reply never reached it. An empty reply is not sent.
    if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma") && !resposta->isEmpty())
        enviarRespostaTorfresma(*resposta);
    return true;
}

// Leaves Q_LinhaProducao open on the row it found, so callers read the line's settings from it
// right after a true result.
bool TThreadLeitura::reabrirLinhaProducao(double idLinha) {
    m_ciclo.consultas.Q_LinhaProducao->close();
    m_ciclo.consultas.Q_LinhaProducao->setFloat(QStringLiteral("id_linha_producao"), idLinha);
    m_ciclo.consultas.Q_LinhaProducao->open();
    return !m_ciclo.consultas.Q_LinhaProducao->eof();
}

QString TThreadLeitura::GetValueAplipack() {
    const std::optional<QString> mensagem = aguardarMensagem();
    if (!mensagem)
        return QString(); // asked to end
    const QString& texto = *mensagem;
    Monitoragem(QStringLiteral("Retorno PLC: ") + texto);
    // The controller's report of an unread pre-label is an event of its own
    // every time, never a repeat.
    if (Aplipack::naoLido(texto)) {
        m_textoEvento = true;
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0023;
        return QString();
    }
    if (repeticaoRespondida(texto)) {
        // Drops the text aguardarMensagem stored, since this repeat is not a box of its own.
        m_textoCaixa.clear();
        return QString();
    }
    if (!Aplipack::noFormato(texto)) {
        // Not a box message: refused with its text, the line goes on.
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0001_FORMATO;
        return texto;
    }

    const Aplipack::MensagemCaixa m = Aplipack::decodificar(texto);
    if (m.chavePreEtiqueta.isEmpty() || m.chavePreEtiqueta == QLatin1String("000000"))
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0001;
    // Tested after the key, so a message lacking both ends with ERROR_0002, which overwrites
    // ERROR_0001.
    if (m.gramas.isEmpty() || m.gramas == QLatin1String("00000") || m.gramas == QLatin1String("000000"))
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0002;

    QString idPreEtiqueta;
    if (m_ciclo.linha.vERRO.isEmpty()) {
        ConsultasCiclo::trocarSql(*m_ciclo.consultas.Q_Aux,
                                  ConsultasLeitura::preEtiquetaPorIdAlfa());
        m_ciclo.consultas.Q_Aux->setText(QStringLiteral("vIdAlfanumerico"),
                                         m.chavePreEtiqueta.isEmpty() ? QStringLiteral("0")
                                                                      : m.chavePreEtiqueta);
        m_ciclo.consultas.Q_Aux->open();
        if (!m_ciclo.consultas.Q_Aux->eof()) {
            idPreEtiqueta =
                m_ciclo.consultas.Q_Aux->field(QStringLiteral("id_pre_etiqueta")).asString();
            m_ciclo.linha.vLinhaProducao = int(
                m_ciclo.consultas.Q_Aux->field(QStringLiteral("id_linha_producao")).asInteger());
        } else {
            m_ciclo.linha.vERRO = MensagensErro::ERROR_0004;
        }
        // Tested again because the lookup above may have set ERROR_0004; the line is reopened only
        // with the id the pre-label supplied.
        if (m_ciclo.linha.vERRO.isEmpty()) {
            if (reabrirLinhaProducao(m_ciclo.linha.vLinhaProducao))
                m_ciclo.linha.vImprimiEtiquetaErro =
                    int(m_ciclo.consultas.Q_LinhaProducao
                            ->field(QStringLiteral("imprime_etiqueta_erro"))
                            .asInteger());
            else
                m_ciclo.linha.vERRO = MensagensErro::ERROR_0014;
        }
    }
    if (!m_ciclo.linha.vERRO.isEmpty())
        return QString();

    // Going through an integer drops leading zeros before padding to nine places. Code 123 and
    // pre-label 4567 give 000000123, then 0000004567, then R1, the complement, a percent sign, the
    // grams and g. The pre-label number thus starts at offset 9 with ten digits, the same place
    // GetValueSerial reads it from.
    const QString codigo = QString::number(Conversoes::inteiro(m.codigoProduto));
    return CompletarZerosEsquerda(codigo, 9) + CompletarZerosEsquerda(idPreEtiqueta, 10) +
           QStringLiteral("R1") + m.complemento + QStringLiteral("%") + m.gramas +
           QStringLiteral("g");
}

// Returns the controller's text as it came, without looking up the pre-label here; failure words
// and bad formats are told apart by vERRO.
QString TThreadLeitura::GetValueTorfresma() {
    const std::optional<QString> mensagem = aguardarMensagem();
    if (!mensagem)
        return QString(); // asked to end
    const QString& texto = *mensagem;
    Monitoragem(QStringLiteral("String Lida Atual = ") + texto);
    Monitoragem(QStringLiteral("FStringAnterior   = ") + m_ciclo.caixa.FStringAnterior);
    // A failure word is the box text and an event of its own every time.
    const QString erro = Torfresma::erroPalavraFalha(texto);
    if (!erro.isEmpty()) {
        m_textoEvento = true;
        m_ciclo.linha.vERRO = erro;
        return texto;
    }
    if (repeticaoRespondida(texto)) {
        m_textoCaixa.clear();
        return QString();
    }
    // The malformed text is still returned, so the caller has it next to the error.
    if (!Torfresma::padraoNoFormato(texto))
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0001_FORMATO;
    return texto;
}
