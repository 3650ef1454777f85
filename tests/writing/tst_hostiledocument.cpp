// Chapter bodies, headers and footers made to harm the program: nothing in
// them makes the report read a file of the user's disk or wait on a pipe,
// whatever names their pictures carry.

#include "reporttesting.h"

#include "documentcodec.h"
#include "embeddedpicture.h"
#include "planresources.h"
#include "reportdocument.h"
#include "reportexport.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextImageFormat>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The secret picture: pure red, of a size no other picture of the report has.
constexpr int kSecretWidth = 37;
constexpr int kSecretHeight = 41;

QByteArray redPng()
{
    QImage image(kSecretWidth, kSecretHeight, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture that names a file and carries no bytes of its own, shown large.
void insertNamedPicture(QTextCursor &cursor, const QString &name)
{
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), QImage());
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(150);
    format.setHeight(150);
    cursor.insertImage(format);
}

// A body with pictures named by path and "file:" address, an SVG drawing
// whose <image> links the file, and a picture named after a pipe.
QByteArray hostileBody(const QString &secret, const QString &pipe)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Texto del capítulo"));
    cursor.insertBlock();
    insertNamedPicture(cursor, secret);
    insertNamedPicture(cursor, QUrl::fromLocalFile(secret).toString());
    insertNamedPicture(cursor, pipe);
    cursor.insertBlock();
    const QByteArray svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"200\" height=\"200\"><image x=\"0\" y=\"0\" width=\"200\" height=\"200\" "
        "xlink:href=\"%1\"/><rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"blue\"/></svg>")
                              .arg(secret)
                              .toUtf8();
    EmbeddedPicture::InsertVector(cursor, svg, QStringLiteral("Grafico1"), QSizeF(200, 200));
    return DocumentCodec::Encode(document);
}

bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

// Opens the pipe for writing after a while unless told to stop first, so
// that a reader stuck on it gets free; tells whether it had to.
class PipeRescue {
public:
    explicit PipeRescue(const QString &pipe)
        : m_thread([this, path = QFile::encodeName(pipe)] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_stop; }))
                  return;
              // From now on every reader that opens the pipe is let go at once.
              while (!m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; })) {
                  const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      m_rescued = true;
                      ::close(fd);
                  }
              }
          })
    {
    }
    ~PipeRescue() { stop(); }
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_rescued;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};

void setChapterBody(Tdtm &dtm, const QByteArray &body, const QString &title = QStringLiteral("Mercado"))
{
    dtm.adocMain.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
    dtm.adocMain.execParams(QStringLiteral("INSERT INTO \"Capítulo\" (\"Capítulo\", \"SubCapítulo\", "
                                           "\"SubSubCapítulo\", \"Título\", \"TextoRVF\") VALUES (1, 0, 0, ?1, ?2)"),
                            {title, body});
    changePlan(dtm, QStringLiteral("SELECT 1"));
}

QByteArray textBody(const QString &text)
{
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    return DocumentCodec::Encode(document);
}

QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

} // namespace

class TestHostileDocument : public QObject {
    Q_OBJECT

private slots:
    void svgLosesOutsideLinks_data();
    void svgLosesOutsideLinks();
    void reportReadsNoLocalFile();
    void unreadableBodyNamesItsChapter_data();
    void unreadableBodyNamesItsChapter();
    void titleReadAtItsDeclaredLength();

private:
    SamplePlan m_plan;
};

void TestHostileDocument::svgLosesOutsideLinks_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("kept");
    const QByteArray head = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    QTest::newRow("path") << head + "<image xlink:href=\"/etc/passwd\"/></svg>" << false;
    QTest::newRow("file address") << head + "<image href=\"file:///etc/passwd\"/></svg>" << false;
    QTest::newRow("prefixed element")
        << QByteArray("<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                      "<s:image xlink:href=\"/etc/passwd\"/></s:svg>")
        << false;
    QTest::newRow("through an entity")
        << QByteArray("<!DOCTYPE svg [<!ENTITY p \"/etc/passwd\">]>") + head
               + "<image xlink:href=\"&p;\"/></svg>"
        << false;
    QTest::newRow("inline picture kept")
        << head + "<image xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/></svg>" << true;
    QTest::newRow("no picture kept") << head + "<rect width=\"4\" height=\"4\"/></svg>" << true;
}

