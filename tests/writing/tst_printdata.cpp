// The data printout: the tables of each kind of data page, their order,
// columns and rows, orientation, restyling, and the data sets left where
// they were.

#include "reporttesting.h"

#include "colorpicker.h"
#include "tablestyle.h"
#include "tfrmprintdata.h"

#include <QAction>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace {

// Collects only the tables that are direct children of the root frame, in document order, so a
// table nested inside a cell or another frame is not counted in the totals the tests compare.
QList<QTextTable *> tables(QTextDocument *document)
{
    QList<QTextTable *> found;
    for (QTextFrame *frame : document->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            found << table;
    return found;
}

// Selects from the cell's first to its last cursor position, so the text covers every paragraph of
// the cell. QTextCursor::selectedText joins those paragraphs with U+2029 rather than a newline.
QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// The non-empty paragraphs outside tables, in order.
QStringList headings(QTextDocument *document)
{
    QStringList texts;
    // A block counts as a heading only if no table encloses it, so caption and data cells never
    // appear here. Empty spacer paragraphs are dropped, which keeps the expected lists free of
    // blanks.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (!QTextCursor(b).currentTable() && !b.text().isEmpty())
            texts << b.text();
    return texts;
}

QColor colorAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    // charFormat() reports the format of the character before the cursor, so moving one step past
    // the position reads the character at the position itself.
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

} // namespace

// Each slot builds its own printout from the same sample plan. The plan's data sets are edited by
// some slots and only read by others.
class TestPrintData : public QObject {
    Q_OBJECT

private slots:
    void basicDataPrintsFourHeadedTables();
    void emptyTablePrintsOnlyItsCaptions();
    void pricesByChannelHaveTheChannelSecond();
    void amountsPrintInSpanish_data();
    void amountsPrintInSpanish();
    void salesShowTheirOwnChannel();
    void staffRepeatsTablesPerDepartment();
    void orientationByKind_data();
    void orientationByKind();
    void titlesColourHeadingsAndCaptionsOnly();
    void dataSetsStayWhereTheyWere();
    void toolbarInItsOrder();

private:
    SamplePlan m_plan;
};

// Kind 1 must give the window title, then the section title and four captions in a fixed order.
// Each table has a caption row plus one row per record, with three columns for the kinds that show
// "Valor" and one for the rest.
void TestPrintData::basicDataPrintsFourHeadedTables()
{
    TfrmPrintData printout(m_plan.dtm, 1, QStringLiteral("Datos básicos"), QStringLiteral("Orvalia"));
    printout.Build();
    QCOMPARE(printout.windowTitle(), QStringLiteral("Orvalia - Datos básicos"));
    QCOMPARE(headings(printout.Document()),
             (QStringList{"Datos básicos", "SEGMENTOS", "CANALES", "PRODUCTOS", "ZONAS"}));
    const QList<QTextTable *> found = tables(printout.Document());
    QCOMPARE(found.size(), 4);
    const QList<TDataSet *> sets = {&m_plan.dtm.tblSegmento, &m_plan.dtm.tblCanal, &m_plan.dtm.tblProducto,
                                    &m_plan.dtm.tblZona};
    const QList<int> columns = {3, 1, 3, 1};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(found.at(i)->columns(), columns.at(i));
        QCOMPARE(found.at(i)->rows(), sets.at(i)->RecordCount() + 1);
        // The caption cell uses the field's display label, so a renamed label shows up here rather
        // than the field name.
        QCOMPARE(cellText(found.at(i), 0, 0), sets.at(i)->FieldByName(u"Nombre")->displayLabel());
        // Rows in the data set's order, shown by their display texts.
        sets.at(i)->First();
        QCOMPARE(cellText(found.at(i), 1, 0), sets.at(i)->FieldByName(u"Nombre")->displayText());
        if (columns.at(i) == 3)
            QCOMPARE(cellText(found.at(i), 1, 1), TfrmPrintData::PrintedText(*sets.at(i)->FieldByName(u"Valor")));
    }
    // Borders of one pixel, black, without spacing; the caption row repeats.
    const QTextTableFormat format = found.first()->format();
    QCOMPARE(format.border(), 1.0);
    QCOMPARE(format.borderBrush().color(), QColor(Qt::black));
    QCOMPARE(format.cellSpacing(), 0.0);
}

