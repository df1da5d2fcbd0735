#pragma once
// The station's figures for its metrics endpoint (Prometheus text), counted
// since the process started: boxes by outcome, their cycle times, the state
// of the line, its controller link, its printer and the database, and the
// rows the station's journal keeps while the database is away. Every layer
// reports into the one process-wide instance, from any thread.
#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QString>

#include <array>
#include <mutex>
#include <optional>

namespace korva {

class MetricasEstacao {
public:
    static MetricasEstacao& instancia();

    enum class Desfecho {
        Aceita,      // recorded and labelled
        SemEtiqueta, // recorded, its label failed (refused to the equipment)
        Recusada,    // refused with its error code, nothing recorded
        Reetiquetada, // recorded without its label before, labelled when it came back
    };

    // The line's reading thread started (or ended).
    void linhaIniciada(qint64 idLinha, const QString& fornecedor, const QString& estacao);
    void linhaParada();
    // One answered box; `codigoErro` ("ERROR_0004") for the refused ones.
    void caixa(Desfecho desfecho, const QString& codigoErro, double cicloSegundos);
    // The line's conveyor controller link (TCP or OPC).
    void enlaceControlador(bool conectado);
    // The station's label printer took a label (true) or failed.
    void impressora(bool imprime);
    // The database answers the line (or not), and the rows the journal holds.
    void banco(bool disponivel);
    void linhasNoDiario(qint64 linhas);

    // Everything, in the Prometheus text exposition format (0.0.4).
    QByteArray texto() const;
    // Back to nothing counted (tests).
    void zerar();

    // Upper bounds of the cycle-time histogram, in seconds.
    static constexpr std::array<double, 10> kLimitesCiclo{0.1, 0.25, 0.5, 1, 2, 5, 10, 30, 60, 300};

private:
    MetricasEstacao() = default;
    template <typename T> void definir(std::optional<T>& estado, T valor);

    mutable std::mutex m_lock;
    std::optional<qint64> m_linha;
    QString m_fornecedor;
    QString m_estacao;
    bool m_linhaRodando = false;
    qint64 m_aceitas = 0;
    qint64 m_semEtiqueta = 0;
    qint64 m_reetiquetadas = 0;
    QMap<QString, qint64> m_recusadas; // by error code
    std::array<qint64, kLimitesCiclo.size()> m_buckets{};
    qint64 m_ciclos = 0;
    double m_somaCiclos = 0;
    // Since the last answered box, or since the line started before the first.
    QElapsedTimer m_desdeCaixa;
    std::optional<bool> m_enlace;
    std::optional<bool> m_impressora;
    std::optional<bool> m_banco;
    std::optional<qint64> m_diario;
};

} // namespace korva
