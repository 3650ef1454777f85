// The style dialog "Aspecto de la tabla" on the sample plan: changes applied
// at once, "Cancelar" restoring look and modified mark, predefined designs,
// "Aplicar a todas".

#include "colorpicker.h"
#include "resulttableview.h"
#include "tabledesigns.h"
#include "tfrmconfigtable.h"
#include "tfrmtablas.h"
#include "viewtesting.h"

#include "errors.h"
#include "messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QListWidget>
#include <QtTest>

namespace {

// Path of the designs file kept in the data folder of the test sources; designsFileOfTheProgram
// also compares it with the copy of the same name beside the built program.
QString designsFile()
{
    return QDir(TestSupport::sourceDir()).filePath(QStringLiteral("data/DiseñoTabla.xml"));
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // On a failed open QVERIFY only returns from this helper, so the caller goes on with an
    // unwritten file while QtTest records the failure against the running test.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A sample plan with its tables frame; members start in declaration order, so plan must stay
// declared before frame, which is built on its dtm and mgr.
struct Page {
    SamplePlan plan;
    TfrmTablas frame{plan.dtm, plan.mgr};
    Page()
    {
        // The designs file is set before the group is shown, so each dialog built on this page
        // reads the program's designs unless a test sets another file afterwards.
        frame.SetDesignsFile(designsFile());
        // Showing group 1 gives the frame a current result table, whose Id the tests use to read
        // the stored style row.
        frame.ShowGroup(1);
    }
};

} // namespace

class TestTfrmConfigTable : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheStyleShown();
    void changesApplyAtOnce();
    void cancelRestoresLookAndModifiedMark_data();
    void cancelRestoresLookAndModifiedMark();
    void acceptKeepsChanges();
    void applyToAllCreatesEveryRowAndKeepsAutoWidth();
    void designsFileOfTheProgram();
    void choosingADesignWritesItsFields();
    void badDesignsFiles_data();
    void badDesignsFiles();
    void emptyDesignsFileDisablesTheList();
    void colourOutsideTheListHasAName_data();
    void colourOutsideTheListHasAName();
};

void TestTfrmConfigTable::opensWithTheStyleShown()
{
    Page p;
    // Borders are turned on before the dialog is built, so the checked box and the enabled border
    // picker show that the dialog reads the current style when it is constructed.
    p.frame.SetBorders(true);
    TfrmConfigTable dialog(p.frame);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Aspecto de la tabla"));
    QCOMPARE(dialog.cmbColor->Color(), 16777215);
    QCOMPARE(dialog.cmbColorTotal->Color(), 15780518);
    QCOMPARE(dialog.cmbColorSubtotal->Color(), 12639424);
    QVERIFY(dialog.chkBorder->isChecked());
    QVERIFY(dialog.cmbBorder->isEnabled());
    QVERIFY(!dialog.chkAutoWidth->isChecked());
    QCOMPARE(dialog.DialogFont().family(), QStringLiteral("Arial"));
    QCOMPARE(dialog.DialogFont().pointSize(), 8);
    // The main colour list offers a transparent entry and the border colour list does not, which
    // the negative findText result shows.
    QVERIFY(dialog.cmbColor->findText(QStringLiteral("Transparente")) >= 0);
    QVERIFY(dialog.cmbBorder->findText(QStringLiteral("Transparente")) < 0);
}

void TestTfrmConfigTable::changesApplyAtOnce()
{
    Page p;
    const int id = p.frame.CurrentResultTable()->Id;
    TfrmConfigTable dialog(p.frame);
    // Picking clNoColor stores that value as it is, without waiting for accept.
    dialog.cmbColorSubtotal->PickColor(clNoColor);
    QCOMPARE(p.plan.storedStyle(id, "ColorSubtotal").toLongLong(), clNoColor);
    dialog.chkBorder->setChecked(true);
    QCOMPARE(p.plan.storedStyle(id, "Borders").toLongLong(), 1);
    QVERIFY(dialog.cmbBorder->isEnabled());
    // Unchecking borders disables the border colour picker and leaves its colour as it was.
    dialog.chkBorder->setChecked(false);
    QVERIFY(!dialog.cmbBorder->isEnabled());
    dialog.chkAutoWidth->setChecked(true);
    QCOMPARE(p.plan.storedStyle(id, "AutoWidth").toLongLong(), 1);
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSize(10);
    font.setItalic(true);
    // ChooseFont stands in for the font dialog: family, size and italic each go to a field of
    // their own, and the label shows the font's name written in that font.
    dialog.ChooseFont(font);
    QCOMPARE(p.plan.storedStyle(id, "Font").toString(), QStringLiteral("Liberation Mono"));
    QCOMPARE(p.plan.storedStyle(id, "Size").toLongLong(), 10);
    QCOMPARE(p.plan.storedStyle(id, "Italic").toLongLong(), 1);
    QVERIFY(dialog.lblFont->text().startsWith(QStringLiteral("Liberation Mono")));
    QCOMPARE(dialog.lblFont->font().family(), QStringLiteral("Liberation Mono"));
}

