#pragma once
// The grid of the console: the day's automatic-production rows of a line,
// newest first, read a page at a time as the view scrolls, each row coloured
// by the error code of its message. Messages show in the operator's
// language, numbers in its format; a refused box, which has no box record,
// shows the pre-label and the weight its equipment delivered (in italics,
// the text delivered in the tooltip).
#include "reading/padrao_caixa.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QVariant>
#include <array>
#include <vector>

namespace korva::db {
class Query;
}

class ModeloGradeProducao : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kRegistrosPorPagina = 28;
    // Legend colours: general errors and "box already used".
    static const QColor kCorErroGeral;
    static const QColor kCorCaixaUtilizada;

    enum Coluna {
        Registro,
        Serial,
        Produto,
        Descricao,
        PesoBruto,
        Tara,
        PesoLiquido,
        Qtd,
        OP,
        Numero,
        Mensagem,
        QuantidadeColunas
    };

    explicit ModeloGradeProducao(QObject* parent = nullptr);

    // Reads the first page of the day `dia` of line `idLinha` (0 = every line).
    void abrir(const QDate& dia, double idLinha);
    void fechar();
    bool aberto() const { return m_aberto; }
    bool mostra(const QDate& dia, double idLinha) const {
        return m_aberto && m_dia == dia && m_idLinha == idLinha;
    }
    // After a box: reads only the rows it does not list yet, those written
    // since the last read and those of the last kRecentesS seconds it has not
    // seen (another station's box may commit after a newer one), and puts
    // them in their place, newest first. A list that grew past the pages the
    // view asked for gives up its oldest rows again (the view fetches them
    // when scrolled to). Costs the new rows alone, whatever the log holds.
    // Rows of the log do not change once written (the line's figures read
    // the state of the boxes themselves).
    void atualizar();
    static constexpr int kRecentesS = 60;
    static constexpr std::size_t kVistosRecentes = 128;

    // The background of a row with this message: invalid for the normal one.
    static QColor corMensagem(const QVariant& mensagem);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Linha {
        qlonglong id = 0;
        std::array<QVariant, QuantidadeColunas> valores;
        QString stringPlc;  // the text the equipment delivered
        PadraoCaixa lido;   // what it says
    };
    std::vector<Linha> lerPagina() const;
    std::vector<Linha> ler(korva::db::Query& q) const;
    void inserirOuSubstituir(Linha&& l);
    // The value shown in a column: the recorded one, or for a refused box
    // the one its equipment delivered (`lido` then says so).
    QVariant valor(const Linha& l, int coluna, bool* lido = nullptr) const;
    static QString texto(const QVariant& v, int coluna);

    std::vector<Linha> m_linhas;
    QDate m_dia;
    double m_idLinha = 0;
    bool m_aberto = false;
    bool m_fim = true;
    int m_paginas = 0; // pages read by abrir and fetchMore
    qlonglong m_maiorId = 0; // the newest row read
};
