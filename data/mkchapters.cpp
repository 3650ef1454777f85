// orv_mkchapters: turns the readable chapter texts of a plan into stored
// chapter bodies at build time.
//
//   orv_mkchapters --db PLAN.db --out CHAPTERS.sql TEXT...
//
// Each TEXT file is UTF-8 in the chapter markup (chaptermarkup.h); its name
// starts with the chapter's IdCapítulo ("23-prevision-de-ventas.txt"). The
// financial tables of the plan database PLAN.db are generated, the embedded
// tables and charts of every text are rendered from them, and each body is
// encoded in the stored document format. CHAPTERS.sql receives one UPDATE of
// Capítulo.TextoRVF per text, the body as a blob literal, in the order of
// the identifiers; it is then run after the plan's other SQL sources. PLAN.db
// itself is only read (a copy is worked on).

#include "chaptermarkup.h"
#include "documentcodec.h"
#include "embeddedrefresh.h"
#include "errors.h"
#include "tdtm.h"
#include "tfrmredaccion.h"
#include "ttablasmgr.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMap>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

struct Options {
    QString db, out;
    QStringList texts;
};

const char *const kUsage = "uso: orv_mkchapters --db PLAN.db --out CAPITULOS.sql TEXTO...\n";

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EOrvalia(QStringLiteral("No se puede leer %1: %2").arg(path, file.errorString()));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError())
        throw EOrvalia(QStringLiteral("%1 no está codificado en UTF-8").arg(path));
    return text;
}

int chapterId(const QString &path)
{
    bool ok = false;
    const int id = QFileInfo(path).fileName().section(u'-', 0, 0).toInt(&ok);
    if (!ok || id <= 0)
        throw EOrvalia(QStringLiteral("%1: el nombre no empieza por el número del capítulo").arg(path));
    return id;
}

bool parseArguments(const QStringList &args, Options &options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--db") && i + 1 < args.size())
            options.db = args.at(++i);
        else if (arg == QLatin1String("--out") && i + 1 < args.size())
            options.out = args.at(++i);
        else if (arg.startsWith(QLatin1String("--")))
            return false;
        else
            options.texts << arg;
    }
    return !options.db.isEmpty() && !options.out.isEmpty() && !options.texts.isEmpty();
}

void run(const Options &options)
{
    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("plan.db"));
    if (!work.isValid() || !QFile::copy(options.db, copy))
        throw EOrvalia(QStringLiteral("No se puede copiar %1").arg(options.db));
    Tdtm dtm;
    if (!dtm.Connect(copy))
        throw EOrvalia(QStringLiteral("%1 no es un plan válido").arg(options.db));
    TTablasMgr mgr;
    mgr.BuildCatalogue(dtm.adocMain);
    mgr.GenerateAll();
    if (!mgr.GenerationErrors().isEmpty())
        throw EOrvalia(QStringLiteral("No se pudo generar la tabla %1: %2")
                           .arg(mgr.GenerationErrors().first().Title,
                                mgr.GenerationErrors().first().Message));

    QMap<int, QByteArray> bodies;
    TTextStyleSheet sheet = TfrmRedaccion::BaseStyleSheet();
    for (const QString &path : options.texts) {
        QTextDocument document;
        ReadChapterMarkup(readText(path), &document, sheet);
        RefreshEmbeddedObjects(&document, mgr, dtm.tblTableType, dtm.tblChartType, sheet);
        bodies.insert(chapterId(path), DocumentCodec::Encode(document));
    }

    QSaveFile out(options.out);
    if (!out.open(QIODevice::WriteOnly))
        throw EOrvalia(QStringLiteral("No se puede escribir %1").arg(options.out));
    out.write("-- Chapter bodies of the plan, written by orv_mkchapters from the chapter texts.\n");
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it)
        out.write("UPDATE \"Cap\xC3\xADtulo\" SET \"TextoRVF\" = X'" + it.value().toHex()
                  + "' WHERE \"IdCap\xC3\xADtulo\" = " + QByteArray::number(it.key()) + ";\n");
    if (!out.commit())
        throw EOrvalia(QStringLiteral("No se puede escribir %1").arg(options.out));
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and pictures need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The stored tables and chart pictures are drawn as a user of the
    // program sees them: in Spanish, whatever locale the build runs under.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    Options options;
    if (!parseArguments(app.arguments(), options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        run(options);
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "orv_mkchapters: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
