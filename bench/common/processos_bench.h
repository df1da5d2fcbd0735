#pragma once
// Child processes of a benchmark: the printer simulator and the real host
// running one line headless. Every child started here is stopped when the
// benchmark ends, also when it fails (bench::falhar) or is interrupted.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// Ends `processo` (SIGINT first, so a host stops its line as the operator
// would; killed when it does not end in time).
void encerrar(QProcess& processo);

// Stops every child still running; installed by instalarLimpeza.
void encerrarTodos();

// On exit (normal, bench::falhar) and on SIGINT/SIGTERM: stops the children,
// then runs `depois` (e.g. to reset server settings, drop the database).
void instalarLimpeza();
void aoSair(void (*depois)());
// A temporary folder removed on exit however the benchmark ends (a
// QTemporaryDir is not, when exit() leaves without unwinding), unless kept.
void apagarNaSaida(const QString& pasta);
void manterPasta(const QString& pasta);

// The printer simulator keeping every job in a temporary folder.
class Impressora {
public:
    Impressora();
    ~Impressora();
    Impressora(const Impressora&) = delete;
    Impressora& operator=(const Impressora&) = delete;
    quint16 porta() const { return m_porta; }
    // Jobs received so far (one a label).
    int trabalhos() const;

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    quint16 m_porta = 0;
};

// The host process running `linha` headless as workstation `estacao`, the
// label confirmation pause set to 0; its standard output goes to `saida`
// (empty: discarded).
void iniciarHost(QProcess& host, const QString& conninfo, int linha, const QString& estacao,
                 const QString& saida = QString());

// The Torfresma controller's pattern of one box: product code, pre-label,
// complement and gross weight in grams (21.35 kg: 20.55 kg net of a demo box).
QByteArray padraoTorfresma(int codigoProduto, qlonglong preEtiqueta);

} // namespace bench
