#pragma once
// Sets the application's default locale (the workstation's number format)
// for the lifetime of the object.
#include <QLocale>

namespace korva::test {

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : m_antes(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~LocaleScope() { QLocale::setDefault(m_antes); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

    static QLocale virgula() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }
    static QLocale ponto() { return QLocale::c(); }

private:
    QLocale m_antes;
};

} // namespace korva::test
