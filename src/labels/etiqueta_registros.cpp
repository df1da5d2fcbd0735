// Record-kind layouts: the layout's fields become one statement wrapped
// around its data statement, whose rows are written into a print file (one
// line per record) and sent to the printer; a layout with a Unicode field
// goes to the port as one text instead.
#include "db/db.h"
#include "labels/campo_layout.h"
#include "labels/codigos_desfazer.h"
#include "labels/conexao_etiqueta.h"
#include "labels/conjunto_parametros.h"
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
    CampoLayout c;
    c.ordemRegistro = q.field(QStringLiteral("ORDEM_REGISTRO")).asInteger();
    c.tipo = q.field(QStringLiteral("TIPO")).asString();
    c.formato = q.field(QStringLiteral("FORMATO")).asString();
    c.tamanho = q.field(QStringLiteral("TAMANHO")).asString();
    c.conteudo = q.field(QStringLiteral("CONTEUDO")).asString();
    c.eliminaEspacoVazio = q.field(QStringLiteral("ELIMINA_ESPACO_VAZIO")).asInteger();
    c.fixo = q.field(QStringLiteral("FIXO")).asInteger();
    return c;
}

// The end of a rendering that did not get as far as printing.
struct AbortoRenderizacao : std::runtime_error {
    AbortoRenderizacao() : std::runtime_error("Operation aborted") {}
};

} // namespace

