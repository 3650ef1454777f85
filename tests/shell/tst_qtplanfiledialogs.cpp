/*
 * Tests the plan file dialogs. qtNameFilters turns a "name|patterns|name|patterns" string into Qt
 * name filters, and buildDialog sets up open and save QFileDialogs. saveStartPath picks where a
 * save begins from the plan's path or its company name. savePlanFileName and openPlanFileName run
 * a modal dialog and return the chosen absolute path, or nothing when it is cancelled. Each modal
 * run is answered by a zero-delay timer queued just before the blocking call, because the test
 * cannot act while the dialog's exec loop runs.
 */
#include "qtplanfiledialogs.h"
#include "programinfo.h"
#include "workingfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The on-screen plan file dialogs: filters, modes, and what a confirmed
// dialog gives back.
class TestQtPlanFileDialogs : public QObject {
    Q_OBJECT

private:
    // Confirms the next modal file dialog with fileName typed in.
    static void answerNextDialog(const QString &fileName)
    {
        // The timer fires inside the dialog's own event loop, so activeModalWidget is the file
        // dialog that the following call opened. A failing QVERIFY here returns only from the
        // lambda, but it still fails the test.
        QTimer::singleShot(0, [fileName] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(fileName);
            static_cast<QDialog *>(dialog)->accept();   // QFileDialog::accept, which takes the typed name
        });
    }

