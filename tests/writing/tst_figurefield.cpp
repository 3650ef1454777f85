// Figure fields: one cell of a financial table quoted in a chapter, kept in
// step with the plan in the editor and in the report, stored and copied
// without losing its reference, and refused when malformed.

#include "chaptermarkup.h"
#include "codecbytes.h"
#include "documentcodec.h"
#include "embeddedrefresh.h"
#include "figurefield.h"
#include "reportdocument.h"
#include "reportexport.h"
#include "reportrefresh.h"
#include "reporttesting.h"
#include "richtextsamples.h"
#include "rtfwriter.h"
#include "speller.h"
#include "tfrmredaccion.h"
#include "writingdialogs.h"
#include "writingedit.h"
#include "writingplan.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Annual sales in money: one row per product and channel, "Totales" last;
// column 1 is the first year, 5 the fifth.
constexpr int AnnualSales = 3;

const FigureField::Reference FifthYearSales{AnnualSales, QStringLiteral("Totales"), 0, 5, QStringLiteral(" €")};
const FigureField::Reference FirstYearBags{AnnualSales, QStringLiteral("Bolsos"), 0, 1, QStringLiteral(" €")};

// A body with text around one field showing text.
QByteArray bodyWith(const FigureField::Reference &ref, const QString &text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Ventas: "));
    FigureField::Insert(cursor, ref, text);
    cursor.insertText(QStringLiteral(" en el año."));
    return DocumentCodec::Encode(document);
}

void setChapter(Tdtm &dtm, const QByteArray &body)
{
    dtm.adocMain.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
    dtm.adocMain.execParams(QStringLiteral("INSERT INTO \"Capítulo\" (\"IdCapítulo\", \"Capítulo\", \"SubCapítulo\", "
                                           "\"SubSubCapítulo\", \"Título\", \"TextoRVF\") VALUES (1, 1, 0, 0, 'Ventas', ?1)"),
                            {body});
    changePlan(dtm, QStringLiteral("SELECT 1"));
}

// Twice the units in every plan's first month: the sales figures change,
// the rows stay.
void doubleTheSales(WritingPlan &plan)
{
    changePlan(plan.dtm, QStringLiteral("UPDATE \"Venta\" SET \"Mes1\" = \"Mes1\" * 2"));
    plan.mgr.GenerateAll();
}

void removeProduct(WritingPlan &plan, const QString &name)
{
    const QVariantList params{name};
    for (const char *table : {"Venta", "Precio"})
        changePlan(plan.dtm,
                   QStringLiteral("DELETE FROM \"%1\" WHERE \"IdProducto\" IN "
                                  "(SELECT \"IdProducto\" FROM \"Producto\" WHERE \"Nombre\" = ?1)")
                       .arg(QLatin1String(table)),
                   params);
    changePlan(plan.dtm, QStringLiteral("DELETE FROM \"Producto\" WHERE \"Nombre\" = ?1"), params);
    plan.mgr.GenerateAll();
}

QString figure(const WritingPlan &plan, const FigureField::Reference &ref)
{
    QString text;
    FigureField::Evaluate(plan.mgr, ref, text);
    return text;
}

// A stored document whose one field format has a property replaced.
QByteArray withFieldProperty(int property, const QVariant &value)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format = FigureField::FieldFormat(QTextCharFormat(), FifthYearSales, QStringLiteral("1 €"));
    if (value.isValid())
        format.setProperty(property, value);
    else
        format.clearProperty(property);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    return DocumentCodec::Encode(document);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFigureField : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogInsertsTheFigureShown();
    void chapterReopenedShowsTheNewFigure();
    void removedProductShowsBrokenField();
    void reportPrintsTheCurrentFigure();
    void storedAndReopenedKeepsTheReference();
    void olderDocumentsEncodeToTheSameBytes();
    void malformedFieldRefused_data();
    void malformedFieldRefused();
    void copiedWithinThePlanStaysAField();
    void rtfWritesTheFigure();
    void markupQuotesFigures();
};

void TestFigureField::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

