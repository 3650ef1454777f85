// The new-plan assistant, its wizard component and the plan properties, on
// copies of the template plan with the data-entry rules attached.
#include "../store/dtmrulesplan.h"
#include "documentcodec.h"
#include "logobox.h"
#include "plansettings.h"
#include "pricesales.h"
#include "tfrmnewplan.h"
#include "tfrmproperties.h"
#include "twizard.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>

using namespace RulesTest;

namespace {

// Fills an image of the given size with one colour and saves it as logo.png in the folder. A
// second call with the same folder overwrites the first file. Only the returned path is used by
// the callers.
QString writePicture(const QString &folder, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = folder + QStringLiteral("/logo.png");
    image.save(path, "PNG");
    return path;
}

// Looks the button up among the dialog's children by object name. findChild returns null when no
// child has that name, and the callers dereference the result directly.
QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Walks the assistant to the named page with Next.
void goTo(TfrmNewPlan &wizard, const QString &page)
{
    // Each Next moves at most one step, so 20 tries are enough to reach any of the thirteen
    // assistant steps. The cap also ends the loop if the page name is never reached or Next stops
    // advancing; the caller's later checks then fail instead of the test hanging.
    for (int guard = 0; guard < 20 && wizard.wizard().CurrentPage() != page; ++guard)
        wizard.wizard().Next();
}

} // namespace

// Every slot builds its own RulesPlan copy and its own dialogs, so no state carries over from one
// test to the next.
class TestNewPlanWizard : public QObject {
    Q_OBJECT

private slots:
    // --- the wizard component ---
    void wizardButtonsAndImages()
    {
        // The page widgets are named to match the PageSteps entries set below, since steps and
        // pages are paired by name.
        QStackedWidget pages;
        for (const char *name : {"Uno", "Dos", "Tres"}) {
            auto *page = new QWidget(&pages);
            page->setObjectName(QLatin1String(name));
            pages.addWidget(page);
        }
        QPushButton next, back, cancel;
        QLabel side;
        TWizard wizard;
        wizard.setPages(&pages);
        wizard.PageSteps = {"Uno", "Dos", "Tres"};
        QPixmap red(4, 4), blue(4, 4);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        wizard.Images = {red, blue};
        wizard.ImageSteps = {"Dos", "Uno"}; // "Tres" unlisted
        wizard.setSideImage(&side);
        wizard.setNextButton(&next);
        wizard.setBackButton(&back);
        wizard.setCancelButton(&cancel);
        QList<QPair<int, QString>> nexts, backs;
        int finished = 0, cancelled = 0;
        connect(&wizard, &TWizard::OnNext, [&](int i, const QString &p) { nexts.append({i, p}); });
        connect(&wizard, &TWizard::OnBack, [&](int i, const QString &p) { backs.append({i, p}); });
        connect(&wizard, &TWizard::OnFinish, [&] { ++finished; });
        connect(&wizard, &TWizard::OnCancel, [&] { ++cancelled; });

        // Load is called after the pages, steps, images and buttons are attached. It shows the
        // first step, its image and the captions checked below, with Back disabled on step 0.
        wizard.Load();
        QCOMPARE(wizard.CurrentPage(), QStringLiteral("Uno"));
        QCOMPARE(back.text(), QStringLiteral("< &Atrás"));
        QVERIFY(!back.isEnabled());
        QCOMPARE(next.text(), QStringLiteral("&Siguiente >"));
        QCOMPARE(cancel.text(), QStringLiteral("Cancelar"));
        QCOMPARE(side.pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue)); // "Uno" is image 1

