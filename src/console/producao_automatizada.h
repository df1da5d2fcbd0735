#pragma once
// The production console: the one window of the module. The operator picks a
// line and a date, starts and stops the reading thread, and watches the
// status line, the day's records and the monitor log.
//
// Files by concern: producao_automatizada.cpp (window events, the thread's
// view of the console), janela_layout.cpp (widgets and texts),
// grade_producao.cpp (grid model and colours), inicio_parada.cpp (start,
// stop, restart), dispositivos_console.cpp (device handlers, probe),
// monitor_console.cpp (status line and monitor log), consultas_console.cpp
// (the window's statements), tabela_erros_console.cpp (the error table and
// its preview; the report itself in relatorio_lista_erros.cpp).
#include "console/relatorio_lista_erros.h"
#include "db/query.h"
#include "reading/console_leitura.h"
#include "reading/registro.h"
#include "reading/troca_dispositivos.h"

#include <QDialog>
#include <atomic>
#include <vector>

class EditorData;
class ModeloGradeProducao;
class PainelFiguras;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TThreadLeitura;
class VisaoGradeProducao;

class TF_ProducaoAutomatizada : public QDialog, public ConsoleLeitura {
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget* parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    // Start and stop of the automation (true = start). Stopping acts on
    // `alvo`, the thread being stopped (the current one when null).
    void IniciarPararProcesso(bool iniciar, TThreadLeitura* alvo = nullptr);
    void AtualizarBotaoInicio();
    // On-terminate handler of every reading thread.
    void ExecutarDepoisThread(TThreadLeitura* Sender);
    // TCP reachability probe, 200 ms timeout; never raises.
    static bool PortIsOpen(int APort, const QString& AAddress);

    // Device handlers: each stores the last text received in its hand-over field.
    void DataPacketLeitorPacket(const QString& Str);
    void DataPacketBalancaPacket(const QString& Str);
    void ssClientBalancaRead(QTcpSocket* socket);
    // The controllers' links hand over one framed message at a time, with
    // the connection it came on: each goes into the reading thread's queue.
    void ssClientAutomatizacaoRead(const QString& mensagem, quint64 conexao);
    void ssServerAutomatizacaoClientRead(const QString& mensagem, quint64 conexao);

