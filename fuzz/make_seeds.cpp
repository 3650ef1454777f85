// Writes the seed inputs made by the program itself: the stored form and the
// RTF of each sample document of the test suites, into seeds/codec and
// seeds/rtf. Run from the fuzz folder after build.sh (see README.md).

#include "documentcodec.h"
#include "fuzzsupport.h"
#include "rtfwriter.h"

#include "../tests/writing/richtextsamples.h"

#include <QDir>
#include <QFile>

#include <functional>

int main()
{
    FuzzApplication();
    const QList<std::pair<QString, std::function<void(QTextDocument *)>>> samples = {
        {QStringLiteral("formatted"), Samples::formattedText},
        {QStringLiteral("lists"), Samples::nestedLists},
        {QStringLiteral("table"), [](QTextDocument *d) { Samples::mergedTable(d); }},
        {QStringLiteral("named"), Samples::namedObjects},
        {QStringLiteral("frame"), Samples::nestedFrame},
        {QStringLiteral("snapshot"), Samples::tableSnapshot},
        {QStringLiteral("field"), Samples::figureFields},
    };
    QDir().mkpath(QStringLiteral("seeds/codec"));
    QDir().mkpath(QStringLiteral("seeds/rtf"));
    for (const auto &[name, build] : samples) {
        QTextDocument document;
        EmbeddedPicture::Register(&document);
        build(&document);
        QFile codec(QStringLiteral("seeds/codec/%1.orvdoc").arg(name));
        QFile rtf(QStringLiteral("seeds/rtf/written_%1.rtf").arg(name));
        if (!codec.open(QIODevice::WriteOnly) || !rtf.open(QIODevice::WriteOnly))
            return 1;
        codec.write(DocumentCodec::Encode(document));
        rtf.write(WriteRtf(document));
    }
    return 0;
}
