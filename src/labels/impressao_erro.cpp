// The error label of a failed box.
#include "labels/impressao_erro.h"

#include "labels/gera_etiqueta_testeira.h"
#include "labels/log.h"
#include "module/utilitarios.h"

namespace ImpressaoErroEtiqueta {

korva::labels::TEtiqueta montarEtiquetaErro(int qtd, double idioma, const QString& numeroCaixa,
                                            double idLayoutErro, const QString& portaImpressora,
                                            const QString& estacao, int codigoEmpresa) {
    korva::labels::TEtiqueta e;
    e.imprimeTesteira = true;
    e.geraLoteEntrada = false;
    e.validaTesteira = false;
    e.atualizaPrateleira = false;
    e.validaPeso = false;
    e.validaPcPrdRastreabilidade = false;
    e.atualizaLoteAbate = 0;
    e.sqlFixaImpressao.clear();
    e.portaImpressora = portaImpressora.trimmed();
    e.idLayoutImpressao = idLayoutErro;
    e.idLayoutImpressaoSecundaria = 0;
    e.codigoEmpresa = codigoEmpresa;
    e.idIdioma = idioma != 0 ? idioma : kIdiomaPadrao;
    e.qtdEtiquetas = qtd;
    // Error labels go through the spooler: they never wait behind the
    // direct-port runs of the box labels.
    e.usaSpoolImpressora = true;
    e.numeroCaixa = numeroCaixa;
    e.dataBaseName = QStringLiteral("data_base");
    e.nomeTerminal = estacao;
    return e;
}

bool imprimirEtiquetaErro(int qtd, double idioma, const QString& numeroCaixa, double idLayoutErro,
                          const QString& estacao, const QString& portaImpressora,
                          const std::function<bool()>& parar) {
    // Reads nothing of a window, only what the caller passes.
    if (parar && parar())
        return false;
    try {
        const korva::labels::TEtiqueta etq = montarEtiquetaErro(
            qtd, idioma, numeroCaixa, idLayoutErro, portaImpressora, estacao, EmpresaAtual());
        const auto fim = korva::labels::TGeraEtiquetaTesteira::CriarEtq(etq, false);
        if (!fim)
            return false;
        // Only a printed label is reported as printed.
        return korva::labels::aguardarEtiquetasImpressas(*fim, qtd, parar);
    } catch (const std::exception& e) {
        qCWarning(logLabels, "error label for %s not printed: %s", qUtf8Printable(numeroCaixa), e.what());
        return false;
    } catch (...) {
        qCWarning(logLabels, "error label for %s not printed", qUtf8Printable(numeroCaixa));
        return false;
    }
}

} // namespace ImpressaoErroEtiqueta
