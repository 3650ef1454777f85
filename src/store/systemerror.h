#pragma once
// Spanish wording of the operating system's errors, for the messages of
// file operations. The system's own text (English under most locales) is
// kept on a second line for whoever has to look into the failure.

#include <QString>

class QFileDevice;

// The reason of a failed system call with error number err.
QString SystemErrorText(int err);
// The reason of the last failure of a Qt file.
QString FileErrorText(const QFileDevice &file);