bool TGeraEtiquetaTesteira::ImprimirEtiquetaRegistros(double idLayout) {
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    db::Query layout(conexao);
    layout.sql().add(QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.SQL, "
                                    "L.ATIVO FROM KORVA_VEN.LAYOUT_EXP L "));
    layout.sql().add(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT "));
    layout.setFloat(QStringLiteral("ID_LAYOUT"), idLayout);
    layout.open();
    const QString idTexto = db::formatFloat(idLayout);

    bool resultado = false;
    bool renderizada = false; // the print file (or Unicode text) holds the whole label
    QString arquivo;
    Impressaodll = false;
    try {
        const std::optional<QString> nome =
            nomeArquivoEtiqueta(pastaArquivosImpressao(), etiqueta.numeroCaixa,
                                [] { return QDateTime::currentDateTime(); });
        if (!nome)
            throw AbortoRenderizacao();
        arquivo = *nome;
        if (layout.field(QStringLiteral("ATIVO")).asInteger() == 0) {
            mensagem(QStringLiteral("O Layout Informado(") + idTexto +
                         QStringLiteral(") encontra-se inativo! Por favor, verifique!"),
                     20, true);
            throw AbortoRenderizacao();
        }

        const QString sqlFixa = etiqueta.sqlFixaImpressao.trimmed();
        const QString textoDados =
            sqlFixa.isEmpty() ? layout.field(QStringLiteral("SQL")).asString() : sqlFixa;
        db::Query dados(conexao);
        dados.setSql(textoDados);
        vincularParametrosRegistro(dados, etiqueta);
        dados.open();

        db::Query campos(conexao);
        campos.sql().add(QStringLiteral(
            "SELECT /*PRG #8214*/ r.ordem ordem_registro       , l.ID_LAYOUT_EXP_CAMPO       , "
            "l.ID_LAYOUT_EXP_REGISTRO       , l.ORDEM       , l.TIPO       , l.FORMATO       , "
            "l.TAMANHO       , l.CONTEUDO       , l.NOME       , l.ELIMINA_ESPACO_VAZIO       , "
            "r.FIXO    FROM KORVA_VEN.LAYOUT_EXP_CAMPO l,         korva_ven.layout_exp_registro r "
            "  WHERE l.id_layout_exp_registro = r.id_layout_exp_registro     AND r.id_layout_exp "
            "= :id_layout_exp   ORDER BY r.ordem, l.ordem"));
        campos.setFloat(QStringLiteral("id_layout_exp"),
                        layout.field(QStringLiteral("ID_LAYOUT_EXP")).asFloat());
        campos.open();
        const TipoColunaDados tipoColuna =
            [&dados](const QString& coluna) -> std::optional<db::FieldType> {
            const int i = dados.fieldIndex(coluna);
            if (i < 0)
                return std::nullopt;
            return dados.fieldType(i);
        };
        QStringList itens;
        for (; !campos.eof(); campos.next()) {
            const QString item = MontarCampoLayout(campoDaLinha(campos), tipoColuna, Impressaodll);
            if (!item.isEmpty())
                itens << item;
        }
        const QString de =
            QStringLiteral("(") + textoDados + QStringLiteral("\n)") + apelidoDados(dados);
        const QString composta = itens.isEmpty() ? QStringLiteral("SELECT NULL LINHA FROM ") + de
                                                 : QStringLiteral("SELECT ") +
                                                       itens.join(QStringLiteral(", \r")) +
                                                       QStringLiteral("   FROM ") + de;

        db::Query linhas(conexao);
        linhas.setSql(composta);
        for (const QString& p : linhas.paramNames())
            if (const db::Param* valor = dados.findParam(p); valor && valor->isBound())
                linhas.param(p).copyValue(*valor);
        linhas.open();

        if (linhas.eof()) {
            QString texto =
                QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") +
                idTexto + QStringLiteral(") ! Parametros: ");
            const QStringList nomes = dados.paramNames();
            for (const QString& p : nomes)
                texto +=
                    p + QStringLiteral(" = ") + textoParametro(dados.param(p)) + QLatin1Char('\r');
            texto += QStringLiteral("Total parametros: ") + QString::number(nomes.size());
            CancelarLoteEntrada(motivoDesfazer(kDesfazerLayoutSemLinha, texto));
            mensagem(texto, 20, true);
        } else {
            QString unicode;
            QByteArray conteudo;
            const auto escrever = [&conteudo](const QString& linha) {
                conteudo += paraWindows1252(linha.trimmed()) + "\r\n";
            };
            for (; !linhas.eof(); linhas.next()) {
                // Each row starts its own lines.
                QString grupo = grupoColunaLayout(linhas.fieldName(0));
                QString buffer;
                for (int i = 0; i < linhas.fieldCount(); ++i) {
                    const QString coluna = linhas.fieldName(i);
                    const QString texto = linhas.field(i).asString();
                    if (Impressaodll) {
                        unicode += coluna.contains(QLatin1String("UNICODE"))
                                       ? HexParaWideString(texto)
                                       : texto;
                        continue;
                    }
                    const QString grupoColuna = grupoColunaLayout(coluna);
                    if (grupoColuna != grupo) {
                        escrever(buffer);
                        buffer = texto;
                    } else {
                        buffer += texto;
                    }
                    grupo = grupoColuna;
                }
                if (!Impressaodll)
                    escrever(buffer);
            }
            if (Impressaodll) {
                try {
                    ImprimirTextoPorta(unicode, etiqueta.portaImpressora);
                    resultado = true;
                } catch (const ErroImpressao& e) {
                    mensagem(e.message(), 20, true);
                    CancelarLoteEntrada(motivoDesfazer(kDesfazerFalhaImpressao));
                }
            } else {
                QFile saida(arquivo);
                if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    saida.write(conteudo) != conteudo.size() || !saida.flush())
                    throw ErroImpressao(saida.errorString());
                saida.close();
                renderizada = true;
            }
        }
    } catch (const std::exception&) {
        const QString falha = currentErrorText();
        const QString texto =
            QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") +
            layout.field(QStringLiteral("ID_LAYOUT_EXP")).asString() + QStringLiteral(" - ") +
            layout.field(QStringLiteral("DESCRICAO")).asString() + QStringLiteral("!\r\r") + falha;
        mensagem(texto, 9, true);
        CancelarLoteEntrada(motivoDesfazer(kDesfazerRenderizacao, texto));
        resultado = false;
        renderizada = false;
    }

    // Finishing steps, whatever happened before.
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
    if (!Impressaodll) {
        // Only a whole label is sent: a file left by a failed rendering
        // would print part of a label, or one the box was already undone for.
        if (renderizada) {
            const bool enviado =
                etiqueta.usaSpoolImpressora
                    ? EnviarArquivoSpool(arquivo, QString(), mensagemNaJanelaPadrao()) == 0
                    : !EnviarArquivoPorta(arquivo, etiqueta.portaImpressora,
                                          mensagemNaJanelaPadrao());
            resultado = enviado;
            if (!enviado)
                CancelarLoteEntrada(motivoDesfazer(kDesfazerFalhaImpressao));
        }
        if (!arquivo.isEmpty() && QFile::exists(arquivo))
            QFile::remove(arquivo);
    }
    Impressaodll = false;
    return resultado;
}

} // namespace korva::labels
