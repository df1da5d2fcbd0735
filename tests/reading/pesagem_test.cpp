#include "reading/pesagem.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(Pesagem, MilissegundosDoDia) {
    struct Caso {
        QTime hora;
        qint64 esperado;
    };
    const Caso casos[] = {
        {QTime(0, 0, 0, 0), 0},
        {QTime(0, 0, 1, 5), 1005},
        {QTime(1, 2, 3, 4), 3600000 + 120000 + 3000 + 4},
        {QTime(23, 59, 59, 999), 86399999},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MilissegundosDoDia(QDateTime(QDate(2026, 12, 15), c.hora)), c.esperado)
            << c.hora.toString().toStdString();
}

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
