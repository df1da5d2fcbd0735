#pragma once
// A line edit that holds a number: typed keys are filtered (digits, one
// decimal separator, "-" toggling the sign), the decimal places are fixed,
// and while it has no focus it shows the number with the station's
// thousands separators.
#include <QLineEdit>
#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment a);
    quint8 Decimals() const { return m_decimals; }
    void setDecimals(quint8 d);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool s);
    // Both 0: no range.
    double MinValue() const { return m_min; }
    void setMinValue(double v) { m_min = v; }
    double MaxValue() const { return m_max; }
    void setMaxValue(double v) { m_max = v; }

    double Value() const;
    void setValue(double v);

    // Called when the focus leaves with a value outside the range; without
    // it the control beeps. Either way the focus stays.
    std::function<void(TNumEdit*)> OnOutOfRange;

    // The text drawn while the control has no focus.
    QString TextoExibido() const;
    // The station's decimal separator.
    static QChar SeparadorDecimal();

signals:
    // A key was refused (the control beeped and dropped it).
    void teclaRecusada();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString textoFixo(double v) const;
    bool foraDaFaixa() const;
    void recusar();
    // Returns true when the key was handled here (typed, refused or acted on).
    bool filtrarTecla(QKeyEvent* event);

    TAlignment m_alignment = TAlignment::taRightJustify;
    quint8 m_decimals = 2;
    bool m_showSeparator = true;
    double m_min = 0;
    double m_max = 0;
    bool m_focoPeloClique = false;
};
