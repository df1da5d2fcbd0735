#pragma once
// Qt does not carry exceptions through its event loop, so every event handler
// of the module's windows runs its body through `guarded`: whatever escapes is
// handed to the one installed handler (the error dialog once DBSync has run).
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace korva {

using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

// Installs the handler of escaping exceptions (nullptr restores the fallback:
// the error is logged and, on the user-interface thread, shown by the
// fallback presentation).
void setExceptionHandler(ExceptionHandler handler);

// How the fallback shows an error to the operator (a plain warning box,
// installed by the user interface); it only runs on the user-interface
// thread. Empty: the error is only logged.
using FallbackPresentation = std::function<void(const QString& text)>;
void setFallbackPresentation(FallbackPresentation presentation);
bool hasExceptionHandler();

// Hands one exception to the installed handler. A handler that throws in turn
// (e.g. the translation query fails) ends in the fallback, since
// nothing above an event handler could catch it.
void handleException(QObject* sender, const std::exception& error);

template <class Body>
void guarded(QObject* sender, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        handleException(sender, e);
    } catch (...) {
        handleException(sender, std::runtime_error("Erro desconhecido"));
    }
}

template <class Body>
void guarded(Body&& body) {
    guarded(nullptr, std::forward<Body>(body));
}

} // namespace korva
