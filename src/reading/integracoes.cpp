// Where the box cycle hands over to the parts of the module that resolve the
// order, write the box record and print its label, and where it answers the
// Torfresma controller.
#include "reading/enlace_controlador.h"
#include "reading/thread_leitura.h"

#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

// Product, order, process, dates and tare of the box. Order resolution is not
// part of the module yet: nothing is resolved and no error is set, so the
// cycle goes on to the record step, which says what it did not do.
void TThreadLeitura::BuscaProduto(const QString& codigoProduto) {
    Monitoragem(QStringLiteral("BuscaProduto: resolução de produto e ordem ainda não disponível "
                               "nesta versão (produto ") +
                codigoProduto + QStringLiteral(")"));
}

// Validation of pieces and weight, lot separation, the box record, the
// production-log row and the box label. Not part of the module yet: the box
// passed every check of the cycle, nothing is stored for it and vERRO stays
// empty.
void TThreadLeitura::CriarRegistroProducao() {
    Monitoragem(QStringLiteral("Caixa ") + caixa.FNumeroCaixa +
                QStringLiteral(" aceita; registro de produção e etiqueta ainda não disponíveis "
                               "nesta versão: nada foi gravado para ela"));
}

void TThreadLeitura::enviarRespostaTorfresma(const QString& texto) {
    // Single-byte text: the replies' accented letters are all in Latin-1,
    // where they have the same codes as in the controllers' Windows code page.
    const QByteArray dados = texto.toLatin1();
    const QPointer<QTcpServer> servidor = ssServerAutomatizacao;
    QMetaObject::invokeMethod(
        m_contexto,
        [servidor, dados] {
            if (QTcpSocket* conexao = EnlaceControlador::primeiraConexao(servidor.data()))
                conexao->write(dados);
        },
        Qt::QueuedConnection);
    Monitoragem(QStringLiteral("Resposta Torfresma: ") + texto);
}
