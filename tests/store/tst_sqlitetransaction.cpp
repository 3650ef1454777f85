// Transaction guards: a multi-step edit either lands whole or not at all.
#include "sqlitedb.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSqliteTransaction : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteDatabase> m_db;

    int count()
    {
        SqliteStatement st(*m_db, QStringLiteral("SELECT COUNT(*) FROM t"));
        st.step();
        return st.column(0).toInt();
    }

    // Three deletes of which the third fails: a trigger raises on it, as a
    // store error half-way through a cascade would.
    void deleteThreeThirdFails()
    {
        for (int id = 1; id <= 3; ++id)
            m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {id});
    }

private slots:
    void init()
    {
        m_db = std::make_unique<SqliteDatabase>();
        m_db->open(m_dir.filePath(QStringLiteral("t.db")), true);
        m_db->exec(QStringLiteral(
            "DROP TABLE IF EXISTS t; CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);"
            "INSERT INTO t(id, v) VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd');"
            "CREATE TRIGGER IF NOT EXISTS no3 BEFORE DELETE ON t WHEN old.id = 3 "
            "BEGIN SELECT RAISE(ABORT, 'fallo'); END;"));
    }

    void failureHalfWayLeavesTableAsItWas()
    {
        try {
            SqliteTransaction tx(*m_db);
            deleteThreeThirdFails();
            tx.commit();
            QFAIL("the third delete should have failed");
        } catch (const EDatabaseError &) {
        }
        QCOMPARE(count(), 4);
        // The connection is back in autocommit mode: a new edit can start.
        SqliteTransaction again(*m_db);
        again.commit();
    }

    void committedEditLands()
    {
        {
            SqliteTransaction tx(*m_db);
            m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {1});
            m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {2});
            tx.commit();
        }
        QCOMPARE(count(), 2);
    }

    void nestedGuardRollsBackOnlyItsOwnSteps()
    {
        SqliteTransaction outer(*m_db);
        m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {1});
        try {
            SqliteTransaction inner(*m_db);
            deleteThreeThirdFails();
            inner.commit();
        } catch (const EDatabaseError &) {
        }
        QCOMPARE(count(), 3); // row 1 gone, the inner deletes of 2 undone
        outer.commit();
        QCOMPARE(count(), 3);
    }

    void outerRollbackUndoesCommittedInnerGuard()
    {
        {
            SqliteTransaction outer(*m_db);
            {
                SqliteTransaction inner(*m_db);
                m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {4});
                inner.commit();
            }
            // outer leaves without commit
        }
        QCOMPARE(count(), 4);
    }

    void savepointReleasedKeepsStepUnreleasedUndoesIt()
    {
        SqliteTransaction tx(*m_db);
        {
            SqliteSavepoint step(*m_db);
            m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {1});
            step.release();
        }
        {
            SqliteSavepoint step(*m_db);
            m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {2});
        }
        tx.commit();
        QCOMPARE(count(), 3);
    }

};

QTEST_GUILESS_MAIN(TestSqliteTransaction)
#include "tst_sqlitetransaction.moc"
