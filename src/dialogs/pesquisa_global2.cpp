/*
 * Runs a lookup over any SELECT by wrapping it as derived table T, so the inherited panel can
 * filter and order the result by column name without reading the caller's text.
 */
#include "dialogs/pesquisa_global2.h"

using korva::dialogs::Operador;

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

// DefaultOperator counts along this list from 1, so the default of 3 preselects Finalizado here.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : PesquisaPorCampo(parent, {Operador::Contendo, Operador::Iniciado, Operador::Finalizado,
                                Operador::Igual, Operador::Menor, Operador::MenorIgual,
                                Operador::Maior, Operador::MaiorIgual, Operador::Diferente}) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    this->ResultField = ResultField;
    const QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"),
                             QString::fromLatin1(korva::dialogs::kMarcaWhere),
                             QString::fromLatin1(korva::dialogs::kMarcaOrderBy)};
    if (!exibir(linhas, DefaultField, DefaultOperator, Style))
        return {};
    return m_resultado;
}