    // ConsoleLeitura
    Registro linhaSelecionada() const override;
    Registro parametros() const override;
    Registro processoAtual() const override;
    QList<Registro> todasLinhasAplipack() const override;
    Registro parametrosProducao() const override;
    QString estacao() const override;
    QObject* contexto() override;
    void ligarClienteAutomatizacao(EnlaceAplipack* enlace) override;
    void ligarServidorAutomatizacao(EnlaceTorfresma* enlace) override;
    void ligarLeitorSerial(korva::devices::PacketFramer* framer) override;
    void ligarBalancaSerial(korva::devices::PacketFramer* framer) override;
    void ligarClienteBalanca(QTcpSocket* socket) override;
    void advertencia(const QString& texto) override;
    void advertenciaSemEsperar(const QString& texto) override;
    void erroOperador(const QString& texto) override;
    void mostrarStatus(const QString& texto) override;
    void limparMonitor() override;
    void Monitoragem(const QString& FMsg) override;
    // The grid and the line's figures of the selected line and date.
    void btnatualizarClick() override;
    // The monitor log says what changed; the window keeps the last change
    // in its property "estadoBanco" (one line with its time), which a
    // headless host prints.
    void estadoBanco(const EventoBanco& evento) override;
    // The line's figures alone (line or date changed, once a minute, and on
    // request of a headless host).
    Q_INVOKABLE void atualizarFiguras();
    TrocaDispositivos& troca() override;
    void definirErroThread(bool erro) override;
    void definirReiniciaThread(bool reinicia) override;
    bool reiniciaThreadMarcado() const override;
    bool ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa, double idLayoutErro,
                       const QString& estacao, const QString& portaImpressora,
                       const std::function<bool()>& parar) override;

    // Widgets, by the names the module knows them by (tests drive them).
    QFrame* Panel1 = nullptr;
    QComboBox* DBLookupComboBox1 = nullptr;
    EditorData* cxDateEdit1 = nullptr;
    QLineEdit* edtestacao = nullptr;
    QFrame* pnInicio = nullptr;
    QPushButton* btnInicio = nullptr;
    QLineEdit* edtprogresso = nullptr;
    QPushButton* Button1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* btnatualizar = nullptr;
    QPushButton* btnTabelaErros = nullptr;
    QFrame* Panel3 = nullptr;
    PainelFiguras* pnFiguras = nullptr;
    VisaoGradeProducao* cxGrid1 = nullptr;
    ModeloGradeProducao* MainTable = nullptr;
    QFrame* pnLegenda = nullptr;
    QFrame* pnERROR_9999 = nullptr;
    QFrame* pnERROR_0005 = nullptr;
    QCheckBox* cbMonitorar = nullptr;
    QCheckBox* cbReiniciaThread = nullptr;
    QFrame* pnlLog = nullptr;
    QPlainTextEdit* mmMonitorar = nullptr;
    QTimer* TimerThread = nullptr;
    // Refreshes the figures once a minute: the rate falls when the line stops.
    QTimer* TimerFiguras = nullptr;
    // An automatic start that met the database away tries again (single shot).
    QTimer* TimerReinicioBanco = nullptr;

    // The error table (tabela_erros_console.cpp): the button reopens
    // Q_ListError and previews ppRListError, whose logo is loaded once per
    // window before its first printing.
    void btnTabelaErrosClick();
    void ppRListErrorBeforePrint();
    korva::db::Query Q_ListError;
    TRelatorioListaErros ppRListError;

    // True between start and stop (the start button's caption is "Parar").
    bool processoAtivo() const { return m_processoAtivo; }
    // Window close allowed from the title bar (false while running).
    bool fechamentoPermitido() const;
    static QColor corPainelParado();
    static QColor corPainelExecutando();
    static QColor corPainelDesabilitado();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // janela_layout.cpp
    void montarJanela();
    void retranslate();
    void pintarPainelInicio(const QColor& cor);

    // producao_automatizada.cpp
    void FormShow();
    void FormClose();
    void Q_EmpresaAfterScroll();
    void abrirLinhas();
    void reabrirParametros();
    void reabrirProcesso();
    void definirBotoesTitulo(bool fechar);

    // inicio_parada.cpp
    void btnInicioClick();
    void criarThreadEIniciar();
    // A start nobody asked for (after a failure with "Reiniciar Processo
    // Automaticamente", the Asuan line's scheduled restart): when it meets
    // the database away it is tried again, with a growing pause, until the
    // server answers or the operator starts or stops the line.
    void reiniciarAutomaticamente();
    void TimerThreadTimer();
    // A reading thread of this window that was asked to end is still running:
    // no new one starts beside it.
    bool threadEncerrando() const;

    // monitor_console.cpp
    void edtprogressoChange();
    void cbMonitorarClick();

    // dispositivos_console.cpp
    void Button1Click();

    std::vector<Registro> m_linhas; // Q_Empresa
    QList<Registro> m_todasAplipack; // Q_ValidaTodasLinhasAplipack
    Registro m_parametros;           // Q_Parametros
    Registro m_parametrosProducao;   // Q_ParametrosProducao
    Registro m_processo;             // Q_Processo (current row)

    TrocaDispositivos m_troca;
    std::atomic<bool> vErroThread{false};
    std::atomic<bool> vReiniciaThread{false};
    std::atomic<bool> m_reiniciaMarcado{false};
    int codControleConexao = 0;
    bool m_processoAtivo = false;
    // The Asuan timer's restart waits for the old thread to end.
    bool m_reiniciarAoTerminar = false;
    // The pause before the next automatic start (0: none pending).
    int m_pausaReinicioMs = 0;
    bool m_mostrada = false;
    // The running line waits for the database: the window reads nothing.
    bool m_bancoFora = false;

    QLabel* lbLinha = nullptr;
    QLabel* lbData = nullptr;
    QLabel* lbEstacao = nullptr;
    QLabel* lbLegendas = nullptr;
    QLabel* lbErrosGerais = nullptr;
    QLabel* lbCaixaUtilizada = nullptr;
    QLabel* lbF10 = nullptr;
    QLabel* lbPararAsuan = nullptr;
};

extern TF_ProducaoAutomatizada* F_ProducaoAutomatizada;
