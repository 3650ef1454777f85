// The data-entry rules of expenses, financing and investments, the defaults
// of new rows, the marking of the plan as modified and the posting of pending
// edits, on a copy of the template plan connected through the data module.
// Every effect is checked in the plan database itself.

#include "dtmrulesplan.h"

using namespace RulesTest;

// Exercises the data module's entry rules by building a fresh RulesPlan per test, seeding rows
// straight into its database and only then calling plan.connect(), so the data sets read those
// rows when they open. Each test then drives a data set through Locate, Edit, Insert, Append, Post
// or Delete, and checks the stored rows, PlanModified, plan.staleCalls and rules->PricesChanged.
// Refusals surface as EAbort plus a warning caught by RecordingMessageBoxes, while hard errors
// surface as EOrvalia. Many tests are data-driven: a _data slot declares columns and rows that the
// matching slot reads back with QFETCH.
class TestDtmRulesEntry : public QObject {
    Q_OBJECT

private slots:
    // --- expenses ---

    void establishmentGroupCannotBeChanged_data()
    {
        // One setup serves both paths, so the edit and the delete of the locked group are refused
        // under the same conditions.
        QTest::addColumn<bool>("deleting");
        QTest::newRow("edit") << false;
        QTest::newRow("delete") << true;
    }

