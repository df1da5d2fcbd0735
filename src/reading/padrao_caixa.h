#pragma once
// What the stored box pattern of a log row says (its string_plc): the
// pre-label number at positions 10-19 and the weight in grams from position
// 26 on, followed by "g", as the cycle reads them. Used to show the operator
// what the equipment delivered for a refused box, which has no box record.
#include <QString>
#include <optional>

struct PadraoCaixa {
    // The ten characters read as the pre-label, when they are all digits.
    QString preEtiqueta;
    // The weight read, in kilograms, when it is a whole number of grams above 0.
    std::optional<double> pesoKg;

    // A text that is no box pattern (a failure word, garbage) says nothing.
    static PadraoCaixa ler(const QString& texto);
};
