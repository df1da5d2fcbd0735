#pragma once
// The texts the conveyor controllers send, taken apart. Pure functions: the
// reading thread's exchange (get_value.cpp) decides what to do with them.
#include <QString>

namespace Aplipack {

// One box message of an Aplipack controller (positions counted from 1):
// 3-9 alphanumeric pre-label key, 11-16 product code, 17-19 three characters
// for the pattern (the last two are the pieces), 21-25 weight in kilograms
// with a point as decimal mark.
struct MensagemCaixa {
    QString chavePreEtiqueta; // positions 3-9
    QString codigoProduto;    // positions 11-16, as written
    QString complemento;      // positions 17-19
    QString gramas;           // the weight in grams, as text
};

// True when the controller reports the box's pre-label as not read.
bool naoLido(const QString& mensagem);

// True when the message has the layout of a box message: ";" in positions
// 10 and 20 and a weight field after it. Its fields may still be wrong.
bool noFormato(const QString& mensagem);

// Takes a message apart; the weight is converted to grams (kilograms x 1000).
// An empty or non-numeric weight field raises EConversao.
MensagemCaixa decodificar(const QString& mensagem);

} // namespace Aplipack

namespace Torfresma {

// The error text for a failure word of the controller (ERRO1, ERRO2, ERRO10,
// ERRO11, in any case), or an empty text. The number after "ERRO" is read
// whole, so "ERRO10" is never taken for "ERRO1" and "ERRO12" is no failure
// word at all.
QString erroPalavraFalha(const QString& mensagem);

// True when the text has the layout of a box pattern: "%" in position 25 and
// the weight's "g" at its end. Its fields may still be wrong (letters where
// digits belong are a configuration fault, which ends the reading thread).
bool padraoNoFormato(const QString& texto);

} // namespace Torfresma
