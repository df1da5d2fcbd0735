// GetValue of a line without conveyor automation: the box's barcode from the
// serial reader, then its weight from the line's scale during the line's
// weighing window.
#include "db/query.h"
#include "devices/balanca.h"
#include "devices/client_socket.h"
#include "devices/packet_framer.h"
#include "reading/console_leitura.h"
#include "reading/consultas_ciclo.h"
#include "reading/conversoes.h"
#include "reading/log.h"
#include "reading/mensagens_erro.h"
#include "reading/pesagem.h"
#include "reading/thread_leitura.h"
#include "reading/troca_dispositivos.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QSerialPort>
#include <chrono>

namespace {

// A box that was read but whose barcode had the wrong length.
const QString kPadraoZero = QStringLiteral("00000000000000000000000000000g");
constexpr qsizetype kTamanhoCodigoBarras = 25;

QStringList preEtiquetaPorId() {
    return {
        QStringLiteral(
            "select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra"),
        QStringLiteral("  from korva_pcp.pre_Etiqueta pe"),
        QStringLiteral(" where pe.id_pre_etiqueta = cast(:id_pre_etiqueta as bigint)"),
    };
}

} // namespace

QString TThreadLeitura::GetValueSerial() {
    const QString codigo = aguardarCodigoBarras();
    if (codigo.isEmpty())
        return QString(); // asked to end

    QString padrao;
    if (codigo.size() == kTamanhoCodigoBarras) {
        padrao = codigo;
    } else {
        padrao = kPadraoZero;
        m_ciclo.linha.vERRO = MensagensErro::ERROR_0019 + QStringLiteral(": ") + codigo;
    }

    if (padrao != kPadraoZero) {
        const QString numeroCaixa = padrao.mid(9, 10);
        if (numeroCaixa.isEmpty() || numeroCaixa == QLatin1String("0000000000"))
            m_ciclo.linha.vERRO = MensagensErro::ERROR_0001;
        if (m_ciclo.linha.vERRO.isEmpty()) {
            ConsultasCiclo::trocarSql(*m_ciclo.consultas.Q_Aux, preEtiquetaPorId());
            // Letters where digits belong read as no box (ERROR_0004), like
            // the cycle's own box-number checks.
            m_ciclo.consultas.Q_Aux->setFloat(QStringLiteral("id_pre_etiqueta"),
                                              Conversoes::textoParaReal(numeroCaixa, 0));
            m_ciclo.consultas.Q_Aux->open();
            if (m_ciclo.consultas.Q_Aux->eof())
                m_ciclo.linha.vERRO = MensagensErro::ERROR_0004;
            else
                m_ciclo.linha.vLinhaProducao =
                    int(m_ciclo.consultas.Q_Aux->field(QStringLiteral("id_linha_producao"))
                            .asInteger());
        }
        if (m_ciclo.linha.vERRO.isEmpty()) {
            if (reabrirLinhaProducao(m_ciclo.linha.vLinhaProducao)) {
                m_ciclo.linha.vLimite =
                    int(m_ciclo.consultas.Q_LinhaProducao->field(QStringLiteral("timeout_pesagem"))
                            .asInteger());
                m_ciclo.linha.vImprimiEtiquetaErro =
                    int(m_ciclo.consultas.Q_LinhaProducao
                            ->field(QStringLiteral("imprime_etiqueta_erro"))
                            .asInteger());
            } else {
                m_ciclo.linha.vERRO = MensagensErro::ERROR_0014;
            }
        }
        if (m_ciclo.linha.vERRO.isEmpty()) {
            const QString peso = pesarCaixa();
            if (isInterruptionRequested()) {
                // Stopped while weighing: no box, no error row.
                m_ciclo.linha.vERRO.clear();
                limparBuffersPortas();
                return QString();
            }
            if (!peso.isEmpty())
                padrao += gramasDoPeso(peso) + QStringLiteral("g");
            else
                m_ciclo.linha.vERRO = MensagensErro::ERROR_0002;
        }
    }
    limparBuffersPortas();
    return padrao;
}

QString TThreadLeitura::aguardarCodigoBarras() {
    TrocaDispositivos& troca = m_console.troca();
    std::uint64_t versao = troca.versao();
    for (;;) {
        if (isInterruptionRequested())
            return QString();
        const QString codigo = troca.ler(TrocaDispositivos::vRetornoComPortLeitor).trimmed();
        if (!codigo.isEmpty())
            return codigo;
        versao = troca.aguardarMudanca(versao, [this] { return pararPedido(); });
    }
}

QString TThreadLeitura::pesarCaixa() {
    TrocaDispositivos& troca = m_console.troca();
    const bool rede = parametroPeriferico.balancaComunicacao == QLatin1String("I");
    m_ciclo.linha.pesagemAtiva = true;
    enfileirar([](TThreadLeitura& t) { t.Sincronizar(); });

    // Elapsed time, not the clock of the day: a window that crosses midnight
    // (or a clock adjustment) lasts vLimite like any other.
    QElapsedTimer decorrido;
    decorrido.start();
    const auto fim =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_ciclo.linha.vLimite);
    std::uint64_t versao = troca.versao();
    QString peso;
    for (;;) {
        if (isInterruptionRequested())
            break;
        QString texto;
        if (rede) {
            objBalanca->setUltimaLeituraBalanca(QDateTime::currentDateTime());
            texto = objBalanca->geraStringLeitura(
                troca.ler(TrocaDispositivos::vRetornossClientBalanca));
        } else {
            texto = troca.ler(TrocaDispositivos::vRetornoComPortBalanca).trimmed();
        }
        peso = texto.isEmpty() ? texto : LeituraGenerica(texto);
        if (decorrido.elapsed() >= m_ciclo.linha.vLimite)
            break;
        // The next reading waits for the scale's next text (each one is read
        // once), or for the end of the window.
        versao =
            troca.aguardarMudancaAte(versao, fim, [this] { return pararPedido(); });
    }
    m_ciclo.linha.pesagemAtiva = false;
    return peso;
}

QString TThreadLeitura::LeituraGenerica(const QString& texto) {
    if (!m_ciclo.linha.pesagemAtiva || !objBalanca)
        return QString();
    m_ciclo.producao.Peso_Gravar = 0;
    if (parametroPeriferico.TempoEspera > 0 && !pausar(parametroPeriferico.TempoEspera))
        return QString();
    try {
        objBalanca->processarString(QVariant(texto));
        // Taken stable or not: the weighing window decides, not the scale.
        m_ciclo.producao.Peso_Gravar = objBalanca->Peso();
        return Conversoes::texto(m_ciclo.producao.Peso_Gravar);
    } catch (const std::exception& e) {
        qCWarning(logReading, "scale text not read as a weight: %s", e.what());
        const QString mensagem =
            tr("Erro na Rotina de Pesagem Genérica. Erro:") + QString::fromUtf8(e.what());
        // Shown without waiting for the operator: the window may be waiting
        // for this thread to end.
        m_console.erroOperador(mensagem);
        return QString();
    }
}

void TThreadLeitura::limparBuffersPortas() {
    const QPointer<QSerialPort> leitor = ComPortLeitor;
    const QPointer<QSerialPort> balanca = ComPortBalanca;
    QMetaObject::invokeMethod(
        m_contexto,
        [leitor, balanca] {
            for (QSerialPort* porta : {leitor.data(), balanca.data()})
                if (porta && porta->isOpen())
                    porta->clear(QSerialPort::AllDirections);
        },
        Qt::QueuedConnection);
}
