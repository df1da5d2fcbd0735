#pragma once
// The error texts of a box. They are the only values ever put into vERRO (a
// few are followed by more text where noted at their use), are stored in the
// production log, colour the console's grid and fill the error table.
//
// They are stored in Portuguese whatever the operator's language (other
// programs read the log); the descriptions are marked for the catalogues
// (context "MensagensErro") so the console shows them translated.
#include <QString>
#include <QtGlobal>

namespace MensagensErro {

// "ERROR_nnnn: " followed by the description.
inline QString erro(const char* codigo, const char* descricao) {
    return QString::fromLatin1(codigo) + QStringLiteral(": ") + QString::fromUtf8(descricao);
}

inline const QString ERROR_0001 = erro(
    "ERROR_0001", QT_TRANSLATE_NOOP("MensagensErro", "Não leitura de pré-etiqueta na balança"));
inline const QString ERROR_0002 =
    erro("ERROR_0002", QT_TRANSLATE_NOOP("MensagensErro", "Não leitura de peso na balança"));
inline const QString ERROR_0003 =
    erro("ERROR_0003",
         QT_TRANSLATE_NOOP("MensagensErro", "Peso fora do range ou diferente com o primário"));
inline const QString ERROR_0004 =
    erro("ERROR_0004", QT_TRANSLATE_NOOP("MensagensErro",
                                         "Código não gerado no encaixotamento (Caixa não existe)"));
inline const QString ERROR_0005 = erro(
    "ERROR_0005",
    QT_TRANSLATE_NOOP("MensagensErro", "Código com etiqueta de caixa gerada (Caixa já utilizada)"));
inline const QString ERROR_0006 =
    erro("ERROR_0006", QT_TRANSLATE_NOOP("MensagensErro", "Código sem ordem de produção"));
inline const QString ERROR_0007 =
    erro("ERROR_0007", QT_TRANSLATE_NOOP("MensagensErro", "Peso médio não coincide com pesagem"));
inline const QString ERROR_0008 =
    erro("ERROR_0008", QT_TRANSLATE_NOOP("MensagensErro", "Peso abaixo do permitido"));
inline const QString ERROR_0009 =
    erro("ERROR_0009", QT_TRANSLATE_NOOP("MensagensErro", "Peso acima do permitido"));
inline const QString ERROR_0010 =
    erro("ERROR_0010", QT_TRANSLATE_NOOP("MensagensErro", "Não leitura de quantidade de peças"));
inline const QString ERROR_0011 = erro(
    "ERROR_0011", QT_TRANSLATE_NOOP("MensagensErro", "Quantidade de peças abaixo do permitido"));
inline const QString ERROR_0012 = erro(
    "ERROR_0012", QT_TRANSLATE_NOOP("MensagensErro", "Quantidade de peças acima do permitido"));
inline const QString ERROR_0013 =
    erro("ERROR_0013", QT_TRANSLATE_NOOP("MensagensErro", "Quantidade de OP acima do permitido"));
inline const QString ERROR_0014 =
    erro("ERROR_0014",
         QT_TRANSLATE_NOOP("MensagensErro",
                           "Linha de produção não está ativa ou não pertence a linha automática"));
inline const QString ERROR_0015 =
    erro("ERROR_0015",
         QT_TRANSLATE_NOOP("MensagensErro",
                           "Utilização de peso padrão fora do limite mínimo e máximo permitidos"));
inline const QString ERROR_0016 =
    erro("ERROR_0016", QT_TRANSLATE_NOOP("MensagensErro", "Item já concluído!"));
inline const QString ERROR_0017 =
    erro("ERROR_0017",
         QT_TRANSLATE_NOOP("MensagensErro",
                           "Quantidade de peça informada ultrapassou a quantidade restante "
                           "possível em relação a matéria prima que entrou na produção!"));
inline const QString ERROR_0018 =
    erro("ERROR_0018", QT_TRANSLATE_NOOP("MensagensErro", "Coleta de amostra não realizada!"));
inline const QString ERROR_0019 = erro(
    "ERROR_0019",
    QT_TRANSLATE_NOOP("MensagensErro",
                      "Layout de etiqueta com diferença no tamanho de caracteres permitidos."));
inline const QString ERROR_0020 =
    erro("ERROR_0020", QT_TRANSLATE_NOOP("MensagensErro", "Caixa selecionada para amostra."));
inline const QString ERROR_0021 = erro(
    "ERROR_0021",
    QT_TRANSLATE_NOOP("MensagensErro",
                      "Esta O.P já atingiu a quantidade de peso programada para este produto!"));
inline const QString ERROR_0022 =
    erro("ERROR_0022", QT_TRANSLATE_NOOP("MensagensErro", "Falta pesar o restante da O.P"));
inline const QString ERROR_0023 = erro(
    "ERROR_0023", QT_TRANSLATE_NOOP("MensagensErro", "Não leitura de pré-etiqueta na Aplipack"));
inline const QString ERROR_0024 =
    erro("ERROR_0024", QT_TRANSLATE_NOOP("MensagensErro", "Timeout do leitor (ERRO1) Torfresma"));
inline const QString ERROR_0025 =
    erro("ERROR_0025", QT_TRANSLATE_NOOP("MensagensErro", "Falha na leitura (ERRO2) Torfresma"));
inline const QString ERROR_0026 =
    erro("ERROR_0026",
         QT_TRANSLATE_NOOP("MensagensErro", "Falha comunicaçõa balança (ERRO10) Torfresma"));
inline const QString ERROR_0027 =
    erro("ERROR_0027", QT_TRANSLATE_NOOP("MensagensErro", "Falha balança (ERRO11) Torfresma"));
// The box met the database unreachable (the server away, the session lost):
// nothing of it was kept; the same box sent again once the server is back is
// a new box.
inline const QString ERROR_9991 =
    erro("ERROR_9991", QT_TRANSLATE_NOOP("MensagensErro", "Banco de dados inacessível"));
inline const QString ERROR_9992 = erro(
    "ERROR_9992", QT_TRANSLATE_NOOP("MensagensErro", "Erro na impressão da etiqueta testeira"));
inline const QString ERROR_9993 =
    erro("ERROR_9993",
         QT_TRANSLATE_NOOP("MensagensErro",
                           "Erro ao montar estrutura de leitura: Quantidade de tag's divergente"));
inline const QString ERROR_9994 =
    erro("ERROR_9994", QT_TRANSLATE_NOOP("MensagensErro",
                                         "Erro ao buscar nomes da tag's na tabela de parâmetros"));
inline const QString ERROR_9995 = erro(
    "ERROR_9995", QT_TRANSLATE_NOOP("MensagensErro",
                                    "Tag referente ao servidor divergente ou não parametrizada"));
inline const QString ERROR_9996 = erro(
    "ERROR_9996",
    QT_TRANSLATE_NOOP("MensagensErro",
                      "Tag referente ao identificador de leitura divergente ou não parametrizada"));
inline const QString ERROR_9997 =
    erro("ERROR_9997",
         QT_TRANSLATE_NOOP("MensagensErro",
                           "Tag referente aos dados da balança divergente ou não parametrizada"));
inline const QString ERROR_9998 = erro(
    "ERROR_9998",
    QT_TRANSLATE_NOOP("MensagensErro",
                      "Tag referente a confirmação de leitura divergente ou não parametrizada"));
inline const QString ERROR_9999 =
    erro("ERROR_9999", QT_TRANSLATE_NOOP("MensagensErro", "Erro geral"));

// A controller text that does not have the layout of a box message nor of a
// failure word (half a message, noise on the link, another program): no
// pre-label could be read from it.
inline const QString ERROR_0001_FORMATO =
    ERROR_0001 + QStringLiteral(": mensagem do controlador fora do formato");

// Refusals of a box that has no code of its own: the general error followed
// by what went wrong, so the operator can act on it.
inline const QString ERROR_9999_NUMERO_CAIXA =
    ERROR_9999 + QStringLiteral(": ") +
    QString::fromUtf8(QT_TRANSLATE_NOOP("MensagensErro", "Número da caixa não gerado (verifique a "
                                                         "numeração de etiquetas da empresa)"));
inline const QString ERROR_9999_AMOSTRAGEM =
    ERROR_9999 + QStringLiteral(": ") +
    QString::fromUtf8(QT_TRANSLATE_NOOP("MensagensErro",
                                        "Regra de amostragem do destino sem amostras "
                                        "aleatórias (verifique as quantidades de coleta "
                                        "do destino)"));

// The OPC client library could not be loaded (missing, not loadable, an
// entry point missing): ERROR_9994 with the loader's own text, which names
// the file, instead of the tag names the code's text speaks of.
inline QString erro9994Biblioteca(const QString& falhaCarga) {
    return QStringLiteral("ERROR_9994: ") + falhaCarga;
}

// The message of the log row of an accepted box (no error code).
inline const QString GERADO_LOTE_ENTRADA =
    QString::fromUtf8(QT_TRANSLATE_NOOP("MensagensErro", "Gerado Lote Entrada"));

// The message of the log row of a box whose record waited for its label and
// got it when the box came back (no error code).
inline const QString ETIQUETA_REIMPRESSA =
    QString::fromUtf8(QT_TRANSLATE_NOOP("MensagensErro", "Etiqueta Reimpressa"));

// The code of an error text: the four digits after "ERROR_" when the trimmed
// text contains "ERROR", 0 when they are not a number or there is no code.
int codigoErro(const QString& mensagem);

} // namespace MensagensErro
