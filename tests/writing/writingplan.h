#pragma once
// WritingPlan: a real plan open the way the program opens it, for the tests
// of the writing page: a private copy of a built plan database (the sample
// plan's figures without its chapter texts, or the template), the data
// module connected to it with its rules, and the table catalogue generated.
// prepare runs on the copy before the data module connects (to set up an
// outline, for instance).

#include "dtmrules.h"
#include "sqlitedb.h"
#include "tdtm.h"
#include "testsupport.h"
#include "ttablasmgr.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

class WritingPlan {
public:
    explicit WritingPlan(const QString &database = QStringLiteral("sample-without-chapters.db"),
                         const std::function<void(SqliteDatabase &)> &prepare = {})
    {
        path = dir.filePath(QStringLiteral("plan.db"));
        if (!QFile::copy(TestSupport::dataBuildDir() + u'/' + database, path))
            qFatal("cannot copy the built plan %s", qPrintable(database));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (prepare) {
            SqliteDatabase db;
            db.open(path);
            prepare(db);
        }
        if (!dtm.Connect(path))
            qFatal("cannot connect the plan");
        mgr.BuildCatalogue(dtm.adocMain);
        mgr.GenerateAll();
        staleSubscription = dtm.TablesStale.subscribe([this](Tdtm &) { mgr.SetGenerated(false); });
    }

    // Closes the plan and opens the same file again (what saving and
    // reopening do to the database).
    void reopen()
    {
        mgr.ClearCatalogue();
        dtm.Disconnect();
        if (!dtm.Connect(path))
            qFatal("cannot connect the plan again");
        mgr.BuildCatalogue(dtm.adocMain);
        mgr.GenerateAll();
    }

    QTemporaryDir dir;
    QString path;
    Tdtm dtm;
    TDtmRules rules{dtm};
    TTablasMgr mgr;
    Subscription staleSubscription;
};
