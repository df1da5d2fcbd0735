#include "module/language_dispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <atomic>

namespace korva {

namespace {

std::atomic<int> g_idiomaExibicao{TLangDispatcher::Portugues};

} // namespace

TLangDispatcher::TLangDispatcher(QObject* parent) : QObject(parent) {}

TLangDispatcher::~TLangDispatcher() { removeTranslators(); }

QString TLangDispatcher::localeName(int language) {
    switch (language) {
    case Espanhol:
        return QStringLiteral("es");
    case Ingles:
        return QStringLiteral("en");
    default:
        return QStringLiteral("pt_BR");
    }
}

QLocale TLangDispatcher::localeExibicao() { return QLocale(localeName(g_idiomaExibicao.load())); }

void TLangDispatcher::removeTranslators() {
    if (m_module)
        QCoreApplication::removeTranslator(m_module.get());
    if (m_toolkit)
        QCoreApplication::removeTranslator(m_toolkit.get());
    m_module.reset();
    m_toolkit.reset();
}

void TLangDispatcher::SetActiveLanguage(int language) {
    if (language < Portugues || language > Ingles)
        language = Portugues;
    removeTranslators();
    m_language = language;
    g_idiomaExibicao.store(language);
    const QString locale = localeName(language);

    // The module's texts are Portuguese in the source; only the other two
    // languages need a catalogue. A missing catalogue leaves the source texts.
    if (language != Portugues) {
        auto module = std::make_unique<QTranslator>();
        if (module->load(QStringLiteral(":/i18n/korva_") + locale + QStringLiteral(".qm"))) {
            QCoreApplication::installTranslator(module.get());
            m_module = std::move(module);
        }
    }
    // English is Qt's own language; the others use Qt's catalogues when installed.
    if (language != Ingles) {
        auto toolkit = std::make_unique<QTranslator>();
        if (toolkit->load(QStringLiteral("qtbase_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(toolkit.get());
            m_toolkit = std::move(toolkit);
        }
    }
}

} // namespace korva
