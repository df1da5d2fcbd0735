#pragma once
// The base of the module's own exceptions. It lives in the lowest folder so
// that every folder can throw and catch it. Each carries the text that
// reaches the operator, the rows and the replies exactly as it was given
// (what() is the same text in UTF-8), a code where the failure has one (the
// server's SQLSTATE), and its kind, so a handler can tell failures apart
// without a cast.
#include <QString>
#include <stdexcept>

namespace korva {

class Error : public std::runtime_error {
public:
    enum class Kind {
        Database,        // a statement or the connection failed
        Printing,        // a label could not be written to its printer or file
        Conversion,      // a controller's field is not the number it must be
        Sampling,        // a destination's sampling rule cannot place its samples
        Refused,         // a line cannot run on this station
        OpcLibrary,      // the OPC client library could not be loaded
        Utility,         // a utility routine refused its input
    };

    Error(Kind kind, const QString& message, const QString& code = {});

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const QString& code() const { return m_code; }

private:
    Kind m_kind;
    QString m_message;
    QString m_code;
};

// The text of the exception being handled: an Error's message as given, any
// other exception's what(). Call it only inside a catch block.
QString currentErrorText();

} // namespace korva
