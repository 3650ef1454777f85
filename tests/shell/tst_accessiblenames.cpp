// Accessible names: every button, field and grid a screen reader reaches
// has a name, taken from what a sighted user reads beside it; checked on a
// small fixture window and by walking the program's window page by page.

#include "accessiblenames.h"
#include "contexthelp.h"
#include "orvaliaapplication.h"
#include "programwindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QSpinBox>
#include <QTextEdit>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The widgets a screen reader stops at that the rules name.
bool needsName(const QWidget *w)
{
    // Any button counts, so toolbar buttons made for actions are checked along with push buttons
    // and check boxes.
    if (qobject_cast<const QAbstractButton *>(w))
        return true;
    // Grids and lists need a name, except an item view whose parent widget is a combo box; that
    // one belongs to the box, which is checked as a field.
    if (qobject_cast<const QAbstractItemView *>(w))
        return !qobject_cast<const QComboBox *>(w->parentWidget());
    // Line edits, spin boxes of either kind, combo boxes and text edits count as fields that a
    // user types into or chooses from.
    const bool field = qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
                    || qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w);
    // The line inside a list or number box is part of that box.
    return field && !qobject_cast<const QComboBox *>(w->parentWidget())
        && !qobject_cast<const QAbstractSpinBox *>(w->parentWidget());
}

// Walks every descendant of root, not just its direct children, and lists each visible widget that
// needs a name but has none or only spaces, as "Class objectName in ParentClass", so a failing row
// shows where each gap sits.
QStringList unnamedVisible(const QWidget *root)
{
    QStringList unnamed;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        // isVisible is false while any ancestor is hidden, so widgets on pages and tabs not shown
        // are skipped; this is why programWindowPages selects one page per row.
        if (w->isVisible() && needsName(w) && w->accessibleName().trimmed().isEmpty())
            unnamed << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u" in "
                           + QString::fromLatin1(w->parentWidget()->metaObject()->className());
    }
    return unnamed;
}

} // namespace

// Checks the names given from labels, tab titles, group titles, placeholders, tooltips and the
// window title, and then the pages of the program's window.
class TestAccessibleNames : public QObject {
    Q_OBJECT

private slots:
    void namesFromWhatIsShown_data();
    void namesFromWhatIsShown();
    void nameGivenByCodeIsKept();
    void programWindowPages_data();
    void programWindowPages();

private:
    // Built on first use and kept in m_fixture, so every row of namesFromWhatIsShown reads the
    // same window, whose widgets were already named when first shown.
    QWidget *fixture();
    std::unique_ptr<QWidget> m_fixture;
};

// A window with a toolbar, a form in a tab and grids in a tab and a group box.
QWidget *TestAccessibleNames::fixture()
{
    // Later rows reuse the window instead of building a second one with the same object names.
    if (m_fixture)
        return m_fixture.get();
    m_fixture = std::make_unique<QWidget>();
    m_fixture->setWindowTitle(QStringLiteral("Datos de prueba"));
    auto *layout = new QVBoxLayout(m_fixture.get());
    auto *toolbar = new QToolBar;
    // The three action texts cover a mnemonic "&", three dots and the single ellipsis character,
    // each of which must be dropped from the name.
    toolbar->addAction(QStringLiteral("&Guardar"))->setObjectName(QStringLiteral("save"));
    toolbar->addAction(QStringLiteral("Abrir..."))->setObjectName(QStringLiteral("open"));
    toolbar->addAction(QStringLiteral("Insertar cifra…"));
    layout->addWidget(toolbar);
    // Each toolbar button takes the object name "button " plus its action text, which is how the
    // data rows find it, for example "button &Guardar".
    for (QAction *action : toolbar->actions())
        toolbar->widgetForAction(action)->setObjectName(QStringLiteral("button ") + action->text());

    auto *tabs = new QTabWidget;
    auto *form = new QWidget;
    auto *rows = new QFormLayout(form);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("name"));
    // The label "&Nombre:" must give the name "Nombre", without the mnemonic or the colon.
    rows->addRow(QStringLiteral("&Nombre:"), name);
    auto *rate = new QDoubleSpinBox;
    rate->setObjectName(QStringLiteral("rate"));
    rows->addRow(QStringLiteral("Tipo de &interés (%):"), rate);
    auto *search = new QLineEdit;
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(QStringLiteral("Buscar producto"));
    // A row with no label, so the name has to come from the placeholder here and from the tooltip
    // in the next row.
    rows->addRow(search);
    auto *note = new QLineEdit;
    note->setObjectName(QStringLiteral("note"));
    note->setToolTip(QStringLiteral("Observaciones del plan"));
    rows->addRow(note);
    tabs->addTab(form, QStringLiteral("&Empresa"));
    auto *prices = new QTableView;
    prices->setObjectName(QStringLiteral("prices"));
    tabs->addTab(prices, QStringLiteral("Precios"));
    layout->addWidget(tabs);

    // The grid inside this group box must take its title "Ventas del año" as its name.
    auto *group = new QGroupBox(QStringLiteral("Ventas del año"));
    auto *groupLayout = new QVBoxLayout(group);
    auto *sales = new QTableView;
    sales->setObjectName(QStringLiteral("sales"));
    groupLayout->addWidget(sales);
    layout->addWidget(group);
    // This grid is in no tab or group box, so it falls back to the window title "Datos de prueba".
    auto *loose = new QTableView;
    loose->setObjectName(QStringLiteral("loose"));
    layout->addWidget(loose);
    return m_fixture.get();
}

