/*
 * Walks the statement once from left to right and copies it piece by piece, rewriting only
 * parameters and `::=`. At each step the character at `i` decides: a quoted run or a comment is
 * passed over whole, a colon may start a name, and anything else is copied up to the next
 * character that could matter. Each branch moves `i` forward, so the loop ends. An unterminated
 * literal or block comment is copied to the end of the text.
 */
#include "db/param_scanner.h"

#include <QHash>

namespace korva::db {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

// Index just past a quoted run that starts at `i` (the opening quote) and ends
// with `quote`; a doubled quote stays inside, and so does a backslash escape
// when `backslash` is set (E'...' strings). Unterminated runs end the text.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar quote, bool backslash) {
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        const QChar c = s[i];
        if (backslash && c == QLatin1Char('\\')) {
            // May step past the end when the backslash is the last character; the loop then stops
            // and n is returned.
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < n && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// `i` is at the opening mark, which the loop itself counts as depth 1. Comments nest as in
// PostgreSQL: the end of an inner one brings depth from 2 to 1, and only the outer end returns.
qsizetype skipBlockComment(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    int depth = 0;
    while (i < n) {
        if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            ++depth;
            i += 2;
        } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return n;
}

// `$tag$` at i (tag possibly empty): returns the tag with both dollars, or an
// empty string when this dollar does not open a dollar quote.
QString dollarTag(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    // A dollar inside an identifier such as a$b$ belongs to the name, and the second dollar of a
    // refused pair opens nothing either.
    if (i > 0 && (isNameChar(s[i - 1]) || s[i - 1] == QLatin1Char('$')))
        return {};
    qsizetype j = i + 1;
    if (j < n && s[j] == QLatin1Char('$'))
        return QStringLiteral("$$");
    // A tag cannot start with a digit, so a placeholder like $1 is copied as it stands.
    if (j >= n || !isIdentStart(s[j]))
        return {};
    while (j < n && isNameChar(s[j]))
        ++j;
    if (j < n && s[j] == QLatin1Char('$'))
        return s.mid(i, j - i + 1);
    return {};
}

} // namespace

ScannedSql scanParameters(const QString& s) {
    ScannedSql out;
    QHash<QString, int> numbers; // upper-case name -> $n
    const qsizetype n = s.size();
    out.text.reserve(n);
    qsizetype i = 0;
    auto copyTo = [&](qsizetype end) {
        out.text += QStringView(s).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c == QLatin1Char('\'')) {
            // The E must be a word of its own: in DATE'...' it ends a name, and a backslash there
            // is an ordinary character.
            const bool escaped = i > 0 &&
                                 (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !isNameChar(s[i - 2]));
            copyTo(skipQuoted(s, i, c, escaped));
        } else if (c == QLatin1Char('"')) {
            copyTo(skipQuoted(s, i, c, false));
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype eol = s.indexOf(QLatin1Char('\n'), i);
            copyTo(eol < 0 ? n : eol);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            copyTo(skipBlockComment(s, i));
        } else if (c == QLatin1Char('$')) {
            const QString tag = dollarTag(s, i);
            if (tag.isEmpty()) {
                copyTo(i + 1);
            } else {
                const qsizetype close = s.indexOf(tag, i + tag.size());
                copyTo(close < 0 ? n : close + tag.size());
            }
        } else if (c == QLatin1Char(':')) {
            if (next == QLatin1Char(':')) {
                if (i + 2 < n && s[i + 2] == QLatin1Char('=')) {
                    out.text += QLatin1String(":=");
                    i += 3;
                } else {
                    // Both colons go together; otherwise the second one in x::int would start a
                    // parameter named int.
                    copyTo(i + 2);
                }
            } else if (next.isNull() || !isNameChar(next)) {
                copyTo(i + 1); // ":=" and a lone colon
            } else {
                qsizetype j = i + 1;
                while (j < n && isNameChar(s[j]))
                    ++j;
                const QString name = s.mid(i + 1, j - i - 1);
                const QString key = name.toUpper();
                // Numbers start at 1, so 0 marks a new name. `:id, :x, :ID` becomes `$1, $2, $1`
                // with the names id and x.
                int number = numbers.value(key, 0);
                if (number == 0) {
                    out.names.append(name);
                    number = int(out.names.size());
                    numbers.insert(key, number);
                }
                out.text += QLatin1Char('$') + QString::number(number);
                i = j;
            }
        } else {
            // Starts after `c`, so a lone '-' or '/' that opened no comment is still consumed.
            qsizetype j = i + 1;
            while (j < n) {
                const QChar d = s[j];
                if (d == QLatin1Char('\'') || d == QLatin1Char('"') || d == QLatin1Char('-') ||
                    d == QLatin1Char('/') || d == QLatin1Char('$') || d == QLatin1Char(':'))
                    break;
                ++j;
            }
            copyTo(j);
        }
    }
    return out;
}

} // namespace korva::db
