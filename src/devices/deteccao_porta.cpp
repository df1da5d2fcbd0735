// Finding the port a scale is really connected to, and storing it.
#include "db/query.h"
#include "devices/avisos.h"
#include "devices/mapa_portas.h"
#include "devices/rotinas.h"
#include "devices/textos_avisos.h"

#include <QSerialPort>
#include <QSignalBlocker>

namespace korva::devices {

namespace {
constexpr int kPortasProcuradas = 20;
// Up to 31 waits of 4 ms give a silent port about 124 ms; 20 silent ports take about 2.5 s, during
// which the calling thread is blocked.
constexpr int kLeiturasTeste = 31;
constexpr int kEsperaLeituraMs = 4;
} // namespace

// Once opened, the port stays open under the tried name, whether or not data came, so a successful
// search leaves it on the port found.
QString LerPortaTeste(QSerialPort* porta, const QString& nome) {
    // The port's packet framer must not swallow what the test reads.
    const QSignalBlocker bloqueio(porta);
    // The port may still be open from an earlier try, and QSerialPort refuses to open twice.
    porta->close();
    definirNomePorta(*porta, nome);
    if (!porta->open(QIODevice::ReadWrite))
        return {};
    for (int i = 0; i < kLeiturasTeste; ++i) {
        porta->waitForReadyRead(kEsperaLeituraMs);
        const QByteArray lido = porta->read(1024);
        if (!lido.isEmpty())
            return QString::fromLatin1(lido);
    }
    return {};
}

void DetectarPortaBalanca(TParametrizacaoPeriferico parametros, QSerialPort* porta) {
    if (parametros.detectar_porta_serial != 1)
        return;
    // The name the port already has is tried first; any data there ends the routine without a
    // search or a database write.
    if (!LerPortaTeste(porta, nomePorta(*porta)).isEmpty())
        return;
    QString encontrada;
    // The lowest number that sends something wins: with data on COM3, COM4 is never opened.
    for (int i = 1; i <= kPortasProcuradas && encontrada.isEmpty(); ++i) {
        const QString nome = QStringLiteral("COM%1").arg(i);
        if (!LerPortaTeste(porta, nome).isEmpty())
            encontrada = nome;
    }
    if (encontrada.isEmpty()) {
        mostrarAtencao(textoBalancaNaoLocalizada());
        return;
    }
    // The comparison is case-sensitive, which fits because the generated names and the record's
    // are both upper case.
    if (encontrada != parametros.SerialBalanca.porta)
        GravarPortaSerialBalanca(parametros, encontrada);
}

void GravarPortaSerialBalanca(TParametrizacaoPeriferico parametros, const QString& nome) {
    if (nome.trimmed().isEmpty())
        return;
    db::Query q(QString::fromLatin1(db::kDataBase));
    q.sql().add(
        QStringLiteral("SELECT korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca("
                       ":p_id_parametro_balanca_item, :p_porta)"));
    q.setFloat(QStringLiteral("p_id_parametro_balanca_item"),
               parametros.id_parametro_balanca_item.toDouble());
    q.setText(QStringLiteral("p_porta"), nome);
    q.execSql();
}

} // namespace korva::devices
