#include "module/exception_router.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <mutex>

namespace korva {
namespace {

std::mutex g_lock;
ExceptionHandler g_handler;

void fallback(const QString& text) {
    qWarning("korva: unhandled error: %s", qPrintable(text));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        QMessageBox::warning(nullptr, QStringLiteral("Erro"), text);
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) {
    std::lock_guard lock(g_lock);
    g_handler = std::move(handler);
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
    try {
        handler(sender, error);
    } catch (const std::exception& inner) {
        fallback(QString::fromUtf8(error.what()) + QStringLiteral("\n\n") +
                 QString::fromUtf8(inner.what()));
    } catch (...) {
        fallback(QString::fromUtf8(error.what()));
    }
}

} // namespace korva