        // Two clicks walk from "Uno" to the last step. There the Next button's caption becomes
        // "Finalizar".
        next.click();
        next.click();
        QCOMPARE(wizard.CurrentPage(), QStringLiteral("Tres"));
        QCOMPARE(next.text(), QStringLiteral("Finalizar"));
        QVERIFY(back.isEnabled());
        QCOMPARE(side.pixmap().toImage().pixelColor(0, 0), QColor(Qt::red)); // unlisted: image 0
        QCOMPARE(nexts, (QList<QPair<int, QString>>{{0, "Dos"}, {1, "Tres"}}));
        QCOMPARE(finished, 0);
        // Next on the last step fires OnFinish instead of advancing. The page stays "Tres" and no
        // OnNext pair is added.
        next.click();
        QCOMPARE(finished, 1);
        QCOMPARE(wizard.CurrentPage(), QStringLiteral("Tres"));
        // Back from index 2 records the pair (2, "Dos"). This mirrors the OnNext pairs.
        back.click();
        QCOMPARE(backs, (QList<QPair<int, QString>>{{2, "Dos"}}));
        cancel.click();
        QCOMPARE(cancelled, 1);
    }

    // --- the new-plan assistant ---
    void pagesInOrderWithButtonCaptions()
    {
        // connect ties dtm to the plan copy before any dialog is built on it.
        RulesPlan plan;
        plan.connect();
        TfrmNewPlan wizard(plan.dtm, IStatusReport::none());
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Plan Wizard"));
        // The assistant's thirteen steps, in the order Next visits them.
        QCOMPARE(wizard.wizard().PageSteps,
                 (QStringList{"Welcome", "DatosEmpresa", "DatosPlan", "Salarios", "Impuestos", "Segmentos",
                              "Productos", "Canales", "Zonas", "Precios", "DetalleVentas", "Capital", "Finish"}));
        QCOMPARE(wizard.wizard().CurrentPage(), QStringLiteral("Welcome"));
        QVERIFY(!button(&wizard, "btnAtras")->isEnabled());
        QCOMPARE(button(&wizard, "btnSiguiente")->text(), QStringLiteral("&Siguiente >"));
        // Finish is the last step, so Next shows "Finalizar" and Back is enabled.
        goTo(wizard, QStringLiteral("Finish"));
        QCOMPARE(button(&wizard, "btnSiguiente")->text(), QStringLiteral("Finalizar"));
        QVERIFY(button(&wizard, "btnAtras")->isEnabled());
        // The texts of the assistant are spelt right.
        QString all;
        // All label texts are joined, so each phrase is found whichever label holds it.
        for (QLabel *label : wizard.findChildren<QLabel *>())
            all += label->text();
        QVERIFY(all.contains(QStringLiteral("evolución de los sueldos a partir del año 1 en porcentaje")));
        QVERIFY(all.contains(QStringLiteral("dotará automáticamente un 40%")));
    }

    void capitalCreatesOneContribution_data()
    {
        QTest::addColumn<QString>("typed");
        // Spanish number formats are expected. A dot separates thousands, a comma starts the
        // decimals and a trailing euro sign is ignored. "3.006,50" is 3006.50, times 10000 gives
        // 30065000. Zero, text that is not a number and an empty field give no record, and
        // finishing still succeeds.
        QTest::addColumn<qint64>("amount"); // ten-thousandths; 0: no record
        QTest::newRow("as proposed") << "3006" << qint64(30060000);
        QTest::newRow("Spanish thousands") << "3.006" << qint64(30060000);
        QTest::newRow("Spanish decimals") << "3.006,50" << qint64(30065000);
        QTest::newRow("with euro sign") << "12.000 €" << qint64(120000000);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("not a number") << "abc" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void capitalCreatesOneContribution()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, amount);
        RulesPlan plan;
        const int before = int(plan.value(QStringLiteral("SELECT COUNT(*) FROM \"Financiación\"")).toInt());
        plan.connect();
        TfrmNewPlan wizard(plan.dtm, IStatusReport::none());
        wizard.show();
        goTo(wizard, QStringLiteral("Finish"));
        // The amount is typed on the Finish page itself. The following Next is the "Finalizar"
        // step that stores it.
        wizard.capitalEdit()->setText(typed);
        wizard.wizard().Next(); // Finalizar
        // The dialog is accepted in every row, including those that store nothing.
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        // Only a row with the concept 'Capital social' and type 2 counts as the contribution. The
        // expected list holds exactly one amount, or none when the amount is 0.
        const QList<qint64> added = plan.numbers(
            QStringLiteral("SELECT \"Importe\" FROM \"Financiación\" WHERE \"Concepto\" = 'Capital social' "
                           "AND \"IdTipoFinanciación\" = 2"));
        QCOMPARE(plan.value(QStringLiteral("SELECT COUNT(*) FROM \"Financiación\"")).toInt(),
                 before + (amount ? 1 : 0));
        QCOMPARE(added, amount ? QList<qint64>{amount} : QList<qint64>{});
    }

    // The capital cannot be stored: nothing of the finish is, and the company
    // data shows what the plan holds, not a name it no longer holds.
    void failedFinishStoresNothing()
    {
        RulesPlan plan;
        plan.connect();
        const QString stored = plan.dtm.tblEmpresa.FieldByName(u"Nombre")->asString();
        // The trigger aborts every insert into Financiación, so the capital insert on finish
        // fails. It is made on dtm's own connection because a TEMP trigger exists only for the
        // connection that created it.
        plan.dtm.adocMain.exec(QStringLiteral(
            "CREATE TEMP TRIGGER refuse BEFORE INSERT ON \"Financiación\" BEGIN SELECT RAISE(ABORT, 'no'); END"));
        // Records the message boxes raised through dtm so the test can count them.
        RecordingMessageBoxes boxes(plan.dtm);
        TfrmNewPlan wizard(plan.dtm, IStatusReport::none());
        wizard.show();
        goTo(wizard, QStringLiteral("Finish"));
        TDataSet &company = plan.dtm.tblEmpresa;
        // A pending, unposted name change on the company row. The checks below show the failed
        // finish discards it: the database keeps the stored name, and the dataset returns to
        // Browse showing that name.
        company.Edit();
        company.FieldByName(u"Nombre")->setString(QStringLiteral("Otra empresa"));
        wizard.capitalEdit()->setText(QStringLiteral("3006"));

        wizard.wizard().Next(); // Finalizar

        // After the failed store the assistant stays open with one error box, instead of closing.
        QVERIFY(wizard.isVisible());
        QCOMPARE(boxes.shown.size(), 1); // the store's error
        QCOMPARE(plan.value(QStringLiteral("SELECT \"Nombre\" FROM \"Empresa\"")).toString(), stored);
        QCOMPARE(company.State(), TDataSetState::Browse);
        QCOMPARE(company.FieldByName(u"Nombre")->asString(), stored);
    }

    void cancelledWizardKeepsCompanyName()
    {
        RulesPlan plan;
        plan.connect();
        {
            TfrmNewPlan wizard(plan.dtm, IStatusReport::none());
            wizard.show();
            goTo(wizard, QStringLiteral("DatosEmpresa"));
            auto *name = wizard.findChild<QLineEdit *>(QStringLiteral("edNombre"));
            name->setText(QStringLiteral("Cerámicas del Sur"));
            name->setModified(true);
            button(&wizard, "btnCancelar")->click();
            QCOMPARE(wizard.result(), int(QDialog::Rejected));
        }
        QCOMPARE(plan.value(QStringLiteral("SELECT \"Nombre\" FROM \"Empresa\"")).toString(),
                 QStringLiteral("Cerámicas del Sur"));
        QCOMPARE(plan.dtm.tblEmpresa.State(), TDataSetState::Browse);
    }

    void priceOptionsFollowTheLists()
    {
        RulesPlan plan;
        // Two channels and two products, with every zone and segment deleted. The options for
        // segments (1) and zones (3) are therefore disabled.
        plan.insert(QStringLiteral("Canal"), {{"Nombre", "Tienda"}, {"Orden", 1}});
        plan.insert(QStringLiteral("Canal"), {{"Nombre", "Internet"}, {"Orden", 2}});
        plan.insert(QStringLiteral("Producto"), {{"Nombre", "Camisa"}, {"Orden", 1}});
        plan.insert(QStringLiteral("Producto"), {{"Nombre", "Pantalón"}, {"Orden", 2}});
        plan.db.exec(QStringLiteral("DELETE FROM \"Zona\"; DELETE FROM \"Segmento\""));
        plan.connect();
        TfrmNewPlan wizard(plan.dtm, IStatusReport::none());
        wizard.show();
        goTo(wizard, QStringLiteral("Precios"));
        QVERIFY(wizard.priceOption(0)->isEnabled());
        QVERIFY(!wizard.priceOption(1)->isEnabled()); // no segments
        QVERIFY(wizard.priceOption(2)->isEnabled());
        QVERIFY(!wizard.priceOption(3)->isEnabled()); // no zones
        // Option 2 is pricing by channel, which finishing stores in PreciosPor as "C".
        wizard.priceOption(2)->click();
        goTo(wizard, QStringLiteral("Finish"));
        wizard.wizard().Next();
        QCOMPARE(plan.value(QStringLiteral("SELECT \"PreciosPor\" FROM \"Empresa\"")).toString(),
                 QStringLiteral("C"));

        // The main window then generates a price row per product and channel.
        TPriceSales prices(plan.dtm, *plan.rules);
        // GeneratePriceRows builds one row per product and channel: 2 products × 2 channels = 4
        // rows carrying an IdCanal.
        TfrmNewPlan::GeneratePriceRows(prices);
        QCOMPARE(plan.value(QStringLiteral("SELECT COUNT(*) FROM \"Precio\" WHERE \"IdCanal\" IS NOT NULL")).toInt(), 4);
    }

    // --- the plan properties ---
    void propertiesKeepMarginsWhenNotTouched()
    {
        RulesPlan plan;
        // The margins are written before connect so the dialog loads them. margin(0) is the left
        // margin, MarIzq.
        plan.db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"MarIzq\" = 25, \"MarDer\" = 5, "
                                    "\"MarSup\" = 30, \"MarInf\" = 60"));
        plan.connect();
        TfrmProperties properties(plan.dtm);
        properties.show();
        QCOMPARE(properties.margin(0)->value(), 25);
        QVERIFY(properties.Confirm());
        // UNION ALL keeps the order left, right, top, bottom. Confirming with nothing touched must
        // return all four values as written.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"MarIzq\" FROM \"Empresa\" UNION ALL SELECT \"MarDer\" FROM \"Empresa\" "
                                             "UNION ALL SELECT \"MarSup\" FROM \"Empresa\" UNION ALL SELECT \"MarInf\" FROM \"Empresa\"")),
                 (QList<qint64>{25, 5, 30, 60}));
    }

    // The discount rate of the return on the investment: 10 % shown for a
    // plan that never set it, stored (as a fraction) only once changed, so
    // that accepting the dialog leaves an older plan without the settings
    // table.
    void discountRateIsStoredOnlyWhenChanged()
    {
        RulesPlan plan;
        plan.connect();
        const QString key = QString::fromLatin1(PlanSettings::kDiscountRate);
        // AjustePlan exists only once a setting has been written, so its presence in sqlite_master
        // shows whether anything was stored.
        const QString settingsTable =
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'AjustePlan'");
        {
            TfrmProperties properties(plan.dtm);
            // 10 is the value shown when the plan holds no rate. It is in percent, while the
            // stored value is a fraction: 8.5 is kept as 0.085.
            QCOMPARE(properties.discountRate()->value(), 10.0);
            QVERIFY(properties.Confirm());
        }
        QCOMPARE(plan.value(settingsTable).toInt(), 0);
        {
            TfrmProperties properties(plan.dtm);
            properties.discountRate()->setValue(8.5);
            QVERIFY(properties.Confirm());
        }
        QCOMPARE(PlanSettings::number(plan.dtm.adocMain, key, PlanSettings::kDefaultDiscountRate), 0.085);
        // Storing the rate marks the plan as modified.
        QVERIFY(plan.dtm.PlanModified());
        {
            TfrmProperties properties(plan.dtm);
            QCOMPARE(properties.discountRate()->value(), 8.5);
            // Cancelling keeps what was stored.
            properties.discountRate()->setValue(12);
            // reject drops the 12 typed in. The stored 0.085 is read back unchanged.
            properties.reject();
        }
        QCOMPARE(PlanSettings::number(plan.dtm.adocMain, key, PlanSettings::kDefaultDiscountRate), 0.085);
    }

    // The report's two options: off at first, stored only when changed (a
    // plan confirmed as it was gets no settings table), read back checked.
    void reportOptionsStoredOnlyWhenChanged()
    {
        RulesPlan plan;
        plan.connect();
        const QString settingsTable =
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'AjustePlan'");
        {
            TfrmProperties properties(plan.dtm);
            // Both report options start unchecked when the plan has no settings.
            QVERIFY(!properties.contentsFirstBox()->isChecked());
            QVERIFY(!properties.skipEmptyChaptersBox()->isChecked());
            QVERIFY(properties.Confirm());
        }
        QCOMPARE(plan.value(settingsTable).toInt(), 0);
        {
            TfrmProperties properties(plan.dtm);
            properties.contentsFirstBox()->setChecked(true);
            QVERIFY(properties.Confirm());
        }
        // Changing one option creates the settings table. Reopening the dialog reads that option
        // back checked and the other unchecked.
        QCOMPARE(plan.value(settingsTable).toInt(), 1);
        TfrmProperties again(plan.dtm);
        QVERIFY(again.contentsFirstBox()->isChecked());
        QVERIFY(!again.skipEmptyChaptersBox()->isChecked());
    }

    void marginsStayBetween10And50()
    {
        RulesPlan plan;
        plan.connect();
        TfrmProperties properties(plan.dtm);
        QSpinBox *left = properties.margin(0);
        // The spin box range is 10 to 50. Stepping past either end leaves the value at the limit,
        // and a value inside the range is stored in MarIzq.
        left->setValue(50);
        left->stepUp();
        QCOMPARE(left->value(), 50);
        left->setValue(10);
        left->stepDown();
        QCOMPARE(left->value(), 10);
        left->setValue(42);
        QVERIFY(properties.Confirm());
        QCOMPARE(plan.value(QStringLiteral("SELECT \"MarIzq\" FROM \"Empresa\"")).toInt(), 42);
    }

    void largeLogoWarnsAndStays()
    {
        RulesPlan plan;
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        QTemporaryDir dir;
        // A 1200 × 800 picture triggers the "too large" warning, but it is still kept. After
        // Confirm the stored blob's length equals the file's byte size and the extension is
        // ".png".
        const QString path = writePicture(dir.path(), QSize(1200, 800));
        TfrmProperties properties(plan.dtm);
        // The chooser stands in for the file dialog, so clicking the search button loads the
        // prepared file without user input.
        properties.logoBox()->setFileChooser([&](QWidget *) { return path; });
        properties.logoBox()->searchButton()->click();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first().caption, QStringLiteral("Atención"));
        QVERIFY(boxes.shown.first().text.startsWith(QStringLiteral("La imagen es demasiado grande")));
        QVERIFY(properties.logoBox()->previewShown());
        QVERIFY(properties.Confirm());
        QCOMPARE(plan.value(QStringLiteral("SELECT \"LogotipoExt\" FROM \"Empresa\"")).toString(), QStringLiteral(".png"));
        QCOMPARE(plan.value(QStringLiteral("SELECT length(\"Logotipo\") FROM \"Empresa\"")).toLongLong(),
                 QFileInfo(path).size());
    }

    void unreadableLogoIsRefused()
    {
        RulesPlan plan;
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The .jpg file holds text rather than picture data. loadFile returns false, shows one
        // "Error" box and leaves Logotipo null.
        file.write("esto no es una imagen");
        file.close();
        TfrmProperties properties(plan.dtm);
        QVERIFY(!properties.logoBox()->loadFile(path));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first().caption, QStringLiteral("Error"));
        QVERIFY(plan.dtm.tblEmpresa.FieldByName(u"Logotipo")->isNull());
    }

    void headerEditorsFollowAutomaticHeaderAndAreStored()
    {
        RulesPlan plan;
        // With AutoEnc set to 1, the header editor starts disabled. Unchecking the automatic
        // header enables both editors, and Confirm stores AutoEnc as 0.
        plan.db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"AutoEnc\" = 1"));
        plan.connect();
        TfrmProperties properties(plan.dtm);
        QVERIFY(!properties.headerEditor()->isEnabled());
        properties.autoHeaderBox()->setChecked(false);
        QVERIFY(properties.headerEditor()->isEnabled());
        QVERIFY(properties.footerEditor()->isEnabled());
        // Text style 5: the font of Font row 6 (Arial 8 in the template).
        QCOMPARE(properties.headerEditor()->currentCharFormat().font().pointSize(), 8);
        properties.headerEditor()->insertPlainText(QStringLiteral("Plan de negocio · Cerámicas del Sur"));
        QVERIFY(properties.Confirm());
        QTextDocument stored;
        // The header is stored in the form that DocumentCodec::Decode reads back. The plain text
        // must match what was typed.
        DocumentCodec::Decode(plan.value(QStringLiteral("SELECT \"Encabezado\" FROM \"Empresa\"")).toByteArray(),
                              &stored);
        QCOMPARE(stored.toPlainText(), QStringLiteral("Plan de negocio · Cerámicas del Sur"));
        QCOMPARE(plan.value(QStringLiteral("SELECT \"AutoEnc\" FROM \"Empresa\"")).toInt(), 0);
    }

    void fontChangeIsStoredAtOnceAndSurvivesCancel()
    {
        RulesPlan plan;
        plan.db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"Título\" = 'Antes'"));
        plan.connect();
        {
            TfrmProperties properties(plan.dtm);
            // The chooser replaces the font dialog. Returning true accepts the 18-point bold
            // Liberation Serif it sets.
            properties.setFontChooser([](QWidget *, TfrmProperties::ReportFont &font) {
                font.font = QFont(QStringLiteral("Liberation Serif"), 18);
                font.font.setBold(true);
                font.color = QColor(0x20, 0x4a, 0x87);
                return true;
            });
            properties.fontList()->setCurrentRow(1); // "Títulos": Font row 2
            properties.ChangeFont();
            QCOMPARE(properties.fontSample()->font().pointSize(), 18);
            auto *title = properties.findChild<QLineEdit *>(QStringLiteral("edTítulo"));
            title->setText(QStringLiteral("Después"));
            title->setModified(true);
            emit title->editingFinished();
            QCOMPARE(plan.dtm.tblEmpresa.FieldByName(u"Título")->asString(), QStringLiteral("Después"));
            properties.reject();
        }
        // Name, size and bold are joined with spaces, so a bold 18-point font reads "Liberation
        // Serif 18 1".
        QCOMPARE(plan.value(QStringLiteral("SELECT \"Name\" || ' ' || \"Size\" || ' ' || \"Bold\" FROM \"Font\" WHERE \"IdFont\" = 2")).toString(),
                 QStringLiteral("Liberation Serif 18 1"));
        // The cancelled edit of the company row is not stored.
        QCOMPARE(plan.value(QStringLiteral("SELECT \"Título\" FROM \"Empresa\"")).toString(), QStringLiteral("Antes"));
    }

    void failedStoreKeepsDialogOpenWithoutMessage()
    {
        RulesPlan plan;
        plan.connect();
        // The trigger aborts every update of the company row, so Confirm cannot store the margin
        // change.
        plan.dtm.adocMain.exec(QStringLiteral(
            "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON \"Empresa\" BEGIN SELECT RAISE(ABORT, 'no'); END"));
        RecordingMessageBoxes boxes(plan.dtm);
        TfrmProperties properties(plan.dtm);
        properties.show();
        properties.margin(2)->setValue(33);
        // A failed Confirm returns false, leaves the dialog open and shows no message box. The
        // value the user entered stays in the spin box.
        QVERIFY(!properties.Confirm());
        QVERIFY(properties.isVisible());
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(properties.margin(2)->value(), 33);
    }
};

// QTEST_MAIN supplies main, creating the application and running every private slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestNewPlanWizard)
#include "tst_newplanwizard.moc"
