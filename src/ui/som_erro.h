#pragma once
// The error sound of the operator messages: a WAV file played by an external
// player when both exist, otherwise the system beep. Qt Multimedia is not
// part of the stack, and a missing sound must never stop a message.
#include <QString>

namespace korva::ui {

enum class SomTocado { Nenhum, Arquivo, Beep };

// The WAV file: as set, else $KORVA_ERROR_SOUND, else "Erro.wav" beside the
// host executable.
QString arquivoSomErro();
void definirArquivoSomErro(const QString& caminho);

// The player program, called with the file as its only argument: as set, else
// $KORVA_SOUND_PLAYER, else the first of aplay, paplay, pw-play on the PATH.
QString tocadorSomErro();
void definirTocadorSomErro(const QString& programa);

// Plays the file when it and a player exist (without waiting for the end),
// else beeps. Never fails.
SomTocado tocarSomErro();

} // namespace korva::ui
