// The host's log: every line names its category, carries its syslog
// priority when standard error is the journal, and the logging rules of the
// environment or of the settings file choose what is written.
#include "processo_sim.h"
#include "support/processo_filho.h"
#include "support/test_database.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

using korva::test::TestDatabase;

namespace {

const QString kHost = QStringLiteral(KORVA_HOST_PATH);

QString dispositivoInode(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
}

QStringList linhasDe(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// A host that cannot reach its database says so at error priority in the
// journal, and without the priority anywhere else.
TEST(HostLog, ErrorsCarryTheirPriorityOnlyWhenStderrIsTheJournal) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString erros = pasta.filePath(QStringLiteral("stderr"));
    QFile(erros).open(QIODevice::WriteOnly);
    struct Caso {
        const char* nome;
        bool journal;
        QString esperado;
    };
    for (const Caso& c : {Caso{"journal", true, QStringLiteral("<3>korva.host: cannot connect to the database: ")},
                          Caso{"terminal", false, QStringLiteral("korva.host: cannot connect to the database: ")}}) {
        SCOPED_TRACE(c.nome);
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The journal names the very stream; another one is not the journal.
        env.insert(QStringLiteral("JOURNAL_STREAM"), c.journal ? dispositivoInode(erros) : QStringLiteral("1:1"));
        host.setProcessEnvironment(env);
        host.setStandardErrorFile(erros);
        host.setProgram(kHost);
        host.setArguments({QStringLiteral("--db"), QStringLiteral("host=/nao/existe dbname=korva")});
        korva::test::encerrarComOTeste(host);
        host.start();
        ASSERT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitCode(), 1);
        const QStringList linhas = linhasDe(erros);
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_TRUE(linhas.first().startsWith(c.esperado)) << qPrintable(linhas.join('\n'));
        // A message of several lines keeps its priority on each.
        for (const QString& l : linhas)
            EXPECT_EQ(l.startsWith(QStringLiteral("<3>korva.host: ")), c.journal) << qPrintable(l);
    }
}

// korva.* categories write info and above; debug comes from the settings
// file's rules or QT_LOGGING_RULES, and the environment wins.
TEST(HostLog, RulesOfTheSettingsFileAndTheEnvironmentChooseTheDetail) {
    TestDatabase db{"korva_demo_tpl"};
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    struct Caso {
        const char* nome;
        QString regrasArquivo;
        QString regrasAmbiente;
        bool detalheBanco;
    };
    const Caso casos[] = {
        {"padrão", QString(), QString(), false},
        {"arquivo", QStringLiteral("korva.db.debug=true"), QString(), true},
        {"arquivo com duas regras", QStringLiteral("korva.labels.debug=true;korva.db.debug=true"), QString(), true},
        {"ambiente vence o arquivo", QStringLiteral("korva.db.debug=true"), QStringLiteral("korva.db.debug=false"),
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString ini = pasta.filePath(QStringLiteral("korva.ini"));
        QFile arquivo(ini);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!c.regrasArquivo.isEmpty())
            arquivo.write("[logs]\nregras=\"" + c.regrasArquivo.toUtf8() + "\"\n");
        arquivo.close();

        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_SETTINGS"), ini);
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        // As a root shell or a service without a runtime folder starts it.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!c.regrasAmbiente.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), c.regrasAmbiente);
        host.setProcessEnvironment(env);
        host.setProgram(kHost);
        host.setArguments({QStringLiteral("--db"), QString::fromStdString(db.connInfo()), QStringLiteral("--headless"),
                           QStringLiteral("--line"), QStringLiteral("3")});
        korva::test::encerrarComOTeste(host);
        host.start();
        QByteArray saida;
        ASSERT_TRUE(korva::test::esperarAte(
            [&] {
                saida += host.readAllStandardOutput();
                return saida.contains("status ERP Disponível - Aguardando...") ||
                       host.state() == QProcess::NotRunning;
            },
            60000));
        ::kill(pid_t(host.processId()), SIGTERM);
        ASSERT_TRUE(host.waitForFinished(30000));
        const QString erros = QString::fromUtf8(host.readAllStandardError());
        EXPECT_EQ(host.exitCode(), 0) << qPrintable(erros);
        EXPECT_TRUE(erros.contains(QStringLiteral("korva.library: module loaded"))) << qPrintable(erros);
        EXPECT_EQ(erros.contains(QStringLiteral("\nkorva.db: select ")), c.detalheBanco) << qPrintable(erros);
        // Nothing of the offscreen platform's chatter.
        EXPECT_FALSE(erros.contains(QStringLiteral("propagateSizeHints"))) << qPrintable(erros);
        EXPECT_FALSE(erros.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << qPrintable(erros);
    }
}
