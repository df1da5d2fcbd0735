#pragma once
// The console's error table as a test reaches it: "Tabela de Erros PLC/ERP"
// pressed and the preview looked at, the report printed to a PDF file, and
// the poppler tools that read the file back.
#include "console/producao_automatizada.h"
#include "dialogs/preview.h"

#include <QFileInfo>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace korva::test {

inline QByteArray executar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Presses "Tabela de Erros PLC/ERP"; `corpo` runs once the preview shows the
// report, then the preview is closed.
inline void mostrarTabelaErros(TF_ProducaoAutomatizada& console,
                               const std::function<void(TF_Preview&)>& corpo) {
    bool executado = false;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        TF_Preview* p = console.findChild<TF_Preview*>();
        if (executado || !p || !p->isVisible() || !p->Executed)
            return;
        executado = true;
        corpo(*p);
        p->close();
    });
    vigia.start();
    console.btnTabelaErros->click();
    vigia.stop();
    EXPECT_TRUE(executado) << "the preview never showed the report";
}

// The report as the console holds it, printed to a PDF file in `pasta`.
inline QString imprimirTabelaErrosPdf(TF_ProducaoAutomatizada& console, const QTemporaryDir& pasta,
                                      const QString& nome) {
    const QString pdf = pasta.filePath(nome + QStringLiteral(".pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    console.ppRListError.Configurar(printer);
    console.ppRListError.Desenhar(printer);
    return pdf;
}

} // namespace korva::test
