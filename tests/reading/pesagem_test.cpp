/*
 * Checks that gramasDoPeso turns kilograms written with a decimal comma into whole grams, under a
 * Brazilian default locale that the test sets first and puts back at the end.
 */
#include "reading/pesagem.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(Pesagem, GramasDoPeso) {
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Caso {
        const char* quilos;
        const char* gramas;
    };
    const Caso casos[] = {
        {"1,25", "1250"}, {"0,001", "1"}, {"12,345", "12345"}, {"0", "0"}, {"2,5", "2500"}};
    for (const Caso& c : casos)
        EXPECT_EQ(gramasDoPeso(QString::fromLatin1(c.quilos)), QString::fromLatin1(c.gramas))
            << c.quilos;
    QLocale::setDefault(anterior);
}
