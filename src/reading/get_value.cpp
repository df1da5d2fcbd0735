// GetValue: the next box from the line's conveyor controller.
#include "db/query.h"
#include "reading/console_leitura.h"
#include "reading/consultas_ciclo.h"
#include "reading/consultas_leitura.h"
#include "reading/conversoes.h"
#include "reading/mensagem_controlador.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"
#include "reading/troca_dispositivos.h"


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

QString TThreadLeitura::aguardarTexto(
    int campo, bool aparar,
    const std::function<void(const QString& bruto, const QString& texto)>& inspecionar) {
    TrocaDispositivos& troca = m_console.troca();
    const auto origem = TrocaDispositivos::Campo(campo);
    std::uint64_t versao = troca.versao();
    for (;;) {
        if (isInterruptionRequested())
            return QString();
        // The version is taken before the fields are read, so a text written
        // after this read always ends the wait below.
        const QString bruto = troca.ler(origem);
        const QString texto = aparar ? bruto.trimmed() : bruto;
        if (inspecionar)
            inspecionar(bruto, texto);
        if (!texto.isEmpty() && texto != troca.ler(TrocaDispositivos::vControleValor))
            return texto;
        versao = troca.aguardarMudanca(versao, [this] { return pararPedido(); });
    }
}

bool TThreadLeitura::reabrirLinhaProducao(double idLinha) {
    m_ciclo.consultas.Q_LinhaProducao->close();
    m_ciclo.consultas.Q_LinhaProducao->setFloat(QStringLiteral("id_linha_producao"), idLinha);
    m_ciclo.consultas.Q_LinhaProducao->open();
    return !m_ciclo.consultas.Q_LinhaProducao->eof();
}

QString TThreadLeitura::GetValueAplipack() {
    TrocaDispositivos& troca = m_console.troca();
    const QString texto = aguardarTexto(TrocaDispositivos::vRetornossClientAutomatizacao, true, {});
    Monitoragem(QStringLiteral("Retorno PLC: ") + texto);
    if (texto.isEmpty())
        return QString(); // asked to end

    if (Aplipack::naoLido(texto)) {
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0023;
        // Marked as processed too: left unmarked, the same "NO LEIDO" would be
        // taken again at once and fill the log with error rows until the
        // controller sent something else.
        troca.escrever(TrocaDispositivos::vControleValor, texto);
        return QString();
    }

    troca.escrever(TrocaDispositivos::vControleValor, texto);
    const Aplipack::MensagemCaixa m = Aplipack::decodificar(texto);
    if (m.chavePreEtiqueta.isEmpty() || m.chavePreEtiqueta == QLatin1String("000000"))
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0001;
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

    const QString codigo = QString::number(Conversoes::inteiro(m.codigoProduto));
    return CompletarZerosEsquerda(codigo, 9) + CompletarZerosEsquerda(idPreEtiqueta, 10) +
           QStringLiteral("R1") + m.complemento + QStringLiteral("%") + m.gramas +
           QStringLiteral("g");
}

QString TThreadLeitura::GetValueTorfresma() {
    TrocaDispositivos& troca = m_console.troca();
    const QString texto = aguardarTexto(
        TrocaDispositivos::vRetornossServerAutomatizacao, true,
        [this, &troca](const QString& bruto, const QString& lido) {
            if (lido.isEmpty())
                return;
            const QString erro = Torfresma::erroPalavraFalha(lido);
            if (erro.isEmpty())
                return;
            m_ciclo.linha.vERRO = erro;
            // The failure word becomes the box text: it ends the wait even
            // when it repeats the last one, and is not read a second time.
            troca.escrever(TrocaDispositivos::vControleValor, QString());
            troca.limparSeIgual(TrocaDispositivos::vRetornossServerAutomatizacao, bruto);
        });

    const QString resultado = texto != m_ciclo.caixa.FStringAnterior ? texto : QString();
    troca.escrever(TrocaDispositivos::vControleValor, texto);
    Monitoragem(QStringLiteral("String Lida Atual = ") + resultado);
    Monitoragem(QStringLiteral("FStringAnterior   = ") + m_ciclo.caixa.FStringAnterior);
    return resultado;
}
