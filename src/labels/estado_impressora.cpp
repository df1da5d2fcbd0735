/*
 * Splits a printer's status answer into framed lines and fields, then reads flags and counters
 * from fixed positions. respostaEstadoCompleta is the quick test for enough line ends, while
 * lerEstadoImpressora does the full check and returns either a filled state or nullopt. falhas
 * turns the flags of that state into operator texts.
 */
#include "labels/estado_impressora.h"

#include <QCoreApplication>
#include <QList>

namespace korva::labels {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
constexpr int kLinhas = 3;

// The fields of each line, between its STX and ETX.
QList<QList<QByteArray>> linhas(const QByteArray& resposta) {
    QList<QList<QByteArray>> lista;
    qsizetype de = 0;
    while (lista.size() < kLinhas) {
        const qsizetype inicio = resposta.indexOf(kStx, de);
        if (inicio < 0)
            break;
        // A line whose ETX has not arrived is dropped, which leaves the list short and makes the
        // caller return nullopt.
        const qsizetype fim = resposta.indexOf(kEtx, inicio + 1);
        if (fim < 0)
            break;
        lista.append(resposta.mid(inicio + 1, fim - inicio - 1).split(','));
        // The next search starts after the ETX, so the CR LF between lines is skipped.
        de = fim + 1;
    }
    return lista;
}

// "003" gives 3; an empty or non-numeric field gives nullopt, so it cannot pass for a count of
// zero.
std::optional<long> numero(const QByteArray& campo) {
    bool ok = false;
    const long v = campo.trimmed().toLong(&ok);
    return ok ? std::optional<long>(v) : std::nullopt;
}

} // namespace

QStringList EstadoImpressora::falhas() const {
    QStringList lista;
    // The order of the calls below is the order in which the operator sees the faults.
    const auto incluir = [&](bool falha, const char* texto) {
        if (falha)
            lista << QCoreApplication::translate("EstadoImpressora", texto);
    };
    // Marked for the catalogues here: they are translated where listed.
    incluir(semPapel, QT_TRANSLATE_NOOP("EstadoImpressora", "sem papel"));
    incluir(semFita, QT_TRANSLATE_NOOP("EstadoImpressora", "sem fita (ribbon)"));
    incluir(cabecaAberta, QT_TRANSLATE_NOOP("EstadoImpressora", "cabeça de impressão aberta"));
    incluir(pausada, QT_TRANSLATE_NOOP("EstadoImpressora", "em pausa"));
    incluir(bufferCheio, QT_TRANSLATE_NOOP("EstadoImpressora", "memória de recepção cheia"));
    incluir(superaquecida,
            QT_TRANSLATE_NOOP("EstadoImpressora", "cabeça de impressão superaquecida"));
    return lista;
}

bool respostaEstadoCompleta(const QByteArray& resposta) {
    // Counts ETX bytes only, so an answer can pass here and still be rejected by
    // lerEstadoImpressora.
    return resposta.count(kEtx) >= kLinhas;
}

std::optional<EstadoImpressora> lerEstadoImpressora(const QByteArray& resposta) {
    const QList<QList<QByteArray>> l = linhas(resposta);
    // Line 1: 12 fields, line 2: 11, line 3: 2 (password, static RAM).
    if (l.size() < kLinhas || l[0].size() < 12 || l[1].size() < 11 || l[2].size() < 2)
        return std::nullopt;
    const QList<QByteArray>& a = l[0];
    const QList<QByteArray>& b = l[1];
    // Only a lone "1" sets a flag; other content, even an empty field, reads as false.
    const auto flag = [](const QByteArray& campo) { return campo.trimmed() == "1"; };
    const std::optional<long> formatos = numero(a[4]);
    const std::optional<long> restantes = numero(b[8]);
    if (!formatos || !restantes)
        return std::nullopt;
    // Indexes start at 0: a first line beginning 030,1,0,1245,002 gives semPapel true, pausada
    // false and formatosNoBuffer 2, so concluida() is false.
    EstadoImpressora e;
    e.semPapel = flag(a[1]);
    e.pausada = flag(a[2]);
    e.formatosNoBuffer = int(*formatos);
    e.bufferCheio = flag(a[5]);
    e.formatoParcial = flag(a[7]);
    e.superaquecida = flag(a[11]);
    e.cabecaAberta = flag(b[2]);
    e.semFita = flag(b[3]);
    e.etiquetasRestantes = *restantes;
    return e;
}

} // namespace korva::labels
