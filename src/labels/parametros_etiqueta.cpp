/*
 * Prints a label layout from a list of named, typed parameters. The layout's statement and the ZPL
 * template for the printer's resolution are read first, then the statement's parameters are bound
 * from the list, and each row returned fills the template and goes to the port as one label.
 * Configuration and binding problems end the run as ErroImpressao with a text for the operator,
 * before anything is printed. The list owns its parameters and hands out plain pointers to them.
 */
#include "labels/parametros_etiqueta.h"

#include "db/db.h"
#include "labels/consultas_layout.h"
#include "labels/erro_impressao.h"
#include "labels/imprimir_texto_porta.h"
#include "labels/log.h"
#include "labels/modelo_zpl.h"
#include "module/utilitarios.h"

namespace korva::labels {

using db::Query;

namespace {

// Layout ids in messages: shortest decimal form (1, 12.5).
QString textoId(double id) {
    return db::formatFloat(id);
}

[[noreturn]] void falhar(const QString& mensagem) {
    throw ErroImpressao(mensagem);
}

// The station's printer resolution: "1" 203 dpi, "2" 300, "3" 600; "1" when
// the station has no scale parameters.
QString resolucaoDaEstacao() {
    constexpr const ConsultaNomeada& c = ConsultasLayout::Q_ResolucaoEstacao;
    Query q;
    q.setSql(c.sql());
    q.setText(c.parametro("estacao"), NomeEstacao());
    q.open();
    if (q.eof())
        return QStringLiteral("1");
    return q.field(c.coluna("RESOLUCAO_IMPRESSORA_ZEBRA")).asString();
}

// A current-kind layout's data statement and its template for the printer's
// resolution; ErroImpressao with the operator's text when either is missing.
struct LayoutZpl {
    QString sql;
    QString modelo;
};

LayoutZpl lerLayoutZpl(double idLayout, const QString& codigoResolucao) {
    constexpr const ConsultaNomeada& c = ConsultasLayout::Q_LayoutZpl;
    struct Resolucao {
        const char* codigo;
        QLatin1String coluna;
        const char* dpi;
    };
    // The code is compared as exact text, so "1" selects the 203 dpi column while "01" or "4"
    // matches no entry.
    static constexpr Resolucao kResolucoes[] = {
        {"1", c.coluna("LAYOUT_ETIQUETA"), "203"},
        {"2", c.coluna("LAYOUT_ETIQUETA_300dpi"), "300"},
        {"3", c.coluna("LAYOUT_ETIQUETA_600dpi"), "600"},
    };
    const QString id = textoId(idLayout);
    Query q;
    q.setSql(c.sql());
    q.setFloat(c.parametro("ID_LAYOUT_EXP"), idLayout);
    q.open();
    if (q.eof())
        falhar(QStringLiteral("Layout Etiqueta (") + id +
               QStringLiteral(") não localizado. Por favor verifique."));
    LayoutZpl layout;
    layout.sql = q.field(c.coluna("SQL")).asString();
    // Checked even when the caller supplies a fixed statement, so a layout with a blank SQL field
    // cannot print either way.
    if (layout.sql.trimmed().isEmpty())
        falhar(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id +
               QStringLiteral(") está vazio. Por favor verifique."));
    for (const Resolucao& r : kResolucoes) {
        if (codigoResolucao != QLatin1String(r.codigo))
            continue;
        layout.modelo = q.field(r.coluna).asString();
        // Only the template of the chosen resolution has to be filled; the other two may be blank.
        if (layout.modelo.trimmed().isEmpty())
            falhar(QStringLiteral("O campo Código ZPL ") + QLatin1String(r.dpi) +
                   QStringLiteral(" dpi do Layout Etiqueta (") + id +
                   QStringLiteral(") está vazio. Por favor verifique."));
        return layout;
    }
    // Reached when the code matched no entry. There is no fallback resolution, since a template
    // drawn for another density would print at the wrong size.
    falhar(QStringLiteral("Resolução da impressora (") + codigoResolucao +
           QStringLiteral(") não prevista para o Layout Etiqueta (") + id +
           QStringLiteral("). Informe 1 (203 dpi), 2 (300 dpi) ou 3 (600 dpi) nos "
                          "parâmetros da balança. Etiqueta não impressa!"));
}

// A null value appears as empty text in the message, and the type as its number.
QString mensagemParametro(const TParametrosEtiqueta& p) {
    const QString valor = p.valor.isValid() && !p.valor.isNull() ? p.valor.toString() : QString();
    return QStringLiteral("Atenção Problemas no parâmetro ") + p.nome +
           QStringLiteral(" com valor ") + valor + QStringLiteral(" e tipo de dados ") +
           QString::number(p.tipoDados);
}

} // namespace

// Binds one value by its declared type, not by the type the variant happens to hold: the text "12"
// declared ftInteger is bound as the integer 12, while "abc" returns false and leaves the
// destination untouched.
bool vincularParametroEtiqueta(db::Param& destino, const TParametrosEtiqueta& p) {
    if (!p.valor.isValid() || p.valor.isNull()) {
        destino.setNull();
        // Null fits each of the four supported types; an unknown type is still refused, although
        // the destination has already been set to null.
        return p.tipoDados == ftString || p.tipoDados == ftInteger || p.tipoDados == ftFloat ||
               p.tipoDados == ftDateTime;
    }
    bool ok = false;
    switch (p.tipoDados) {
    case ftString:
        destino.setText(p.valor.toString());
        return true;
    case ftInteger: {
        const qlonglong v = p.valor.toLongLong(&ok);
        if (ok)
            destino.setInteger(v);
        return ok;
    }
    case ftFloat: {
        const double v = p.valor.toDouble(&ok);
        if (ok)
            destino.setFloat(v);
        return ok;
    }
    case ftDateTime: {
        QDateTime v;
        // The variant's own type is tested because QVariant would also convert text to a date.
        // Text is instead read as a day number, so "2024-01-05" fails the numeric conversion and
        // is refused.
        if (p.valor.metaType().id() == QMetaType::QDateTime)
            v = p.valor.toDateTime();
        else if (p.valor.metaType().id() == QMetaType::QDate)
            v = p.valor.toDate().startOfDay();
        else {
            const double dias = p.valor.toDouble(&ok);
            if (ok)
                v = db::Field::fromDayNumber(dias);
        }
        // Also catches a failed numeric conversion, which leaves the date-time in its default
        // invalid state.
        if (!v.isValid())
            return false;
        destino.setDateTime(v);
        return true;
    }
    default:
        return false;
    }
}

// Takes ownership of the pointer, so the caller must not delete it. Returns its index, 0 for the
// first item.
int TParametrosEtiquetaList::Add(PParametrosEtiqueta value) {
    m_itens.emplace_back(value);
    return int(m_itens.size()) - 1;
}

int TParametrosEtiquetaList::Add(const QString& nome, const QVariant& valor,
                                 unsigned char tipoDados) {
    return Add(new TParametrosEtiqueta{nome, valor, tipoDados});
}

// The pointer still belongs to the list; an index out of range gives null.
PParametrosEtiqueta TParametrosEtiquetaList::Get(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_itens[std::size_t(index)].get();
}

// Names match in any case. With duplicates the first one added wins, and an unknown name gives
// null.
PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& paramName) const {
    const QString procurado = paramName.toUpper();
    for (const auto& p : m_itens)
        if (p->nome.toUpper() == procurado)
            return p.get();
    return nullptr;
}

