/*
 * Reads a print file, finds out what the port names and hands the joined text to the matching
 * output. Three outputs are possible: ImprimirRaw, the current printer as text, or escreverNaPorta
 * for network, path and queue. Whatever goes wrong on the way is told through one lambda that also
 * sets the returned flag, so a message shown and a result of true go together.
 */
#include "labels/enviar_arquivo_porta.h"

#include "labels/arquivo_impressao.h"
#include "labels/designacao_porta.h"
#include "labels/imprimir_raw.h"
#include "labels/relato_impressora.h"
#include "labels/saida_porta.h"
#include "labels/texto_impressora_atual.h"
#include "labels/windows1252.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korva::labels {

namespace {

constexpr int kFonteMensagem = 20;

QString mensagemFalhaSaida(FalhaSaida falha, const QString& porta) {
    switch (falha) {
    case FalhaSaida::Abrir:
        return QCoreApplication::translate("EnviarArquivoPorta",
                                           "Problemas ao abrir a porta %1 da impressora !")
            .arg(porta);
    case FalhaSaida::Escrever:
        return QCoreApplication::translate("EnviarArquivoPorta",
                                           "Problemas ao enviar dados para a impressora !");
    case FalhaSaida::Fechar:
        return QCoreApplication::translate("EnviarArquivoPorta",
                                           "Problemas ao fechar a conexão com a impressora !");
    // Estado and Nenhuma share the general connection text after the switch, which names the port.
    case FalhaSaida::Estado:
    case FalhaSaida::Nenhuma:
        break;
    }
    return QCoreApplication::translate("EnviarArquivoPorta",
                                       "Problemas ao abrir conexão com a porta %1 da impressora !")
        .arg(porta);
}

} // namespace

bool EnviarArquivoPorta(const QString& arquivo, const QString& porta,
                        const MensagemOperador& mensagem) {
    bool falhou = false;
    // Captures by reference, so calling it is what turns the final return value into a failure.
    const auto avisar = [&](const QString& texto) {
        falhou = true;
        mensagem(texto, kFonteMensagem, true);
    };

    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return true;

    // A warning here does not end the run: text that came along with a failure is still sent, and
    // the function then returns true even if the sending goes well.
    const ConteudoArquivo lido = lerArquivoImpressao(arquivo);
    if (lido.falha == FalhaLeitura::Acessar)
        avisar(QCoreApplication::translate("EnviarArquivoPorta",
                                           "Problemas ao acessar o arquivo de impressão \"%1\"!")
                   .arg(arquivo));
    else if (lido.falha == FalhaLeitura::Ler)
        avisar(QCoreApplication::translate("EnviarArquivoPorta",
                                           "Problemas ao ler o arquivo de impressão \"%1\"!")
                   .arg(arquivo));
    // With nothing to send the port is not even interpreted; an empty file that was read without
    // failure therefore returns false, which means success.
    if (lido.linhasUnidas.isEmpty())
        return falhou;

    const DesignacaoPorta destino = interpretarPorta(porta, true);
    if (destino.tipo == TipoPorta::Desconhecida) {
        avisar(mensagemPortaDesconhecida(porta));
        return falhou;
    }
    ResultadoSaida r;
    if (destino.tipo == TipoPorta::Generic) {
        // ImprimirRaw tells only success or failure, so its failure is recorded as one of writing.
        if (!ImprimirRaw(porta, deWindows1252(lido.linhasUnidas), true))
            r.falha = FalhaSaida::Escrever;
    } else if (destino.tipo == TipoPorta::ImpressoraAtualTexto) {
        r = imprimirTextoImpressoraAtual(deWindows1252(lido.linhasUnidas));
    } else {
        // The bytes go out in the file's own encoding, while the two branches above decode them to
        // QString first. CR LF is added only here.
        r = escreverNaPorta(destino, lido.linhasUnidas + "\r\n");
    }
    relatarSaida(porta, r, lido.linhasUnidas.size());
    // A cause worded for the operator takes precedence over the general text for the kind of
    // failure, so one send shows at most one message.
    if (!r.causaOperador.isEmpty())
        avisar(r.causaOperador);
    else if (!r.ok())
        avisar(mensagemFalhaSaida(r.falha, porta));
    return falhou;
}

} // namespace korva::labels
