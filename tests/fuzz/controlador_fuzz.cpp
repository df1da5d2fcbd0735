// The conveyor controllers' TCP links: the stream framing
// (EnquadradorControlador) and the decoding of the messages it cuts (the
// Aplipack box message, the Torfresma failure words, the number fields of a
// box pattern), with any bytes, cut into reads anyhow and with idle gaps
// anywhere.
//
// The framing must give the same messages however the reads cut the same
// bytes; no message is longer than the bound, holds a line end or a NUL, or
// begins or ends with a blank; what the framer holds stays within the bound;
// a message it ended as a failure word is one for the decoder, and an
// Aplipack message it ended by its layout is in the box layout. A message may
// be refused by the decoder (EConversao, the documented refusal of a field
// that is no number) but nothing else may happen, and the parts taken out
// must be what the message layouts allow.
//
// Input: a flags byte (bit 0: the workstation's decimal comma; bit 1:
// Torfresma, else Aplipack), then operations until the input ends: a byte
// whose low two bits say what (0, 1: a read of the bytes that follow, after a
// length byte; 2: an idle tick; 3: the connection ends) and whose other bits
// how many milliseconds pass first.
#include "entrada_fuzz.h"
#include "reading/conversoes.h"
#include "reading/enquadrador_controlador.h"
#include "reading/mensagem_controlador.h"
#include "reading/mensagens_erro.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <vector>

using korva::fuzz::EntradaFuzz;

