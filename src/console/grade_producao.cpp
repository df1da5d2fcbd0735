/*
 * Serves the day's log rows to a view from m_linhas, which holds each id once, highest first.
 * abrir replaces the list, fetchMore appends older pages and atualizar merges in new rows; all
 * three read through ler. m_fim says that no older page remains, m_maiorId where the next refresh
 * starts and m_paginas how long the list may grow. Each change to the list is announced to the
 * view before and after it. What a cell shows is worked out on request, so the stored values stay
 * as recorded.
 */
#include "console/grade_producao.h"

#include "console/consultas_console.h"
#include "console/traducao_mensagens.h"
#include "db/query.h"
#include "module/data_module.h"
#include "module/exception_router.h"
#include "module/language_dispatcher.h"
#include "reading/mensagens_erro.h"

#include <QFont>
#include <QLocale>
#include <algorithm>
#include <limits>

const QColor ModeloGradeProducao::kCorErroGeral = QColor(0xFF, 0x75, 0x75);
const QColor ModeloGradeProducao::kCorCaixaUtilizada = QColor(0xFF, 0xFF, 0x80);

namespace {

// Result columns behind the grid's columns, in the grid's order.
const std::array<const char*, ModeloGradeProducao::QuantidadeColunas> kCampos = {
    "data_criacao", "id_pre_etiqueta", "codigo_produto", "descproduto", "peso", "tara",
    "peso_liquido", "qtd_pecas", "op", "numero_caixa", "mensagem"};

bool colunaPeso(int coluna) {
    return coluna == ModeloGradeProducao::PesoBruto || coluna == ModeloGradeProducao::Tara ||
           coluna == ModeloGradeProducao::PesoLiquido;
}

} // namespace