void TestPrintData::emptyTablePrintsOnlyItsCaptions()
{
    // With every zone deleted, the zones table, the last one of kind 1, still prints with its
    // caption row and nothing more.
    changePlan(m_plan.dtm, QStringLiteral("DELETE FROM \"Zona\""));
    TfrmPrintData printout(m_plan.dtm, 1, QStringLiteral("Datos básicos"), QStringLiteral("Orvalia"));
    printout.Build();
    QTextTable *zones = tables(printout.Document()).last();
    QCOMPARE(zones->rows(), 1);
    QCOMPARE(cellText(zones, 0, 0), QStringLiteral("Nombre"));
}

void TestPrintData::pricesByChannelHaveTheChannelSecond()
{
    // A precondition: the heading text and column 1 both name the price dimension, so the sample
    // plan must price by channel.
    QCOMPARE(m_plan.dtm.PriceDimensionTable(), QStringLiteral("Canal"));
    TfrmPrintData printout(m_plan.dtm, 2, QStringLiteral("Precios"), QStringLiteral("Orvalia"));
    printout.Build();
    QVERIFY(headings(printout.Document()).contains(QStringLiteral("Precios de compra y venta por Canal")));
    QTextTable *prices = tables(printout.Document()).first();
    QCOMPARE(prices->columns(), 9);
    QCOMPARE(cellText(prices, 0, 1), QStringLiteral("Canal"));
    TDataSet &precio = m_plan.dtm.tblPrecio;
    QCOMPARE(prices->rows(), precio.RecordCount() + 1);
    precio.First();
    // The channel as its name, not its key.
    QCOMPARE(cellText(prices, 1, 1), m_plan.dtm.tblCanal.Lookup(u"IdCanal", precio.FieldByName(u"IdCanal")->value(), u"Nombre").toString());
    QCOMPARE(cellText(prices, 1, 2), TfrmPrintData::PrintedText(*precio.FieldByName(u"Compra")));
}

void TestPrintData::amountsPrintInSpanish_data()
{
    QTest::addColumn<QString>("compra");
    QTest::addColumn<QString>("text");
    // Strings are parsed by the field and printed with "." for thousands and "," for decimals,
    // always with two decimals. For example, 1234567.891 rounds to 1.234.567,89 and 3000 becomes
    // 3.000,00.
    QTest::newRow("thousands and a decimal") << "1250.5" << "1.250,50";
    QTest::newRow("below one") << "0.9" << "0,90";
    QTest::newRow("millions") << "1234567.891" << "1.234.567,89";
    QTest::newRow("negative") << "-27.5" << "-27,50";
    QTest::newRow("whole") << "3000" << "3.000,00";
}

void TestPrintData::amountsPrintInSpanish()
{
    QFETCH(QString, compra);
    QFETCH(QString, text);
    TDataSet &precio = m_plan.dtm.tblPrecio;
    precio.First();
    // The first price record is edited and posted before the build, so the printout reads the new
    // amount in its first data row.
    precio.Edit();
    precio.FieldByName(u"Compra")->setString(compra);
    precio.Post();
    TfrmPrintData printout(m_plan.dtm, 2, QStringLiteral("Precios"), QStringLiteral("Orvalia"));
    printout.Build();
    QTextTable *prices = tables(printout.Document()).first();
    QCOMPARE(cellText(prices, 0, 2), QStringLiteral("Compra"));
    QCOMPARE(cellText(prices, 1, 2), text);
    // percentages keep the form of their field
    QVERIFY(cellText(prices, 1, 4).endsWith(u'%'));
}

void TestPrintData::salesShowTheirOwnChannel()
{
    TfrmPrintData printout(m_plan.dtm, 3, QStringLiteral("Ventas"), QStringLiteral("Orvalia"));
    printout.Build();
    QTextTable *sales = tables(printout.Document()).first();
    // Kind 3 has 14 columns: the channel sits in column 1 and "Mes12" in the last one, column 13.
    QCOMPARE(sales->columns(), 14);
    TDataSet &venta = m_plan.dtm.tblVenta;
    int row = 1;
    // Data rows start at 1 because row 0 holds the captions, and they must follow the data set's
    // own order.
    for (venta.First(); !venta.Eof(); venta.Next(), ++row) {
        QCOMPARE(cellText(sales, row, 1), venta.FieldByName(u"Canal")->displayText());
        QCOMPARE(cellText(sales, row, 13), venta.FieldByName(u"Mes12")->displayText());
    }
}