// The dialog lists every catalogue table with figures, previews the cell as
// the field shows it and inserts that text at the caret.
void TestFigureField::dialogInsertsTheFigureShown()
{
    WritingPlan plan;
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("Alcanzaremos  de ventas."));
    QTextCursor caret = editor.textCursor();
    caret.setPosition(13);
    editor.setTextCursor(caret);
    TfrmInsertFigure dialog(plan.mgr, &editor);
    // Listed by the catalogue, whatever its length: up to its last table.
    QVERIFY(dialog.Tables()->count() > 20);
    QCOMPARE(dialog.Tables()->itemText(dialog.Tables()->count() - 1),
             plan.mgr.Table(plan.mgr.TableCount() - 1)->Title);
    QVERIFY(dialog.Choose(AnnualSales, QStringLiteral("Totales"), 5, QStringLiteral(" €")));
    QCOMPARE(dialog.PreviewText(), QStringLiteral("1.036.906 €"));
    QCOMPARE(dialog.Chosen(), FifthYearSales);
    // A row repeated under each product is told apart by its occurrence.
    QVERIFY(dialog.Choose(AnnualSales, QStringLiteral("Tienda online"), 1));
    QCOMPARE(dialog.Rows()->currentItem()->text(), QStringLiteral("Tienda online"));
    dialog.Rows()->setCurrentRow(dialog.Rows()->currentRow() + 4); // the next product's channel
    QCOMPARE(dialog.Chosen().Occurrence, 1);
    QCOMPARE(dialog.PreviewText(), QStringLiteral("39.338"));
    QVERIFY(dialog.Choose(AnnualSales, QStringLiteral("Totales"), 5, QStringLiteral(" €")));
    dialog.InsertChosen();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QList<FigureField::Item> items = FigureField::Items(editor.document());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().Position, 13);
    QCOMPARE(items.first().Ref, FifthYearSales);
    QCOMPARE(items.first().Text, QStringLiteral("1.036.906 €"));
    // What is typed after the field is text again.
    editor.textCursor().insertText(QStringLiteral("!"));
    QCOMPARE(editor.document()->characterAt(14), QChar(u'!'));
    QTextCursor typed(editor.document());
    typed.setPosition(15);
    QVERIFY(!FigureField::IsField(typed.charFormat()));
    QCOMPARE(FigureField::Items(editor.document()).size(), 1);
}

// Inserted, plan changed, chapter opened again: the field shows the new
// figure, once per generation.
void TestFigureField::chapterReopenedShowsTheNewFigure()
{
    WritingPlan plan;
    const FigureField::Reference firstYear{AnnualSales, QStringLiteral("Totales"), 0, 1, QStringLiteral(" €")};
    const QString before = figure(plan, firstYear);
    QCOMPARE(before, QStringLiteral("655.934 €"));
    setChapter(plan.dtm, bodyWith(firstYear, before));
    doubleTheSales(plan);
    const QString after = figure(plan, firstYear);
    QVERIFY(after != before);

    QTemporaryDir userDir;
    TfrmRedaccion frame(plan.dtm, plan.rules, plan.mgr, std::make_unique<TSpeller>(QString(), userDir.path()));
    frame.BuildTree();
    frame.UpdateCommandStates(true);
    QVERIFY(frame.SelectChapter(1));
    const QList<FigureField::Item> items = FigureField::Items(frame.Editor()->document());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().Text, after);
    QCOMPARE(frame.Editor()->document()->toPlainText().size(), QStringLiteral("Ventas: X en el año.").size());
    // Stored with the chapter: the body read back holds the new figure.
    frame.StorePendingText();
    plan.dtm.tblCapitulo.Refresh();
    QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 1));
    QTextDocument stored;
    DocumentCodec::Decode(plan.dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob(), &stored);
    QCOMPARE(FigureField::Items(&stored).first().Text, after);
    // The command is offered on the page, in the editor's menu and by key.
    QAction *command = frame.FrameAction(QStringLiteral("actInsertFigure"));
    QVERIFY(command && command->isEnabled());
    QCOMPARE(command->text(), QStringLiteral("Insertar cifra"));
    QVERIFY(!command->shortcut().isEmpty());
    QVERIFY(frame.Editor()->PrepareContextMenu(0)->actions().contains(command));
}

void TestFigureField::removedProductShowsBrokenField()
{
    WritingPlan plan;
    QTextDocument document;
    QTextCursor cursor(&document);
    FigureField::Insert(cursor, FirstYearBags, figure(plan, FirstYearBags));
    cursor.insertText(QStringLiteral(" y "));
    FigureField::Insert(cursor, FifthYearSales, figure(plan, FifthYearSales));
    QCOMPARE(FigureField::Items(&document).first().Text, QStringLiteral("87.107 €"));
    QVERIFY(BrokenFigureFields(&document, plan.mgr).isEmpty());

    removeProduct(plan, QStringLiteral("Bolsos"));
    TTextStyleSheet sheet;
    QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType, plan.dtm.tblChartType, sheet,
                                    nullptr, nullptr, EmbeddedOutput::Snapshots),
             2);
    const QList<FigureField::Item> items = FigureField::Items(&document);
    QCOMPARE(items.at(0).Text, FigureField::BrokenText);
    QVERIFY(items.at(1).Text != QStringLiteral("1.036.906 €")); // the total lost the bags
    QCOMPARE(items.at(0).Ref, FirstYearBags);                   // kept: the product may come back
    const QList<FigureField::Item> broken = BrokenFigureFields(&document, plan.mgr);
    QCOMPARE(broken.size(), 1);
    QCOMPARE(broken.first().Ref, FirstYearBags);
    // A table or a column that is gone breaks the field as well.
    QString text;
    QVERIFY(!FigureField::Evaluate(plan.mgr, {200, QStringLiteral("Totales"), 0, 1, {}}, text));
    QVERIFY(!FigureField::Evaluate(plan.mgr, {AnnualSales, QStringLiteral("Totales"), 0, 6, {}}, text));
    QCOMPARE(text, FigureField::BrokenText);
}

