/*
 * Supplies the parts a lookup is made of: SQL fragments, statement rewriting, a row model and grid
 * settings. The condition builders produce text that comCondicao places between marker lines,
 * while reordenarSql works on a whole statement without markers. PesquisaModel copies the query's
 * rows, so the grid reads and marks them without going back to the database. Check marks and the
 * status colour both depend on textoValor turning a cell into "1". Resetting the model loses the
 * grid's current row, so irParaLinha has to come after a load.
 */
#include "dialogs/pesquisa_comum.h"

#include "db/db.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QHeaderView>
#include <QPalette>
#include <QRegularExpression>
#include <QTableView>

namespace korva::dialogs {

namespace {

// The ERP's colour 6956042 (0x6A240A, blue-green-red order): dark blue.
const QColor kAzulFoco(10, 36, 106);

// Searches backwards from the line before `ate`, so `ate` itself is excluded. A marker counts only
// when it is the whole line apart from surrounding blanks.
int ultimaLinha(const QStringList& linhas, const QString& marca, int ate) {
    for (int i = ate - 1; i >= 0; --i)
        if (linhas[i].trimmed() == marca)
            return i;
    return -1;
}

} // namespace

QString campoSql(const QString& nomeCampo) {
    QString nome = nomeCampo;
    // Only names without lower-case letters are folded: NOME becomes "nome", while Nome keeps its
    // case, since a quoted identifier is matched exactly.
    if (nome == nome.toUpper() && nome != nome.toLower())
        nome = nome.toLower();
    nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

QString textoValor(const QVariant& valor) {
    // Null shows as empty text, which also means it never equals the "1" that marks and status
    // flags are compared with.
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A time of exactly midnight is taken as a date without time: 05/03 at 00:00:00 shows the
        // date alone, at 00:00:01 it shows both.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. From 1e15
        // upwards this format switches to an exponent.
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::Bool:
        // The same "1" and "0" that numeric flags give, so a boolean column can also serve as
        // status or check column.
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return valor.toString();
    }
}

bool usaLike(Operador op) {
    return op == Operador::Contendo || op == Operador::Iniciado || op == Operador::Finalizado;
}

QString predicado(Operador op, const QString& valor) {
    switch (op) {
    case Operador::Contendo:
        // Only %1 is a place marker for arg(); the quoted % signs have no digit after them and
        // stay. With :V the result is LIKE '%' || :V || '%'.
        return QStringLiteral("LIKE '%' || %1 || '%'").arg(valor);
    case Operador::Iniciado:
        return QStringLiteral("LIKE %1 || '%'").arg(valor);
    case Operador::Finalizado:
        return QStringLiteral("LIKE '%' || %1").arg(valor);
    case Operador::Igual:
        return QStringLiteral("= ") + valor;
    case Operador::Menor:
        return QStringLiteral("< ") + valor;
    case Operador::MenorIgual:
        return QStringLiteral("<= ") + valor;
    case Operador::Maior:
        return QStringLiteral("> ") + valor;
    case Operador::MaiorIgual:
        return QStringLiteral(">= ") + valor;
    case Operador::Diferente:
        return QStringLiteral("<> ") + valor;
    }
    return {};
}

// Pairs with valorPesquisa: both sides must be given the same `caixa`, or an upper-cased column
// would be compared with a value in another case. NOME with Maiusculas gives upper(CAST("nome" AS
// text)); with Identico and Igual it gives just "nome".
QString colunaPesquisa(const QString& nomeCampo, Caixa caixa, Operador op) {
    const QString coluna = campoSql(nomeCampo);
    const QString texto = QStringLiteral("CAST(%1 AS text)").arg(coluna);
    switch (caixa) {
    case Caixa::Maiusculas:
        return QStringLiteral("upper(%1)").arg(texto);
    case Caixa::Minusculas:
        return QStringLiteral("lower(%1)").arg(texto);
    case Caixa::Identico:
        break;
    }
    // As it is: numbers and dates keep their own order under < and >.
    return usaLike(op) ? texto : coluna;
}

QString valorPesquisa(const QString& digitado, Caixa caixa) {
    const QString valor = digitado.trimmed();
    switch (caixa) {
    case Caixa::Maiusculas:
        return valor.toUpper();
    case Caixa::Minusculas:
        return valor.toLower();
    case Caixa::Identico:
        break;
    }
    return valor;
}

QStringList comCondicao(const QStringList& linhas, const QString& condicao) {
    // The ORDER BY marker is found first because it bounds the search for WHERE; a WHERE marker
    // after it is not considered.
    const int order = ultimaLinha(linhas, QString::fromLatin1(kMarcaOrderBy), int(linhas.size()));
    const int where = ultimaLinha(linhas, QString::fromLatin1(kMarcaWhere),
                                  order < 0 ? int(linhas.size()) : order);
    // Without a WHERE marker there is no place for the condition, so the lines come back unchanged
    // and `condicao` is not applied.
    if (where < 0)
        return linhas;
    const int fim = order < 0 ? int(linhas.size()) : order;
    // Keeps the WHERE marker itself. For lines S, WHERE, x = 1, ORDER BY, a and the condition y =
    // 2, the result is S, WHERE, y = 2, ORDER BY, a. An empty condition leaves the two markers
    // next to each other.
    QStringList novas = linhas.mid(0, where + 1);
    if (!condicao.isEmpty())
        novas.append(condicao);
    novas.append(linhas.mid(fim));
    return novas;
}

QStringList comOrdem(const QStringList& linhas, const QString& ordem) {
    const int order = ultimaLinha(linhas, QString::fromLatin1(kMarcaOrderBy), int(linhas.size()));
    // Cutting at the old marker keeps repeated calls from piling up orders. A text without the
    // marker is kept whole and gains one at its end.
    QStringList novas = order < 0 ? linhas : linhas.mid(0, order);
    novas.append(QString::fromLatin1(kMarcaOrderBy));
    novas.append(ordem);
    return novas;
}

QString reordenarSql(const QString& sql, const QString& nomeCampo) {
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString ordem = QStringLiteral(" order by ") + campoSql(nomeCampo);
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" DESC /* ORDER DESC */");
    // Compares the exact ending this function writes, comment included. Changing the spelling of
    // `ordem` or `asc` in one place only would stop the direction from toggling.
    const bool inverter = sql.trimmed().endsWith(ordem + asc);

