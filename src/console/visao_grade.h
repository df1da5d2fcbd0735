#pragma once
// The console's grid view (cxGrid1), made to be read from the line: a large
// font (setting console/fonte_grade_px), columns measured with that font
// for the widest value they are made for or hold, so a box number or a
// weight is never cut, the product description sharing what is left with
// wraps over as many lines as it needs. Newest row on top, as the model
// reads them. A window that is not drawn (a headless station's) is not
// measured either.
#include <QTableView>

class VisaoGradeProducao : public QTableView {
    Q_OBJECT
public:
    // Text height in pixels when the settings name none, and the bounds of
    // what they may name.
    static constexpr int kFontePadraoPx = 18;
    static constexpr int kFonteMinimaPx = 10;
    static constexpr int kFonteMaximaPx = 48;

    explicit VisaoGradeProducao(QWidget* parent = nullptr);

    // The size the settings ask for (console/fonte_grade_px), within bounds.
    static int tamanhoFonteConfigurado();
    void definirTamanhoFonte(int pixels);
    // Sizes the columns to the font, the rows read and the view's width, and
    // each row to its message.
    void ajustar();
    void setModel(QAbstractItemModel* modelo) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Width a column needs for its widest value and its heading's longest word.
    int larguraNecessaria(int coluna) const;

    // Measuring waits for the window to be drawn.
    bool m_pendente = false;
};
