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

    // A read transaction whose commit fails says so, and does not leave the
    // connection inside a transaction that would swallow later writes.
    void readTransactionReportsAFailedCommit()
    {
        SqliteDatabase reader;
        reader.open(m_db->path());
        {
            SqliteReadTransaction reading(*m_db);
            m_db->execParams(QStringLiteral("UPDATE t SET v = 'x' WHERE id = ?1"), {1});
            // The other connection holds its read lock: the commit cannot
            // write the file.
            reader.exec(QStringLiteral("BEGIN"));
            {
                SqliteStatement holding(reader, QStringLiteral("SELECT id FROM t"));
                QVERIFY(holding.step());
                QVERIFY_THROWS_EXCEPTION(EDatabaseError, reading.commit());
            }
            QVERIFY(!m_db->inTransaction());
        }
        reader.exec(QStringLiteral("COMMIT"));
        // The connection writes on its own again, and what it writes stays.
        m_db->execParams(QStringLiteral("UPDATE t SET v = 'y' WHERE id = ?1"), {2});
        SqliteDatabase again;
        again.open(m_db->path());
        SqliteStatement value(again, QStringLiteral("SELECT group_concat(v, '') FROM t ORDER BY id"));
        QVERIFY(value.step());
        // The write of the failed transaction did not land; the later one did.
        QCOMPARE(value.column(0).toString(), QStringLiteral("aycd"));
    }

    // Savepoint names are the connection's own: two connections each count
    // from their first savepoint, and nested guards on each still nest.
    void savepointsNestOnTwoConnections()
    {
        SqliteDatabase other;
        other.open(m_dir.filePath(QStringLiteral("u.db")), true);
        other.exec(QStringLiteral("DROP TABLE IF EXISTS u; CREATE TABLE u(id INTEGER PRIMARY KEY)"));
        SqliteTransaction outerT(*m_db);
        SqliteTransaction outerU(other);
        {
            SqliteTransaction innerT(*m_db);
            m_db->execParams(QStringLiteral("DELETE FROM t WHERE id = ?1"), {1});
            SqliteTransaction innerU(other);
            other.execParams(QStringLiteral("INSERT INTO u(id) VALUES (?1)"), {7});
            innerU.commit();
            // innerT goes without commit: its delete is undone.
        }
        outerT.commit();
        outerU.commit();
        QCOMPARE(count(), 4);
        SqliteStatement rows(other, QStringLiteral("SELECT count(*) FROM u"));
        QVERIFY(rows.step());
        QCOMPARE(rows.column(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSqliteTransaction)
#include "tst_sqlitetransaction.moc"
