#pragma once
// Opening a document, an internet address or a program as the desktop would.

#include <QString>

// Opens target as the desktop would: an internet address (http, https,
// mailto…) or a document in its default application, through
// QDesktopServices; a program file, or any target given with parameters, is
// started directly (QProcess::startDetached), the parameters split into
// arguments by the usual quoting rules and never passed through a shell.
// True when the request was accepted (the program started, the desktop took
// the address). An empty target gives false. Nothing throws.
bool ShellOpen(const QString &target, const QString &parameters = QString());