// The report shows the current figure as plain text in the paragraph's
// font, and a broken field as "¿cifra?".
void TestFigureField::reportPrintsTheCurrentFigure()
{
    ORV_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    WritingPlan plan;
    QTextDocument body;
    QTextCursor cursor(&body);
    cursor.insertText(QStringLiteral("Ventas del quinto año: "));
    FigureField::Insert(cursor, FifthYearSales, QStringLiteral("1.036.906 €"));
    cursor.insertText(QStringLiteral("; bolsos: "));
    FigureField::Insert(cursor, FirstYearBags, QStringLiteral("87.107 €"));
    cursor.insertText(QStringLiteral("."));
    setChapter(plan.dtm, DocumentCodec::Encode(body));
    removeProduct(plan, QStringLiteral("Bolsos"));
    const QString fresh = figure(plan, FifthYearSales);
    QVERIFY(fresh != QStringLiteral("1.036.906 €"));

    TReport report(plan.dtm, plan.mgr);
    report.SetRefreshObjects(ReportRefreshObjects(plan.dtm, plan.mgr));
    report.Build(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QVERIFY(FigureField::Items(report.Document()).isEmpty()); // plain text only
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cifras.pdf"));
    WritePdf(report.Paginator(), ReportPdfInfo(report.Plan(), QStringLiteral("Orvalia")), path);
    const QString text = pdfText(path).simplified();
    QVERIFY2(text.contains(QStringLiteral("Ventas del quinto año: %1; bolsos: ¿cifra?.").arg(fresh)), qPrintable(text));
}

// Saved and opened again: the field, its reference and its text survive;
// the stored document is of the version that knows fields.
void TestFigureField::storedAndReopenedKeepsTheReference()
{
    WritingPlan plan;
    const QByteArray body = bodyWith(FifthYearSales, QStringLiteral("1.036.906 €"));
    QCOMPARE(int(body.at(8)), 3);
    setChapter(plan.dtm, body);
    plan.reopen();
    QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 1));
    const QByteArray stored = plan.dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob();
    QCOMPARE(stored, body);
    QTextDocument document;
    DocumentCodec::Decode(stored, &document);
    const QList<FigureField::Item> items = FigureField::Items(&document);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().Ref, FifthYearSales);
    QCOMPARE(items.first().Text, QStringLiteral("1.036.906 €"));
    QCOMPARE(items.first().Position, 8);
    QCOMPARE(DocumentCodec::Encode(document), body);
}

// Documents written before fields existed (the corpus inputs, versions 1
// and 2) decode and encode again to exactly their bytes.
void TestFigureField::olderDocumentsEncodeToTheSameBytes()
{
    const QDir folder(QStringLiteral(ORV_SOURCE_DIR "/fuzz/seeds/codec"));
    int older = 0;
    for (const QString &name : folder.entryList({QStringLiteral("*.orvdoc")}, QDir::Files)) {
        // The hostile inputs are made to be refused or cleaned on reading;
        // they are no document a user stored.
        if (name.startsWith(QLatin1String("hostile_")))
            continue;
        const QByteArray bytes = readFile(folder.filePath(name));
        QTextDocument document;
        DocumentCodec::Decode(bytes, &document);
        QVERIFY2(DocumentCodec::Encode(document) == bytes, qPrintable(name));
        if (bytes.at(8) < 3) {
            ++older;
            QVERIFY(FigureField::Items(&document).isEmpty());
        }
    }
    QVERIFY(older >= 5);
    // A document that loses its last field is written as before fields.
    QTextDocument document;
    Samples::formattedText(&document);
    const QByteArray plain = DocumentCodec::Encode(document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    FigureField::Insert(cursor, FifthYearSales, QStringLiteral("1 €"));
    QCOMPARE(int(DocumentCodec::Encode(document).at(8)), 3);
    cursor.deletePreviousChar();
    QCOMPARE(DocumentCodec::Encode(document), plain);
}

void TestFigureField::malformedFieldRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no row") << withFieldProperty(FigureField::RowProperty, {});
    QTest::newRow("empty row") << withFieldProperty(FigureField::RowProperty, QStringLiteral("  "));
    QTest::newRow("table as text") << withFieldProperty(FigureField::TableProperty, QStringLiteral("3"));
    QTest::newRow("table out of range") << withFieldProperty(FigureField::TableProperty, 4000);
    QTest::newRow("column 0") << withFieldProperty(FigureField::ColumnProperty, 0);
    QTest::newRow("negative occurrence") << withFieldProperty(FigureField::OccurrenceProperty, -1);
    QTest::newRow("unknown suffix") << withFieldProperty(FigureField::SuffixProperty, QStringLiteral(" $"));
    QTest::newRow("empty text") << withFieldProperty(FigureField::TextProperty, QString());
    QTest::newRow("text with a line break")
        << withFieldProperty(FigureField::TextProperty, QStringLiteral("1\n2"));
    QTest::newRow("text too long")
        << withFieldProperty(FigureField::TextProperty, QString(FigureField::MaxTextLength + 1, u'9'));
}

