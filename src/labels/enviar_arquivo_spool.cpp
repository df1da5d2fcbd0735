/*
 * Sends a file to a spooler queue as one raw job, in a fixed order: check the queue, create the
 * job, start its document, write the blocks, conclude. Each step runs only if the one before it
 * succeeded, and the first failure is shown to the operator and returned as its code. A failure
 * during the transfer also cancels the job, since it already exists in the queue by then.
 */
#include "labels/enviar_arquivo_spool.h"

#include "labels/impressora_atual.h"
#include "labels/spooler_cups.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cups/ipp.h>

namespace korva::labels {

namespace {

constexpr int kFonteMensagem = 9;

// Code 2 gives the text, two carriage returns and "Código Técnico do Erro => 2".
QString comCodigo(const QString& texto, int codigo) {
    return texto + QStringLiteral("\r\r") +
           QCoreApplication::translate("EnviarArquivoSpool", "Código Técnico do Erro => ") +
           QString::number(codigo);
}

// The file's bytes as the job's document; 0 or the failure's code. The file
// is opened first, so a missing file never leaves an empty document behind.
int transferir(const QString& arquivo, const QString& titulo, TrabalhoRaw& trabalho) {
    QFile entrada(arquivo);
    // isFile also turns away a directory. Whatever keeps the file from opening is returned as
    // ENOENT.
    if (!QFileInfo(arquivo).isFile() || !entrada.open(QIODevice::ReadOnly))
        return ENOENT;
    if (!trabalho.iniciarDocumento(titulo))
        return trabalho.codigoErro();
    char bloco[16384];
    for (;;) {
        // A 40000-byte file goes out as blocks of 16384, 16384 and 7232 bytes, then a read of 0
        // ends the loop. An empty file ends it at once, with the document started and no block
        // written.
        const qint64 n = entrada.read(bloco, sizeof bloco);
        if (n < 0)
            return EIO;
        if (n == 0)
            return 0;
        // fromRawData wraps bloco without copying it, so escrever must be done with the bytes
        // before the next read overwrites them.
        if (!trabalho.escrever(QByteArray::fromRawData(bloco, n)))
            return trabalho.codigoErro();
    }
}

} // namespace

int EnviarArquivoSpool(const QString& arquivo, const QString& impressora,
                       const MensagemOperador& mensagem) {
    // The queue check below covers both cases, a printer given by the caller and the current one.
    const QString nome = impressora.isEmpty() ? impressoraAtual() : impressora;
    if (!filaExiste(nome)) {
        mensagem(QCoreApplication::translate(
                     "EnviarArquivoSpool",
                     "Impressora Padrão não localizada !\rCaso não exista impressora Padrão "
                     "Instale uma ou use impressão diretamente para porta da Impressora "
                     "selecionando por exemplo a porta \"LPT1\"!"),
                 kFonteMensagem, true);
        return IPP_STATUS_ERROR_NOT_FOUND;
    }

    TrabalhoRaw trabalho(nome);
    const QString titulo = QFileInfo(arquivo).fileName();
    if (!trabalho.criar(titulo)) {
        mensagem(comCodigo(QCoreApplication::translate(
                               "EnviarArquivoSpool",
                               "Problemas ao adicionar a impressão na fila de Impressão!"),
                           trabalho.codigoErro()),
                 kFonteMensagem, true);
        return trabalho.codigoErro();
    }
    int codigo = transferir(arquivo, titulo, trabalho);
    if (codigo != 0) {
        // The code was stored before this call, so the message and the return value keep the cause
        // of the transfer failure whatever cancelling does.
        trabalho.cancelar();
        mensagem(
            comCodigo(QCoreApplication::translate(
                          "EnviarArquivoSpool",
                          "Problemas ao transferir dados da impressão para fila de Impressão!"),
                      codigo),
            kFonteMensagem, true);
        return codigo;
    }
    if (!trabalho.concluir()) {
        // codigo is still 0 from the successful transfer, so it must be taken again from the job.
        codigo = trabalho.codigoErro();
        mensagem(comCodigo(QCoreApplication::translate(
                               "EnviarArquivoSpool",
                               "Problemas ao escalonar impressão na fila de Impressão!"),
                           codigo),
                 kFonteMensagem, true);
        return codigo;
    }
    return 0;
}

} // namespace korva::labels
