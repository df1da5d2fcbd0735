// The console window's own events and what the reading thread reads from it.
#include "console/producao_automatizada.h"

#include "console/avisos_operador.h"
#include "console/consultas_console.h"
#include "console/editor_data.h"
#include "console/figuras_linha.h"
#include "console/grade_producao.h"
#include "console/log.h"
#include "console/painel_figuras.h"
#include "db/query.h"
#include "labels/impressao_erro.h"
#include "module/data_module.h"
#include "module/exception_router.h"
#include "module/utilitarios.h"
#include "reading/consultas_leitura.h"
#include "reading/regras_thread.h"
#include "reading/thread_leitura.h"
#include "ui/apresentacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

TF_ProducaoAutomatizada* F_ProducaoAutomatizada = nullptr;

namespace {

Qt::WindowFlags bordasJanela(bool fechar) {
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;
    if (fechar)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return f;
}

void abrirConsulta(korva::db::Query& q, const QStringList& linhas) {
    q.close();
    q.sql().clear();
    for (const QString& l : linhas)
        q.sql().add(l);
}

} // namespace

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    setWindowFlags(bordasJanela(true));
    // Device warnings reach the operator as message boxes; the label thread's
    // messages in the standard message window.
    korva::devices::definirApresentacaoAvisos(korva::console::mostrarAvisoEmCaixa);
    korva::ui::instalarApresentacao();
    montarJanela();
    retranslate();
    pintarPainelInicio(corPainelDesabilitado());

    connect(btnInicio, &QPushButton::clicked, this, [this] { korva::guarded(this, [this] { btnInicioClick(); }); });
    // The operator's refresh reads the day's first page again from the start.
    connect(btnatualizar, &QPushButton::clicked, this, [this] {
        MainTable->fechar();
        btnatualizarClick();
    });
    connect(btnTabelaErros, &QPushButton::clicked, this,
            [this] { korva::guarded(this, [this] { btnTabelaErrosClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { korva::guarded(this, [this] { Button1Click(); }); });
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { korva::guarded(this, [this] { Q_EmpresaAfterScroll(); }); });
    // Closing the list or leaving the selector (DBLookupComboBox1CloseUp / Exit).
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this] { korva::guarded(this, [this] { AtualizarBotaoInicio(); }); });
    // A date chosen lists its rows, as the refresh button does.
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, [this] {
        korva::guarded(this, [this] { AtualizarBotaoInicio(); });
        btnatualizarClick();
    });
    connect(edtprogresso, &QLineEdit::textChanged, this,
            [this] { korva::guarded(this, [this] { edtprogressoChange(); }); });
    connect(cbMonitorar, &QCheckBox::toggled, this,
            [this] { korva::guarded(this, [this] { cbMonitorarClick(); }); });
    connect(cbReiniciaThread, &QCheckBox::toggled, this, [this](bool marcado) { m_reiniciaMarcado = marcado; });
    connect(TimerThread, &QTimer::timeout, this, [this] { korva::guarded(this, [this] { TimerThreadTimer(); }); });
    connect(TimerFiguras, &QTimer::timeout, this, [this] { atualizarFiguras(); });
    connect(TimerReinicioBanco, &QTimer::timeout, this,
            [this] { korva::guarded(this, [this] { reiniciarAutomaticamente(); }); });

    // The window sees its keys before its controls do (F10).
    qApp->installEventFilter(this);
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada() {
    qApp->removeEventFilter(this);
    // A reading thread uses this window until it ends: let every one of them
    // finish before the window goes (their waits all end on a stop request).
    const auto threads = findChildren<TThreadLeitura*>();
    for (TThreadLeitura* t : threads)
        t->pedirTermino();
    for (TThreadLeitura* t : threads) {
        t->esperarTermino();
        if (vThreadLeitura == t)
            vThreadLeitura = nullptr;
    }
    if (F_ProducaoAutomatizada == this)
        F_ProducaoAutomatizada = nullptr;
}

void TF_ProducaoAutomatizada::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_mostrada)
        return;
    m_mostrada = true;
    korva::guarded(this, [this] { FormShow(); });
}

