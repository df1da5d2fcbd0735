/*
 * Parses a test script into Passo steps and makes the random and oversized messages used by
 * scripts and options alike. lerRoteiro reads line by line: some directives become steps at once,
 * while @split, @noreply and @merge only set state that the next message picks up. Message text,
 * @big and @garbage all pass through adicionarMensagem, so this state applies to them in the same
 * way. Parsing stops at the first bad line.
 */
#include "roteiro.h"

#include "texto_visivel.h"

#include <QRegularExpression>
#include <QStringList>
#include <random>

namespace korva::sim {

// Each directive listed here has a branch in lerRoteiro; change the two together.
const char* const kAjudaRoteiro =
    "Script format, one step a line:\n"
    "  # comment                 blank lines are skipped too\n"
    "  @wait MS                  pause (input is still printed)\n"
    "  @disconnect               drop the connection\n"
    "  @connect-loop N [MS]      open and drop the connection N times\n"
    "  @split N MS               next message in two writes: N bytes, pause MS, the rest\n"
    "  @merge N                  the next N messages in one write\n"
    "  @repeat [N]               the previous message again, N times (default 1)\n"
    "  @restart MS               (aplipack) stop listening, drop the connection, listen\n"
    "                            again MS later: a controller that restarts\n"
    "  @stale                    (torfresma) leave the connection open and silent; the\n"
    "                            next message goes on a new connection\n"
    "  @noreply                  do not wait for a reply to the next message\n"
    "  @big N [TEXT]             a message of N bytes repeating TEXT (default X)\n"
    "  @garbage N [SEED]         N messages of random bytes\n"
    "  anything else             a message; C escapes \\r \\n \\t \\xNN \\\\; \\@ for a leading "
    "@\n";

Passo passoMensagem(QByteArray dados) {
    Passo p;
    p.tipo = Passo::Tipo::Mensagem;
    p.dados = std::move(dados);
    return p;
}

// ms depends on the step type: the pause itself here, the delay of a connection loop or restart,
// or the gap inside a split message.
Passo passoPausa(int ms) {
    Passo p;
    p.tipo = Passo::Tipo::Pausa;
    p.ms = ms;
    return p;
}

Passo passoCicloConexao(int vezes, int ms) {
    Passo p;
    p.tipo = Passo::Tipo::CicloConexao;
    p.vezes = vezes;
    p.ms = ms;
    return p;
}

// Gives messages of 1 to 64 bytes. The same seed repeats them, so a failing run can be played
// again.
QList<QByteArray> mensagensLixo(int quantidade, quint32 semente) {
    std::mt19937 rng(semente);
    std::uniform_int_distribution<int> tamanho(1, 64);
    std::uniform_int_distribution<int> byte(0, 255);
    QList<QByteArray> out;
    for (int i = 0; i < quantidade; ++i) {
        QByteArray m;
        const int n = tamanho(rng);
        while (m.size() < n) {
            const char c = char(byte(rng));
            // CR and LF are drawn again rather than dropped, so the message keeps its length and
            // holds no line end of its own.
            if (c != '\r' && c != '\n')
                m += c;
        }
        out << m;
    }
    return out;
}

// Repeats unidade and cuts the surplus: 5 bytes of "abc" give "abcab". An empty unidade returns
// early, as the loop would otherwise never end.
QByteArray mensagemGrande(qsizetype tamanho, const QByteArray& unidade) {
    QByteArray m;
    if (unidade.isEmpty() || tamanho <= 0)
        return m;
    m.reserve(tamanho);
    while (m.size() < tamanho)
        m += unidade;
    m.truncate(tamanho);
    return m;
}

std::optional<QList<Passo>> lerRoteiro(const QString& texto, QString* erro) {
    QList<Passo> passos;
    // State waiting for the next message step; -1 means no split was asked for.
    qsizetype divisao = -1;
    int pausaDivisao = 0;
    bool semResposta = false;
    int juntar = 0;           // messages still to merge into the last step
    int ultimaMensagem = -1;  // index of the last message step (@repeat)
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    auto falha = [&](int n, const QString& msg) -> std::optional<QList<Passo>> {
        if (erro)
            *erro = QStringLiteral("line %1: %2").arg(n).arg(msg);
        return std::nullopt;
    };
    auto adicionarMensagem = [&](QByteArray dados) {
        // Joins the message to the open merged step if that is still the last step. With no steps
        // yet, size() - 1 is -1 and equals the initial ultimaMensagem, so the isEmpty test must
        // guard last(). Joining leaves a pending split or @noreply for the next new step.
        if (juntar > 0 && ultimaMensagem == passos.size() - 1 && !passos.isEmpty() &&
            !passos.last().juntas.isEmpty()) {
            passos.last().juntas << std::move(dados);
            --juntar;
            return;
        }
        Passo p = passoMensagem(std::move(dados));
        p.divisao = divisao;
        p.ms = pausaDivisao;
        p.esperaResposta = !semResposta;
        // Opens a merged step, whose texts live in juntas while dados stays empty. After "@merge
        // 3", the lines a, @wait 100, b, c give a step with a, the pause, and a second merged step
        // with b and c.
        if (juntar > 0) {
            p.juntas << p.dados;
            p.dados.clear();
            --juntar;
        }
        passos << p;
        ultimaMensagem = int(passos.size() - 1);
        // Split and @noreply apply to one step only, so they are cleared once used.
        divisao = -1;
        pausaDivisao = 0;
        semResposta = false;
    };
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        const int n = i + 1;
        // Only a # in the first column starts a comment; after a blank it is part of a message.
        if (linha.trimmed().isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        if (!linha.startsWith(QLatin1Char('@'))) {
            // Drops the backslash, so "\@wait 5" is sent as the text "@wait 5".
            if (linha.startsWith(QStringLiteral("\\@")))
                linha.remove(0, 1);
            adicionarMensagem(desescaparMensagem(linha));
            continue;
        }
        const QStringList p = linha.split(espacos, Qt::SkipEmptyParts);
        const QString cmd = p[0];
        bool ok1 = true, ok2 = true;
        // Reads argument k. A missing one gives padrao and leaves ok true; text that isn't a
        // number, or a negative one, sets it to false.
        const auto num = [&](int k, bool* ok, int padrao) {
            if (k >= p.size())
                return padrao;
            const int v = p[k].toInt(ok);
            if (v < 0)
                *ok = false;
            return v;
        };
        // Each branch also tests the word count, so a directive with too few or too many words
        // falls through to the last error.
        if (cmd == QLatin1String("@wait") && p.size() == 2) {
            const int ms = num(1, &ok1, 0);
            if (!ok1)
                return falha(n, QStringLiteral("@wait MS"));
            passos << passoPausa(ms);
        } else if (cmd == QLatin1String("@disconnect") && p.size() == 1) {
            Passo d;
            d.tipo = Passo::Tipo::Desconectar;
            passos << d;
        } else if (cmd == QLatin1String("@connect-loop") && (p.size() == 2 || p.size() == 3)) {
            const int vezes = num(1, &ok1, 0);
            const int ms = num(2, &ok2, 0);
            if (!ok1 || !ok2)
                return falha(n, QStringLiteral("@connect-loop N [MS]"));
            passos << passoCicloConexao(vezes, ms);
        } else if (cmd == QLatin1String("@split") && p.size() == 3) {
            divisao = num(1, &ok1, 0);
            pausaDivisao = num(2, &ok2, 0);
            if (!ok1 || !ok2)
                return falha(n, QStringLiteral("@split N MS"));
        } else if (cmd == QLatin1String("@merge") && p.size() == 2) {
            const int quantidade = num(1, &ok1, 0);
            if (!ok1 || quantidade < 2)
                return falha(n, QStringLiteral("@merge N (N >= 2)"));
            juntar = quantidade;
            // The next message opens a merged step.
            ultimaMensagem = -1;
        } else if (cmd == QLatin1String("@repeat") && (p.size() == 1 || p.size() == 2)) {
            const int vezes = num(1, &ok1, 1);
            if (!ok1 || vezes < 1 || ultimaMensagem < 0)
                return falha(n, QStringLiteral("@repeat [N] after a message"));
            // A copy, because appending may move the list's storage and leave a reference
            // dangling. It carries the split, reply setting and merged texts along, so "@repeat 2"
            // after a message gives three equal steps.
            const Passo anterior = passos[ultimaMensagem];
            for (int v = 0; v < vezes; ++v)
                passos << anterior;
            ultimaMensagem = int(passos.size() - 1);
        } else if (cmd == QLatin1String("@restart") && p.size() == 2) {
            const int ms = num(1, &ok1, 0);
            if (!ok1)
                return falha(n, QStringLiteral("@restart MS"));
            Passo r;
            r.tipo = Passo::Tipo::Reinicio;
            r.ms = ms;
            passos << r;
        } else if (cmd == QLatin1String("@stale") && p.size() == 1) {
            Passo o;
            o.tipo = Passo::Tipo::Obsoleta;
            passos << o;
        } else if (cmd == QLatin1String("@noreply") && p.size() == 1) {
            semResposta = true;
        } else if (cmd == QLatin1String("@big") && p.size() >= 2) {
            const int tamanho = num(1, &ok1, 0);
            if (!ok1 || tamanho == 0)
                return falha(n, QStringLiteral("@big N [TEXT]"));
            // Taken from the raw line, since the words in p have lost the blanks between them:
            // "@big 9 a  b" repeats "a  b" with both spaces.
            const QString resto = linha.section(espacos, 2);
            adicionarMensagem(mensagemGrande(tamanho, resto.isEmpty() ? QByteArrayLiteral("X")
                                                                      : desescaparMensagem(resto)));
        } else if (cmd == QLatin1String("@garbage") && (p.size() == 2 || p.size() == 3)) {
            const int quantidade = num(1, &ok1, 0);
            const int semente = num(2, &ok2, 1);
            if (!ok1 || !ok2)
                return falha(n, QStringLiteral("@garbage N [SEED]"));
            // Added one at a time: a pending @split reaches only the first, "@merge 3" before
            // "@garbage 3" gives a single step, and a later @repeat repeats the last one.
            for (QByteArray& m : mensagensLixo(quantidade, quint32(semente)))
                adicionarMensagem(std::move(m));
        } else {
            return falha(n, QStringLiteral("unknown or malformed directive: %1").arg(linha));
        }
    }
    return passos;
}

} // namespace korva::sim
