#pragma once
// A console for the reading thread without the window: the rows of one line
// read from the database as the console reads them, device handlers that fill
// its own hand-over fields as the console's do, the real error label, and
// everything the thread shows the operator (monitor lines, status texts,
// warnings, errors) kept in lists for the test to read. It checks the
// interface's thread rules as the console does (debug builds).
#include "reading/console_leitura.h"
#include "reading/regras_thread.h"
#include "reading/troca_dispositivos.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <mutex>

class ConsoleLeituraFalsa : public ConsoleLeitura {
public:
    // Reads the rows of line `idLinha` for station `estacao` from the open
    // database connection.
    ConsoleLeituraFalsa(double idLinha, const QString& estacao);

    Registro linhaSelecionada() const override {
        KORVA_METODO_UI(&m_contexto);
        return m_linha;
    }
    Registro parametros() const override {
        KORVA_METODO_UI(&m_contexto);
        return m_parametros;
    }
    Registro processoAtual() const override {
        KORVA_METODO_UI(&m_contexto);
        return m_processo;
    }
    QList<Registro> todasLinhasAplipack() const override {
        KORVA_METODO_UI(&m_contexto);
        return m_aplipack;
    }
    Registro parametrosProducao() const override {
        KORVA_METODO_UI(&m_contexto);
        return m_parametrosProducao;
    }
    QString estacao() const override {
        KORVA_METODO_UI(&m_contexto);
        return m_estacao;
    }

    QObject* contexto() override {
        KORVA_METODO_UI(&m_contexto);
        return &m_contexto;
    }
    void ligarClienteAutomatizacao(EnlaceAplipack* enlace) override;
    void ligarServidorAutomatizacao(EnlaceTorfresma* enlace) override;
    void ligarLeitorSerial(korva::devices::PacketFramer* framer) override;
    void ligarBalancaSerial(korva::devices::PacketFramer* framer) override;
    void ligarClienteBalanca(QTcpSocket* socket) override;

    void advertencia(const QString& texto) override {
        KORVA_METODO_UI(&m_contexto);
        m_advertencias << texto;
    }
    void advertenciaSemEsperar(const QString& texto) override;
    void erroOperador(const QString& texto) override;
    void mostrarStatus(const QString& texto) override {
        KORVA_METODO_UI(&m_contexto);
        m_status << texto;
    }
    void limparMonitor() override {
        KORVA_METODO_UI(&m_contexto);
        m_monitor.clear();
    }
    void Monitoragem(const QString& mensagem) override {
        KORVA_METODO_UI(&m_contexto);
        m_monitor << mensagem;
    }
    void btnatualizarClick() override {
        KORVA_METODO_UI(&m_contexto);
        ++m_atualizacoes;
    }

    TrocaDispositivos& troca() override {
        KORVA_METODO_QUALQUER_THREAD();
        return m_troca;
    }
    void definirErroThread(bool erro) override {
        KORVA_METODO_QUALQUER_THREAD();
        m_erroThread = erro;
    }
    void definirReiniciaThread(bool reinicia) override {
        KORVA_METODO_QUALQUER_THREAD();
        m_reiniciaThread = reinicia;
    }
    bool reiniciaThreadMarcado() const override {
        KORVA_METODO_QUALQUER_THREAD();
        return false;
    }

    bool ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa, double idLayoutErro,
                       const QString& estacao, const QString& portaImpressora,
                       const std::function<bool()>& parar) override;

    // What the thread showed, in order (user-interface thread only).
    const QStringList& monitor() const { return m_monitor; }
    const QStringList& status() const { return m_status; }
    const QStringList& advertencias() const { return m_advertencias; }
    QStringList advertenciasSemEsperar() const;
    int atualizacoes() const { return m_atualizacoes; }
    // From any thread.
    QStringList errosOperador() const;
    bool erroThread() const { return m_erroThread; }

private:
    QObject m_contexto;
    QString m_estacao;
    Registro m_linha;
    Registro m_parametros;
    Registro m_processo;
    Registro m_parametrosProducao;
    QList<Registro> m_aplipack;
    TrocaDispositivos m_troca;
    QStringList m_monitor;
    QStringList m_status;
    QStringList m_advertencias;
    QStringList m_advertenciasSemEsperar; // guarded by m_lockErros
    int m_atualizacoes = 0;
    mutable std::mutex m_lockErros;
    QStringList m_errosOperador;
    std::atomic<bool> m_erroThread{false};
    std::atomic<bool> m_reiniciaThread{false};
};
