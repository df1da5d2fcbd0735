// Where the box cycle hands over to order resolution and to the box record,
// and where it answers the Torfresma controller.
#include "reading/enlace_controlador.h"
#include "reading/thread_leitura.h"

#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

void TThreadLeitura::BuscaProduto(const QString& codigoProduto) { m_ordem.BuscaProduto(codigoProduto); }

bool TThreadLeitura::CriarRegistroProducao() { return m_registro.CriarRegistroProducao(); }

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
