#pragma once
// Where the process's log lines go: standard error, one line per message,
// "category: message" (messages of Qt's default category without one).
// When standard error is the journal (a systemd service: JOURNAL_STREAM
// names the stream) every line starts with its syslog priority, "<7>" for
// debug to "<2>" for fatal, so the journal files it under its own priority.
//
// Which categories and levels are written is Qt's logging rules:
// QT_LOGGING_RULES, or logs/regras in the module's settings file; every
// korva.* category writes info and above unless told otherwise.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logHost)

// Before the QApplication exists.
void installLogOutput();