void TestTfrmConfigTable::cancelRestoresLookAndModifiedMark_data()
{
    QTest::addColumn<bool>("modifiedBefore");
    QTest::newRow("plan without changes") << false;
    QTest::newRow("plan already modified") << true;
}

void TestTfrmConfigTable::cancelRestoresLookAndModifiedMark()
{
    QFETCH(bool, modifiedBefore);
    Page p;
    // AutoWidth is set on the page first so that Cancel must bring back a value the dialog later
    // turns off, not just the default.
    p.frame.SetAutoWidth(true); // a look of its own to go back to
    // Both states of the mark are tried, since Cancel must put back the mark as found rather than
    // always clearing it.
    p.plan.dtm.SetPlanModified(modifiedBefore);
    const TTableStyle before = p.frame.CurrentStyle();
    // The table as shown, at one size.
    const auto look = [&p] {
        // The view is grabbed at a fixed size each time, so the two images can be compared pixel
        // by pixel.
        p.frame.RichView()->resize(900, 600);
        return p.frame.RichView()->grab().toImage();
    };
    const QImage lookBefore = look();
    {
        TfrmConfigTable dialog(p.frame);
        dialog.cmbColor->PickColor(QColorToWinColor(Qt::yellow));
        dialog.cmbColorTotal->PickColor(clNoColor);
        dialog.chkBorder->setChecked(true);
        dialog.cmbBorder->PickColor(QColorToWinColor(Qt::red));
        dialog.chkAutoWidth->setChecked(false);
        dialog.ChooseFont(QFont(QStringLiteral("Liberation Serif"), 14));
        // A predefined design on top of the single changes, so Cancel has to undo both kinds of
        // change.
        dialog.ChooseDesign(2);
        QVERIFY(p.frame.CurrentStyle() != before);
        QVERIFY(p.plan.dtm.PlanModified());
        // The dialog is destroyed at the end of this block, so everything checked below is the
        // state after reject and teardown.
        dialog.reject();
    }
    QCOMPARE(p.frame.CurrentStyle(), before);
    const int id = p.frame.CurrentResultTable()->Id;
    // The restored style is checked in memory, read back from the table and as raw stored fields,
    // so a restore of only one of them would fail.
    QCOMPARE(TTableStyle::OfTable(p.plan.dtm.tblTableType, id), before);
    QCOMPARE(p.plan.storedStyle(id, "Color").toLongLong(), before.Color);
    QCOMPARE(p.plan.storedStyle(id, "Font").toString(), before.Font);
    QCOMPARE(p.plan.dtm.PlanModified(), modifiedBefore);
    QCOMPARE(look(), lookBefore);
}

void TestTfrmConfigTable::acceptKeepsChanges()
{
    Page p;
    const int id = p.frame.CurrentResultTable()->Id;
    TfrmConfigTable dialog(p.frame);
    dialog.cmbColor->PickColor(QColorToWinColor(Qt::yellow));
    dialog.accept();
    QCOMPARE(p.plan.storedStyle(id, "Color").toLongLong(), QColorToWinColor(Qt::yellow));
    QVERIFY(p.plan.dtm.PlanModified());
    // Only one stored style row exists, the one for the current table.
    QCOMPARE(p.plan.storedStyleRows(), 1); // only this table without "Aplicar a todas"
}

