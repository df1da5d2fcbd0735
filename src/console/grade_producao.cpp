#include "console/grade_producao.h"

#include "console/consultas_console.h"
#include "console/traducao_mensagens.h"
#include "db/query.h"
#include "module/exception_router.h"
#include "module/language_dispatcher.h"
#include "reading/mensagens_erro.h"

#include <QFont>
#include <QLocale>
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
    m_linhas.clear();
    m_dia = dia;
    m_idLinha = idLinha;
    m_aberto = true;
    m_fim = false;
    try {
        m_linhas = lerPagina();
    } catch (...) {
        m_aberto = false;
        m_fim = true;
        endResetModel();
        throw;
    }
    m_fim = int(m_linhas.size()) < kRegistrosPorPagina;
    endResetModel();
}

void ModeloGradeProducao::fechar() {
    beginResetModel();
    m_linhas.clear();
    m_aberto = false;
    m_fim = true;
    endResetModel();
}

std::vector<ModeloGradeProducao::Linha> ModeloGradeProducao::lerPagina() const {
    korva::db::Query q;
    for (const QString& l : ConsultasConsole::MainTable())
        q.sql().add(l);
    q.setDateTime(QStringLiteral("data_criacao"), QDateTime(m_dia, QTime(0, 0)));
    q.setFloat(QStringLiteral("id_linha_producao"), m_idLinha);
    q.setInteger(QStringLiteral("ultimo_id"),
                 m_linhas.empty() ? std::numeric_limits<qlonglong>::max() : m_linhas.back().id);
    q.setInteger(QStringLiteral("registros"), kRegistrosPorPagina);
    q.open();
    std::vector<Linha> pagina;
    for (; !q.eof(); q.next()) {
        Linha l;
        l.id = q.field(QStringLiteral("id_producao_automatica")).asInteger();
        for (int c = 0; c < QuantidadeColunas; ++c)
            l.valores[std::size_t(c)] = q.value(QString::fromLatin1(kCampos[std::size_t(c)]));
        l.stringPlc = q.field(QStringLiteral("string_plc")).asString();
        l.lido = PadraoCaixa::ler(l.stringPlc);
        pagina.push_back(std::move(l));
    }
    return pagina;
}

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
    bool lida = false;
    korva::guarded(this, [&] {
        pagina = lerPagina();
        lida = true;
    });
    if (!lida)
        return;
    m_fim = int(pagina.size()) < kRegistrosPorPagina;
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
        if (lido)
            return tr("%1 (lido do equipamento: %2)").arg(t, l.stringPlc);
        // The whole text of a column that may be cut or wrapped.
        if (coluna == Descricao || coluna == Mensagem)
            return t.isEmpty() ? QVariant() : QVariant(t);
        return {};
    }
    case Qt::FontRole: {
        bool lido = false;
        valor(l, coluna, &lido);
        if (!lido)
            return {};
        QFont f;
        f.setItalic(true);
        return f;
    }
    case Qt::BackgroundRole: {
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
