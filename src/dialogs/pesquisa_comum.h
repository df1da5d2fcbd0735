#pragma once
// Pieces the global lookup dialogs share: the search style, how a result
// column and a typed value enter a statement, the marker lines the search and
// the sorting rewrite, and the rows of a lookup query kept for the grid.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QTableView;

namespace korva::db {
class Query;
}

// Whether a lookup dialog offers its search panel.
enum pgStyle { pgSingle, pgWordSearch };

namespace korva::dialogs {

// A result column as an identifier of a statement, in double quotes. The
// database layer reports lower-case server names in upper case (the ERP's
// folding), so such names go back to lower case; an embedded quote is doubled
// so that a name can never leave its quotes.
QString campoSql(const QString& nomeCampo);

// A cell value as the grid and the result lists show it.
QString textoValor(const QVariant& valor);

// The comparisons the operator list offers.
enum class Operador {
    Contendo,
    Iniciado,
    Finalizado,
    Igual,
    Menor,
    MenorIgual,
    Maior,
    MaiorIgual,
    Diferente
};

bool usaLike(Operador op);
// The comparison part of a search condition. `valor` is the expression that
// stands for the typed value (a bound parameter), never the typed text itself.
QString predicado(Operador op, const QString& valor);

// Case handling of a search ("&Maiúsculas", "Mi&núsculas", "&Idêntico").
enum class Caixa { Maiusculas, Minusculas, Identico };

// The column side of a search condition. Text functions and LIKE need text,
// so the column is cast unless it is compared as it is.
QString colunaPesquisa(const QString& nomeCampo, Caixa caixa, Operador op);
// The typed value as it is bound: trimmed, then upper- or lower-cased.
QString valorPesquisa(const QString& digitado, Caixa caixa);

// Marker lines of the statements dialogs 2, 5 and the report build.
inline constexpr const char* kMarcaWhere = "/* Clausula WHERE */";
inline constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";

// Drops what stands between the two markers and puts `condicao` (when not
// empty) right after the WHERE marker. The last markers of the text are the
// dialog's own, whatever the caller's statement carries.
QStringList comCondicao(const QStringList& linhas, const QString& condicao);
// Drops everything from the ORDER BY marker on, then adds the marker and `ordem`.
QStringList comOrdem(const QStringList& linhas, const QString& ordem);

// A whole statement reordered by one result column, for sorting by a clicked
// title: the text before the first WHERE (or ORDER BY) stays, the WHERE
// condition stays, the old ORDER BY goes, and the new one is ascending unless
// the statement was already ascending by that very column.
QString reordenarSql(const QString& sql, const QString& nomeCampo);

// The SQL-wait cursor for as long as the guard lives.
class CursorSql {
public:
    CursorSql();
    ~CursorSql();
    CursorSql(const CursorSql&) = delete;
    CursorSql& operator=(const CursorSql&) = delete;
};

// Rows of a lookup query copied for the grid. Changes (the SEL marks) stay
// here and never reach the database.
class PesquisaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Copies every row of an open query.
    void carregar(db::Query& query);
    void limpar();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QStringList& campos() const { return m_campos; }
    // -1 when absent; names match without regard to case.
    int indiceCampo(const QString& nome) const;
    QVariant valor(int linha, int coluna) const;
    void setValor(int linha, int coluna, const QVariant& valor);

    // The column shown as a check box (the SEL of multiple selection); -1 none.
    void setColunaSelecao(int coluna);
    int colunaSelecao() const { return m_colunaSelecao; }
    bool marcada(int linha) const;
    // The active-flag column: rows whose flag is not "1" are painted red; -1 none.
    void setColunaStatus(int coluna);

private:
    QStringList m_campos;
    std::vector<std::vector<QVariant>> m_linhas;
    int m_colunaSelecao = -1;
    int m_colunaStatus = -1;
};

// Grid look and behaviour shared by the dialogs: whole rows, one at a time,
// the focused row white on dark blue, titles clickable.
void prepararGrade(QTableView* grade);
// Automatic widths for up to three columns; past that, widths by contents
// and a horizontal scroll bar.
void ajustarColunas(QTableView* grade, int campos);
// Puts the grid on `linha` (when it exists).
void irParaLinha(QTableView* grade, int linha);
// The grid's current row, -1 when there is none.
int linhaAtual(const QTableView* grade);

} // namespace korva::dialogs
