/*
 * Collects counters and last-known states from the station's layers and writes them out as
 * Prometheus text. The reporting methods, the reset and the export take the same mutex, so an
 * export sees one consistent moment. States nobody has reported yet stay empty optionals and get a
 * heading but no sample, which tells "unknown" apart from 0.
 */
#include "module/metricas_estacao.h"

namespace korva {

namespace {

// A label value as the text format wants it: backslash, quote and new line escaped.
QByteArray rotulo(const QString& v) {
    QByteArray s = v.toUtf8();
    // The backslash goes first: done later, it would double the ones the other two replacements
    // insert. A value a"b becomes a\"b.
    s.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return s;
}

void familia(QByteArray& out, const char* nome, const char* tipo, const char* ajuda) {
    out += QByteArray("# HELP ") + nome + ' ' + ajuda + "\n# TYPE " + nome + ' ' + tipo + '\n';
}

QByteArray numero(double v) {
    // QByteArray::number writes a decimal point whatever the locale, as the format requires; 0.25
    // comes out as "0.25" and 300 as "300".
    return QByteArray::number(v, 'g', 12);
}

} // namespace

MetricasEstacao& MetricasEstacao::instancia() {
    static MetricasEstacao m;
    return m;
}

void MetricasEstacao::linhaIniciada(qint64 idLinha, const QString& fornecedor, const QString& estacao) {
    std::lock_guard trava(m_lock);
    m_linha = idLinha;
    m_fornecedor = fornecedor;
    m_estacao = estacao;
    m_linhaRodando = true;
    // A line started again keeps the running clock, so a restart does not hide how long ago the
    // last box was answered.
    if (!m_desdeCaixa.isValid())
        m_desdeCaixa.start();
}

void MetricasEstacao::linhaParada() {
    std::lock_guard trava(m_lock);
    // The line's id, supplier and station stay, so the export still names the line while
    // korva_line_running is 0.
    m_linhaRodando = false;
}

void MetricasEstacao::caixa(Desfecho desfecho, const QString& codigoErro, double cicloSegundos) {
    std::lock_guard trava(m_lock);
    switch (desfecho) {
    case Desfecho::Aceita:
        ++m_aceitas;
        break;
    case Desfecho::SemEtiqueta:
        ++m_semEtiqueta;
        break;
    case Desfecho::Recusada:
        // A refusal without a code still counts, under a label value of its own rather than an
        // empty one.
        ++m_recusadas[codigoErro.isEmpty() ? QStringLiteral("desconhecido") : codigoErro];
        break;
    case Desfecho::Reetiquetada:
        ++m_reetiquetadas;
        break;
    }
    // The buckets are cumulative, as Prometheus expects: a box counts in every bucket whose limit
    // it does not exceed. A cycle of 0.3 s misses 0.1 and 0.25 and adds one to the eight from 0.5
    // up; one of 400 s adds to none and shows up in +Inf alone, through m_ciclos.
    for (std::size_t i = 0; i < kLimitesCiclo.size(); ++i)
        if (cicloSegundos <= kLimitesCiclo[i])
            ++m_buckets[i];
    ++m_ciclos;
    m_somaCiclos += cicloSegundos;
    // On a running timer start() begins again from zero, whatever the outcome of the box was.
    m_desdeCaixa.start();
}

// Takes the lock itself, and the mutex is not recursive: a caller must not hold m_lock already.
template <typename T> void MetricasEstacao::definir(std::optional<T>& estado, T valor) {
    std::lock_guard trava(m_lock);
    estado = valor;
}

void MetricasEstacao::enlaceControlador(bool conectado) { definir(m_enlace, conectado); }

void MetricasEstacao::impressora(bool imprime) { definir(m_impressora, imprime); }

void MetricasEstacao::banco(bool disponivel) { definir(m_banco, disponivel); }

void MetricasEstacao::linhasNoDiario(qint64 linhas) { definir(m_diario, linhas); }

// Resets the optionals too, so their samples vanish from the text until the next report instead of
// showing 0.
void MetricasEstacao::zerar() {
    std::lock_guard trava(m_lock);
    m_linha.reset();
    m_fornecedor.clear();
    m_estacao.clear();
    m_linhaRodando = false;
    m_aceitas = m_semEtiqueta = m_reetiquetadas = m_ciclos = 0;
    m_recusadas.clear();
    m_buckets.fill(0);
    m_somaCiclos = 0;
    m_desdeCaixa.invalidate();
    m_enlace.reset();
    m_impressora.reset();
    m_banco.reset();
    m_diario.reset();
}

QByteArray MetricasEstacao::texto() const {
    // Held until the whole text is built, so that a box answered meanwhile cannot make the +Inf
    // bucket differ from the count.
    std::lock_guard trava(m_lock);
    QByteArray out;
    const auto estado = [&out](const char* nome, const char* ajuda, const std::optional<bool>& v) {
        familia(out, nome, "gauge", ajuda);
        if (v)
            out += QByteArray(nome) + ' ' + (*v ? "1" : "0") + '\n';
    };
    familia(out, "korva_line_info", "gauge", "The production line this station runs.");
    if (m_linha)
        out += "korva_line_info{line=\"" + QByteArray::number(*m_linha) + "\",supplier=\"" + rotulo(m_fornecedor) +
               "\",station=\"" + rotulo(m_estacao) + "\"} 1\n";
    familia(out, "korva_line_running", "gauge", "1 while the line's reading thread runs.");
    out += QByteArray("korva_line_running ") + (m_linhaRodando ? "1" : "0") + '\n';

    familia(out, "korva_boxes_accepted_total", "counter", "Boxes recorded and labelled.");
    out += "korva_boxes_accepted_total " + QByteArray::number(m_aceitas) + '\n';
    familia(out, "korva_boxes_unlabelled_total", "counter",
            "Boxes recorded whose label failed (refused to the equipment).");
    out += "korva_boxes_unlabelled_total " + QByteArray::number(m_semEtiqueta) + '\n';
    familia(out, "korva_boxes_relabelled_total", "counter",
            "Boxes recorded without their label that got it when they came back.");
    out += "korva_boxes_relabelled_total " + QByteArray::number(m_reetiquetadas) + '\n';
    familia(out, "korva_boxes_refused_total", "counter", "Boxes refused, by error code.");
    // One sample per code seen so far, in key order; before the first refusal the family has its
    // heading alone.
    for (auto it = m_recusadas.cbegin(); it != m_recusadas.cend(); ++it)
        out += "korva_boxes_refused_total{code=\"" + rotulo(it.key()) + "\"} " + QByteArray::number(it.value()) +
               '\n';

    familia(out, "korva_box_cycle_seconds", "histogram", "Time from a box received to its reply.");
    for (std::size_t i = 0; i < kLimitesCiclo.size(); ++i)
        out += "korva_box_cycle_seconds_bucket{le=\"" + numero(kLimitesCiclo[i]) + "\"} " +
               QByteArray::number(m_buckets[i]) + '\n';
    // Must equal the _count sample below, hence m_ciclos for both.
    out += "korva_box_cycle_seconds_bucket{le=\"+Inf\"} " + QByteArray::number(m_ciclos) + '\n';
    out += "korva_box_cycle_seconds_sum " + numero(m_somaCiclos) + '\n';
    out += "korva_box_cycle_seconds_count " + QByteArray::number(m_ciclos) + '\n';

    familia(out, "korva_seconds_since_last_box", "gauge",
            "Seconds since the last box was answered (since the line started, before the first).");
    // The timer is invalid until a line starts or a box is answered, and elapsed() has no meaning
    // then. It gives milliseconds: 1500 is written as 1.5.
    if (m_desdeCaixa.isValid())
        out += "korva_seconds_since_last_box " + numero(double(m_desdeCaixa.elapsed()) / 1000.0) + '\n';

    estado("korva_controller_link_up", "1 while the line's conveyor controller link is up, 0 once it is lost.",
           m_enlace);
    estado("korva_printer_up", "1 while the station's label printer takes labels, 0 once it failed.", m_impressora);
    estado("korva_database_up", "1 while the database answers the line, 0 while it is away.", m_banco);
    familia(out, "korva_journal_rows_waiting", "gauge",
            "Production-log rows kept in the station's journal until the database takes them.");
    if (m_diario)
        out += "korva_journal_rows_waiting " + QByteArray::number(*m_diario) + '\n';
    return out;
}

} // namespace korva