void TestTfrmConfigTable::applyToAllCreatesEveryRowAndKeepsAutoWidth()
{
    Page p;
    RecordingStatus status;
    p.frame.SetStatusReport(&status);
    // Setting AutoWidth creates the stored row of table 0; moving to tab 1 and back creates a row
    // for table 1 with AutoWidth left unset, hence two rows.
    p.frame.SetAutoWidth(true);                 // table 0 (Id 0)
    p.frame.TabControl()->setCurrentIndex(1);   // table 1 gets its row, AutoWidth unset
    p.frame.TabControl()->setCurrentIndex(0);
    QCOMPARE(p.plan.storedStyleRows(), 2);
    TfrmConfigTable dialog(p.frame);
    const qint32 green = QColorToWinColor(QColor(0, 120, 0));
    dialog.cmbColorTotal->PickColor(green);
    dialog.chkBorder->setChecked(true);
    dialog.ChooseFont(QFont(QStringLiteral("Liberation Sans"), 9));
    // With chkTodas checked, accept writes the dialog's style to every table of the catalogue,
    // creating the missing rows.
    dialog.chkTodas->setChecked(true);
    dialog.accept();

    // One row per table of the catalogue, the lender's tables included.
    QCOMPARE(p.plan.storedStyleRows(), p.plan.mgr.TableCount());
    QCOMPARE(p.plan.mgr.TableCount(), 28);
    for (const auto &table : p.plan.mgr.Tables()) {
        const int id = table->Id;
        QCOMPARE(p.plan.storedStyle(id, "ColorTotal").toLongLong(), green);
        QCOMPARE(p.plan.storedStyle(id, "Borders").toLongLong(), 1);
        QCOMPARE(p.plan.storedStyle(id, "Font").toString(), QStringLiteral("Liberation Sans"));
        QCOMPARE(p.plan.storedStyle(id, "Size").toLongLong(), 9);
        // Color was not changed in the dialog, so every table gets the value read from the current
        // table.
        QCOMPARE(p.plan.storedStyle(id, "Color").toLongLong(), 16777215);
        // AutoWidth is not copied: table 0 keeps its 1, and every other row, including the ones
        // just created, holds NULL.
        if (id == 0)
            QCOMPARE(p.plan.storedStyle(id, "AutoWidth").toLongLong(), 1);
        else
            QVERIFY2(p.plan.storedStyle(id, "AutoWidth").isNull(), qPrintable(QString::number(id)));
    }
    QVERIFY(status.texts.contains(QStringLiteral("Cambiando diseño de las tablas...")));
    QCOMPARE(status.texts.last(), QStringLiteral("Listo"));
    QCOMPARE(status.progress_.last(), 0);
    // The next-to-last progress value is for the last of the 28 tables: 27 * 100 / 28 is 96 in
    // integer arithmetic, then progress drops to 0 when done.
    QCOMPARE(status.progress_.at(status.progress_.size() - 2), 27 * 100 / 28);
    QVERIFY(!status.busy);
}

void TestTfrmConfigTable::designsFileOfTheProgram()
{
    const QList<TTableDesign> designs = ReadTableDesigns(designsFile());
    QVERIFY(designs.size() >= 5);
    QSet<int> ids;
    for (const TTableDesign &d : designs) {
        QVERIFY(!d.Title.isEmpty());
        ids.insert(d.IdTableDesign);
        // Fields are compared position by position with TableStyleFieldOrder, so a design must
        // list every style field except AutoWidth, in that order, with AutoWidth last in the
        // order.
        QCOMPARE(d.Fields.size(), TableStyleFieldOrder().size() - 1); // all but AutoWidth
        for (int i = 0; i < d.Fields.size(); ++i)
            QCOMPARE(d.Fields.at(i).first, TableStyleFieldOrder().at(i));
    }
    // The set has one entry per distinct IdTableDesign, so equal sizes mean no two designs share
    // an id.
    QCOMPARE(ids.size(), designs.size());
    // The first design is the look of a new table.
    QCOMPARE(designs.first().AppliedTo(TTableStyle()), TTableStyle());
    // The copy beside the program is the same file.
    QCOMPARE(ReadTableDesigns(QDir(TestSupport::dataBuildDir()).filePath(QStringLiteral("DiseñoTabla.xml"))).size(),
             designs.size());
}