    const qsizetype posWhere = sql.indexOf(where);
    // The ORDER BY that counts comes after the WHERE (an earlier one belongs
    // to a window or a subquery of the column list).
    const qsizetype posOrder = sql.indexOf(orderBy, posWhere < 0 ? 0 : posWhere);
    QString novo;
    if (posWhere >= 0) {
        // Skips the five letters of "where", which is written again below.
        const qsizetype inicio = posWhere + 5;
        novo = sql.left(posWhere) + QStringLiteral(" where ") +
               (posOrder >= 0 ? sql.mid(inicio, posOrder - inicio) : sql.mid(inicio));
    } else {
        novo = posOrder >= 0 ? sql.left(posOrder) : sql;
    }
    return novo + ordem + (inverter ? desc : asc);
}

// Qt keeps override cursors on a stack, so guards may nest; each one must be undone exactly once,
// which is why the class cannot be copied.
CursorSql::CursorSql() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorSql::~CursorSql() {
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------

void PesquisaModel::carregar(db::Query& query) {
    // The reset makes attached views drop their indexes, current row and selection, since none of
    // them need fit the new rows.
    beginResetModel();
    m_campos = query.fieldNames();
    m_linhas.clear();
    const int n = query.fieldCount();
    for (query.first(); !query.eof(); query.next()) {
        std::vector<QVariant> linha;
        linha.reserve(std::size_t(n));
        for (int c = 0; c < n; ++c)
            linha.push_back(query.field(c).value());
        m_linhas.push_back(std::move(linha));
    }
    // The loop ran to the end; this takes the query back to its first record.
    query.first();
    // A reload keeps the special columns while they still exist. With column 4 chosen and only 4
    // columns loaded (0 to 3), it is dropped, so data() never reads past a row's end.
    if (m_colunaSelecao >= n)
        m_colunaSelecao = -1;
    if (m_colunaStatus >= n)
        m_colunaStatus = -1;
    endResetModel();
}

void PesquisaModel::limpar() {
    beginResetModel();
    m_campos.clear();
    m_linhas.clear();
    m_colunaSelecao = -1;
    m_colunaStatus = -1;
    endResetModel();
}

int PesquisaModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int PesquisaModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_campos.size());
}

