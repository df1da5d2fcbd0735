// The scale protocol (TBalanca::processarString) and the TCP scale framing
// (TBalanca::geraStringLeitura) under any settings and any texts: nothing may
// raise, and what holds for every input is checked after every call.
//
// Input: a flags byte and eight setting bytes, then operations until the input
// ends; each operation is a byte (what to do, and whether its text is
// single-byte or UTF-16) and, for texts, a length byte and the text.
#include "devices/balanca.h"
#include "entrada_fuzz.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using korva::devices::TBalanca;
using korva::fuzz::EntradaFuzz;

namespace {

// Settings are small numbers, or now and then the extremes a bad parameter
// row can hold.
qint16 ajuste(std::uint8_t b, bool extremo) {
    static const qint16 kExtremos[] = {-32768, -1, 0, 1, 2, 199, 200, 201, 32767};
    return extremo ? kExtremos[b % 9] : qint16(b % 40);
}

QString descrever(const TBalanca& b, const QString& texto) {
    return QStringLiteral("text \"%1\" (%2 characters), Peso %3, PesoEstavel %4")
        .arg(texto.toHtmlEscaped())
        .arg(texto.size())
        .arg(b.Peso())
        .arg(b.PesoEstavel());
}

// One reading, and what must hold after it.
void ler(TBalanca& b, const QVariant& leitura, bool posicional) {
    const double antes = b.Peso();
    const bool estavelAntes = b.PesoEstavel();
    b.processarString(leitura);
    const QString texto = leitura.toString();
    EXIGIR(std::isfinite(b.Peso()), descrever(b, texto));
    if (posicional && !b.StringProcessada()) {
        // A refused text leaves the previous reading in place.
        EXIGIR(b.Peso() == antes && b.PesoEstavel() == estavelAntes, descrever(b, texto));
    }
    if (posicional && b.StringProcessada() && b.TamanhoBuffer() > 0)
        EXIGIR(texto.size() >= b.TamanhoBuffer(), descrever(b, texto));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    EntradaFuzz e(dados, tamanho);
    const std::uint8_t f = e.byte();
    const bool extremo = (f & 0x10) != 0;
    QLocale::setDefault((f & 1) ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c());

    TBalanca b;
    b.setUtilizaProtocoloPrt1((f & 2) != 0);
    b.setProtocoloCapturaPeso((f & 4) ? 2 : 0);
    b.setFormaEnvioPeso((f & 8) ? 1 : 0);
    b.setUtilizaEstabilizacaoBalanca(qint16((f >> 5) % 3));
    b.setCaracterPesoEstavel((f & 0x80) ? QStringLiteral("S") : QString());
    b.setPosicaoCaracterEstabilizacao(ajuste(e.byte(), extremo));
    b.setPosicaoInicioPeso(ajuste(e.byte(), extremo));
    b.setTamanhoPeso(ajuste(e.byte(), extremo));
    b.setCasasDecimaisPeso(qint16(e.byte() % 5));
    b.setQuantidadeVerificacoesPeso(qint16(e.byte() % 4));
    b.setTamanhoBuffer(ajuste(e.byte(), extremo));
    b.setPosicaoInicioIndicadorPesagem(ajuste(e.byte(), extremo));
    const std::uint8_t inicio = e.byte();
    b.setCaracterInicioString(extremo ? qint32(inicio) * 300 - 5000 : qint32(inicio % 8));
    const bool posicional = b.ProtocoloCapturaPeso() != 2 && b.FormaEnvioPeso() != 1;
    const qsizetype quadro = b.TamanhoBuffer() > 0 ? b.TamanhoBuffer() : 25;

    while (!e.vazia()) {
        const std::uint8_t op = e.byte();
        const QString texto = korva::fuzz::texto(e.bloco(), (op & 0x80) != 0);
        switch (op % 3) {
        case 0:
            ler(b, QVariant(texto), posicional);
            break;
        case 1: {
            // As the TCP scale's reader does: frame the stream, read each frame.
            const QString lido = b.geraStringLeitura(texto);
            EXIGIR(lido.isEmpty() || lido.size() == quadro, descrever(b, lido));
            // Cut to the last 200 characters after each framing attempt; a
            // buffer shorter than a frame is kept whole until one can fit.
            EXIGIR(b.StringSerial().size() <= std::max<qsizetype>(200, quadro - 1),
                   descrever(b, b.StringSerial()));
            if (!lido.isEmpty())
                ler(b, QVariant(lido.trimmed()), posicional);
            break;
        }
        default: {
            // A reading that is no text at all.
            const QVariant outros[] = {QVariant(), QVariant(int(op)), QVariant(double(op) / 7),
                                       QVariant(texto.toLatin1()), QVariant(QStringList{texto})};
            b.processarString(outros[(op >> 2) % 5]);
            EXIGIR(std::isfinite(b.Peso()), descrever(b, texto));
        }
        }
    }
    return 0;
}
