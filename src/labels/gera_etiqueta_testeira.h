#pragma once
// The label generation thread: one run of labels in the background, so that
// weighing never waits for a printer. The caller fills a TEtiqueta and calls
// CriarEtq; the thread copies the record, starts at once, produces
// qtdEtiquetas labels one after the other and frees itself. The caller learns
// of the end through the returned ConclusaoEtiqueta.
//
// Console controls and queries named by the record are touched only inside
// calls run synchronised on the user-interface thread, and operator messages
// are shown there too: a caller waiting for the run must not block that
// thread (ConclusaoEtiqueta::aguardar keeps it going when called on it).
#include "labels/conclusao_etiqueta.h"
#include "labels/etiqueta.h"

#include <QDateTime>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>

namespace korva::db {
class Query;
}

namespace korva::labels {

class TGeraEtiquetaTesteira : public QThread {
    Q_OBJECT
public:
    // Starts a run on a copy of `etq`. `etqInterna`: an internal-label run
    // prints once and hands the count asked for to the layout.
    static std::shared_ptr<ConclusaoEtiqueta> CriarEtq(const TEtiqueta& etq, bool etqInterna);

    // How long the weighing confirmation panel stays up after each finished
    // label: $KORVA_CONFIRMACAO_PESAGEM_MS or 800 until set.
    static int tempoConfirmacaoPesagemMs();
    static void definirTempoConfirmacaoPesagemMs(int milissegundos);

    // The process-wide lock that serialises every run printing straight to a
    // port, for the whole run.
    static std::mutex& secaoCritica();

protected:
    void run() override;

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna);

    void Execute();
    bool executarEtiqueta();
    bool validarEtiqueta();
    void registrarCaixa();
    void imprimirCaixa();
    void confirmarPesagem();
    void IniciarProcesso();
    QString GeraNumeroCaixa();
    void lerCodigoFabrica();
    bool ImprimirEtiqueta(bool secundaria);
    bool ImprimirEtiquetaZplLayout(double idLayout);
    void marcarSegundaVia(int valor);
    void inserirSegundaVia();

    // User-interface steps (run synchronised on the user-interface thread).
    void sincronizar(const std::function<void()>& passo);
    void IniciarStatus();
    void IniciarBarraProgresso();
    void AvancarBarraProgresso();
    void AtualizarStatus();
    void AtualizarRastreabilidade();
    void AtualizarResumo();
    void AtualizarPallet();
    void AtualizarSaldoProducao();
    void MostrarConfirmacaoPesagem();
    void OcultarConfirmacaoPesagem();
    void MostrarMensagem();
    void mensagem(const QString& texto, int tamanhoFonte, bool somErro);

    // Label validation (validacao_etiqueta.cpp).
    void ValidarTesteira();
    // Fails the label and tells the operator why; returns false.
    bool reprovar(const QString& texto, int tamanhoFonte);
    void validarPecasRestantes();
    void validarCodigoFabrica();
    void validarDataProducao(const QDateTime& agora);
    void validarParametroRendimento();
    void validarSaldoRastreio();
    void validarOrdemEProduto();
    // Steps of validarOrdemEProduto: false when the label failed there.
    bool validarOrdemELote();
    bool validarQuantidadesCaixa();
    bool validarSituacaoItem();
    bool validarIdiomaProduto();
    void validarFaixaPeso();
    void fecharItemOrdemGenerica();
    void validarOrdemIniciada();
    void validarSaldoRetorno();
    // Steps of the box record and its side effects (etapas_registro.cpp), and
    // record-kind layouts (etiqueta_registros.cpp).
    void GerarLoteEntrada();
    void inserirLoteEntrada();
    void cancelarCaixaReprocessada();
    void vincularEtiquetasInternas();
    void registrarProducaoAutomatica();
    void AtualizarLoteAbate();
    void AtualizarPrateleira();
    void CancelarLoteEntrada(const QString& motivo);
    void AtualizarRegistroAbate();
    bool ImprimirEtiquetaRegistros(double idLayout);
    // Steps of a record-kind label (etiqueta_registros.cpp).
    struct ImpressaoRegistros;
    void renderizarRegistros(db::Query& layout, double idLayout, ImpressaoRegistros& impressao);
    void layoutSemLinha(db::Query& dados, double idLayout);
    bool imprimirUnicodeRegistros(const QString& unicode);
    void concluirRegistros(double idLayout, ImpressaoRegistros& impressao);

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    bool Impressaodll = false;
    QString mensagemSincronizada;
    qint32 tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    qint32 quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    std::shared_ptr<ConclusaoEtiqueta> m_conclusao;
    int m_impressas = 0;
};

} // namespace korva::labels