bool TParametrosEtiquetaList::ImprimirEtiquetaZPL(const QString& porta, const QString& sqlFixa,
                                                  const QString& resolucao, double idLayout) const {
    const QString id = textoId(idLayout);
    // An empty resolution means the station's own setting. This runs before the data statement is
    // opened, so layout problems are reported first.
    const LayoutZpl layout =
        lerLayoutZpl(idLayout, resolucao.isEmpty() ? resolucaoDaEstacao() : resolucao);

    // The statement is the plant's own SQL; its values are always bound.
    Query dados;
    // A fixed statement replaces the layout's own, but its parameters are bound from the list in
    // the same way.
    dados.setSql(sqlFixa.isEmpty() ? layout.sql : sqlFixa);
    vincularParametrosLayout(dados, id);
    dados.open();
    // No rows counts as a failure, so a run that printed nothing cannot return true.
    if (dados.eof())
        falhar(QStringLiteral("O Comando SQL do Layout Etiqueta (") + id +
               QStringLiteral(") não retornou dados para esta caixa. Etiqueta não impressa!"));
    for (; !dados.eof(); dados.next()) {
        std::vector<std::pair<QString, QString>> colunas;
        colunas.reserve(std::size_t(dados.fieldCount()));
        for (int i = 0; i < dados.fieldCount(); ++i)
            colunas.emplace_back(dados.fieldName(i), dados.field(i).asString());
        // One label per row: three rows send three filled copies of the same template.
        ImprimirTextoPorta(preencherModelo(layout.modelo, colunas), porta);
        // Follows the print call within the loop, so the layout's date of use is set again after
        // each label.
        SetarDataUtilizacaoLayout(QString::fromLatin1(db::kDataBase), idLayout);
    }
    return true;
}

// Every parameter of the layout's statement must be one of the list's, and
// fit its type; nothing is bound otherwise.
void TParametrosEtiquetaList::vincularParametrosLayout(db::Query& dados, const QString& id) const {
    // All names are checked before the first value is bound, so a statement asking for an unlisted
    // parameter fails with that name in the message.
    const QStringList nomes = dados.paramNames();
    for (const QString& nome : nomes)
        if (!GetParam(nome))
            falhar(QStringLiteral("Parâmetro (") + nome +
                   QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                   QStringLiteral(") não previsto na Rotina de Impressão"));
    for (const QString& nome : nomes) {
        // The dereference relies on the loop above, which has already ruled out a null result for
        // each of these names.
        const TParametrosEtiqueta& p = *GetParam(nome);
        bool ok = false;
        // An exception while binding ends in the same operator message as a value that does not
        // fit; its technical cause goes to the log.
        try {
            ok = vincularParametroEtiqueta(dados.param(nome), p);
        } catch (const std::exception& e) {
            // The operator's message names the parameter.
            qCWarning(logLabels, "layout %s: parameter %s not bound: %s", qUtf8Printable(id),
                      qUtf8Printable(nome), e.what());
            ok = false;
        }
        if (!ok)
            falhar(mensagemParametro(p));
    }
}

} // namespace korva::labels