void TestPrintData::staffRepeatsTablesPerDepartment()
{
    // Kind 5 repeats three tables under each department heading, so the table count is three times
    // the number of departments.
    TfrmPrintData printout(m_plan.dtm, 5, QStringLiteral("Personal"), QStringLiteral("Orvalia"));
    printout.Build();
    TQuery departments(&m_plan.dtm.adocMain);
    departments.setSQL(QStringLiteral("SELECT \"IdDepartamento\", \"Nombre\" FROM \"Departamento\" ORDER BY \"IdDepartamento\""));
    departments.open();
    // At least two departments are needed, or the repetition per department would go untested.
    QVERIFY(departments.recordCount() >= 2);
    const QList<QTextTable *> found = tables(printout.Document());
    QCOMPARE(found.size(), 3 * departments.recordCount());
    const QStringList texts = headings(printout.Document());
    int d = 0;
    for (departments.first(); !departments.eof(); departments.next(), ++d) {
        const QString heading = QStringLiteral("DEPARTAMENTO: ") + departments.asString(u"Nombre").toUpper();
        // The index must be positive because index 0 is the section title, so a department heading
        // can never come first.
        const int at = int(texts.indexOf(heading));
        QVERIFY2(at > 0, qPrintable(heading));
        // The three table captions must come directly after the department's heading, in this
        // order.
        QCOMPARE(texts.mid(at + 1, 3), (QStringList{"Posiciones", "Evolución personal", "Personal mensual por posición"}));
        // Each table lists only its department's rows.
        TQuery positions(&m_plan.dtm.adocMain);
        positions.setSQL(QStringLiteral("SELECT \"Nombre\" FROM \"Posición\" WHERE \"IdDepartamento\" = ?1"));
        positions.setParams({departments.asInteger(u"IdDepartamento")});
        positions.open();
        // Table 3·d belongs to department d only if the printout lists departments in
        // IdDepartamento order, as this query does.
        QTextTable *table = found.at(3 * d);
        QCOMPARE(table->rows(), positions.recordCount() + 1);
        QStringList names;
        for (int r = 1; r < table->rows(); ++r)
            names << cellText(table, r, 0);
        // Only membership is checked, so the positions may print in any order. The row count above
        // rules out rows from other departments.
        for (positions.first(); !positions.eof(); positions.next())
            QVERIFY(names.contains(positions.asString(u"Nombre")));
        QCOMPARE(found.at(3 * d + 2)->columns(), 13);
    }
}

void TestPrintData::orientationByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("landscape");
    // Prices, sales, staff and investments print landscape. The other kinds stay portrait.
    QTest::newRow("basic data") << 1 << false;
    QTest::newRow("prices") << 2 << true;
    QTest::newRow("sales") << 3 << true;
    QTest::newRow("expenses") << 4 << false;
    QTest::newRow("staff") << 5 << true;
    QTest::newRow("investments") << 6 << true;
    QTest::newRow("financing") << 7 << false;
}

void TestPrintData::orientationByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, landscape);
    {
        TfrmPrintData printout(m_plan.dtm, kind, QStringLiteral("Sección"), QStringLiteral("Orvalia"));
        printout.Build();
        const QPageLayout::Orientation expected = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        QCOMPARE(printout.Printer().pageLayout().orientation(), expected);
        QCOMPARE(printout.Paginator().PageLayout().orientation(), expected);
        // Every kind uses 15 mm margins on each side, whatever its orientation.
        QCOMPARE(printout.Paginator().PageLayout().margins(QPageLayout::Millimeter), QMarginsF(15, 15, 15, 15));
        QVERIFY(printout.Paginator().PageCount() >= 1);
        {
            // Printed to a PDF file: the section on paper of that orientation.
            ORV_REQUIRE_POPPLER();
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("datos.pdf"));
            // The hook stands in for the print dialog. It sends all pages, one copy, to a PDF file
            // and returns true to go on printing.
            TPrintPreview::PrintDialogHook = [&](QPrinter &printer, int) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                printer.setPrintRange(QPrinter::AllPages);
                printer.setCopyCount(1);
                return true;
            };
            printout.CommandAction(TPrintPreview::cmdPrint)->trigger();
            // The hook is cleared at once because it captures the path of a temporary directory
            // that dies with this scope.
            TPrintPreview::PrintDialogHook = nullptr;
            QCOMPARE(pdfInfo(path, QStringLiteral("Pages")).toInt(), printout.Paginator().PageCount());
            // A4 in points is 595 × 842, so landscape reports the sides swapped.
            QCOMPARE(pdfInfo(path, QStringLiteral("Page size")),
                     landscape ? QStringLiteral("842 x 595 pts (A4)") : QStringLiteral("595 x 842 pts (A4)"));
            QVERIFY(pdfText(path, 1).contains(QStringLiteral("Sección")));
            // Setting this variable keeps each kind's PDF for inspection after the temporary
            // directory is removed.
            if (qEnvironmentVariableIsSet("ORV_KEEP_PRINTOUT"))
                QFile::copy(path, QStringLiteral("/tmp/datos-%1.pdf").arg(kind));
        }
    }
    QCOMPARE(TPrintPreview::SharedPrinter().pageLayout().orientation(), QPageLayout::Portrait);
}

