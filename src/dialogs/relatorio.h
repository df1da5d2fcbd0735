#pragma once
// A report the preview window shows and prints: it sets up the paper and
// draws its pages with a QPainter on whatever printer it is given (the
// preview's, the station's printer, a PDF file).
class QPrinter;

class TRelatorio {
public:
    virtual ~TRelatorio() = default;
    // Paper, orientation, margins and the document's name.
    virtual void Configurar(QPrinter& printer) const = 0;
    // Draws every page on `printer` (already set up by Configurar). Raises
    // when the printer cannot be started or refuses a page.
    virtual void Desenhar(QPrinter& printer) = 0;
};
