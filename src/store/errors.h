#pragma once
// The exceptions of the store and the engine.
//
// Every error the user may see carries a Spanish message. They are caught at
// the window boundary by the program-wide error box ("Ha ocurrido el siguiente
// error:"), or, in the modes without a window, printed on standard error.
// EAbort is the silent cancellation of a data-entry rule: it leaves the data
// set as it was before the action and no error box shows it.

#include <QString>
#include <exception>

class EOrvalia : public std::exception {
public:
    explicit EOrvalia(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Silent cancellation of an action by a data-entry rule. Its text is what
// an error box shows when a pending edit is posted on the user's behalf.
class EAbort : public EOrvalia {
public:
    EAbort() : EOrvalia(QStringLiteral("Operation aborted")) {}
};

// A failure of the plan database (SQLite) or of the data-set layer, such as a
// required field left empty or a text longer than its column allows.
class EDatabaseError : public EOrvalia {
public:
    using EOrvalia::EOrvalia;
};

// A plan file that cannot be read or written: missing, not an archive, wrong
// password, damaged, or a folder that cannot be written.
class EPlanFileError : public EOrvalia {
public:
    using EOrvalia::EOrvalia;
};
