#pragma once
// Controller messages on a command line, in a script and in the simulators'
// output: C escapes (\r \n \t \\ \xNN) carry control characters and raw bytes
// in, and anything unprintable goes out the same way, so every output line
// stays one line whatever the controller sent.
#include <QByteArray>
#include <QString>

namespace korva::sim {

// "\x02ABC\r\n" -> the bytes; other characters become their UTF-8 bytes.
QByteArray desescaparMensagem(const QString& texto);

// The bytes as one printable line: valid UTF-8 text stays as it is (accents
// included), otherwise bytes are read as Latin-1; control characters and
// backslashes are escaped. Longer than `limite` characters: cut and the total
// size appended ("... (1048576 bytes)").
QString textoVisivel(const QByteArray& dados, int limite = 200);

// Bytes received from the module as text: UTF-8 when valid, else Latin-1
// (the module answers in a single-byte code page).
QString decodificarResposta(const QByteArray& dados);

} // namespace korva::sim