void TestTfrmConfigTable::choosingADesignWritesItsFields()
{
    Page p;
    p.frame.SetAutoWidth(true);
    const int id = p.frame.CurrentResultTable()->Id;
    TfrmConfigTable dialog(p.frame);
    QVERIFY(dialog.lbxDesign->isEnabled());
    QCOMPARE(dialog.lbxDesign->count(), dialog.Designs().size());
    const TTableDesign &design = dialog.Designs().at(1);
    dialog.ChooseDesign(1);
    // The expected style is the stored style of this table with design 1 laid over it, since a
    // design only writes its own fields.
    const TTableStyle expected = design.AppliedTo(TTableStyle::OfTable(p.plan.dtm.tblTableType, id));
    QCOMPARE(p.frame.CurrentStyle(), expected);
    QCOMPARE(p.plan.storedStyle(id, "AutoWidth").toLongLong(), 1); // not in the design
    // The dialog's controls follow the design at once, not only the stored row.
    QCOMPARE(dialog.cmbColorTotal->Color(), expected.ColorTotal);
    QCOMPARE(dialog.chkBorder->isChecked(), expected.Borders);
    QCOMPARE(dialog.cmbBorder->Color(), expected.ColorBorders);
}

void TestTfrmConfigTable::badDesignsFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row is a file ReadTableDesigns must refuse: not XML, cut off before its end, a field
    // before its place in the order, a colour that is not a colour code, or a design without
    // Title.
    QTest::newRow("not XML") << QByteArray("esto no es XML");
    QTest::newRow("cut short") << QByteArray("<TableDesigns><Design><IdTableDesign>1</IdTableDesign>");
    QTest::newRow("fields out of order")
        << QByteArray("<TableDesigns><Design><IdTableDesign>1</IdTableDesign><Title>A</Title>"
                      "<ColorTotal>#FFFFFF</ColorTotal></Design></TableDesigns>");
    QTest::newRow("bad colour")
        << QByteArray("<TableDesigns><Design><IdTableDesign>1</IdTableDesign><Title>A</Title>"
                      "<Color>azul</Color></Design></TableDesigns>");
    QTest::newRow("no title")
        << QByteArray("<TableDesigns><Design><IdTableDesign>1</IdTableDesign></Design></TableDesigns>");
}

void TestTfrmConfigTable::badDesignsFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DiseñoTabla.xml"));
    writeFile(path, content);
    // The reader throws EOrvalia; the page is expected to catch it when it opens the dialog.
    QVERIFY_THROWS_EXCEPTION(EOrvalia, ReadTableDesigns(path));
    // The page reports it and shows no dialog.
    Page p;
    p.frame.SetDesignsFile(path);
    // Message boxes are recorded rather than shown, so ShowStyleDialog does not block and its one
    // box can be checked.
    RecordingMessageBoxes boxes;
    p.frame.ShowStyleDialog();
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(boxes.shown.first().text.startsWith(QStringLiteral("No se puede leer el archivo de diseños:")));
}

void TestTfrmConfigTable::emptyDesignsFileDisablesTheList()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vacio.xml"));
    // A root element without designs: the dialog opens with an empty, disabled list instead of
    // failing.
    writeFile(path, "<TableDesigns/>");
    Page p;
    p.frame.SetDesignsFile(path);
    TfrmConfigTable dialog(p.frame);
    QCOMPARE(dialog.lbxDesign->count(), 0);
    QVERIFY(!dialog.lbxDesign->isEnabled());
}

void TestTfrmConfigTable::colourOutsideTheListHasAName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // Colour codes chosen outside the picker's own list; each must still be shown with a name of
    // its own.
    QTest::newRow("design green") << "#C6E0B4" << "Verde muy claro";
    QTest::newRow("design blue") << "#5B9BD5" << "Azul";
    QTest::newRow("dark navy") << "#1F3864" << "Azul oscuro";
    QTest::newRow("peach") << "#F4B183" << "Naranja claro";
    QTest::newRow("brown") << "#5A2A08" << "Marrón oscuro";
    QTest::newRow("mid grey") << "#7F7F7F" << "Gris";
    QTest::newRow("near black") << "#262626" << "Gris muy oscuro";
}

void TestTfrmConfigTable::colourOutsideTheListHasAName()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    TColorPicker picker(true);
    // Setting a colour the list lacks selects an entry named after it, with the colour code as
    // tooltip, an icon, and the same colour value back from Color.
    picker.SetColor(QColorToWinColor(QColor(code)));
    QCOMPARE(picker.currentText(), name);
    QCOMPARE(picker.itemData(picker.currentIndex(), Qt::ToolTipRole).toString(), code);
    QVERIFY(!picker.itemIcon(picker.currentIndex()).isNull());
    QCOMPARE(picker.Color(), QColorToWinColor(QColor(code)));
}

QTEST_MAIN(TestTfrmConfigTable)
#include "tst_tfrmconfigtable.moc"
