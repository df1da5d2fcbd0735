#pragma once
// The grid of the console: the day's automatic-production rows of a line,
// newest first, read a page at a time as the view scrolls, each row coloured
// by the error code of its message.
#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QVariant>
#include <array>
#include <vector>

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
    };
    std::vector<Linha> lerPagina() const;

    std::vector<Linha> m_linhas;
    QDate m_dia;
    double m_idLinha = 0;
    bool m_aberto = false;
    bool m_fim = true;
};