void TestFigureField::malformedFieldRefused()
{
    QFETCH(QByteArray, bytes);
    QTextDocument document;
    try {
        DocumentCodec::Decode(bytes, &document);
        QFAIL("decoded");
    } catch (const EDocumentFormat &e) {
        QVERIFY2(e.message().contains(QStringLiteral("cifra enlazada dañada")), qPrintable(e.message()));
    }
    QVERIFY(document.isEmpty());
}

// Copied and pasted in the program: a field with its reference; for other
// programs: its text, in plain text, HTML and RTF.
void TestFigureField::copiedWithinThePlanStaysAField()
{
    TSpeller speller;
    TWritingEdit source(speller);
    QTextCursor cursor(source.document());
    cursor.insertText(QStringLiteral("Ventas: "));
    FigureField::Insert(cursor, FifthYearSales, QStringLiteral("1.036.906 €"));
    cursor.insertText(QStringLiteral(" fin"));
    source.selectAll();
    std::unique_ptr<QMimeData> data(source.createMimeDataFromSelection());
    QCOMPARE(data->text(), QStringLiteral("Ventas: 1.036.906 € fin"));
    QVERIFY(data->html().contains(QStringLiteral("1.036.906 €")));
    QVERIFY(!data->text().contains(QChar::ObjectReplacementCharacter));

    TWritingEdit target(speller);
    target.setPlainText(QStringLiteral("[]"));
    QTextCursor caret = target.textCursor();
    caret.setPosition(1);
    target.setTextCursor(caret);
    const QString copiedText = data->text();
    QGuiApplication::clipboard()->setMimeData(data.release());
    QVERIFY(target.canPaste());
    target.paste();
    const QList<FigureField::Item> items = FigureField::Items(target.document());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().Ref, FifthYearSales);
    QCOMPARE(items.first().Position, 9);
    QVERIFY(target.document()->toPlainText().startsWith(QStringLiteral("[Ventas: ")));
    QVERIFY(target.document()->toPlainText().endsWith(QStringLiteral(" fin]")));

    // Another program's copy (plain text only) pastes text.
    auto *outside = new QMimeData;
    outside->setText(copiedText);
    QGuiApplication::clipboard()->setMimeData(outside);
    TWritingEdit plain(speller);
    plain.paste();
    QVERIFY(FigureField::Items(plain.document()).isEmpty());
    QCOMPARE(plain.document()->toPlainText(), QStringLiteral("Ventas: 1.036.906 € fin"));
}

void TestFigureField::rtfWritesTheFigure()
{
    QTextDocument document;
    Samples::figureFields(&document);
    const QByteArray rtf = WriteRtf(document);
    QVERIFY2(rtf.contains("{\\f1\\fs22 1.036.906 \\u8364\\'80}"), rtf.constData());
    QVERIFY(rtf.contains("{\\f1\\fs22 \\u191\\'bfcifra?}"));
    QVERIFY(!rtf.contains("\\pict"));
}

// The sample plan's chapter sources quote their figures through fields.
void TestFigureField::markupQuotesFigures()
{
    WritingPlan plan;
    QTextDocument document;
    ReadChapterMarkup(QStringLiteral("Ventas de {{cifra|3|Totales|1|€}} y luego {{cifra|3|Totales|5|€}}; "
                                     "sin cifra {{cifra|3|Totales}}."),
                      &document, TfrmRedaccion::BaseStyleSheet());
    QCOMPARE(FigureField::Items(&document).size(), 2);
    RefreshFigureFields(&document, plan.mgr);
    FlattenFigureFields(&document);
    QCOMPARE(document.toPlainText(),
             QStringLiteral("Ventas de 655.934 € y luego 1.036.906 €; sin cifra {{cifra|3|Totales}}."));
}

QTEST_MAIN(TestFigureField)
#include "tst_figurefield.moc"