namespace {

void aplipack(const QString& texto) {
    Aplipack::naoLido(texto);
    try {
        const Aplipack::MensagemCaixa m = Aplipack::decodificar(texto);
        EXIGIR(m.chavePreEtiqueta.size() <= 7 && m.codigoProduto.size() <= 6 &&
                   m.complemento.size() <= 3,
               texto);
        // The grams go on as a number of the workstation's format.
        EXIGIR(std::isfinite(Conversoes::real(m.gramas)),
               texto + QStringLiteral(" -> ") + m.gramas);
    } catch (const EConversao&) {
    }
}

// The failure word is ERRO and the whole number after it: 1, 2, 10 or 11.
void torfresma(const QString& texto) {
    static const QRegularExpression palavra(QStringLiteral("ERRO([0-9]*)"));
    QString esperado;
    for (auto it = palavra.globalMatch(texto.toUpper()); it.hasNext() && esperado.isEmpty();) {
        const QString n = it.next().captured(1);
        if (n == QLatin1String("1"))
            esperado = MensagensErro::ERROR_0024;
        else if (n == QLatin1String("2"))
            esperado = MensagensErro::ERROR_0025;
        else if (n == QLatin1String("10"))
            esperado = MensagensErro::ERROR_0026;
        else if (n == QLatin1String("11"))
            esperado = MensagensErro::ERROR_0027;
    }
    const QString achado = Torfresma::erroPalavraFalha(texto);
    EXIGIR(achado == esperado, texto + QStringLiteral(" -> \"") + achado +
                                   QStringLiteral("\", expected \"") + esperado + QLatin1Char('"'));
}

// The box pattern's product code (positions 1-9) and pre-label (10-19)
// go through these conversions.
void campos(const QString& texto) {
    try {
        const qlonglong v = Conversoes::inteiro(texto.left(9));
        EXIGIR(QString::number(v).size() <= 10, texto);
    } catch (const EConversao&) {
    }
    EXIGIR(!std::isnan(Conversoes::textoParaReal(texto.mid(9, 10), 0)), texto);
    try {
        const double v = Conversoes::real(texto);
        EXIGIR(std::isfinite(v), texto);
        Conversoes::texto(v);
    } catch (const EConversao&) {
    }
}

using Enquadrador = EnquadradorControlador;

struct Operacao {
    enum Tipo { Leitura, Silencio, Fim } tipo;
    qint64 ms;
    QByteArray dados;
};

QString textoDe(const Enquadrador::Mensagem& m) { return QString::fromLatin1(m.texto); }

// Runs the operations; with `cortar`, every read arrives as two reads at the
// same moment, cut where its first byte says.
QList<Enquadrador::Mensagem> enquadrar(Enquadrador::Protocolo protocolo,
                                       const std::vector<Operacao>& operacoes, bool cortar) {
    Enquadrador e(protocolo, 200);
    QList<Enquadrador::Mensagem> todas;
    for (const Operacao& op : operacoes) {
        switch (op.tipo) {
        case Operacao::Leitura:
            if (cortar && !op.dados.isEmpty()) {
                const qsizetype corte = quint8(op.dados[0]) % (op.dados.size() + 1);
                todas += e.receber(QByteArrayView(op.dados).first(corte), op.ms);
                todas += e.receber(QByteArrayView(op.dados).sliced(corte), op.ms);
            } else {
                todas += e.receber(op.dados, op.ms);
            }
            break;
        case Operacao::Silencio:
            todas += e.silencio(op.ms);
            break;
        case Operacao::Fim:
            todas += e.encerrar();
            EXIGIR(e.pendentes() == 0 && !e.prazo(), QString::fromLatin1(op.dados));
            break;
        }
        EXIGIR(e.pendentes() <= Enquadrador::kTamanhoMaximo, QString::number(e.pendentes()));
        EXIGIR(e.pendentes() == 0 || e.prazo(), QStringLiteral("a pending text without a deadline"));
    }
    todas += e.encerrar();
    return todas;
}

bool branco(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n';
}

void verificarMensagem(Enquadrador::Protocolo protocolo, const Enquadrador::Mensagem& m) {
    const QString texto = textoDe(m);
    EXIGIR(!m.texto.isEmpty() && m.texto.size() <= Enquadrador::kTamanhoMaximo, texto);
    EXIGIR(!m.texto.contains('\r') && !m.texto.contains('\n') && !m.texto.contains('\0'), texto);
    EXIGIR(!branco(m.texto.front()) && !branco(m.texto.back()), texto);
    if (m.fim == Enquadrador::Fim::PalavraFalha)
        EXIGIR(!Torfresma::erroPalavraFalha(texto).isEmpty(), texto);
    if (m.fim == Enquadrador::Fim::Layout && protocolo == Enquadrador::Protocolo::Aplipack)
        EXIGIR(Aplipack::noFormato(texto), texto);
    if (m.fim == Enquadrador::Fim::Layout && protocolo == Enquadrador::Protocolo::Torfresma)
        EXIGIR(m.texto.contains('%') && m.texto.endsWith('g'), texto);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    EntradaFuzz e(dados, tamanho);
    const std::uint8_t flags = e.byte();
    QLocale::setDefault((flags & 1) ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                    : QLocale::c());
    const auto protocolo =
        (flags & 2) ? Enquadrador::Protocolo::Torfresma : Enquadrador::Protocolo::Aplipack;

    std::vector<Operacao> operacoes;
    qint64 agora = 0;
    while (!e.vazia()) {
        const std::uint8_t op = e.byte();
        agora += op >> 2;
        switch (op & 3) {
        case 2:
            operacoes.push_back({Operacao::Silencio, agora * 10, {}});
            break;
        case 3:
            operacoes.push_back({Operacao::Fim, agora * 10, {}});
            break;
        default:
            operacoes.push_back({Operacao::Leitura, agora * 10, e.bloco()});
        }
    }

    const QList<Enquadrador::Mensagem> inteiras = enquadrar(protocolo, operacoes, false);
    const QList<Enquadrador::Mensagem> cortadas = enquadrar(protocolo, operacoes, true);
    EXIGIR(inteiras == cortadas, QStringLiteral("%1 messages whole, %2 with the reads cut")
                                     .arg(inteiras.size())
                                     .arg(cortadas.size()));
    for (const Enquadrador::Mensagem& m : inteiras) {
        verificarMensagem(protocolo, m);
        const QString texto = textoDe(m);
        aplipack(texto);
        torfresma(texto);
        campos(texto);
    }
    return 0;
}
