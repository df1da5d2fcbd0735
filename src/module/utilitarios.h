#pragma once
// Small self-contained questions to the database that every part of the module
// asks: server clock, sequences, current company, workstation name, one-value
// lookups, the key-list table and the host's session parameters. None keeps
// state; each runs one statement on "Data_Base" unless told otherwise.
#include "db/error.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

// An operator-facing failure of a utility routine (its text is the message).
class EKorvaError : public korva::Error {
public:
    explicit EKorvaError(const QString& message) : korva::Error(Kind::Utility, message) {}
};

// The server's current date-time; every "now" and "today" of the line uses it.
QDateTime DataServidor();

// Next value of a sequence ("KORVA_PCP.SQ_LOTE_ENTRADA"); any failure raises
// "Sequence <name> não existe!". The name is bound, never spliced.
double ProximoSequencial(const QString& nomeSequencia);

// Company of the current database session.
int EmpresaAtual();

// Legal name of a company with a–z upper-cased; "<Todas>" for codes <= 0.
QString NomeEmpresa(double codigoEmpresa);

// Logo of the current company; a null image when there is none or on any error.
QImage LogotipoEmpresa();

// The database session user (the login, not a role set later).
QString UsuarioAtual();

// First column of `SELECT field FROM table WHERE keyColumn = :1 [AND (filtro)]`,
// the key always bound as text; a null QVariant when no row is found. Table,
// field and key column must be plain (qualified) identifiers — the key column
// may also be upper(...) / lower(...) of one — and the filter a simple
// comparison; anything else raises EKorvaError before a statement is sent.
QVariant BuscaCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                    const QVariant& valorChave, const QString& filtro = QString());

// One column of the system configuration row; null when the table is empty.
QVariant BuscaConfig(const QString& coluna);

// The key-list table KORVA.CLAUSULA_IN of this session.
void ExcluiClausulaIn(int chave);
// Files one value under `chave`: numbers in NUMERO, dates in DATA, texts in
// CARACTER; any other type raises "Tipo de dado inválido!" and writes nothing.
void InsereClausulaIn(int chave, const QVariant& valor);
// The list under `chave` becomes `valores` in one statement: what
// ExcluiClausulaIn and then InsereClausulaIn for each value leave, without a
// round trip per value. A value of another type raises "Tipo de dado
// inválido!" before anything is sent; an empty list leaves the key empty.
void SubstituiClausulaIn(int chave, const QVariantList& valores);

// The workstation name: the terminal client's name when it is a real one,
// else this computer's name (15 characters at most), with a–z upper-cased.
QString NomeEstacao();

// Marks a label layout as used now, on the named connection.
void SetarDataUtilizacaoLayout(const QString& nomeBanco, double idLayout);

// Reads and consumes the host's "*BDE*" session rows as NAME=value lines
// joined with CR LF (empty when there are none).
QString LerParametrosSessao();

// Hexadecimal digit pairs -> bytes -> UTF-16LE text; odd digits and a trailing
// odd byte are ignored.
QString HexParaWideString(const QString& hex);

// a–z to A–Z, nothing else changed (accented letters stay as they are).
QString MaiusculasAscii(const QString& text);
