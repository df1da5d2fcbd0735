/*
 * Keeps each error's text as given and recovers it inside a handler.
 */
#include "db/error.h"

namespace korva {

Error::Error(Kind kind, const QString& message, const QString& code)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_code(code) {}

QString currentErrorText() {
    try {
        // Rethrows the exception being handled to learn its type; with none active, std::terminate
        // is called.
        throw;
    } catch (const Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

} // namespace korva
