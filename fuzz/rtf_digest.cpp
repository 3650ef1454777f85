// Reads every RTF file named on the command line, and a fixed series of
// mutations of each, into documents and prints one line per input: its
// name and the SHA-1 of the read document in the stored document format.
// Two builds of the reader that print the same lines read every input into
// the same document, byte for byte. Build and compare with rtf_digest.sh.

#include "documentcodec.h"
#include "fuzzsupport.h"
#include "rtfreader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

// The document read from rtf: into an empty document, and into one that
// holds text already with the cursor inside it.
QByteArray digest(const QByteArray &rtf)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        ReadRtf(rtf, cursor);
        hash.addData(DocumentCodec::Encode(document));
    }
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("antes después"));
        QTextCursor cursor(&document);
        cursor.setPosition(6);
        ReadRtf(rtf, cursor);
        hash.addData(DocumentCodec::Encode(document));
    }
    return hash.result().toHex();
}

QByteArray mutated(QByteArray input, QRandomGenerator &random)
{
    const int edits = 1 + int(random.bounded(8));
    for (int e = 0; e < edits && !input.isEmpty(); ++e) {
        const qsizetype at = random.bounded(int(input.size()));
        switch (random.bounded(5)) {
        case 0: input[at] = char(random.bounded(256)); break;
        case 1: input.remove(at, random.bounded(16)); break;
        case 2: input.insert(at, "{\\*\\u-\\'{}\\bin9\\cell\\row\\trowd\\cellx"[random.bounded(30)]); break;
        case 3: input.insert(at, input.mid(random.bounded(int(input.size())), 24)); break;
        default: {
            static const char *const words[] = {
                "{\\fonttbl{\\f1\\fcharset204 Arial;}}", "{\\colortbl;\\red1\\green2\\blue3;}", "\\f1 ",
                "{\\*\\generator x;}", "{\\pict\\pngblip 89504e47}", "{\\field{\\*\\fldinst HYPERLINK \"a\"}{\\fldrslt b}}",
                "\\plain ", "\\uc2\\u8364??", "{\\stylesheet{\\s1 x;}}", "{\\info{\\title t}}", "\\par ",
                "\\intbl ", "\\cell ", "\\row ", "\\pard ", "\\v ", "\\v0 ", "{\\header h}", "\\'e9", "\\ansicpg1251 "};
            input.insert(at, words[random.bounded(int(std::size(words)))]);
            break;
        }
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    FuzzApplication();
    FuzzQuiet();
    const int mutations = qEnvironmentVariableIntValue("RTF_DIGEST_MUTATIONS") > 0
                              ? qEnvironmentVariableIntValue("RTF_DIGEST_MUTATIONS") : 300;
    for (int a = 1; a < argc; ++a) {
        QFile file(QString::fromLocal8Bit(argv[a]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[a]);
            return 1;
        }
        const QByteArray rtf = file.readAll();
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        std::printf("%s %s\n", name.constData(), digest(rtf).constData());
        QRandomGenerator random(quint32(qHash(name)));
        for (int m = 0; m < mutations; ++m)
            std::printf("%s#%d %s\n", name.constData(), m, digest(mutated(rtf, random)).constData());
    }
    return 0;
}
