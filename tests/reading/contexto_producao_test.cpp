// The origin a box's record and label carry, from its line's process type.
#include "reading/estado_leitura.h"

#include <gtest/gtest.h>

TEST(ContextoProducao, OriginFollowsTheProcessTypeAndOtherTypesKeepThePreviousBoxs) {
    struct Caso {
        const char* tipo;
        const char* origemAnterior;
        const char* origem;
    };
    const Caso casos[] = {
        {"D", "", "P"},  {"D", "E", "P"}, {"E", "P", "E"}, {"M", "", "M"},
        {"I", "P", "I"}, {"T", "", "T"},
        // Any other type leaves the previous box's origin in place.
        {"P", "E", "E"}, {"RE", "T", "T"}, {"", "M", "M"}, {"P", "", ""},
    };
    for (const Caso& c : casos) {
        ContextoProducao p;
        p.Origem = QString::fromLatin1(c.origemAnterior);
        p.definirTipoProcesso(QString::fromLatin1(c.tipo));
        EXPECT_EQ(p.Origem, QString::fromLatin1(c.origem)) << c.tipo << " after " << c.origemAnterior;
        EXPECT_EQ(p.Operacao, QString::fromLatin1(c.tipo));
        EXPECT_EQ(p.v_origem, QString::fromLatin1(c.tipo));
    }
}
