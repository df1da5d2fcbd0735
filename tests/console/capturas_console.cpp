// Screenshots of the console (stopped, running, with coloured rows), of the
// error table in the report preview and of the standard message window, for
// looking at the windows; not a test (the README's pictures come from the
// real host, scripts/screenshots). Usage: console_capturas <folder>, under a
// display (Xvfb) with the private PostgreSQL's KORVA_TEST_PG set. Every wait
// has a limit: a step that does not happen ends the tool with its reason.
#include "console/grade_producao.h"
#include "console/producao_automatizada.h"
#include "db/db.h"
#include "labels/mensagem_sincronizada.h"
#include "dialogs/preview.h"
#include "module/exception_router.h"
#include "module/module_settings.h"
#include "reading/thread_leitura.h"
#include "support/ambiente_linha.h"
#include "simulador_impressora.h"
#include "ui/mensagem_padrao.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

void esperar(int ms) {
    QDeadlineTimer fim(ms);
    while (!fim.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Runs the event loop until `condicao` holds; a step that never comes ends
// the tool (the reading thread is asked to stop first).
void aguardarOuSair(const std::function<bool()>& condicao, const char* passo, int ms = 60000) {
    if (korva::test::aguardarComEventos(condicao, ms))
        return;
    std::fprintf(stderr, "console_capturas: %s did not happen within %d s\n", passo, ms / 1000);
    std::_Exit(1);
}

void salvar(QWidget* w, const QString& arquivo) {
    esperar(300);
    if (!w->grab().save(arquivo))
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(pasta);

    korva::test::TestDatabase db("korva_demo_tpl");
    korva::db::connection(QString::fromLatin1(korva::db::kDataBase))
        .open(QString::fromStdString(db.connInfo()));
    QTemporaryDir tmp;
    const QString ini = tmp.filePath(QStringLiteral("korva.ini"));
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly))
        f.write("[automacao]\nendereco_escuta=127.0.0.1\n");
    f.close();
    qputenv("KORVA_SETTINGS", ini.toLocal8Bit());
    korva::ModuleSettings::instance().reload();
    korva::setExceptionHandler(
        [](QObject*, const std::exception& e) { std::fprintf(stderr, "%s\n", e.what()); });

    const quint16 porta = korva::test::portaLivre();
    db.exec("update korva_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
            " where id_linha_producao = 3");
    // The demo station (ClientName) prints to a printer of the tool's own, so
    // the run does not depend on what answers on the demo's port 9100.
    qputenv("ClientName", "ESTACAO01");
    korva::test::SimuladorImpressora impressora;
    db.exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
            impressora.endereco().toStdString() + "' where upper(estacao) = 'ESTACAO01'");
    const long long dia = std::stoll(db.scalar("select current_date - date '2020-01-01'"));
    const char* mensagens[] = {
        "Gerado Lote Entrada",
        "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)",
        "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática",
        "Gerado Lote Entrada",
        "ERROR_0002: Não leitura de peso na balança",
        "ERROR_0018: Coleta de amostra não realizada!",
        "Gerado Lote Entrada",
    };
    int n = 1;
    for (const char* m : mensagens) {
        const long long pre = dia * 1000000 + 3 * 10000 + n++;
        db.exec(
            "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
            "id_pre_etiqueta, mensagem_erro, string_plc) values "
            "(nextval('korva_pcp.sq_producao_automatica'), 3, " +
            std::to_string(pre) + ", '" + m + "', '')");
    }

    auto* console = new TF_ProducaoAutomatizada();
    console->resize(1366, 768);
    console->show();
    esperar(500);
    salvar(console, pasta + QStringLiteral("/console_parado.png"));

    // The standard message window as the console shows it: asked for on the
    // user-interface thread, and synchronised from a label thread (the tool's
    // operator reads it and presses Ok).
    QString capturaMensagem;
    QTimer operador;
    operador.setInterval(50);
    QObject::connect(&operador, &QTimer::timeout, [&] {
        // Only the standard message window: the preview has a watcher of its own.
        auto* janela = qobject_cast<korva::ui::TF_MensagemPadrao*>(QApplication::activeModalWidget());
        if (!janela)
            return;
        operador.stop();
        salvar(janela, capturaMensagem);
        janela->accept();
        operador.start();
    });
    operador.start();
    capturaMensagem = pasta + QStringLiteral("/mensagem_padrao.png");
    korva::labels::mostrarMensagemSincronizada(QStringLiteral("Etiqueta não impressa!"), 20, false);
    capturaMensagem = pasta + QStringLiteral("/mensagem_sincronizada.png");
    QFile::remove(capturaMensagem);
    std::atomic<bool> fechada{false};
    std::thread etiqueta([&fechada] {
        korva::labels::mostrarMensagemSincronizada(
            QStringLiteral("Problemas ao enviar dados para a impressora !"), 20, true);
        fechada = true;
    });
    const QDeadlineTimer prazo(30000);
    while (!fechada && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    etiqueta.join();
    // From here on a window of the running line (a station without a label
    // printer) is captured and closed the same way.
    capturaMensagem = pasta + QStringLiteral("/mensagem_linha.png");

    console->DBLookupComboBox1->setCurrentIndex(console->DBLookupComboBox1->findData(3.0));
    console->btnatualizar->click();
    salvar(console, pasta + QStringLiteral("/console_linhas_coloridas.png"));

    // "Tabela de Erros PLC/ERP": the report in the preview window.
    QTimer vigia;
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        TF_Preview* p = console->findChild<TF_Preview*>();
        if (!p || !p->isVisible() || !p->Executed)
            return;
        vigia.stop();
        p->resize(1000, 760);
        salvar(p, pasta + QStringLiteral("/tabela_erros.png"));
        p->close();
    });
    vigia.start();
    console->btnTabelaErros->click();

    console->cbMonitorar->setChecked(true);
    console->btnInicio->click();
    aguardarOuSair([&] { return console->processoAtivo(); }, "the start of line 3");
    QTcpSocket controlador;
    QByteArray resposta;
    QObject::connect(&controlador, &QTcpSocket::readyRead, [&] { resposta += controlador.readAll(); });
    controlador.connectToHost(QHostAddress::LocalHost, porta);
    aguardarOuSair([&] { return controlador.state() == QAbstractSocket::ConnectedState; },
                   "the controller's connection");
    aguardarOuSair([&] { return console->edtprogresso->text().startsWith(QLatin1String("ERP")); },
                   "the thread waiting for a box");
    controlador.write(QByteArray("000001003") + QByteArray::number(dia * 1000000 + 3 * 10000 + 50) +
                      QByteArray("R1X05%12345g"));
    aguardarOuSair([&] { return !resposta.isEmpty(); }, "the reply to the box");
    aguardarOuSair([&] { return console->MainTable->rowCount() > int(std::size(mensagens)); },
                   "the grid with the box");
    salvar(console, pasta + QStringLiteral("/console_executando.png"));

    console->btnInicio->click();
    // The window goes once its thread has ended; meanwhile its messages are
    // still read and closed.
    aguardarOuSair([&] { return console->findChildren<TThreadLeitura*>().isEmpty(); },
                   "the end of the reading thread");
    salvar(console, pasta + QStringLiteral("/console_parado_depois.png"));

    delete console;
    return 0;
}
