#pragma once
// The station's metrics over HTTP for a Prometheus server: GET /metrics
// answers MetricasEstacao's text. Off unless an address is set:
// "metricas/endereco" of the settings file, or KORVA_METRICAS in the
// environment (a station with two lines gives each its own, e.g. in
// /etc/korva/linha-N.conf). "127.0.0.1:9464", "[::1]:9464", or ":9464" for
// every address of the station. It runs on a thread of its own, so a busy
// line or window never holds a scrape back.
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace korva {

class ServidorMetricas {
public:
    ServidorMetricas() = default;
    ~ServidorMetricas();
    ServidorMetricas(const ServidorMetricas&) = delete;
    ServidorMetricas& operator=(const ServidorMetricas&) = delete;

    // Listens on `endereco`; false (and `erro` says why) when it cannot.
    bool iniciar(const QString& endereco, QString* erro);
    void parar();
    bool ativo() const { return m_escuta >= 0; }
    // The port listened on (the one given, or the system's when it was 0).
    quint16 porta() const { return m_porta; }

private:
    void executar();
    void atender(int conexao);

    int m_escuta = -1;
    int m_despertar[2] = {-1, -1};
    quint16 m_porta = 0;
    std::thread m_thread;
};

// The process's endpoint, as the settings (or the environment) ask for it;
// a failure to listen is logged and leaves it off.
void iniciarMetricasDaEstacao();
void pararMetricasDaEstacao();

} // namespace korva
