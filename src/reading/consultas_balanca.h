#pragma once
// The statements that find the workstation's scales.
#include <QStringList>

namespace ConsultasBalanca {

// The station's default scale items, each with the 0-based number (INDICE) of
// its address among the station's distinct scale addresses; the first row is
// the scale used. Parameters CODIGO_EMPRESA, NOME_ESTACAO.
QStringList Q_Balanca();
// One row per distinct PORTA of the station's scale items, ordered by PORTA,
// with INDICE (row number - 1) and the smallest item id of that port.
QStringList Q_ListaBalanca();

} // namespace ConsultasBalanca