void TestAccessibleNames::namesFromWhatIsShown_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::newRow("toolbar button, mnemonic dropped") << "button &Guardar" << "Guardar";
    QTest::newRow("toolbar button, dots dropped") << "button Abrir..." << "Abrir";
    QTest::newRow("toolbar button, ellipsis dropped") << "button Insertar cifra…" << "Insertar cifra";
    QTest::newRow("field of a form row") << "name" << "Nombre";
    QTest::newRow("number field of a form row") << "rate" << "Tipo de interés (%)";
    QTest::newRow("field without label: placeholder") << "search" << "Buscar producto";
    QTest::newRow("field without label: tooltip") << "note" << "Observaciones del plan";
    QTest::newRow("grid in a tab") << "prices" << "Precios";
    QTest::newRow("grid in a group box") << "sales" << "Ventas del año";
    QTest::newRow("grid elsewhere: window title") << "loose" << "Datos de prueba";
}

// Each row looks up one widget by object name and compares it with the expected name.
void TestAccessibleNames::namesFromWhatIsShown()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QWidget *window = fixture();
    window->show();
    auto *tabs = window->findChild<QTabWidget *>();
    // Widgets are named when first shown: each tab in turn.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Processing events after each switch lets the page just shown be handled before the next
        // tab replaces it.
        QCoreApplication::processEvents();
    }
    auto *widget = window->findChild<QWidget *>(object);
    QVERIFY2(widget, qPrintable(object));
    // Both the computed name and the name actually set on the widget must match.
    QCOMPARE(AccessibleNameFor(widget), name);
    QCOMPARE(widget->accessibleName(), name);
}

// A name that code set before the widget was shown must survive both the first show and an
// explicit call to NameForAccessibility, even inside a labelled form row.
void TestAccessibleNames::nameGivenByCodeIsKept()
{
    QWidget window;
    auto *rows = new QFormLayout(&window);
    auto *field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Importe en euros"));
    rows->addRow(QStringLiteral("Importe:"), field);
    window.show();
    QCoreApplication::processEvents();
    QCOMPARE(field->accessibleName(), QStringLiteral("Importe en euros"));
    NameForAccessibility(field);
    QCOMPARE(field->accessibleName(), QStringLiteral("Importe en euros"));
}

// Seven rows cover items 0 to 6 of the Datos page; the other pages get one row each, with the item
// numbers given here, -1 for Web.
void TestAccessibleNames::programWindowPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("item");
    for (int tab = 0; tab < 7; ++tab)
        QTest::newRow(qPrintable(QStringLiteral("Datos %1").arg(tab))) << int(ContextHelp::Datos) << tab;
    QTest::newRow("Tablas") << int(ContextHelp::Tablas) << 1;
    QTest::newRow("Gráficos") << int(ContextHelp::Graficos) << 0;
    QTest::newRow("Redacción") << int(ContextHelp::Redaccion) << 1;
    QTest::newRow("Web") << int(ContextHelp::Web) << -1;
}

// Every page of the window on the sample plan: the toolbars, the page's
// grids, fields and buttons all have a name.
void TestAccessibleNames::programWindowPages()
{
    QFETCH(int, page);
    QFETCH(int, item);
    // Each row builds a fresh window with its own private folder and its own copy of the sample
    // plan.
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    QVERIFY(p.file.PlanOpen());
    p.window->SelectPage(page, item);
    // Events are processed so the selected page is shown before the walk; hidden widgets would be
    // skipped.
    QCoreApplication::processEvents();
    const QStringList unnamed = unnamedVisible(p.window.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
}

int main(int argc, char *argv[])
{
    // main is written out by hand so that the application object is an OrvaliaApplication, and it
    // must exist before qExec builds any widget.
    OrvaliaApplication app(argc, argv);
    TestAccessibleNames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessiblenames.moc"
