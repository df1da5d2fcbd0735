#pragma once
// The error texts of a box. They are the only values ever put into vERRO (a
// few are followed by more text where noted at their use), are stored in the
// production log, colour the console's grid and fill the error table.
#include <QString>

namespace MensagensErro {

inline const QString ERROR_0001 = QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança");
inline const QString ERROR_0002 = QStringLiteral("ERROR_0002: Não leitura de peso na balança");
inline const QString ERROR_0003 =
    QStringLiteral("ERROR_0003: Peso fora do range ou diferente com o primário");
inline const QString ERROR_0004 =
    QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
inline const QString ERROR_0005 =
    QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
inline const QString ERROR_0006 = QStringLiteral("ERROR_0006: Código sem ordem de produção");
inline const QString ERROR_0007 = QStringLiteral("ERROR_0007: Peso médio não coincide com pesagem");
inline const QString ERROR_0008 = QStringLiteral("ERROR_0008: Peso abaixo do permitido");
inline const QString ERROR_0009 = QStringLiteral("ERROR_0009: Peso acima do permitido");
inline const QString ERROR_0010 = QStringLiteral("ERROR_0010: Não leitura de quantidade de peças");
inline const QString ERROR_0011 = QStringLiteral("ERROR_0011: Quantidade de peças abaixo do permitido");
inline const QString ERROR_0012 = QStringLiteral("ERROR_0012: Quantidade de peças acima do permitido");
inline const QString ERROR_0013 = QStringLiteral("ERROR_0013: Quantidade de OP acima do permitido");
inline const QString ERROR_0014 = QStringLiteral(
    "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
inline const QString ERROR_0015 = QStringLiteral(
    "ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos");
inline const QString ERROR_0016 = QStringLiteral("ERROR_0016: Item já concluído!");
inline const QString ERROR_0017 = QStringLiteral(
    "ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em "
    "relação a matéria prima que entrou na produção!");
inline const QString ERROR_0018 = QStringLiteral("ERROR_0018: Coleta de amostra não realizada!");
inline const QString ERROR_0019 = QStringLiteral(
    "ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.");
inline const QString ERROR_0020 = QStringLiteral("ERROR_0020: Caixa selecionada para amostra.");
inline const QString ERROR_0021 = QStringLiteral(
    "ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!");
inline const QString ERROR_0022 = QStringLiteral("ERROR_0022: Falta pesar o restante da O.P");
inline const QString ERROR_0023 = QStringLiteral("ERROR_0023: Não leitura de pré-etiqueta na Aplipack");
inline const QString ERROR_0024 = QStringLiteral("ERROR_0024: Timeout do leitor (ERRO1) Torfresma");
inline const QString ERROR_0025 = QStringLiteral("ERROR_0025: Falha na leitura (ERRO2) Torfresma");
inline const QString ERROR_0026 =
    QStringLiteral("ERROR_0026: Falha comunicaçõa balança (ERRO10) Torfresma");
inline const QString ERROR_0027 = QStringLiteral("ERROR_0027: Falha balança (ERRO11) Torfresma");
// The box met the database unreachable (the server away, the session lost):
// nothing of it was kept; the same box sent again once the server is back is
// a new box.
inline const QString ERROR_9991 = QStringLiteral("ERROR_9991: Banco de dados inacessível");
inline const QString ERROR_9992 = QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira");
inline const QString ERROR_9993 = QStringLiteral(
    "ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente");
inline const QString ERROR_9994 =
    QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros");
inline const QString ERROR_9995 =
    QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada");
inline const QString ERROR_9996 = QStringLiteral(
    "ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada");
inline const QString ERROR_9997 = QStringLiteral(
    "ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada");
inline const QString ERROR_9998 = QStringLiteral(
    "ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada");
inline const QString ERROR_9999 = QStringLiteral("ERROR_9999: Erro geral");

// Refusals of a box that has no code of its own: the general error followed
// by what went wrong, so the operator can act on it.
inline const QString ERROR_9999_NUMERO_CAIXA =
    ERROR_9999 + QStringLiteral(": Número da caixa não gerado (verifique a numeração de etiquetas "
                                "da empresa)");
inline const QString ERROR_9999_AMOSTRAGEM =
    ERROR_9999 + QStringLiteral(": Regra de amostragem do destino sem amostras aleatórias "
                                "(verifique as quantidades de coleta do destino)");

// The OPC client library could not be loaded (missing, not loadable, an
// entry point missing): ERROR_9994 with the loader's own text, which names
// the file, instead of the tag names the code's text speaks of.
inline QString erro9994Biblioteca(const QString& falhaCarga) {
    return QStringLiteral("ERROR_9994: ") + falhaCarga;
}

// The code of an error text: the four digits after "ERROR_" when the trimmed
// text contains "ERROR", 0 when they are not a number or there is no code.
int codigoErro(const QString& mensagem);

} // namespace MensagensErro