void TF_ProducaoAutomatizada::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    definirBotoesTitulo(true);

    abrirLinhas();
    if (!m_linhas.empty() &&
        m_linhas.front().texto(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")) == QLatin1String("Asuan"))
        setWindowTitle(tr("Produção Automática - Asuan"));
    else
        setWindowTitle(tr("Produção Automática - Conexão Balança/Leitor Serial"));

    AtualizarBotaoInicio();
    cxDateEdit1->setDate(DataServidor().date());
    edtestacao->setText(NomeEstacao());
    reabrirParametros();
    edtprogresso->setText(tr("Aguardando iniciar o processo..."));
    TimerThread->stop();
    TimerThread->setInterval(1500000);
    codControleConexao = 10;
    AtualizarBotaoInicio();
    btnatualizarClick();
    TimerFiguras->start();
}

void TF_ProducaoAutomatizada::abrirLinhas() {
    korva::db::Query q;
    abrirConsulta(q, ConsultasConsole::Q_Empresa());
    q.open();
    m_linhas.clear();
    for (; !q.eof(); q.next())
        m_linhas.push_back(Registro::daLinhaAtual(q));

    korva::db::Query aplipack;
    abrirConsulta(aplipack, ConsultasConsole::Q_ValidaTodasLinhasAplipack());
    aplipack.open();
    m_todasAplipack.clear();
    for (; !aplipack.eof(); aplipack.next())
        m_todasAplipack.append(Registro::daLinhaAtual(aplipack));

    {
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        DBLookupComboBox1->clear();
        for (const Registro& r : m_linhas)
            DBLookupComboBox1->addItem(r.texto(QStringLiteral("descricao")),
                                       r.real(QStringLiteral("id_linha_producao")));
        DBLookupComboBox1->setCurrentIndex(m_linhas.empty() ? -1 : 0);
    }
    Q_EmpresaAfterScroll();
}

void TF_ProducaoAutomatizada::reabrirParametros() {
    const double empresa = linhaSelecionada().real(QStringLiteral("codigo_empresa"));
    korva::db::Query q;
    abrirConsulta(q, ConsultasLeitura::Q_Parametros());
    q.setFloat(QStringLiteral("codigo_empresa"), empresa);
    q.open();
    m_parametros = Registro::daLinhaAtual(q);

    korva::db::Query p;
    abrirConsulta(p, ConsultasConsole::Q_ParametrosProducao());
    p.setFloat(QStringLiteral("CODIGO_EMPRESA"), empresa);
    p.setText(QStringLiteral("NOME_ESTACAO"), NomeEstacao());
    p.open();
    m_parametrosProducao = Registro::daLinhaAtual(p);
}

void TF_ProducaoAutomatizada::reabrirProcesso() {
    korva::db::Query q;
    abrirConsulta(q, ConsultasConsole::Q_Processo());
    q.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), linhaSelecionada().real(QStringLiteral("id_linha_producao")));
    q.open();
    m_processo = Registro::daLinhaAtual(q);
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll() {
    AtualizarBotaoInicio();
    reabrirProcesso();
    // The grid lists the line chosen, in step with its figures above it.
    btnatualizarClick();
}

Registro TF_ProducaoAutomatizada::linhaSelecionada() const {
    KORVA_METODO_UI(this);
    const int i = DBLookupComboBox1->currentIndex();
    if (i < 0 || i >= int(m_linhas.size()))
        return Registro();
    return m_linhas[std::size_t(i)];
}

QString TF_ProducaoAutomatizada::estacao() const {
    KORVA_METODO_UI(this);
    return edtestacao->text();
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* event) {
    korva::guarded(this, [this] { FormClose(); });
    QDialog::closeEvent(event);
}

void TF_ProducaoAutomatizada::FormClose() {
    if (vThreadLeitura && vThreadLeitura->parent() == this && !vThreadLeitura->isInterruptionRequested())
        vThreadLeitura->pedirTermino();
    vThreadLeitura = nullptr;
}

