#pragma once
// TEtiqueta: everything one run of labels needs (what to print, with which
// layout, on which printer, which records go with each label, which checks
// come first, which console controls to refresh). A caller fills it and hands
// it to the label thread, which copies it and from then on works only on its
// own copy: the record is a plain value.
//
// Types: Boolean -> bool; int32/int16 -> qint32/qint16; double -> double;
// extended (weights and the line id) -> Extended; date-time -> TDateTime;
// text -> QString; variant -> QVariant (Null = an invalid QVariant);
// reference -> a non-owning pointer to a console object, or a shared handle on
// one of the console's controls (paineis_etiqueta.h), possibly null.
// Defaults: False, 0, empty text, Null, null reference.
#include "labels/paineis_etiqueta.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <memory>

namespace korva::db {
class Query;
}

namespace korva::labels {

// 80-bit extended precision on the stations' x86-64, as the weights were held.
using Extended = long double;
// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// One slaughter lot of a box and its pieces.
class TLoteAbate {
public:
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};

// The slaughter lots of a box. It travels inside the record: the label
// thread's copy is its own, and the thread empties it once the lots are
// recorded (or recording failed), so the items are used once per run.
using ListaLoteAbate = QList<TLoteAbate>;

struct TEtiqueta {
    // Console references: shared, never owned; touched only on the
    // user-interface thread, and each use tolerates null.
    std::shared_ptr<BarraProgresso> BarraProgressao; // advanced once per label
    std::shared_ptr<LinhaStatus> BarraStatus;        // the run's progress texts
    db::Query* Q_Rastreabilidade = nullptr;          // reopened after each label
    db::Query* Q_Resumo = nullptr;                   // reopened after each label
    db::Query* Q_BuscaPallet = nullptr;              // reopened after each label
    db::Query* Q_SaldoProducao = nullptr;            // reopened, back on the same CODIGO_PRODUTO

