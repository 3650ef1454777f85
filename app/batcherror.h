#pragma once
// How the commands without a window report a failure: "Error: <message>" on
// their error device and exit status 1.

#include "errors.h"

#include <QIODevice>
#include <QString>
#include <exception>

namespace BatchError {

inline void Write(QIODevice &err, const QString &message)
{
    err.write(QStringLiteral("Error: %1\n").arg(message).toUtf8());
}

// Runs body, which gives the command's exit status; an EOrvalia or any other
// standard exception it throws is written as above and gives 1.
template <typename Body>
int Run(QIODevice &err, Body &&body)
{
    try {
        return body();
    } catch (const EOrvalia &e) {
        Write(err, e.message());
    } catch (const std::exception &e) {
        Write(err, QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

} // namespace BatchError
