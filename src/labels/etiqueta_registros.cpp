// Record-kind layouts: the layout's fields become one statement wrapped
// around its data statement, whose rows are written into a print file (one
// line per record) and sent to the printer; a layout with a Unicode field
// goes to the port as one text instead.
#include "db/db.h"
#include "labels/campo_layout.h"
#include "labels/codigos_desfazer.h"
#include "labels/conexao_etiqueta.h"
#include "labels/conjunto_parametros.h"
#include "labels/consultas_layout.h"
#include "labels/enviar_arquivo_porta.h"
#include "labels/enviar_arquivo_spool.h"
#include "labels/erro_impressao.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/imprimir_texto_porta.h"
#include "labels/log.h"
#include "labels/mensagem_sincronizada.h"
#include "labels/nome_arquivo_etiqueta.h"
#include "labels/pasta_impressao.h"
#include "labels/windows1252.h"
#include "module/utilitarios.h"

#include <QFile>
#include <cmath>

namespace korva::labels {

namespace {

// The values a record-kind layout's data statement may ask for, by type.
// Any other name gets no value.
struct ParametroRegistro {
    const char* nome;
    unsigned char tipo;
};
const ParametroRegistro kParametrosRegistro[] = {
    {"ID_LOTE_ENTRADA", ftFloat},
    {"ID_IDIOMA", ftFloat},
    {"PESO", ftFloat},
    {"NUMERO_LOTE", ftFloat},
    {"QUANTIDADE", ftFloat},
    {"TARA_CAIXA", ftFloat},
    {"TARA_EMBALAGEM", ftFloat},
    {"PESO_BRUTO", ftFloat},
    {"PESO_LIQUIDO", ftFloat},
    {"SEQUENCIAL_PRODUTO", ftFloat},
    {"CODIGO_EMPRESA", ftFloat},
    {"EMPRESA", ftFloat},
    {"CLIENTE", ftFloat},
    {"SEQUENCIAL_PRODUTO_SIMILAR", ftFloat},
    {"ID_CARCACA_PESAGEM", ftFloat},
    {"EMPRESA_CONECTADA", ftFloat},
    {"ID_PALLET", ftFloat},
    {"ID_GANCHEIRA", ftFloat},
    {"NUMERO_CAIXA", ftString},
    {"MAQUINA", ftString},
    {"CODIGO_PRODUTO", ftString},
    {"CODIGO_FABRICA", ftString},
    {"PRODUTO_SIMILAR", ftString},
    {"CRACHA", ftString},
    {"DATA_IMPRESSA", ftDateTime},
    {"DATA_PRODUCAO", ftDateTime},
    {"DATA_ABATE", ftDateTime},
    {"DATA_VALIDADE", ftDateTime},
    {"BANDA", ftInteger},
};

const ParametroRegistro* parametroRegistro(const QString& nome) {
    const QString n = nome.toUpper();
    for (const ParametroRegistro& p : kParametrosRegistro)
        if (n == QLatin1String(p.nome))
            return &p;
    return nullptr;
}

bool emBranco(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Binds every parameter of the data statement the list names, by its type;
// values come from the same fields as for current-kind layouts.
void vincularParametrosRegistro(db::Query& dados, const TEtiqueta& e) {
    TEtiqueta externa = e;
    externa.etiquetaInterna = false; // the internal-label extras are not offered here
    externa.Q_ParametrosAdicionais = nullptr;
    TParametrosEtiquetaList valores;
    montarParametrosEtiqueta(valores, externa, dados.sql().text(), 0);
    for (const QString& nome : dados.paramNames()) {
        const ParametroRegistro* def = parametroRegistro(nome);
        if (!def)
            continue;
        TParametrosEtiqueta p{nome, QVariant(), def->tipo};
        if (const PParametrosEtiqueta valor = valores.GetParam(nome))
            p.valor = valor->valor;
        const QString n = nome.toUpper();
        if ((n == QLatin1String("CODIGO_EMPRESA") || n == QLatin1String("EMPRESA")) &&
            emBranco(p.valor) && !emBranco(e.codigoEmpresa))
            p.valor = e.codigoEmpresa;
        if (n == QLatin1String("DATA_VALIDADE"))
            p.valor = std::floor(e.dataValidade); // a date without time
        if (!vincularParametroEtiqueta(dados.param(nome), p))
            throw ErroImpressao(QStringLiteral("Parâmetro ") + nome +
                                QStringLiteral(" com valor inválido: ") + p.valor.toString());
    }
}

QString textoParametro(const db::Param& p) {
    const QVariant& v = p.value();
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (v.metaType().id() == QMetaType::Double)
        return db::formatFloat(v.toDouble());
    return v.toString();
}

// The columns of the data statement renamed to the names the database layer
// gives them (upper case, "_1" for repeats), so the composed statement can
// name them between double quotes however the data statement spelled them.
QString apelidoDados(const db::Query& dados) {
    QStringList colunas;
    for (const QString& nome : dados.fieldNames())
        colunas << identificadorSql(nome);
    return QStringLiteral(" \"DADOS\"(") + colunas.join(QStringLiteral(", ")) + QStringLiteral(")");
}

CampoLayout campoDaLinha(const db::Query& q) {
    constexpr const ConsultaNomeada& c = ConsultasLayout::Q_CamposLayout;
    CampoLayout campo;
    campo.ordemRegistro = q.field(c.coluna("ORDEM_REGISTRO")).asInteger();
    campo.tipo = q.field(c.coluna("TIPO")).asString();
    campo.formato = q.field(c.coluna("FORMATO")).asString();
    campo.tamanho = q.field(c.coluna("TAMANHO")).asString();
    campo.conteudo = q.field(c.coluna("CONTEUDO")).asString();
    campo.eliminaEspacoVazio = q.field(c.coluna("ELIMINA_ESPACO_VAZIO")).asInteger();
    campo.fixo = q.field(c.coluna("FIXO")).asInteger();
    return campo;
}

// The type of a column of the data statement, for the layout's fields.
TipoColunaDados tiposDados(const db::Query& dados) {
    return [&dados](const QString& coluna) -> std::optional<db::FieldType> {
        const int i = dados.fieldIndex(coluna);
        if (i < 0)
            return std::nullopt;
        return dados.fieldType(i);
    };
}

// The statement that turns each row of the data statement into the layout's
// records: one column per field, the data statement its source. A field of a
// Unicode kind sets `unicode`.
QString comporConsultaRegistros(db::Connection& conexao, double idLayoutExp,
                                const QString& textoDados, const db::Query& dados, bool& unicode) {
    constexpr const ConsultaNomeada& c = ConsultasLayout::Q_CamposLayout;
    db::Query campos(conexao);
    campos.setSql(c.sql());
    campos.setFloat(c.parametro("id_layout_exp"), idLayoutExp);
    campos.open();
    const TipoColunaDados tipoColuna = tiposDados(dados);
    QStringList itens;
    for (; !campos.eof(); campos.next()) {
        const QString item = MontarCampoLayout(campoDaLinha(campos), tipoColuna, unicode);
        if (!item.isEmpty())
            itens << item;
    }
    const QString de =
        QStringLiteral("(") + textoDados + QStringLiteral("\n)") + apelidoDados(dados);
    if (itens.isEmpty())
        return QStringLiteral("SELECT NULL LINHA FROM ") + de;
    return QStringLiteral("SELECT ") + itens.join(QStringLiteral(", \r")) +
           QStringLiteral("   FROM ") + de;
}

// The print file's bytes: each row starts its own lines, a line per column
// group, in Windows-1252.
QByteArray conteudoRegistros(db::Query& linhas) {
    QByteArray conteudo;
    const auto escrever = [&conteudo](const QString& linha) {
        conteudo += paraWindows1252(linha.trimmed()) + "\r\n";
    };
    for (; !linhas.eof(); linhas.next()) {
        QString grupo = grupoColunaLayout(linhas.fieldName(0));
        QString buffer;
        for (int i = 0; i < linhas.fieldCount(); ++i) {
            const QString texto = linhas.field(i).asString();
            const QString grupoColuna = grupoColunaLayout(linhas.fieldName(i));
            if (grupoColuna != grupo) {
                escrever(buffer);
                buffer = texto;
            } else {
                buffer += texto;
            }
            grupo = grupoColuna;
        }
        escrever(buffer);
    }
    return conteudo;
}

// A layout with a Unicode field: every row's columns as one text, the
// Unicode ones given in hexadecimal.
QString textoUnicodeRegistros(db::Query& linhas) {
    QString unicode;
    for (; !linhas.eof(); linhas.next())
        for (int i = 0; i < linhas.fieldCount(); ++i) {
            const QString texto = linhas.field(i).asString();
            unicode += linhas.fieldName(i).contains(QLatin1String("UNICODE"))
                           ? HexParaWideString(texto)
                           : texto;
        }
    return unicode;
}

void gravarArquivo(const QString& arquivo, const QByteArray& conteudo) {
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        saida.write(conteudo) != conteudo.size() || !saida.flush())
        throw ErroImpressao(saida.errorString());
    saida.close();
}

// The end of a rendering that did not get as far as printing.
struct AbortoRenderizacao : std::runtime_error {
    AbortoRenderizacao() : std::runtime_error("Operation aborted") {}
};

} // namespace

// Where a record-kind label got to.
struct TGeraEtiquetaTesteira::ImpressaoRegistros {
    QString arquivo;
    bool renderizada = false; // the print file holds the whole label
    bool resultado = false;
};

bool TGeraEtiquetaTesteira::ImprimirEtiquetaRegistros(double idLayout) {
    constexpr const ConsultaNomeada& c = ConsultasLayout::Q_LayoutRegistros;
    db::Query layout(conexaoEtiqueta(dataBaseNameThread));
    layout.setSql(c.sql());
    layout.setFloat(c.parametro("ID_LAYOUT"), idLayout);
    layout.open();

    ImpressaoRegistros impressao;
    Impressaodll = false;
    try {
        renderizarRegistros(layout, idLayout, impressao);
    } catch (const std::exception&) {
        const QString texto =
            QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") +
            layout.field(c.coluna("ID_LAYOUT_EXP")).asString() + QStringLiteral(" - ") +
            layout.field(c.coluna("DESCRICAO")).asString() + QStringLiteral("!\r\r") +
            currentErrorText();
        mensagem(texto, 9, true);
        CancelarLoteEntrada(motivoDesfazer(kDesfazerRenderizacao, texto));
        impressao.resultado = false;
        impressao.renderizada = false;
    }
    concluirRegistros(idLayout, impressao);
    Impressaodll = false;
    return impressao.resultado;
}

// The data statement (the box's fixed one, else the layout's) and the
// records built from its rows: a print file, or the Unicode text sent now.
void TGeraEtiquetaTesteira::renderizarRegistros(db::Query& layout, double idLayout,
                                                ImpressaoRegistros& impressao) {
    constexpr const ConsultaNomeada& c = ConsultasLayout::Q_LayoutRegistros;
    const std::optional<QString> nome =
        nomeArquivoEtiqueta(pastaArquivosImpressao(), etiqueta.numeroCaixa,
                            [] { return QDateTime::currentDateTime(); });
    if (!nome)
        throw AbortoRenderizacao();
    impressao.arquivo = *nome;
    if (layout.field(c.coluna("ATIVO")).asInteger() == 0) {
        mensagem(QStringLiteral("O Layout Informado(") + db::formatFloat(idLayout) +
                     QStringLiteral(") encontra-se inativo! Por favor, verifique!"),
                 20, true);
        throw AbortoRenderizacao();
    }

    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    const QString sqlFixa = etiqueta.sqlFixaImpressao.trimmed();
    const QString textoDados =
        sqlFixa.isEmpty() ? layout.field(c.coluna("SQL")).asString() : sqlFixa;
    db::Query dados(conexao);
    dados.setSql(textoDados);
    vincularParametrosRegistro(dados, etiqueta);
    dados.open();

    db::Query linhas(conexao);
    linhas.setSql(comporConsultaRegistros(conexao,
                                          layout.field(c.coluna("ID_LAYOUT_EXP")).asFloat(),
                                          textoDados, dados, Impressaodll));
    for (const QString& p : linhas.paramNames())
        if (const db::Param* valor = dados.findParam(p); valor && valor->isBound())
            linhas.param(p).copyValue(*valor);
    linhas.open();

    if (linhas.eof()) {
        layoutSemLinha(dados, idLayout);
    } else if (Impressaodll) {
        impressao.resultado = imprimirUnicodeRegistros(textoUnicodeRegistros(linhas));
    } else {
        gravarArquivo(impressao.arquivo, conteudoRegistros(linhas));
        impressao.renderizada = true;
    }
}

// No row for the box: the operator sees the values the data statement had.
void TGeraEtiquetaTesteira::layoutSemLinha(db::Query& dados, double idLayout) {
    QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") +
                    db::formatFloat(idLayout) + QStringLiteral(") ! Parametros: ");
    const QStringList nomes = dados.paramNames();
    for (const QString& p : nomes)
        texto += p + QStringLiteral(" = ") + textoParametro(dados.param(p)) + QLatin1Char('\r');
    texto += QStringLiteral("Total parametros: ") + QString::number(nomes.size());
    CancelarLoteEntrada(motivoDesfazer(kDesfazerLayoutSemLinha, texto));
    mensagem(texto, 20, true);
}

bool TGeraEtiquetaTesteira::imprimirUnicodeRegistros(const QString& unicode) {
    try {
        ImprimirTextoPorta(unicode, etiqueta.portaImpressora);
        return true;
    } catch (const ErroImpressao& e) {
        mensagem(e.message(), 20, true);
        CancelarLoteEntrada(motivoDesfazer(kDesfazerFalhaImpressao));
        return false;
    }
}

// Finishing steps, whatever happened before: the layout's use, the slaughter
// record's mark, and the print file sent and removed.
void TGeraEtiquetaTesteira::concluirRegistros(double idLayout, ImpressaoRegistros& impressao) {
    if (idLayout != 0) {
        try {
            SetarDataUtilizacaoLayout(dataBaseNameThread, idLayout);
        } catch (const std::exception& e) {
            qCWarning(logLabels, "layout use not recorded: %s", e.what());
        }
    }
    if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade &&
        !etiqueta.cracha.trimmed().isEmpty())
        AtualizarRegistroAbate();
    if (Impressaodll)
        return;
    // Only a whole label is sent: a file left by a failed rendering would
    // print part of a label, or one the box was already undone for.
    if (impressao.renderizada) {
        const bool enviado =
            etiqueta.usaSpoolImpressora
                ? EnviarArquivoSpool(impressao.arquivo, QString(), mensagemNaJanelaPadrao()) == 0
                : !EnviarArquivoPorta(impressao.arquivo, etiqueta.portaImpressora,
                                      mensagemNaJanelaPadrao());
        impressao.resultado = enviado;
        if (!enviado)
            CancelarLoteEntrada(motivoDesfazer(kDesfazerFalhaImpressao));
    }
    if (!impressao.arquivo.isEmpty() && QFile::exists(impressao.arquivo))
        QFile::remove(impressao.arquivo);
}

} // namespace korva::labels
