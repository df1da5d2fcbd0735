#pragma once
// A named statement of the module: its text, and the columns the code reads
// from it and the parameters the code binds, each list one name per word.
// The code spells a column or parameter through coluna()/parametro(), which
// are evaluated by the compiler: a name the statement does not declare stops
// the build. The statement test prepares every named statement on the demo
// database and checks that the server agrees with both lists, so a column or
// parameter misspelt in the text or in the lists fails there, not at a plant.
#include <QLatin1String>
#include <QStringList>
#include <string_view>

namespace korva::labels {

struct ConsultaNomeada {
    const char* nome;
    QStringList (*texto)();
    std::string_view colunas;    // the columns read, separated by spaces
    std::string_view parametros; // the parameters bound, separated by spaces

    static constexpr bool declarado(std::string_view lista, std::string_view nome) {
        while (!lista.empty()) {
            const std::size_t fim = lista.find(' ');
            if (lista.substr(0, fim) == nome)
                return true;
            if (fim == std::string_view::npos)
                break;
            lista.remove_prefix(fim + 1);
        }
        return false;
    }

    // Not a constant expression (so the build stops) unless declared.
    consteval QLatin1String coluna(const char* c) const {
        if (!declarado(colunas, c))
            throw "column not declared by the statement";
        return QLatin1String(c);
    }
    consteval QLatin1String parametro(const char* p) const {
        if (!declarado(parametros, p))
            throw "parameter not declared by the statement";
        return QLatin1String(p);
    }

    // The statement's text as one string, as the query takes it.
    QString sql() const { return texto().join(QLatin1Char('\n')); }
};

} // namespace korva::labels