ModeloGradeProducao::ModeloGradeProducao(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloGradeProducao::abrir(const QDate& dia, double idLinha) {
    beginResetModel();
    // The list is emptied and the day and line are set before the read, because lerPagina takes
    // its starting point and its filter from them.
    m_linhas.clear();
    m_dia = dia;
    m_idLinha = idLinha;
    m_aberto = true;
    m_fim = false;
    // The reset must be ended on failure too, or the views would stay in the middle of it. The
    // model is left closed and empty, and the caller gets the exception.
    try {
        m_linhas = lerPagina();
    } catch (...) {
        m_aberto = false;
        m_fim = true;
        endResetModel();
        throw;
    }
    // A page of fewer than 28 rows is the last. With exactly 28 more may exist, so the view asks
    // again, and an empty page then ends the list.
    m_fim = int(m_linhas.size()) < kRegistrosPorPagina;
    m_paginas = 1;
    m_maiorId = m_linhas.empty() ? 0 : m_linhas.front().id;
    endResetModel();
}

void ModeloGradeProducao::fechar() {
    beginResetModel();
    m_linhas.clear();
    m_aberto = false;
    m_fim = true;
    m_paginas = 0;
    m_maiorId = 0;
    endResetModel();
}

std::vector<ModeloGradeProducao::Linha> ModeloGradeProducao::lerPagina() const {
    korva::db::Query q(korva::conexaoJanela());
    for (const QString& l : ConsultasConsole::MainTable())
        q.sql().add(l);
    // Pages continue from the oldest id held, not from a row count, so rows that atualizar puts on
    // top do not shift the next page. An empty list starts from the highest possible id.
    q.setInteger(QStringLiteral("ultimo_id"),
                 m_linhas.empty() ? std::numeric_limits<qlonglong>::max() : m_linhas.back().id);
    q.setInteger(QStringLiteral("registros"), kRegistrosPorPagina);
    return ler(q);
}

// Shared by the page read and the refresh: the caller has already added the statement and bound
// its own parameters, and the day and line are bound here. Both statements must return every
// column named in kCampos, plus the id and the equipment's text.
std::vector<ModeloGradeProducao::Linha> ModeloGradeProducao::ler(korva::db::Query& q) const {
    q.setDateTime(QStringLiteral("data_criacao"), QDateTime(m_dia, QTime(0, 0)));
    q.setFloat(QStringLiteral("id_linha_producao"), m_idLinha);
    q.open();
    // Each column's place once per statement, not its name at every row.
    int indices[QuantidadeColunas];
    for (int c = 0; c < QuantidadeColunas; ++c)
        indices[c] = q.fieldIndex(QString::fromLatin1(kCampos[std::size_t(c)]));
    const int iId = q.fieldIndex(QStringLiteral("id_producao_automatica"));
    const int iPlc = q.fieldIndex(QStringLiteral("string_plc"));
    std::vector<Linha> pagina;
    pagina.reserve(std::size_t(q.recordCount()));
    for (; !q.eof(); q.next()) {
        Linha l;
        l.id = q.field(iId).asInteger();
        for (int c = 0; c < QuantidadeColunas; ++c)
            l.valores[std::size_t(c)] = q.field(indices[c]).value();
        l.stringPlc = q.field(iPlc).asString();
        // Parsed once at reading, because data() needs the result each time a cell is drawn.
        l.lido = PadraoCaixa::ler(l.stringPlc);
        pagina.push_back(std::move(l));
    }
    return pagina;
}

void ModeloGradeProducao::atualizar() {
    if (!m_aberto)
        return;
    korva::db::Query q(korva::conexaoJanela());
    for (const QString& l : ConsultasConsole::NovidadesGrade())
        q.sql().add(l);
    q.setInteger(QStringLiteral("ultimo_id"), m_maiorId);
    q.setInteger(QStringLiteral("recentes_s"), kRecentesS);
    // Rows older than the last one listed belong to the pages not read yet
    // (when there are any).
    q.setInteger(QStringLiteral("menor_id"), m_fim || m_linhas.empty() ? 0 : m_linhas.back().id);
    // The newest rows listed: the ones the last seconds can have (a row of
    // those seconds beyond them is read again and replaces itself).
    QStringList vistos;
    for (std::size_t i = 0; i < m_linhas.size() && i < kVistosRecentes; ++i)
        vistos << QString::number(m_linhas[i].id);
    // The ids go as the text of a PostgreSQL array: 12 and 11 give {12,11}, and an empty list
    // gives {}, which is still a valid array.
    q.setText(QStringLiteral("vistos"), QLatin1Char('{') + vistos.join(QLatin1Char(',')) + QLatin1Char('}'));
    // The whole result is read before the list is touched, so a failed query leaves the grid as it
    // was.
    std::vector<Linha> novas = ler(q);
    // Oldest first: each new row then goes above the ones before it.
    for (auto it = novas.rbegin(); it != novas.rend(); ++it)
        inserirOuSubstituir(std::move(*it));
    // With two pages read the limit is 56 rows. A 57th pushes out the oldest, and m_fim is cleared
    // so that scrolling down can fetch it again.
    const int limite = std::max(1, m_paginas) * kRegistrosPorPagina;
    if (int(m_linhas.size()) > limite) {
        beginRemoveRows(QModelIndex(), limite, int(m_linhas.size()) - 1);
        m_linhas.resize(std::size_t(limite));
        endRemoveRows();
        m_fim = false;
    }
}

// Keeps the ids strictly descending, which the binary search relies on. With 9, 7, 5 listed, 8 is
// inserted at row 1 and 7 replaces row 1. A 4 is appended only if no older page remains; otherwise
// it would leave a gap that the next page, starting below it, would never fill.
void ModeloGradeProducao::inserirOuSubstituir(Linha&& l) {
    m_maiorId = std::max(m_maiorId, l.id);
    // The list is newest first: the first row not newer than l is l's place.
    const auto lugar = std::lower_bound(m_linhas.begin(), m_linhas.end(), l.id,
                                        [](const Linha& a, qlonglong id) { return a.id > id; });
    const int linha = int(lugar - m_linhas.begin());
    if (lugar != m_linhas.end() && lugar->id == l.id) {
        *lugar = std::move(l);
        emit dataChanged(index(linha, 0), index(linha, QuantidadeColunas - 1));
        return;
    }
    // Older than every row read while more remain: the view fetches it with
    // the next page.
    if (lugar == m_linhas.end() && !m_fim)
        return;
    beginInsertRows(QModelIndex(), linha, linha);
    m_linhas.insert(lugar, std::move(l));
    endInsertRows();
}

// A table has no child rows, so a valid parent has nothing to fetch.
bool ModeloGradeProducao::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_aberto && !m_fim;
}

void ModeloGradeProducao::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The view asks for more rows from its own events: a failed page is shown
    // to the operator through the module's error handling, the list stops
    // there (no second attempt while the message is open) and the next
    // refresh starts over.
    m_fim = true;
    std::vector<Linha> pagina;
    // Tells a failed read from an empty page, as both leave pagina empty. On failure m_fim stays
    // true.
    bool lida = false;
    korva::guarded(this, [&] {
        pagina = lerPagina();
        lida = true;
    });
    if (!lida)
        return;
    m_fim = int(pagina.size()) < kRegistrosPorPagina;
    ++m_paginas;
    // Must come before beginInsertRows, whose last row is inclusive: an empty page would give a
    // last row before the first.
    if (pagina.empty())
        return;
    const int primeira = int(m_linhas.size());
    beginInsertRows(QModelIndex(), primeira, primeira + int(pagina.size()) - 1);
    for (Linha& l : pagina)
        m_linhas.push_back(std::move(l));
    endInsertRows();
}