void TestPrintData::titlesColourHeadingsAndCaptionsOnly()
{
    TfrmPrintData printout(m_plan.dtm, 1, QStringLiteral("Datos básicos"), QStringLiteral("Orvalia"));
    printout.Build();
    // The title colour must reach the section title, the caption row and captions such as
    // "SEGMENTOS", while data cells stay black.
    printout.TitleColorCombo()->PickColor(QColorToWinColor(Qt::red));
    QTextDocument *document = printout.Document();
    QCOMPARE(colorAt(document, 0), QColor(Qt::red)); // the section title
    QTextTable *first = tables(document).first();
    QCOMPARE(colorAt(document, first->cellAt(0, 0).firstPosition()), QColor(Qt::red));
    QCOMPARE(colorAt(document, first->cellAt(1, 0).firstPosition()), QColor(Qt::black));
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (b.text() == QStringLiteral("SEGMENTOS"))
            QCOMPARE(colorAt(document, b.position()), QColor(Qt::red));
    // "Textos" and "Fuente" restyle the same document.
    printout.TextColorCombo()->PickColor(QColorToWinColor(Qt::blue));
    // The text colour recolours data cells only and leaves the red captions alone.
    QCOMPARE(colorAt(document, first->cellAt(1, 0).firstPosition()), QColor(Qt::blue));
    QCOMPARE(colorAt(document, first->cellAt(0, 0).firstPosition()), QColor(Qt::red));
    // The same table pointer shows that restyling edits the document in place instead of
    // rebuilding it.
    QCOMPARE(tables(document).first(), first);
    printout.SetFontName(QStringLiteral("Liberation Serif"));
    QTextCursor cursor(document);
    cursor.setPosition(first->cellAt(1, 0).firstPosition() + 1);
    // The font is read from the first character of a data cell. Only the first family listed is
    // compared.
    QCOMPARE(cursor.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
}

// Kinds 1 and 5 walk products, departments and positions. Afterwards each cursor must be back on
// its record, no position filter may be left, and controls must be enabled again.
void TestPrintData::dataSetsStayWhereTheyWere()
{
    TDataSet &products = m_plan.dtm.tblProducto;
    TDataSet &departments = m_plan.dtm.tblDepartamento;
    products.setRecNo(2);
    departments.setRecNo(2);
    const int positions = m_plan.dtm.tblPosicion.RecordCount();
    for (int kind : {1, 5}) {
        TfrmPrintData printout(m_plan.dtm, kind, QStringLiteral("Sección"), QStringLiteral("Orvalia"));
        printout.Build();
    }
    QCOMPARE(products.RecNo(), 2);
    QCOMPARE(departments.RecNo(), 2);
    QCOMPARE(m_plan.dtm.tblPosicion.RecordCount(), positions);
    QVERIFY(!products.ControlsDisabled());
    QVERIFY(!m_plan.dtm.tblPosicion.ControlsDisabled());
}

void TestPrintData::toolbarInItsOrder()
{
    TfrmPrintData printout(m_plan.dtm, 4, QStringLiteral("Gastos"), QStringLiteral("Orvalia"));
    QStringList items;
    // Separators are skipped. Buttons are named by their action's text.
    for (QAction *a : printout.ToolBar()->actions()) {
        if (a->isSeparator())
            continue;
        // Widgets other than tool buttons, such as labels and colour pickers, are named by their
        // tooltip, or by "label" when they have none.
        if (QWidget *w = printout.ToolBar()->widgetForAction(a); w && !qobject_cast<QToolButton *>(w))
            items << (w->toolTip().isEmpty() ? QStringLiteral("label") : w->toolTip());
        else
            items << a->text();
    }
    QCOMPARE(items, (QStringList{"Página anterior", "Página siguiente", "Reducir", "Ampliar", "Ancho de página",
                                 "Página completa", "Configurar impresión", "Imprimir", "Cerrar", "label",
                                 "Fuente para el texto", "label", "Color para los títulos", "label",
                                 "Color para el resto del texto"}));
    printout.show();
    // The page panel is checked only after show(). The total it shows must equal the printout's
    // page count.
    QCOMPARE(printout.PagePanel()->text(), QStringLiteral("Página 1 de %1").arg(printout.PageCount()));
    printout.close();
}

QTEST_MAIN(TestPrintData)
#include "tst_printdata.moc"
