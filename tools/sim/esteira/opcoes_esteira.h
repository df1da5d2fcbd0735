#pragma once
// Command-line options both controller simulators understand: boxes from the
// database, the bad messages of a test run, scripts, the line terminator.
#include "caixas_banco.h"
#include "opcoes_simulador.h"
#include "roteiro.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <functional>
#include <optional>

namespace korva::sim {

void adicionarOpcoesEsteira(QCommandLineParser& parser);

using FormatarCaixa = std::function<std::optional<QByteArray>(const CaixaBanco&, QString*)>;

// --from-db CONNINFO --line ID --count N [--seed S]: one message per box, each
// box announced on stdout ("box prelabel=... product=... pieces=... kg=... [new]").
std::optional<QList<Passo>> passosDoBanco(const QCommandLineParser& parser, bool exigeIdAlfa,
                                          const FormatarCaixa& formatar, QString* erro);

// --garbage N, --oversized BYTES, then --script FILE, in this order.
std::optional<QList<Passo>> passosDeTeste(const QCommandLineParser& parser, QString* erro);

// --partial N:MS applied to every message without its own split; --terminator.
bool aplicarDivisao(const QCommandLineParser& parser, QList<Passo>& passos, QString* erro);
QByteArray terminador(const QCommandLineParser& parser);

// --connect-loop / --disconnect-loop N with --loop-delay MS: one step that
// connects and drops N times (none when the option is absent).
std::optional<QList<Passo>> passosCicloConexao(const QCommandLineParser& parser,
                                               const QString& opcao, QString* erro);

// One step per value of `opcao`, sent as given (C escapes).
QList<Passo> passosMensagens(const QCommandLineParser& parser, const QString& opcao);

} // namespace korva::sim