void TF_ProducaoAutomatizada::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_ProducaoAutomatizada::keyPressEvent(QKeyEvent* event) {
    // Escape does not dismiss the console as it would a dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_ProducaoAutomatizada::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        auto* alvo = qobject_cast<QWidget*>(watched);
        if (alvo && (alvo == this || isAncestorOf(alvo))) {
            korva::guarded(this, [this] {
                if (pnInicio->isEnabled())
                    btnInicioClick();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_ProducaoAutomatizada::definirBotoesTitulo(bool fechar) {
    const Qt::WindowFlags f = bordasJanela(fechar);
    // Told to the window system directly: setWindowFlags() would hide the
    // window (and end a modal run of it).
    overrideWindowFlags(f);
    if (QWindow* janela = windowHandle())
        janela->setFlags(f);
}

bool TF_ProducaoAutomatizada::fechamentoPermitido() const {
    return windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

void TF_ProducaoAutomatizada::advertencia(const QString& texto) {
    KORVA_METODO_UI(this);
    QMessageBox::warning(this, QStringLiteral(".:: Advertência ::."), texto);
}

void TF_ProducaoAutomatizada::advertenciaSemEsperar(const QString& texto) {
    KORVA_METODO_QUALQUER_THREAD();
    korva::console::mostrarSemEsperar(this, QMessageBox::Warning, QStringLiteral(".:: Advertência ::."),
                                      texto);
}

void TF_ProducaoAutomatizada::erroOperador(const QString& texto) {
    KORVA_METODO_QUALQUER_THREAD();
    korva::console::mostrarSemEsperar(this, QMessageBox::Critical, QString(), texto);
}

bool TF_ProducaoAutomatizada::ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa,
                                            double idLayoutErro, const QString& estacao,
                                            const QString& portaImpressora,
                                            const std::function<bool()>& parar) {
    // Runs on the reading thread: it reads no control of the window.
    KORVA_METODO_QUALQUER_THREAD();
    return ImpressaoErroEtiqueta::imprimirEtiquetaErro(qtd, idioma, NumeroCaixa, idLayoutErro,
                                                       estacao, portaImpressora, parar);
}

void TF_ProducaoAutomatizada::mostrarStatus(const QString& texto) {
    KORVA_METODO_UI(this);
    edtprogresso->setText(texto);
}

void TF_ProducaoAutomatizada::btnatualizarClick() {
    KORVA_METODO_UI(this);
    // The window reads on a session of its own; while the line waits for the
    // database there is nothing to read (it catches up when the server is
    // back).
    if (!m_bancoFora) {
        korva::guarded(this, [this] {
            // Before the window is shown there is no date yet; without a date
            // or a line there is nothing to list.
            const QDate dia = cxDateEdit1->dataSelecionada();
            if (!m_mostrada || !dia.isValid() || DBLookupComboBox1->currentIndex() < 0) {
                MainTable->fechar();
                return;
            }
            const double linha = linhaSelecionada().real(QStringLiteral("id_linha_producao"));
            // The rows already listed stay: only what changed since is read.
            if (MainTable->mostra(dia, linha))
                MainTable->atualizar();
            else {
                MainTable->fechar();
                MainTable->abrir(dia, linha);
            }
        });
    }
    atualizarFiguras();
}

void TF_ProducaoAutomatizada::atualizarFiguras() {
    // Before the window is shown there is no date yet.
    const QDate dia = cxDateEdit1->dataSelecionada();
    if (!m_mostrada || !dia.isValid() || DBLookupComboBox1->currentIndex() < 0) {
        pnFiguras->indisponivel(QString());
        return;
    }
    if (m_bancoFora) {
        // The line's own text for the wait.
        pnFiguras->indisponivel(QCoreApplication::translate("TThreadLeitura", "Aguardando o banco de dados..."));
        return;
    }
    // The figures only inform: a failure to read them (the grid's refresh
    // reports the database's problems to the operator) leaves dashes.
    try {
        pnFiguras->mostrar(FigurasLinha::ler(dia, linhaSelecionada().real(QStringLiteral("id_linha_producao")),
                                             std::nullopt, korva::conexaoJanela()));
    } catch (const std::exception& e) {
        qCWarning(logConsole, "line figures not read: %s", e.what());
        pnFiguras->indisponivel(QString::fromUtf8(e.what()));
        Monitoragem(QStringLiteral("Figuras da linha não lidas: ") + QString::fromUtf8(e.what()));
    }
}
