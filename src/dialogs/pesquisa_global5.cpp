/*
 * Runs a lookup over a wrapped SELECT with an optional starting order, keeping a ROWID column out
 * of both the grid and the field list. Open builds the statement and hands it to the inherited
 * exibir.
 */
#include "dialogs/pesquisa_global5.h"

#include <QTableView>

using korva::dialogs::Operador;

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

bool ehRowid(const QString& nome) {
    return nome.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : PesquisaPorCampo(parent, {Operador::Iniciado, Operador::Finalizado, Operador::Contendo,
                                Operador::Igual, Operador::Menor, Operador::MenorIgual,
                                Operador::Maior, Operador::MaiorIgual, Operador::Diferente}) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    aceitaLinhaUnica = true;
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    this->ResultField = ResultField;
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"),
                       QString::fromLatin1(korva::dialogs::kMarcaWhere),
                       QString::fromLatin1(korva::dialogs::kMarcaOrderBy)};
    // A blank OrderField adds no line, so the rows then come in whatever order the server gives.
    if (!OrderField.trimmed().isEmpty())
        linhas.append(QStringLiteral("ORDER BY ") + korva::dialogs::campoSql(OrderField.trimmed()));
    if (!exibir(linhas, DefaultField, DefaultOperator, Style))
        return {};
    return m_resultado;
}

void TF_PesquisaGlobal5::aposAbrir() {
    const QStringList& campos = Modelo->campos();
    // Sets every column, not just ROWID, so one hidden for an earlier statement shows again.
    for (int i = 0; i < campos.size(); ++i)
        Grade->setColumnHidden(i, ehRowid(campos[i]));
}

// DefaultField counts only the fields left: with ROWID, CODIGO and NOME, the value 2 selects NOME.
bool TF_PesquisaGlobal5::campoPesquisavel(const QString& nome) const {
    return !ehRowid(nome);
}
