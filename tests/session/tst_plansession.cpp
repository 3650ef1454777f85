// PlanSession without any widget: the plan's life as its listeners hear it
// (opened, closing, closed, modified, generated), the tables made on demand,
// closing a changed plan asking through the boxes the session was given, a
// second plan over the first, two sessions side by side, and a listener that
// makes the open fail. Nothing is left on disk: no working copy, no lock.

#include "messages.h"
#include "planlock.h"
#include "plansession.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

namespace {

// Every event of a session, in the order heard, with what the listener saw.
class EventLog {
public:
    // Ties five handlers to the session, one per event, and keeps the handles returned by
    // subscribe in m_subscriptions for as long as the log lives, so a test sees events only from
    // the moment it builds the log.
    explicit EventLog(PlanSession &session)
    {
        // Builds the handler for one event name; the name is kept as a raw pointer, so only string
        // literals, which live for the whole run, are passed in.
        const auto note = [this](const char *name) {
            return [this, name](PlanSession &s) {
                QString line = QLatin1String(name);
                // Only opened and closing lines carry the plan name and whether the catalogue
                // holds tables. For example, opening Muestra.orv gives "opened Muestra
                // tables=yes", which shows the catalogue is already built when Opened fires and is
                // still there when Closing fires.
                if (line == QLatin1String("opened") || line == QLatin1String("closing"))
                    line += QStringLiteral(" %1 tables=%2")
                                .arg(s.file().PlanName(), s.tables().TableCount() > 0 ? QStringLiteral("yes") : QStringLiteral("no"));
                // Lines are appended in the order the session fires them, so tests compare whole
                // sequences such as closing followed by closed.
                events << line;
            };
        };
        m_subscriptions.push_back(session.Opened.subscribe(note("opened")));
        m_subscriptions.push_back(session.Closing.subscribe(note("closing")));
        m_subscriptions.push_back(session.Closed.subscribe(note("closed")));
        m_subscriptions.push_back(session.ModifiedChanged.subscribe(note("modified")));
        m_subscriptions.push_back(session.Generated.subscribe(note("generated")));
    }
    QStringList events;

private:
    // One handle per subscribe call: five in all.
    std::vector<Subscription> m_subscriptions;
};

// Changes the company name through the dataset: Edit, then set the field, then Post. In these
// tests that posted change is what raises the modified flag once and makes the tables stale.
void renameCompany(PlanSession &session, const QString &name)
{
    TDataSet &company = session.dtm().tblEmpresa;
    company.Edit();
    company.FieldByName(u"Nombre")->setString(name);
    company.Post();
}

// Reads the stored company name back by opening the plan in a fresh session with its own boxes. A
// plan that will not open gives a fixed text, so the comparison fails with a readable value.
QString companyOf(const QString &plan)
{
    RecordingMessageBoxes boxes;
    PlanSession reader(boxes);
    if (!reader.Open(plan))
        return QStringLiteral("(no se abre)");
    return reader.dtm().tblEmpresa.FieldByName(u"Nombre")->asString();
}

} // namespace

