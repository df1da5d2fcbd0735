#pragma once
// The console's grid view (cxGrid1), made to be read from the line: a large
// font (setting console/fonte_grade_px), columns measured with that font
// for the widest value they are made for or hold, so a box number or a
// weight is never cut, the product description sharing what is left with
// the message, which wraps over as many lines as it needs. Newest row on top, as the model
// reads them.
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
    // Sizes the columns to the font, the rows read and the view's width.
    void ajustarColunas();
    void setModel(QAbstractItemModel* modelo) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Width a column needs for its widest value and its heading's longest word.
    int larguraNecessaria(int coluna) const;
};
