#pragma once
// Switches the texts of every module window among the three languages of the
// ERP: 1 Portuguese (the source texts), 2 Spanish, 3 English. The module's own
// translations are compiled in; the toolkit's own texts (buttons of message
// boxes, context menus, date pickers) come from Qt's translations when present.
#include <QLocale>
#include <QObject>
#include <QTranslator>
#include <memory>

namespace korva {

class TLangDispatcher : public QObject {
    Q_OBJECT
public:
    enum Idioma { Portugues = 1, Espanhol = 2, Ingles = 3 };

    explicit TLangDispatcher(QObject* parent = nullptr);
    ~TLangDispatcher() override;

    int ActiveLanguage() const { return m_language; }
    // Values outside 1..3 select Portuguese. Installs the translators, which
    // makes every open window retranslate itself (LanguageChange).
    void SetActiveLanguage(int language);

    // Qt locale name of a language ("pt_BR", "es", "en").
    static QString localeName(int language);
    // Numbers are shown to the operator in the format of the language last
    // made active (Portuguese before any). What devices send is still read
    // with the workstation's own settings.
    static QLocale localeExibicao();

private:
    void removeTranslators();

    int m_language = 0;
    std::unique_ptr<QTranslator> m_module;
    std::unique_ptr<QTranslator> m_toolkit;
};

} // namespace korva