// Each test gets a new temporary directory from init, and every plan it opens is a copy made
// there, so the tests share no files.
class TestPlanSession : public QObject {
    Q_OBJECT

private slots:
    void init();
    void openGenerateClose();
    void closingChangedPlanAsks_data();
    void closingChangedPlanAsks();
    void secondPlanReplacesFirst();
    void sessionsSideBySide();
    void failingListenerLeavesNoPlan();
    void missingFileAsksNothingElse();

private:
    QString samplePlan(const QString &name);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPlanSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns a QString, so it cannot use QVERIFY and stops the run with qFatal when the copy fails.
// Owner read and write are set so the session can open and lock the copy whatever permissions the
// source file had.
QString TestPlanSession::samplePlan(const QString &name)
{
    const QString path = m_dir->filePath(name + QStringLiteral(".orv"));
    if (!QFile::copy(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"), path))
        qFatal("cannot copy the sample plan");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void TestPlanSession::openGenerateClose()
{
    const QString plan = samplePlan(QStringLiteral("Muestra"));
    // Keeps the plan's bytes from before the open; if the read fails the result is empty, and the
    // final comparison then fails.
    const QByteArray before = [&] {
        QFile f(plan);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    RecordingMessageBoxes boxes;
    PlanSession session(boxes);
    EventLog log(session);

    QVERIFY(session.Open(plan));
    QVERIFY(session.PlanOpen());
    QVERIFY(!session.PlanModified());
    // The catalogue is there for the listeners, nothing made yet.
    QCOMPARE(log.events, QStringList{QStringLiteral("opened Muestra tables=yes")});
    QVERIFY(session.TablesStale());
    const QString working = session.file().WorkingDbPath();
    QVERIFY(QFile::exists(working));
    QVERIFY(QFile::exists(PlanLock::lockPathOf(plan)));

    QVERIFY(session.GenerateIfStale());
    QVERIFY(session.tables().Generated());
    QVERIFY(!session.TablesStale());
    // GenerateIfStale returns true only when it has just generated. Once the tables are current it
    // does nothing, so the log holds just two lines: opened and generated.
    QVERIFY(!session.GenerateIfStale()); // current: nothing to do
    QCOMPARE(log.events.size(), 2);
    QCOMPARE(log.events.last(), QStringLiteral("generated"));

    log.events.clear();
    session.Close();
    // Closing listeners still find the tables; afterwards the catalogue,
    // the working copy and the lock are gone, and the file is untouched.
    QCOMPARE(log.events, QStringList({QStringLiteral("closing Muestra tables=yes"), QStringLiteral("closed")}));
    QVERIFY(!session.PlanOpen());
    QCOMPARE(session.tables().TableCount(), 0);
    // With nothing open there is nothing to generate, so GenerateIfStale returns false.
    QVERIFY(!session.GenerateIfStale());
    QVERIFY(!QFile::exists(working));
    QVERIFY(!QFile::exists(PlanLock::lockPathOf(plan)));
    QFile after(plan);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QVERIFY(boxes.shown.isEmpty());
}

// answer is the reply given to the single Yes/No/Cancel box. closed and saved are what CloseAsking
// should return and whether the new name should reach the file.
void TestPlanSession::closingChangedPlanAsks_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");

    QTest::newRow("yes saves") << MsgResult::Yes << true << true;
    QTest::newRow("no drops the change") << MsgResult::No << true << false;
    QTest::newRow("cancel keeps it open") << MsgResult::Cancel << false << false;
}

void TestPlanSession::closingChangedPlanAsks()
{
    QFETCH(MsgResult, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    const QString plan = samplePlan(QStringLiteral("Cambios"));
    QString original;
    {
        RecordingMessageBoxes boxes;
        PlanSession session(boxes);
        QVERIFY(session.Open(plan));
        original = session.dtm().tblEmpresa.FieldByName(u"Nombre")->asString();
        QVERIFY(original != QStringLiteral("Cambiada"));
        // Tables are generated first, so the staleness checked after the rename comes from the
        // change itself.
        QVERIFY(session.GenerateIfStale());
        // The log is built after the open, so its first line is the one caused by the rename.
        EventLog log(session);

        renameCompany(session, QStringLiteral("Cambiada"));
        // One change of the flag, and the tables want making again.
        QCOMPARE(log.events, QStringList{QStringLiteral("modified")});
        QVERIFY(session.PlanModified());
        QVERIFY(session.TablesStale());

        // Queues the reply to the one question that CloseAsking asks.
        boxes.answers = {answer};
        QCOMPARE(session.CloseAsking(), closed);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Cerrar"));
        QCOMPARE(boxes.shown[0].buttons, MsgButtons::YesNoCancel);
        QCOMPARE(session.PlanOpen(), !closed);
        // Cancel leaves the plan open with the change still pending; the last line heard is the
        // earlier modified.
        if (!closed) {
            QVERIFY(session.PlanModified());
            QVERIFY(log.events.endsWith(QStringLiteral("modified")));
        } else {
            QVERIFY(log.events.endsWith(QStringLiteral("closed")));
        }
    }
    // Only Yes writes the new name to the file; No and Cancel leave the stored name as it was.
    QCOMPARE(companyOf(plan), saved ? QStringLiteral("Cambiada") : original);
}

void TestPlanSession::secondPlanReplacesFirst()
{
    const QString first = samplePlan(QStringLiteral("Primero"));
    const QString second = samplePlan(QStringLiteral("Segundo"));
    RecordingMessageBoxes boxes;
    PlanSession session(boxes);
    EventLog log(session);
    QVERIFY(session.Open(first));
    const QString firstWorking = session.file().WorkingDbPath();

    // Opening over an unchanged plan closes the first without asking anything, and the listeners
    // hear closing and closed before the second opened.
    QVERIFY(session.Open(second));
    QCOMPARE(log.events, QStringList({QStringLiteral("opened Primero tables=yes"),
                                      QStringLiteral("closing Primero tables=yes"), QStringLiteral("closed"),
                                      QStringLiteral("opened Segundo tables=yes")}));
    QVERIFY(!QFile::exists(firstWorking));
    QVERIFY(!QFile::exists(PlanLock::lockPathOf(first)));
    QVERIFY(QFile::exists(PlanLock::lockPathOf(second)));
    // The most recent plan comes first in the list.
    QCOMPARE(session.file().RecentFileList(), QStringList({second, first}));
    QVERIFY(session.GenerateIfStale());
    QVERIFY(boxes.shown.isEmpty());
}

// Not a singleton: two sessions hold two plans, and closing one leaves the
// other as it was.
void TestPlanSession::sessionsSideBySide()
{
    const QString a = samplePlan(QStringLiteral("Uno"));
    const QString b = samplePlan(QStringLiteral("Dos"));
    RecordingMessageBoxes boxesA, boxesB;
    PlanSession one(boxesA), two(boxesB);
    QVERIFY(one.Open(a));
    QVERIFY(two.Open(b));
    QVERIFY(one.file().WorkingDbPath() != two.file().WorkingDbPath());
    renameCompany(two, QStringLiteral("Otra"));
    QVERIFY(two.PlanModified());
    QVERIFY(!one.PlanModified());

    boxesA.answers = {MsgResult::Yes};
    // The queued Yes goes unused, since an unchanged plan closes without a question.
    QVERIFY(one.CloseAsking()); // unchanged: nothing asked
    QVERIFY(boxesA.shown.isEmpty());
    QVERIFY(two.PlanOpen());
    QCOMPARE(two.dtm().tblEmpresa.FieldByName(u"Nombre")->asString(), QStringLiteral("Otra"));
    QVERIFY(two.GenerateIfStale());
    // Each session asks through its own boxes.
    boxesB.answers = {MsgResult::No};
    QVERIFY(two.CloseAsking());
    QCOMPARE(boxesB.shown.size(), 1);
    QVERIFY(boxesA.shown.isEmpty());
}

void TestPlanSession::failingListenerLeavesNoPlan()
{
    const QString plan = samplePlan(QStringLiteral("Fallo"));
    RecordingMessageBoxes boxes;
    PlanSession session(boxes);
    EventLog log(session);
    // The throwing listener stays subscribed while the test runs; its exception is expected to
    // come out of Open.
    const Subscription failing = session.Opened.subscribe(
        [](PlanSession &) { throw EOrvalia(QStringLiteral("el oyente falla")); });
    try {
        session.Open(plan);
        QFAIL("the open did not fail");
    } catch (const EOrvalia &e) {
        QCOMPARE(e.message(), QStringLiteral("el oyente falla"));
    }
    QVERIFY(!session.PlanOpen());
    QVERIFY(!session.dtm().Connected());
    QCOMPARE(session.tables().TableCount(), 0);
    QVERIFY(session.file().WorkingDbPath().isEmpty());
    QVERIFY(!QFile::exists(PlanLock::lockPathOf(plan)));
    // The session undoes the failed open through its normal close, so listeners hear closing and
    // closed after opened, and no lock, working copy or connection is left behind.
    QCOMPARE(log.events, QStringList({QStringLiteral("opened Fallo tables=yes"),
                                      QStringLiteral("closing Fallo tables=yes"), QStringLiteral("closed")}));
}

void TestPlanSession::missingFileAsksNothingElse()
{
    RecordingMessageBoxes boxes;
    PlanSession session(boxes);
    EventLog log(session);
    // A missing file yields one Error box and a false result, and the listeners hear nothing
    // because no plan was ever opened.
    QVERIFY(!session.Open(m_dir->filePath(QStringLiteral("no existe.orv"))));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Error"));
    QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("Archivo no encontrado:")));
    QVERIFY(log.events.isEmpty());
    // Nothing is open, so CloseAsking succeeds without showing a second box.
    QVERIFY(session.CloseAsking()); // nothing open: nothing to ask
    QCOMPARE(boxes.shown.size(), 1);
}

// Runs the tests with a QCoreApplication, so no widget or display is needed.
QTEST_GUILESS_MAIN(TestPlanSession)
#include "tst_plansession.moc"