    void establishmentGroupCannotBeChanged()
    {
        QFETCH(bool, deleting);
        RulesPlan plan;
        // Group 1 is the establishment group here; its expense and that expense's growth row show
        // that a refused delete leaves dependent rows alone too.
        const qint64 gasto = plan.gasto(1, QStringLiteral("Constitución"));
        plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), gasto, 2);
        plan.connect();
        // Locate must succeed so that the refusal below concerns group 1 and not an empty data
        // set.
        QVERIFY(plan.dtm.tblGrupoGasto.Locate(u"IdGrupoGasto", 1));

        // Records the boxes the data module would show so the warning can be checked without a
        // GUI; it must exist before the call that warns.
        RecordingMessageBoxes boxes(plan.dtm);
        if (deleting)
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblGrupoGasto.Delete());
        else
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblGrupoGasto.Edit());
        // The refusal is a warning, not an error, and the data set falls back to Browse on the
        // same row.
        QVERIFY(isWarning(boxes, GroupLocked));
        QCOMPARE(plan.dtm.tblGrupoGasto.State(), TDataSetState::Browse);
        QCOMPARE(plan.dtm.tblGrupoGasto.FieldByName(u"IdGrupoGasto")->asInteger(), 1);
        // Nothing cascades from the refused call: the group, its expense and the expense's growth
        // row all remain.
        QCOMPARE(plan.count(QStringLiteral("GrupoGasto"), QStringLiteral("\"IdGrupoGasto\" = 1")), 1);
        QCOMPARE(plan.count(QStringLiteral("Gasto")), 1);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónGasto")), 1);
        // A refused action must not mark the plan modified.
        QVERIFY(!plan.dtm.PlanModified());
    }

    void deletingGroupRemovesItsExpenses()
    {
        RulesPlan plan;
        // An expense in group 2 with one growth row survives the delete and proves the cascade is
        // limited to group 3.
        const qint64 other = plan.gasto(2, QStringLiteral("Alquiler"));
        plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), other, 2);
        for (const char *nombre : {"Luz", "Agua"}) {
            // Two expenses in group 3 with two growth rows each, so the cascade has four growth
            // rows and two expenses to remove.
            const qint64 gasto = plan.gasto(3, QString::fromUtf8(nombre), 4);
            plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), gasto, 2);
            plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), gasto, 3);
        }
        plan.connect();
        // tblGasto is positioned on the survivor first, so the check below shows the cascade does
        // not move its current record.
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", other));

        QVERIFY(plan.dtm.tblGrupoGasto.Locate(u"IdGrupoGasto", 3));
        // Group 3 is not locked, so Delete goes through without a refusal.
        plan.dtm.tblGrupoGasto.Delete();

        QCOMPARE(plan.count(QStringLiteral("GrupoGasto"), QStringLiteral("\"IdGrupoGasto\" = 3")), 0);
        // Only the group-2 expense and its single growth row remain, so both lists hold just
        // other.
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdGasto\" FROM \"Gasto\"")), QList<qint64>{other});
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdGasto\" FROM \"EvoluciónGasto\"")), QList<qint64>{other});
        QCOMPARE(plan.dtm.tblGasto.FieldByName(u"IdGasto")->asInteger(), other);
        // Unlike the refused case, a delete that goes through marks the plan modified.
        QVERIFY(plan.dtm.PlanModified());
    }

    void establishmentExpensePeriodicity_data()
    {
        // Only a group-1 expense with a periodicity other than 1 is refused; 1 is the one-off
        // value and group 2 accepts a monthly one.
        QTest::addColumn<int>("grupo");
        QTest::addColumn<int>("periodicidad");
        QTest::addColumn<bool>("refused");
        QTest::newRow("group 1, monthly") << 1 << 4 << true;
        QTest::newRow("group 1, one-off") << 1 << 1 << false;
        QTest::newRow("group 2, monthly") << 2 << 4 << false;
    }

    void establishmentExpensePeriodicity()
    {
        QFETCH(int, grupo);
        QFETCH(int, periodicidad);
        QFETCH(bool, refused);
        RulesPlan plan;
        const qint64 gasto = plan.gasto(grupo, QStringLiteral("Gasto"));
        plan.connect();
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", gasto));

        RecordingMessageBoxes boxes(plan.dtm);
        plan.dtm.tblGasto.Edit();
        if (refused) {
            // The refusal happens in the field's setter, before Post, so the field keeps the value
            // it had.
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblGasto.FieldByName(u"IdPeriodicidad")->setInteger(periodicidad));
            QVERIFY(isWarning(boxes, QStringLiteral("Un gasto de primer establecimiento no puede tener periodicidad")));
        } else {
            plan.dtm.tblGasto.FieldByName(u"IdPeriodicidad")->setInteger(periodicidad);
            QVERIFY(boxes.shown.isEmpty());
        }
        // Post runs in both cases; in the refused case it stores the unchanged row, so the
        // expected value is 1.
        plan.dtm.tblGasto.Post();
        QCOMPARE(plan.column(QStringLiteral("Gasto"), QStringLiteral("IdPeriodicidad"), QStringLiteral("IdGasto"), gasto).toInt(),
                 refused ? 1 : periodicidad);
    }

    // Group 5 stands for any group other than the establishment group.
    void establishmentExpenseHasNoGrowth_data()
    {
        QTest::addColumn<int>("grupo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("group 1") << 1 << true;
        QTest::newRow("group 5") << 5 << false;
    }

    void establishmentExpenseHasNoGrowth()
    {
        QFETCH(int, grupo);
        QFETCH(bool, refused);
        RulesPlan plan;
        const qint64 gasto = plan.gasto(grupo, QStringLiteral("Gasto"));
        plan.connect();
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", gasto));

        RecordingMessageBoxes boxes(plan.dtm);
        if (refused) {
            // Inserting a growth row under a group-1 expense is refused in Insert itself, so no
            // half-filled detail row is left behind.
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblEvolucionGasto.Insert());
            QVERIFY(isWarning(boxes, QStringLiteral("Un gasto de primer establecimiento no puede tener evolución")));
            QCOMPARE(plan.dtm.tblEvolucionGasto.State(), TDataSetState::Browse);
            // The detail data set shows only rows of the current expense, which has none.
            QVERIFY(plan.dtm.tblEvolucionGasto.IsEmpty());
        } else {
            // Only Porcentaje is set; the count by gasto below shows the posted row was linked to
            // the current expense.
            plan.dtm.tblEvolucionGasto.Insert();
            plan.dtm.tblEvolucionGasto.FieldByName(u"Porcentaje")->setFloat(2);
            plan.dtm.tblEvolucionGasto.Post();
            QVERIFY(boxes.shown.isEmpty());
        }
        QCOMPARE(plan.count(QStringLiteral("EvoluciónGasto"), QStringLiteral("\"IdGasto\" = ?1"), {gasto}), refused ? 0 : 1);
    }

    // --- financing and investments ---

    void financingInstalment_data()
    {
        // Each row sets Plazo and Interés on a financing row of 12000 starting in month 1, then
        // gives the Plazo, Interés and Cuota expected in the table afterwards.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("plazo");
        QTest::addColumn<QVariant>("interes");
        QTest::addColumn<QVariant>("cuota");         // stored before, ten-thousandths
        QTest::addColumn<QVariant>("expectedPlazo");
        QTest::addColumn<QVariant>("expectedInteres");
        QTest::addColumn<QVariant>("expectedCuota");
        // none is an invalid QVariant: written as a NULL and expected as one.
        const QVariant none;
        // Type 1 is a loan, so the instalment is derived: 10327972 ten-thousandths is 1032.7972 a
        // month, above the 1000 of the interest-free row.
        QTest::newRow("loan at 6 %") << 1 << QVariant(12) << QVariant(6.0) << none << QVariant(12) << QVariant(6.0)
                                     << QVariant(qint64(10327972));
        // Types 2 and 3 get term and rate reset to 0 and keep whatever Cuota was stored, 550000
        // here and NULL in the next row.
        QTest::newRow("contribution keeps no term") << 2 << QVariant(12) << QVariant(6.0) << QVariant(qint64(550000))
                                                    << QVariant(0) << QVariant(0.0) << QVariant(qint64(550000));
        QTest::newRow("subsidy keeps no term") << 3 << QVariant(24) << QVariant(3.5) << none << QVariant(0)
                                               << QVariant(0.0) << none;
        // At 0 % the instalment is the plain split: 12000 over 12 months is 1000 a month, stored
        // as 10000000.
        QTest::newRow("loan at 0 %") << 1 << QVariant(12) << QVariant(0.0) << none << QVariant(12) << QVariant(0.0)
                                     << QVariant(qint64(10000000));
        // A NULL rate is kept NULL yet gives the same 10000000 as 0 %.
        QTest::newRow("loan without rate") << 1 << QVariant(12) << none << none << QVariant(12) << none
                                           << QVariant(qint64(10000000));
        // With a term of 0 nothing is derived, so the previous Cuota of 770000 and the rate both
        // stay.
        QTest::newRow("loan without term") << 1 << QVariant(0) << QVariant(6.0) << QVariant(qint64(770000))
                                           << QVariant(0) << QVariant(6.0) << QVariant(qint64(770000));
    }

    void financingInstalment()
    {
        QFETCH(int, tipo);
        QFETCH(QVariant, plazo);
        QFETCH(QVariant, interes);
        QFETCH(QVariant, cuota);
        QFETCH(QVariant, expectedPlazo);
        QFETCH(QVariant, expectedInteres);
        QFETCH(QVariant, expectedCuota);
        RulesPlan plan;
        // Cuota is written with the seed so the non-loan rows can show it survives the post.
        const qint64 id = plan.insert(QStringLiteral("Financiación"),
                                      {{QStringLiteral("IdTipoFinanciación"), tipo}, {QStringLiteral("Concepto"), QStringLiteral("Préstamo")},
                                       {QStringLiteral("Importe"), money(12000)}, {QStringLiteral("Mes"), 1},
                                       {QStringLiteral("Cuota"), cuota}});
        plan.connect();
        TDataSet &f = plan.dtm.tblFinanciacion;
        QVERIFY(f.Locate(u"IdFinanciación", id));

        f.Edit();
        f.FieldByName(u"Plazo")->setValue(plazo);
        f.FieldByName(u"Interés")->setValue(interes);
        // The checks read the row only after this single post of both fields.
        f.Post();

        // Reads a column of the seeded row straight from the database, so the checks see what was
        // stored and not the data set's buffer.
        const auto stored = [&](const char *column) {
            return plan.column(QStringLiteral("Financiación"), QString::fromUtf8(column), QStringLiteral("IdFinanciación"), id);
        };
        QCOMPARE(stored("Plazo").isValid(), expectedPlazo.isValid());
        QCOMPARE(stored("Plazo").toInt(), expectedPlazo.toInt());
        QCOMPARE(stored("Interés").isValid(), expectedInteres.isValid());
        QCOMPARE(stored("Interés").toDouble(), expectedInteres.toDouble());
        QCOMPARE(stored("Cuota").isValid(), expectedCuota.isValid());
        QCOMPARE(stored("Cuota").toLongLong(), expectedCuota.toLongLong());
    }

    void monthOutsidePlanRefused_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<int>("mes");
        QTest::addColumn<QString>("message"); // empty: accepted
        // Months 0 and below get this range message, while 61 gets MaxMonth, a different text, so
        // the upper limit has a rule of its own.
        const QString range = QStringLiteral("El mes debe estar entre 1 y 60.");
        // The same five months are tried on financing and on investments.
        for (const char *name : {"tblFinanciacion", "tblInversion"}) {
            // Months 1 and 60 are the accepted bounds; the empty message marks them as accepted.
            QTest::addRow("%s 1", name) << QString::fromLatin1(name) << 1 << QString();
            QTest::addRow("%s 60", name) << QString::fromLatin1(name) << 60 << QString();
            QTest::addRow("%s 61", name) << QString::fromLatin1(name) << 61 << MaxMonth;
            QTest::addRow("%s 0", name) << QString::fromLatin1(name) << 0 << range;
            QTest::addRow("%s -2", name) << QString::fromLatin1(name) << -2 << range;
        }
    }

    void monthOutsidePlanRefused()
    {
        QFETCH(QString, dataSet);
        QFETCH(int, mes);
        QFETCH(QString, message);
        // The expected message doubles as the flag: an empty one means the post must succeed.
        const bool refused = !message.isEmpty();
        RulesPlan plan;
        plan.connect();
        // ::dataSet maps the name from the test row to the data module's member; the global
        // qualifier gets past the local QString of the same name.
        TDataSet &ds = ::dataSet(plan, dataSet);
        ds.Append();
        ds.FieldByName(u"Concepto")->setString(QStringLiteral("Concepto"));
        ds.FieldByName(u"Importe")->setMoney(Money::fromUnits(12000));
        ds.FieldByName(u"Mes")->setInteger(mes);
        // Financing rows also get a type, term and rate, so that only Mes can cause the refusal.
        if (dataSet == u"tblFinanciacion") {
            ds.FieldByName(u"IdTipoFinanciación")->setInteger(1);
            ds.FieldByName(u"Plazo")->setInteger(12);
            ds.FieldByName(u"Interés")->setFloat(6);
        }

        // Recording starts after the fields are set, so only what Post shows is counted.
        RecordingMessageBoxes boxes(plan.dtm);
        if (!refused) {
            ds.Post();
            QVERIFY(boxes.shown.isEmpty());
            // The table starts empty, so the single stored row is read without a key.
            QCOMPARE(plan.value(QStringLiteral("SELECT \"Mes\" FROM %1").arg(quoted(ds.tableName()))).toInt(), mes);
            return;
        }
        // The refusal comes from Post as an EAbort, with the warning text chosen by the month.
        QVERIFY_THROWS_EXCEPTION(EAbort, ds.Post());
        QVERIFY(isWarning(boxes, message));
        // The row waits as the user left it.
        QCOMPARE(ds.State(), TDataSetState::Insert);
        QCOMPARE(ds.FieldByName(u"Mes")->asInteger(), mes);
        if (dataSet == u"tblFinanciacion")
            QVERIFY(ds.FieldByName(u"Cuota")->isNull());
        // Nothing reached the table and the plan stays unmodified.
        QCOMPARE(plan.count(ds.tableName()), 0);
        QVERIFY(!plan.dtm.PlanModified());
    }

    void paymentCountBelowOneIsAnError_data()
    {
        QTest::addColumn<int>("formaPago");
        QTest::addColumn<bool>("accepted");
        // Zero and negative counts both raise the same error, whose text speaks of zero.
        QTest::newRow("0") << 0 << false;
        QTest::newRow("-2") << -2 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("6") << 6 << true;
    }

    void paymentCountBelowOneIsAnError()
    {
        QFETCH(int, formaPago);
        QFETCH(bool, accepted);
        RulesPlan plan;
        const qint64 id = plan.insert(QStringLiteral("Inversión"),
                                      {{QStringLiteral("Concepto"), QStringLiteral("Furgoneta")}, {QStringLiteral("Importe"), money(20000)},
                                       {QStringLiteral("IVA"), 21.0}, {QStringLiteral("Mes"), 3}, {QStringLiteral("FormaPago"), 3},
                                       {QStringLiteral("IdTipoInversión"), 1}});
        plan.connect();
        TDataSet &inv = plan.dtm.tblInversion;
        QVERIFY(inv.Locate(u"IdInversión", id));

        RecordingMessageBoxes boxes(plan.dtm);
        inv.Edit();
        // failed records whether the setter threw an EOrvalia; an EAbort would be a silent
        // refusal, which this field must not use.
        bool failed = false;
        try {
            inv.FieldByName(u"FormaPago")->setInteger(formaPago);
        } catch (const EAbort &) {
            // EAbort is caught before EOrvalia so that a refusal fails the test rather than
            // counting as the expected error.
            QFAIL("an error, not a refusal");
        } catch (const EOrvalia &e) {
            failed = true;
            QCOMPARE(e.message(), QStringLiteral("Este campo no puede tener valor cero"));
        }
        QCOMPARE(failed, !accepted);
        QVERIFY(boxes.shown.isEmpty()); // the program's error handler shows it
        // A rejected value leaves the field at the seeded 3.
        QCOMPARE(inv.FieldByName(u"FormaPago")->asInteger(), accepted ? formaPago : 3);
        // The post succeeds either way, storing 3 whenever the new count was rejected.
        inv.Post();
        QCOMPARE(plan.column(QStringLiteral("Inversión"), QStringLiteral("FormaPago"), QStringLiteral("IdInversión"), id).toInt(),
                 accepted ? formaPago : 3);
    }

    void fixedFinancingTypes_data()
    {
        QTest::addColumn<QVariant>("nombre");
        QTest::addColumn<bool>("locked");
        QTest::newRow("loans") << QVariant(QStringLiteral("Financiación terceros")) << true;
        QTest::newRow("capital") << QVariant(QStringLiteral("Aportación de capital")) << true;
        QTest::newRow("subsidies") << QVariant(QStringLiteral("Subvenciones")) << true;
        // A NULL name matches none of the fixed names and stays editable.
        QTest::newRow("empty name") << QVariant() << false;
        QTest::newRow("own type") << QVariant(QStringLiteral("Leasing")) << false;
    }

    void fixedFinancingTypes()
    {
        QFETCH(QVariant, nombre);
        QFETCH(bool, locked);
        RulesPlan plan;
        // When no type has the name, the invalid result converts to 0 and a type is inserted; a
        // NULL name never matches "= ?1" in SQL, so it is always inserted.
        qint64 id = plan.value(QStringLiteral("SELECT \"IdTipoFinanciación\" FROM \"TipoFinanciación\" WHERE \"Nombre\" = ?1"),
                               {nombre})
                        .toLongLong();
        if (id == 0)
            id = plan.insert(QStringLiteral("TipoFinanciación"), {{QStringLiteral("Nombre"), nombre}});
        // Taken after any insert, so it is the number a refused delete must leave.
        const qint64 types = plan.count(QStringLiteral("TipoFinanciación"));
        plan.connect();
        TDataSet &tipos = plan.dtm.tblTipoFinanciacion;
        QVERIFY(tipos.Locate(u"IdTipoFinanciación", id));

        RecordingMessageBoxes boxes(plan.dtm);
        if (locked) {
            // Even entering edit mode is refused for a fixed type.
            QVERIFY_THROWS_EXCEPTION(EAbort, tipos.Edit());
            QVERIFY(isWarning(boxes, FinancingLocked));
            QCOMPARE(tipos.State(), TDataSetState::Browse);
            // Deleting one is refused as well: the tables rely on them.
            boxes.shown.clear();
            QVERIFY_THROWS_EXCEPTION(EAbort, tipos.Delete());
            QVERIFY(isWarning(boxes, FinancingLocked));
            QCOMPARE(plan.count(QStringLiteral("TipoFinanciación")), types);
            // The fixed name must still be stored unchanged.
            QCOMPARE(plan.column(QStringLiteral("TipoFinanciación"), QStringLiteral("Nombre"),
                                 QStringLiteral("IdTipoFinanciación"), id),
                     nombre);
            return;
        }
        // A type that is not fixed can be renamed freely, with no message.
        tipos.Edit();
        tipos.FieldByName(u"Nombre")->setString(QStringLiteral("Renting"));
        tipos.Post();
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(plan.column(QStringLiteral("TipoFinanciación"), QStringLiteral("Nombre"), QStringLiteral("IdTipoFinanciación"), id)
                     .toString(),
                 QStringLiteral("Renting"));
    }

    // --- defaults of new rows ---

    void newRowDefaults_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QVariantMap>("entered");
        QTest::addColumn<QVariantMap>("expected");
        // Adds Mes1 to Mes12 as 0 to a map; sales and staff rows expect all twelve months zeroed.
        const auto zeroMonths = [](QVariantMap m) {
            for (int i = 1; i <= 12; ++i)
                m.insert(QStringLiteral("Mes%1").arg(i), 0);
            return m;
        };
        // entered holds the fields typed before Post and expected the columns the rules must fill;
        // each IVA of 18.5 comes from the company row set in newRowDefaults.
        QTest::newRow("price") << QStringLiteral("tblPrecio") << QVariantMap{{QStringLiteral("IdProducto"), 1}}
                               << QVariantMap{{QStringLiteral("IVA"), 18.5},        {QStringLiteral("Compra"), 0},
                                              {QStringLiteral("Venta"), 0},         {QStringLiteral("StockInicial"), 0},
                                              {QStringLiteral("PeriodoCobro"), 0},  {QStringLiteral("PeriodoPago"), 0},
                                              {QStringLiteral("PerMedAlmacen"), 0}};
        QTest::newRow("sales") << QStringLiteral("tblVenta") << QVariantMap{{QStringLiteral("IdProducto"), 1}}
                               << zeroMonths({{QStringLiteral("Año"), 1}});
        QTest::newRow("staff") << QStringLiteral("tblPersonal") << QVariantMap{{QStringLiteral("IdPosición"), 1}}
                               << zeroMonths({});
        // An investment defaults to VAT from the company, one payment, month 1 and no
        // depreciation.
        QTest::newRow("investment") << QStringLiteral("tblInversion")
                                    << QVariantMap{{QStringLiteral("Concepto"), QStringLiteral("Local")},
                                                   {QStringLiteral("Importe"), 30000}}
                                    << QVariantMap{{QStringLiteral("IVA"), 18.5},
                                                   {QStringLiteral("FormaPago"), 1},
                                                   {QStringLiteral("Mes"), 1},
                                                   {QStringLiteral("Amortización"), 0}};
        // A financing row of type 2 only needs its start month defaulted to 1.
        QTest::newRow("financing") << QStringLiteral("tblFinanciacion")
                                   << QVariantMap{{QStringLiteral("Concepto"), QStringLiteral("Capital")},
                                                  {QStringLiteral("Importe"), 3000},
                                                  {QStringLiteral("IdTipoFinanciación"), 2}}
                                   << QVariantMap{{QStringLiteral("Mes"), 1}};
        QTest::newRow("expense") << QStringLiteral("tblGasto")
                                 << QVariantMap{{QStringLiteral("Nombre"), QStringLiteral("Alquiler")},
                                                {QStringLiteral("Importe"), 800},
                                                {QStringLiteral("IdGrupoGasto"), 2}}
                                 << QVariantMap{{QStringLiteral("IdPeriodicidad"), 1},
                                                {QStringLiteral("IVA"), 18.5},
                                                {QStringLiteral("PlazoPago"), 0}};
    }

    void newRowDefaults()
    {
        QFETCH(QString, dataSet);
        QFETCH(QVariantMap, entered);
        QFETCH(QVariantMap, expected);
        RulesPlan plan;
        // Setting the company VAT to 18.5 lets the IVA defaults be told apart from a fixed value.
        plan.db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"IVA\" = 18.5"));
        // Product 1 and position 1 back the price, sales and staff rows, which enter those ids.
        plan.producto(QStringLiteral("Producto"), 1);
        const qint64 dep = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Taller")}});
        plan.insert(QStringLiteral("Posición"), {{QStringLiteral("IdPosición"), 1}, {QStringLiteral("IdDepartamento"), dep},
                                                {QStringLiteral("Nombre"), QStringLiteral("Oficial")},
                                                {QStringLiteral("SueldoBruto"), money(1400)}});
        plan.connect();
        TDataSet &ds = ::dataSet(plan, dataSet);

        ds.Append();
        // Only the fields in entered are set; everything in expected must come from the rules.
        for (auto it = entered.cbegin(); it != entered.cend(); ++it)
            ds.FieldByName(it.key())->setValue(it.value());
        // Post returns the new key, used to find the stored row.
        const QVariant key = ds.Post();

        const QString keyColumn = ds.keyField()->fieldName();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant stored = plan.column(ds.tableName(), it.key(), keyColumn, key);
            QVERIFY2(stored.isValid(), qPrintable(it.key()));
            // Compared as doubles so integer and floating columns share one check, 18.5 against
            // 18.5 and 0 against 0.
            QCOMPARE(stored.toDouble(), it.value().toDouble());
        }
    }

    // --- plan-modified marking ---

    void postMarksPlanModified_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("modified");
        // stale tells whether plan.staleCalls counted a notice that results must be recomputed.
        QTest::addColumn<bool>("stale");
        const QVariant five(5);
        // Style and chapter edits mark the plan modified but leave results current.
        QTest::newRow("chart style") << QStringLiteral("tblChartType") << QStringLiteral("ChartType") << five << five
                                     << true << false;
        QTest::newRow("table style") << QStringLiteral("tblTableType") << QStringLiteral("Size") << five << five << true
                                     << false;
        QTest::newRow("chapter") << QStringLiteral("tblCapitulo") << QStringLiteral("Título")
                                 << QVariant(QStringLiteral("Resumen")) << QVariant(QStringLiteral("Resumen")) << true
                                 << false;
        // Expense, cost and company edits mark it modified and make results stale.
        QTest::newRow("expense") << QStringLiteral("tblGasto") << QStringLiteral("PlazoPago") << QVariant(60)
                                 << QVariant(60) << true << true;
        // Importe is entered as 31 and stored as money(31).
        QTest::newRow("cost") << QStringLiteral("tblCoste") << QStringLiteral("Importe") << QVariant(31)
                              << QVariant(money(31)) << true << true;
        QTest::newRow("company") << QStringLiteral("tblEmpresa") << QStringLiteral("PagasExtra") << QVariant(3)
                                 << QVariant(3) << true << true;
        // Font and investment-type edits change neither flag.
        QTest::newRow("font") << QStringLiteral("tblFont") << QStringLiteral("Size") << QVariant(22) << QVariant(22)
                              << false << false;
        QTest::newRow("investment type") << QStringLiteral("tblTipoInversion") << QStringLiteral("Nombre")
                                         << QVariant(QStringLiteral("Patentes")) << QVariant(QStringLiteral("Patentes"))
                                         << false << false;
    }

    void postMarksPlanModified()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        QFETCH(bool, modified);
        QFETCH(bool, stale);
        RulesPlan plan;
        // Seeds a row for several of the tested data sets so First lands on a row to edit.
        plan.insert(QStringLiteral("ChartType"), {{QStringLiteral("IdChartType"), 1}, {QStringLiteral("ChartType"), 1}});
        plan.insert(QStringLiteral("TableType"), {{QStringLiteral("IdTableType"), 1}, {QStringLiteral("Size"), 9}});
        plan.gasto(2, QStringLiteral("Alquiler"));
        const qint64 precio = plan.precio(plan.producto(QStringLiteral("Producto"), 1));
        plan.insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), precio}, {QStringLiteral("Nombre"), QStringLiteral("Porte")},
                                             {QStringLiteral("Importe"), money(1)}});
        plan.connect();
        TDataSet &ds = ::dataSet(plan, dataSet);
        // Each test row edits the first record, whichever data set it names.
        ds.First();

        ds.Edit();
        ds.FieldByName(field)->setValue(value);
        ds.Post();

        QCOMPARE(plan.dtm.PlanModified(), modified);
        QCOMPARE(plan.staleCalls > 0, stale);
        // The row must be stored with the new value, matched through the field's quoted name.
        QCOMPARE(plan.count(ds.tableName(), quoted(field) + QStringLiteral(" = ?1"), {stored}), 1);
        // None of these edits touch prices, so PricesChanged stays false.
        QVERIFY(!plan.rules->PricesChanged);
    }

    void deleteMarksPlanModified_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<bool>("prices");
        QTest::newRow("expense") << QStringLiteral("tblGasto") << false;
        QTest::newRow("cost") << QStringLiteral("tblCoste") << false;
        // Only removing a price raises PricesChanged.
        QTest::newRow("price") << QStringLiteral("tblPrecio") << true;
    }

    void deleteMarksPlanModified()
    {
        QFETCH(QString, dataSet);
        QFETCH(bool, prices);
        RulesPlan plan;
        // One row per tested table, so First then Delete empties it.
        plan.gasto(2, QStringLiteral("Alquiler"));
        const qint64 precio = plan.precio(plan.producto(QStringLiteral("Producto"), 1));
        plan.insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), precio}, {QStringLiteral("Nombre"), QStringLiteral("Porte")},
                                             {QStringLiteral("Importe"), money(1)}});
        plan.connect();
        TDataSet &ds = ::dataSet(plan, dataSet);
        ds.First();

        ds.Delete();

        QCOMPARE(plan.count(ds.tableName()), 0);
        QVERIFY(plan.dtm.PlanModified());
        // Every delete here also marks results stale.
        QVERIFY(plan.staleCalls > 0);
        QCOMPARE(plan.rules->PricesChanged, prices);
    }

    void postRereadsTheTable()
    {
        RulesPlan plan;
        plan.connect();
        TDataSet &zonas = plan.dtm.tblZona;
        // A row written behind the data set's back, as the plan's own SQL does.
        plan.insert(QStringLiteral("Zona"), {{QStringLiteral("Nombre"), QStringLiteral("Norte")}, {QStringLiteral("Orden"), 9}});
        // The data set opened before the insert and has not reread, so it still shows no rows.
        QCOMPARE(zonas.RecordCount(), 0);

        zonas.Append();
        zonas.FieldByName(u"Nombre")->setString(QStringLiteral("Sur"));
        const QVariant key = zonas.Post();

        // Post rereads the table, so the row written behind its back now shows too.
        QCOMPARE(zonas.RecordCount(), 2);
        // The posted row stays current, in its place in Orden order.
        QCOMPARE(zonas.FieldByName(u"IdZona")->value(), key);
        QCOMPARE(zonas.FieldByName(u"Nombre")->asString(), QStringLiteral("Sur"));
        // RecNo 1 puts Sur ahead of Norte, whose Orden is 9.
        QCOMPARE(zonas.RecNo(), 1);
    }

    void pricePostRaisesPricesChanged()
    {
        RulesPlan plan;
        plan.producto(QStringLiteral("Producto"), 1);
        plan.connect();
        plan.dtm.tblPrecio.Append();
        plan.dtm.tblPrecio.FieldByName(u"IdProducto")->setInteger(1);
        plan.dtm.tblPrecio.FieldByName(u"Venta")->setMoney(Money::fromUnits(25));
        // Setting fields alone does not raise the flag; only the Post does.
        QVERIFY(!plan.rules->PricesChanged);
        plan.dtm.tblPrecio.Post();

        QVERIFY(plan.rules->PricesChanged);
        // The stored price matches money(25) for the 25 units entered.
        QCOMPARE(plan.value(QStringLiteral("SELECT \"Venta\" FROM \"Precio\"")).toLongLong(), money(25));
        // The refresh shows the lookup of the posted row.
        QCOMPARE(plan.dtm.tblPrecio.FieldByName(u"Producto")->asString(), QStringLiteral("Producto"));
    }

    void markPlanModifiedWithoutTableManager()
    {
        // A data module nobody listens to for stale tables.
        Tdtm dtm;
        // The rules attach to a bare data module with no table manager, so MarkPlanModified must
        // work without anyone to notify.
        TDtmRules rules(dtm);
        RulesPlan plan;
        // plan only provides the database file at plan.path; its own data module is never
        // connected.
        QVERIFY(dtm.Connect(plan.path));
        rules.MarkPlanModified(dtm.tblGasto);
        QVERIFY(dtm.PlanModified());
        // Disconnects while plan's file still exists, since plan, declared last, is destroyed
        // first at scope end.
        dtm.Disconnect();
    }

    // --- pending edits ---

    void postPendingEditsReportsRefusal()
    {
        RulesPlan plan;
        const qint64 gasto = plan.gasto(2, QStringLiteral("Alquiler"));
        plan.connect();
        // Right after connect no data set is in Edit or Insert.
        QVERIFY(plan.rules->NoPendingEdits());
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", gasto));
        // Two data sets are left pending: a valid rename of the expense and an investment in month
        // 61, which the month rule refuses.
        plan.dtm.tblGasto.Edit();
        plan.dtm.tblGasto.FieldByName(u"Nombre")->setString(QStringLiteral("Alquiler del local"));
        TDataSet &inv = plan.dtm.tblInversion;
        inv.Append();
        inv.FieldByName(u"Concepto")->setString(QStringLiteral("Maquinaria"));
        inv.FieldByName(u"Importe")->setMoney(Money::fromUnits(5000));
        inv.FieldByName(u"Mes")->setInteger(61);
        QVERIFY(!plan.rules->NoPendingEdits());

        RecordingMessageBoxes boxes(plan.dtm);
        // PostPendingEdits posts each pending data set and reports failures as boxes instead of
        // throwing.
        plan.rules->PostPendingEdits();

        // Two boxes: the refusal's warning, then an error box for the EAbort it raised.
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[0].text, MaxMonth);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Atención"));
        QCOMPARE(boxes.shown[1].text, QStringLiteral("Operation aborted"));
        QCOMPARE(boxes.shown[1].caption, QStringLiteral("Error"));
        QCOMPARE(boxes.shown[1].icon, MsgIcon::Error);
        // The expense is stored all the same; the investment waits.
        QCOMPARE(plan.column(QStringLiteral("Gasto"), QStringLiteral("Nombre"), QStringLiteral("IdGasto"), gasto).toString(),
                 QStringLiteral("Alquiler del local"));
        QCOMPARE(plan.dtm.tblGasto.State(), TDataSetState::Browse);
        // The refused investment stays in Insert with its values, ready to be mended.
        QCOMPARE(inv.State(), TDataSetState::Insert);
        QCOMPARE(plan.count(QStringLiteral("Inversión")), 0);
        // The waiting investment still counts as a pending edit.
        QVERIFY(!plan.rules->NoPendingEdits());

        // Once mended, the next call stores it.
        inv.FieldByName(u"Mes")->setInteger(12);
        boxes.shown.clear();
        plan.rules->PostPendingEdits();
        QVERIFY(boxes.shown.isEmpty());
        // With the month mended, nothing is pending and the investment is stored.
        QVERIFY(plan.rules->NoPendingEdits());
        QCOMPARE(plan.count(QStringLiteral("Inversión")), 1);
    }

    void postPendingEditsReportsStoreError()
    {
        RulesPlan plan;
        plan.connect();
        plan.dtm.tblGasto.Append();
        // Nombre is left empty so the store itself rejects the row; group 2 keeps the
        // establishment rules out of play.
        plan.dtm.tblGasto.FieldByName(u"IdGrupoGasto")->setInteger(2);
        plan.dtm.tblGasto.FieldByName(u"Importe")->setMoney(Money::fromUnits(100));

        RecordingMessageBoxes boxes(plan.dtm);
        plan.rules->PostPendingEdits();

        // A store error gives a single Error box with the store's message, with no warning before
        // it as a refusal has.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("El campo \"Nombre\" debe tener un valor"));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(plan.dtm.tblGasto.State(), TDataSetState::Insert);
        // The failed row remains pending and unstored.
        QVERIFY(!plan.rules->NoPendingEdits());
        QCOMPARE(plan.count(QStringLiteral("Gasto")), 0);
    }

    void rulesDetachWhenDestroyed()
    {
        RulesPlan plan;
        plan.connect();
        // Destroying the rules object must unhook it from the data module, so the calls below run
        // without it.
        plan.rules.reset();
        plan.dtm.tblGasto.Append();
        // Without the rules no default periodicity is filled in, unlike newRowDefaults where
        // IdPeriodicidad becomes 1.
        QVERIFY(plan.dtm.tblGasto.FieldByName(u"IdPeriodicidad")->isNull());
        plan.dtm.tblGasto.Cancel();
        QVERIFY(plan.dtm.tblGrupoGasto.Locate(u"IdGrupoGasto", 1));
        // Editing the establishment group is allowed now that no rules refuse it.
        plan.dtm.tblGrupoGasto.Edit();
        plan.dtm.tblGrupoGasto.Cancel();
    }
};

// Runs every private slot as a test without a GUI application; the moc include supplies the
// Q_OBJECT code for this class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDtmRulesEntry)
#include "tst_dtmrulesentry.moc"