void TestHostileDocument::svgLosesOutsideLinks()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, kept);
    const QByteArray safe = PlanResources::WithoutExternalReferences(svg);
    QCOMPARE(safe == svg, kept);
    QVERIFY(!safe.contains("passwd"));
    if (!kept) {
        QVERIFY(!safe.isEmpty());   // the rest of the drawing stays
        QVERIFY(!safe.contains("<image") && !safe.contains(":image"));
    }
}

// A chapter body and the page header hold pictures that name a file of
// the disk, an SVG linking it and a picture named after a pipe: the PDF and
// the RTF show none of the file, and the export does not wait on the pipe.
void TestHostileDocument::reportReadsNoLocalFile()
{
    ORV_REQUIRE_POPPLER();
    ORV_REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secreto.png"));
    QFile file(secret);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(redPng());
    file.close();
    const QString pipe = dir.filePath(QStringLiteral("tuberia"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QByteArray body = hostileBody(secret, pipe);
    setChapterBody(m_plan.dtm, body);
    setEmpresa(m_plan.dtm, {{QStringLiteral("AutoEnc"), false},
                            {QStringLiteral("Encabezado"), body},
                            {QStringLiteral("Pie"), body}});

    PipeRescue rescue(pipe);
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    WritePdf(report.Paginator(), ReportPdfInfo(report.Plan()), pdf);
    const QString rtf = dir.filePath(QStringLiteral("informe.rtf"));
    WriteReportRtf(*report.Document(), rtf);
    QVERIFY2(!rescue.stop(), "the export waited on a pipe");

    QVERIFY(pdfText(pdf).contains(QStringLiteral("Texto del capítulo")));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                             pdf, dir.filePath(QStringLiteral("pagina"))});
    QVERIFY(render.waitForFinished(120000));
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("pagina*.png")});
    QVERIFY(!pages.isEmpty());
    for (const QString &page : pages)
        QVERIFY2(!hasRed(QImage(dir.filePath(page))), qPrintable(page));

    QFile written(rtf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = written.readAll();
    QVERIFY(rtfBytes.contains("Texto del cap"));
    const QByteArray secretSize = QByteArray("\\picw") + QByteArray::number(kSecretWidth) + QByteArray("\\pich")
        + QByteArray::number(kSecretHeight);
    QVERIFY(!rtfBytes.contains(secretSize));
}

// A body that cannot be read, or that would expand past the bounds of a
// document, stops the report with an error naming the chapter: never a
// report with the chapter silently empty.
void TestHostileDocument::unreadableBodyNamesItsChapter_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    QByteArray damaged = textBody(QStringLiteral("Texto del capítulo"));
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x21);
    QTest::newRow("damaged") << damaged << "dañado";
    QTest::newRow("not a document") << QByteArray("{\\rtf1 hola}") << "no es un documento";
    QTest::newRow("a word of 200 000 letters") << textBody(QString(200000, u'a')) << "demasiado grande";
}

void TestHostileDocument::unreadableBodyNamesItsChapter()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    setChapterBody(m_plan.dtm, body);
    TReport report(m_plan.dtm, m_plan.mgr);
    try {
        report.Build(a4());
        QFAIL("a report was built without the chapter's text");
    } catch (const EOrvalia &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("El texto del capítulo 1 «Mercado» no puede leerse: ")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

// A chapter title longer than its column declares (50 characters) is read
// at that length.
void TestHostileDocument::titleReadAtItsDeclaredLength()
{
    const QString title = QStringLiteral("Mercado") + QString(100000, u'x');
    setChapterBody(m_plan.dtm, textBody(QStringLiteral("Texto del capítulo")), title);
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    const QString text = report.Document()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("1 ") + title.left(50)));
    QVERIFY(!text.contains(title.left(51)));
    m_plan.dtm.tblCapitulo.First();
    QCOMPARE(m_plan.dtm.tblCapitulo.FieldByName(u"Título")->asString(), title.left(50));
    QCOMPARE(m_plan.dtm.tblCapitulo.FieldByName(u"Título")->value().toString(), title.left(50));
}

QTEST_MAIN(TestHostileDocument)
#include "tst_hostiledocument.moc"