    qint32 iteracaoEtiquetas = 0;            // 1-based label of the run; set by the thread
    bool geraLoteEntrada = false;            // write the box record per label (undo deletes it)
    bool geraProducaoAutomatica = false;     // with the box record, a PRODUCAO_AUTOMATICA row
    bool validaTesteira = false;             // validate before each label
    bool seta2ViaImpressa = false;           // second copy: mark before printing, unmark on failure
    QVariant idMotivoSegundaVia;             // reason stored with a second copy
    bool validaPcPrdRastreabilidade = false; // pieces against the traced raw material
    bool atualizaPrateleira = false;         // allocate a shelf slot (undo frees it)
    bool usaSpoolImpressora =
        false;                      // print files through the spooler; false: port, runs serialised
    bool imprimeTesteira = false;   // print the label
    bool utilizaRendimento = false; // yield checks
    bool OrdemProducaoGenerica = false;    // count the order item, close it when complete
    bool retornoValidacaoTesteira = false; // result: last label validated (and printed)
    qint32 qtdEtiquetas = 0;               // labels in the run; 0 or less means 1
    bool validaQtdMinima = false;
    qint32 qtdPcMinima = 0;
    bool validaQtdMaxima = false;
    qint32 qtdPcMaxima = 0;
    bool validaPesoMinimoMaximo = false;
    Extended pesoMinimo = 0;    // kg
    Extended pesoMaximo = 0;    // kg
    bool ImprimePallet = false; // carried, not read
    double PreEtiquetaID = 0;
    double PreEtiquetaQtdePecas = 0;
    QString PreEtiquetasLeitura;
    QVariant idLoteEntradaGerado; // result: id of the box record written
    QString origemProcessoLinha;  // "T" and "D" select validation branches
    QString operacaoProcessoTela; // "RE" and "RP" skip the main validation
    double sequencialProduto = 0;
    QString codigoProduto;
    QString unidadeMedidaProduto; // "U": counted in units
    QString tipoPrateleira;       // "P" product shelves, "A" loose shelves
    QString portaImpressora;      // printer port or designation
    qint32 qtdPC = 0;             // pieces in the box
    bool validaTara = false;
    Extended tara = 0;          // kg, stored as tara_total
    Extended taraEmbalagem = 0; // kg
    Extended taraCaixa = 0;     // kg
    bool validaPeso = false;
    Extended pesoLiquido = 0; // kg, printed as PESO
    Extended pesoBruto = 0;   // kg
    TDateTime dataProducao = 0;
    TDateTime dataImpressa = 0;
    bool validarDataValidade = false;
    TDateTime dataValidade = 0;
    QVariant dataAbate;
    QVariant dataCongelamento;
    QVariant sexo;
    qint32 producao = 0; // set to 1 by the thread before writing the box
    qint32 reimpressao = 0;
    qint32 reprocessamento = 0; // 1: replaces idLoteAnteriorRep, cancelled with it
    qint32 reclassificacao = 0; // carried, not read
    double tipoMovimento = 0;
    QString especieMovimento;
    QString numeroCaixa; // "ISENTO" (any case) is never replaced
    QString codigoSif;
    double numeroLote = 0;
    double idParametroLote = 0;
    QVariant idLocalProducao;
    QVariant tipoEmbalagem;
    QVariant idOrdemVenda;
    QVariant idTabelaPcp;
    QVariant idItemTabelaPcp;
    QVariant idLoteAnteriorRep;
    QString cracha; // first four characters identify the slaughter record
    QVariant idCarcacaPesagem;
    QVariant idLoteEntrada; // existing box the label is printed for
    qint32 banda = 0;
    Extended idLinhaProducao = 0; // non-zero also yields the company
    QVariant codigoEmpresa;       // used when no line is given
    bool validaIdiomaProduto = false;
    QVariant idIdioma;
    double idLayoutImpressao = 0;
    double idLayoutImpressaoSecundaria = 0; // 0: none
    bool imprimeCodigoFabricaCodBar = false;
    QString codigoFabricaCodBar;
    QString sqlFixaImpressao; // replaces the layout's statement when not blank
    QVariant codigoCliente;
    QVariant codigoProdutoSimilar;
    QVariant sequencialProdutoSimilar;
    QVariant idPallet;
    QVariant idGancheira;
    qint16 atualizaLoteAbate = 0; // 1: record listaLoteAbate for the box
    QString nomeTerminal;
    ListaLoteAbate listaLoteAbate;
    double pesoPadraoReal = 0; // 0 stores Null
    bool utilizaProcessoProducao = false;
    double idProcesso = 0; // 0 stores Null
    QString agruparProcesso;
    std::shared_ptr<PainelConfirmacao> pnlConfirmaPesagem; // shown 800 ms after each finished label
    QPointer<QTimer> TimerConfirmaPesagem;                 // carried, not read
    double qtdeVara = 0;
    double idRecipienteIndustrial = 0; // bound only when not 0
    double taraTotalVara = 0;
    double pesoRecipiente = 0;
    db::Query* Q_EtiquetaInterna = nullptr; // required whenever geraLoteEntrada
    QString rastreabilidade;
    db::Query* Q_ParametrosAdicionais = nullptr; // internal labels only
    bool etiquetaInterna = false;                // set by CriarEtq
    bool atualizarQuantidadeEtiquetasInternasImpressas = false;
    QString dataBaseName; // blank: "data_base"
    bool setaImpressaoClassificacaoFinalRastreabilidade = false;
    QString codigoBarrasEtiquetaInterna;
    QVariant idRecepcaoOrigem; // 0 or Null stores Null
    QVariant idRastreioOrigem; // 0 or Null stores Null; non-null enables the balance check
    bool etiquetaRetornoMateriaPrima = false;
    double pesoRetornoMateriaPrima = 0; // decreased by each label's net weight
    double qtdeEtiquetaRetorno = 0;     // decreased by 1 per label
};

} // namespace korva::labels
