#pragma once
// Option values every simulator reads the same way, and how it gives up on
// a bad one.
#include <QCommandLineParser>
#include <QHostAddress>
#include <QString>

namespace korva::sim {

// Reads a non-negative integer option; false with `erro` set otherwise.
bool lerInteiro(const QCommandLineParser& parser, const QString& nome, int* valor, QString* erro);

// "host:port" with a loopback host (the simulators never leave the machine).
bool lerEndereco(const QString& texto, QHostAddress* host, quint16* porta, QString* erro);

// Prints "programa: erro" on stderr; returns the exit code of a bad command line.
int recusarOpcoes(const char* programa, const QString& erro);

} // namespace korva::sim
