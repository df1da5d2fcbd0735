#pragma once
// The console's error table report (ppRListError): Letter paper, a header
// with the company logo, the title and the column captions, one row per
// error code (code, description, and the two sample controller texts one
// above the other), and a footer with the page number and the time printed.
#include "dialogs/relatorio.h"

#include <QImage>
#include <functional>

namespace korva::db {
class Query;
}

class TRelatorioListaErros : public TRelatorio {
public:
    // The logo image of the header; its tag marks the logo as loaded.
    struct Imagem {
        QImage Picture;
        int Tag = 0;
        bool Visible = true;
    };
    Imagem ppImage2;
    // Runs before every printing of the report.
    std::function<void()> BeforePrint;
    // The rows: an open Q_ListError (CODIGO, DESCRICAO, LABEL1, LABEL2).
    korva::db::Query* Dados = nullptr;

    void Configurar(QPrinter& printer) const override;
    void Desenhar(QPrinter& printer) override;
};