QVariant PesquisaModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const QVariant& v = m_linhas[std::size_t(index.row())][std::size_t(index.column())];
    const bool selecao = index.column() == m_colunaSelecao;
    switch (role) {
    case Qt::DisplayRole:
        // The check column shows its box alone, without the 1 or 0 behind it.
        return selecao ? QVariant() : QVariant(textoValor(v));
    case Qt::CheckStateRole:
        if (selecao)
            return marcada(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (selecao)
            return int(Qt::AlignCenter);
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // One flag colours the whole row: each cell looks at the status column of its own row. A
        // null flag reads as empty and therefore turns red too.
        if (m_colunaStatus >= 0 &&
            textoValor(m_linhas[std::size_t(index.row())][std::size_t(m_colunaStatus)]) !=
                QLatin1String("1"))
            return QBrush(Qt::red);
        return QBrush(Qt::black);
    default:
        return {};
    }
}

bool PesquisaModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != m_colunaSelecao || role != Qt::CheckStateRole)
        return false;
    // Stored as 1 or 0, not as Qt's own check value (Checked is 2), because marcada looks for "1".
    setValor(index.row(), index.column(), qlonglong(value.toInt() == Qt::Checked ? 1 : 0));
    return true;
}

Qt::ItemFlags PesquisaModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_colunaSelecao)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant PesquisaModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_campos.size())
        return m_campos[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

int PesquisaModel::indiceCampo(const QString& nome) const {
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    // Reached when no name matches; with duplicate names the first column wins.
    return -1;
}

QVariant PesquisaModel::valor(int linha, int coluna) const {
    // The range check lets callers pass the -1 of linhaAtual straight on and get a null value.
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount())
        return {};
    return m_linhas[std::size_t(linha)][std::size_t(coluna)];
}

void PesquisaModel::setValor(int linha, int coluna, const QVariant& valor) {
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount())
        return;
    m_linhas[std::size_t(linha)][std::size_t(coluna)] = valor;
    const QModelIndex i = index(linha, coluna);
    emit dataChanged(i, i);
}

void PesquisaModel::setColunaSelecao(int coluna) {
    // A full reset, because the choice changes what data() and flags() answer for whole columns.
    // The grid's current row is lost with it.
    beginResetModel();
    m_colunaSelecao = coluna;
    endResetModel();
}

bool PesquisaModel::marcada(int linha) const {
    if (m_colunaSelecao < 0)
        return false;
    return textoValor(valor(linha, m_colunaSelecao)) == QLatin1String("1");
}

void PesquisaModel::setColunaStatus(int coluna) {
    beginResetModel();
    m_colunaStatus = coluna;
    endResetModel();
}

// ---------------------------------------------------------------------------

void prepararGrade(QTableView* grade) {
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor. Check boxes still work, as the delegate toggles them through
    // setData without one.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setAlternatingRowColors(false);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    grade->horizontalHeader()->setSectionsClickable(true);
    grade->horizontalHeader()->setHighlightSections(false);
    grade->setWordWrap(false);
    QPalette p = grade->palette();
    // The inactive group gets the same colours, so the current row stays readable while another
    // window is active.
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Base, Qt::white);
        p.setColor(grupo, QPalette::Highlight, kAzulFoco);
        p.setColor(grupo, QPalette::HighlightedText, Qt::white);
    }
    grade->setPalette(p);
}

void ajustarColunas(QTableView* grade, int campos) {
    QHeaderView* h = grade->horizontalHeader();
    // `campos` is the number the caller passes, hidden columns included if it counts them.
    // Stretched columns always fill the width, so the scroll bar is not needed.
    if (campos <= 3) {
        h->setStretchLastSection(false);
        h->setSectionResizeMode(QHeaderView::Stretch);
        grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        h->setStretchLastSection(false);
        // Stretch mode may remain from an earlier, narrower result; it has to go before the widths
        // by contents can take hold.
        h->setSectionResizeMode(QHeaderView::Interactive);
        grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grade->resizeColumnsToContents();
        // Set after the contents are measured, so the last column takes up whatever width is left.
        h->setStretchLastSection(true);
    }
}

void irParaLinha(QTableView* grade, int linha) {
    auto* modelo = grade->model();
    if (!modelo || linha < 0 || linha >= modelo->rowCount())
        return;
    int coluna = 0;
    // The current cell should be a visible one: with column 0 hidden, column 1 is used. The search
    // stops at the last column even if that is hidden too.
    while (coluna < modelo->columnCount() - 1 && grade->isColumnHidden(coluna))
        ++coluna;
    grade->setCurrentIndex(modelo->index(linha, coluna));
    grade->selectRow(linha);
}

int linhaAtual(const QTableView* grade) {
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

} // namespace korva::dialogs