QColor ModeloGradeProducao::corMensagem(const QVariant& mensagem) {
    if (!mensagem.isValid() || mensagem.isNull())
        return QColor();
    const int codigo = MensagensErro::codigoErro(mensagem.toString());
    // Code 5 is tested first because the general range below contains it.
    if (codigo == 5)
        return kCorCaixaUtilizada;
    if (codigo >= 1 && codigo <= 9999)
        return kCorErroGeral;
    return QColor();
}

int ModeloGradeProducao::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ModeloGradeProducao::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : QuantidadeColunas;
}

// Chooses between the recorded value and the one the equipment delivered. A delivered pre-label
// replaces a blank one, or one recorded on a row without a product, and is flagged only if it
// differs from the record. A delivered weight is used only when the gross weight is blank and the
// row has no box number; a weight of zero still counts.
QVariant ModeloGradeProducao::valor(const Linha& l, int coluna, bool* lido) const {
    const QVariant& v = l.valores[std::size_t(coluna)];
    const bool vazio = !v.isValid() || v.isNull() || v.toString().isEmpty();
    // A refused box has no box record: its pre-label (when the log row has
    // none, or one that names no pre-label) and its gross weight are what
    // the equipment delivered.
    const bool semCaixa = l.valores[Numero].isNull() || !l.valores[Numero].isValid();
    QVariant r = v;
    bool doEquipamento = false;
    if (coluna == Serial && !l.lido.preEtiqueta.isEmpty() &&
        (vazio || l.valores[Produto].isNull())) {
        r = l.lido.preEtiqueta;
        doEquipamento = r != v;
    } else if (coluna == PesoBruto && vazio && semCaixa && l.lido.pesoKg) {
        r = *l.lido.pesoKg;
        doEquipamento = true;
    }
    if (lido)
        *lido = doEquipamento;
    return r;
}

QString ModeloGradeProducao::texto(const QVariant& v, int coluna) {
    // Without this a missing weight would read as 0.000 and not as blank.
    if (!v.isValid() || v.isNull())
        return QString();
    const QLocale local = korva::TLangDispatcher::localeExibicao();
    if (coluna == Registro)
        return local.toString(v.toDateTime(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (colunaPeso(coluna))
        return local.toString(v.toDouble(), 'f', 3); // ",0.000"
    if (coluna == Mensagem)
        return TraducaoMensagens::exibir(v.toString());
    return v.toString();
}

QVariant ModeloGradeProducao::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_linhas.size()))
        return {};
    const Linha& l = m_linhas[std::size_t(index.row())];
    const int coluna = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return texto(valor(l, coluna), coluna);
    case Qt::ToolTipRole: {
        bool lido = false;
        const QString t = texto(valor(l, coluna, &lido), coluna);
        // Both texts go into one arg() call, so a percent sign followed by a digit in the first is
        // not taken for the second's place.
        if (lido)
            return tr("%1 (lido do equipamento: %2)").arg(t, l.stringPlc);
        // The whole text of a column that may be cut or wrapped.
        if (coluna == Descricao || coluna == Mensagem)
            return t.isEmpty() ? QVariant() : QVariant(t);
        return {};
    }
    case Qt::FontRole: {
        bool lido = false;
        // Called for its flag alone; the italics mark what came from the equipment.
        valor(l, coluna, &lido);
        if (!lido)
            return {};
        QFont f;
        f.setItalic(true);
        return f;
    }
    case Qt::BackgroundRole: {
        // Looks at the recorded message whatever the column, so the whole row takes the colour,
        // and translation for display cannot change it.
        const QColor cor = corMensagem(l.valores[Mensagem]);
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (colunaPeso(coluna) || coluna == Qtd)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (coluna == Mensagem)
            return int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloGradeProducao::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles are translated on each request, so after a language change they follow as soon as
    // the view asks again.
    switch (section) {
    case Registro: return tr("Registro");
    case Serial: return tr("Serial");
    case Produto: return tr("Produto");
    case Descricao: return tr("Descrição");
    case PesoBruto: return tr("Peso Bruto");
    case Tara: return tr("Tara");
    case PesoLiquido: return tr("Peso Liquido");
    case Qtd: return tr("Qtd");
    case OP: return tr("OP");
    case Numero: return tr("Número");
    case Mensagem: return tr("Mensagem");
    default: return {};
    }
}