private slots:
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Each name/patterns pair becomes "name (patterns)", with ";" between patterns turned into
        // blanks. A name with no pattern after it yields no filter at all.
        QTest::newRow("plan files") << QStringLiteral("Orvalia|*.orv") << QStringList{"Orvalia (*.orv)"};
        QTest::newRow("several") << QStringLiteral("Planes|*.orv;*.bak|Todos|*")
                                 << QStringList{"Planes (*.orv *.bak)", "Todos (*)"};
        QTest::newRow("pattern missing") << QStringLiteral("Orvalia") << QStringList();
    }

    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtPlanFileDialogs::qtNameFilters(filter), expected);
    }

    void builtDialogs()
    {
        QTemporaryDir dir;
        // Open mode is given a folder: the dialog starts there and takes only existing files.
        const auto open = QtPlanFileDialogs::buildDialog(QtPlanFileDialogs::Mode::Open, dir.path());
        QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(open->nameFilters(), QStringList{"Orvalia (*.orv)"});
        QCOMPARE(open->directory().absolutePath(), QDir(dir.path()).absolutePath());

        // Save mode is given a full file path; a typed name without extension gets the "orv"
        // suffix.
        const auto save = QtPlanFileDialogs::buildDialog(QtPlanFileDialogs::Mode::Save,
                                                         dir.filePath(QStringLiteral("plan.orv")));
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(save->defaultSuffix(), QStringLiteral("orv"));
        // The overwrite confirmation must stay on.
        QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(save->nameFilters(), QStringList{"Orvalia (*.orv)"});
    }

    // A plan never saved (in the working folder) or opened from a read-only
    // folder is saved by default into the documents folder, under its name.
    void saveStartsInDocuments()
    {
        QTemporaryDir dir;
        const QString documents = DocumentsFolder();
        QVERIFY(QFileInfo(documents).isDir());
        // A plan still named "Nuevo plan.orv" in the working folder keeps its name but moves to
        // the documents folder. An empty path gives the documents folder itself, and a plan stored
        // elsewhere keeps its own path.
        const QString fresh = QDir(WorkingFolder::path()).filePath(QStringLiteral("Nuevo plan.orv"));
        QCOMPARE(QtPlanFileDialogs::saveStartPath(fresh), QDir(documents).filePath(QStringLiteral("Nuevo plan.orv")));
        QCOMPARE(QtPlanFileDialogs::saveStartPath(QString()), documents);
        const QString own = dir.filePath(QStringLiteral("plan.orv"));
        QCOMPARE(QtPlanFileDialogs::saveStartPath(own), own);
        QDir(dir.path()).mkdir(QStringLiteral("solo"));
        // Read and execute but no write for the owner. The check after it runs only where the
        // system then reports the folder as not writable.
        QFile::setPermissions(dir.filePath(QStringLiteral("solo")), QFile::ReadOwner | QFile::ExeOwner);
        if (!QFileInfo(dir.filePath(QStringLiteral("solo"))).isWritable())
            QCOMPARE(QtPlanFileDialogs::saveStartPath(dir.filePath(QStringLiteral("solo/Muestra.orv"))),
                     QDir(documents).filePath(QStringLiteral("Muestra.orv")));
        // Write permission is given back so the temporary folder can be removed.
        QFile::setPermissions(dir.filePath(QStringLiteral("solo")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A plan with no file yet is proposed as "<empresa>.orv" in the
    // documents folder; with no company name the dialog opens in that
    // folder with no name (not in its parent with the folder's name).
    void newPlanProposesCompanyName_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Panadería Sol" << "Panadería Sol.orv";
        // Per these rows: a trailing dot of the company name is dropped before ".orv", forbidden
        // characters become blanks, and runs of blanks collapse and are trimmed. A name made only
        // of dots leaves nothing, which falls back to the no-name case.
        QTest::newRow("ends with a dot") << "Hornos del Sur S.L." << "Hornos del Sur S.L.orv";
        QTest::newRow("forbidden characters") << "Pan/Dulce: \"Sol\"?" << "Pan Dulce Sol.orv";
        QTest::newRow("blanks around") << "  Obrador   Uno  " << "Obrador Uno.orv";
        QTest::newRow("none") << "" << "";
        QTest::newRow("only dots") << "..." << "";
    }
    void newPlanProposesCompanyName()
    {
        QFETCH(QString, company);
        QFETCH(QString, file);
        const QString documents = DocumentsFolder();
        // The second argument is the company name, consulted here because the plan has no path
        // yet.
        const QString start = QtPlanFileDialogs::saveStartPath(QString(), company);
        QCOMPARE(start, file.isEmpty() ? documents : QDir(documents).filePath(file));
        const auto dialog = QtPlanFileDialogs::buildDialog(QtPlanFileDialogs::Mode::Save, start);
        // The dialog starts in the documents folder in both cases. When there is no name the path
        // is the folder itself, which must open as a directory, not as a file name in its parent.
        QCOMPARE(dialog->directory().absolutePath(), QDir(documents).absolutePath());
        if (!file.isEmpty())
            QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), file);
    }

    // A name typed without extension gets ".orv"; cancelling gives nothing.
    void saveDialogAnswers()
    {
        QTemporaryDir dir;
        QtPlanFileDialogs dialogs;
        // Queued before savePlanFileName because that call blocks until the dialog ends.
        answerNextDialog(QStringLiteral("nuevo"));
        QCOMPARE(dialogs.savePlanFileName(dir.filePath(QStringLiteral("plan.orv"))),
                 QDir(dir.path()).absoluteFilePath(QStringLiteral("nuevo.orv")));

        // Closing the modal dialog counts as cancelling, which must give an empty name.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QVERIFY(dialogs.savePlanFileName(QString()).isEmpty());
    }

    void openDialogAnswers()
    {
        QTemporaryDir dir;
        // The file is created on disk because the open dialog only takes existing files.
        const QString plan = dir.filePath(QStringLiteral("existe.orv"));
        QFile f(plan);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QtPlanFileDialogs dialogs;
        answerNextDialog(QStringLiteral("existe.orv"));
        // The result is the absolute path of the name typed into the dialog.
        QCOMPARE(dialogs.openPlanFileName(dir.path()), QDir(dir.path()).absoluteFilePath(QStringLiteral("existe.orv")));
    }
};

QTEST_MAIN(TestQtPlanFileDialogs)
#include "tst_qtplanfiledialogs.moc"
