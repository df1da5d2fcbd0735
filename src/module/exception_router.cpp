/*
 * Keeps the installed exception handler and the fallback presentation behind one mutex and hands
 * each exception to the handler. With no handler, or when it throws, the text goes to the log and,
 * on the application's thread, to the presentation.
 */
#include "module/exception_router.h"

#include "module/log.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

namespace korva {
namespace {

std::mutex g_lock;
ExceptionHandler g_handler;
FallbackPresentation g_presentation;

void fallback(const QString& text) {
    qCWarning(logModule, "unhandled error: %s", qUtf8Printable(text));
    FallbackPresentation presentation;
    {
        // Copied out so the lock is free while the text is shown: a box that runs its own event
        // loop may let another error in on this thread, and std::mutex cannot be locked twice.
        std::lock_guard lock(g_lock);
        presentation = g_presentation;
    }
    if (presentation && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        presentation(text);
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) {
    std::lock_guard lock(g_lock);
    g_handler = std::move(handler);
}

void setFallbackPresentation(FallbackPresentation presentation) {
    std::lock_guard lock(g_lock);
    g_presentation = std::move(presentation);
}

bool hasExceptionHandler() {
    std::lock_guard lock(g_lock);
    return bool(g_handler);
}

void handleException(QObject* sender, const std::exception& error) {
    ExceptionHandler handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_handler;
    }
    if (!handler) {
        fallback(QString::fromUtf8(error.what()));
        return;
    }
    // The operator sees it in the error window; the log keeps it for later.
    qCWarning(logModule, "error shown to the operator: %s", error.what());
    try {
        handler(sender, error);
    } catch (const std::exception& inner) {
        // The handler may have failed before showing anything, so the original error comes first.
        fallback(QString::fromUtf8(error.what()) + QStringLiteral("\n\n") +
                 QString::fromUtf8(inner.what()));
    } catch (...) {
        fallback(QString::fromUtf8(error.what()));
    }
}

} // namespace korva
