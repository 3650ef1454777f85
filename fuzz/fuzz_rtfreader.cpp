// libFuzzer target: any bytes read as RTF into a document that already
// holds text, then the result written back as RTF.

#include "fuzzsupport.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QTextCursor>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApplication();
    FuzzQuiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    // Documents are reused between inputs: creating one costs more than
    // reading most inputs.
    static QTextDocument document;
    document.setPlainText(QStringLiteral("antes después"));
    QTextCursor cursor(&document);
    cursor.setPosition(6);
    ReadRtf(rtf, cursor);
    // What the reader built must be a document the writer can write.
    WriteRtf(document);
    return 0;
}
