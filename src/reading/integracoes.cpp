// Where the box cycle hands over to order resolution and to the box record,
// and where it answers the Torfresma controller.
#include "reading/enlace_controlador.h"
#include "reading/log.h"
#include "reading/thread_leitura.h"

#include <QMetaObject>

void TThreadLeitura::BuscaProduto(const QString& codigoProduto) { m_ordem.BuscaProduto(codigoProduto); }

bool TThreadLeitura::CriarRegistroProducao() { return m_registro.CriarRegistroProducao(); }

void TThreadLeitura::enviarRespostaTorfresma(const QString& texto) {
    // Single-byte text: the replies' accented letters are all in Latin-1,
    // where they have the same codes as in the controllers' Windows code page.
    const QByteArray dados = texto.toLatin1();
    // On the connection the box came on, which the link may have closed
    // since (the controller connected again): the reply is then dropped, and
    // the controller's repeat of the text gets it again.
    const QPointer<EnlaceTorfresma> enlace = ssServerAutomatizacao;
    const quint64 conexao = m_conexaoCaixa;
    QMetaObject::invokeMethod(
        m_contexto,
        [enlace, conexao, dados] {
            if (enlace)
                enlace->responder(conexao, dados);
        },
        Qt::QueuedConnection);
    m_respostaCaixa = texto;
    m_respondido += quint64(dados.size());
    qCDebug(logReading, "reply sent: %s", qUtf8Printable(texto));
    Monitoragem(QStringLiteral("Resposta Torfresma: ") + texto);
}
