// The data module on real plan databases: the connect sequence on the built
// template and on broken files, the configuration of every data set and of
// the fields that matter, the chapter number, month labels, percentage
// display, required fields, lookups, master/detail inserts and pictures.

#include "fixtureplan.h"
#include "messages.h"
#include "programinfo.h"
#include "sqlitedb.h"
#include "tdtm.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Tests the data module against real plan databases: it checks that connecting opens the data sets
// in a fixed order, rejects files with the wrong version or a broken schema, and checks the
// fields, lookups, master/detail links and pictures it exposes. Helpers at the top build an
// acceptable fixture plan, read single values back through a separate SQLite connection and list
// which data sets are open. Each slot builds its own plan or template copy in a temporary place
// and its own Tdtm, so tests share no state except the default locale. That locale is reset after
// every test function by the cleanup slot.
Q_DECLARE_METATYPE(TFieldKind)

namespace {

// A single value read with SQL from a database file, through a connection of
// its own.
QVariant sqlValue(const QString &path, const QString &sql, const QVariantList &params = {})
{
    // Opening a second connection here means the value read is what reached the file, not what the
    // module still holds in memory.
    SqliteDatabase db;
    db.open(path);
    SqliteStatement stmt(db, sql);
    stmt.bind(params);
    // An invalid QVariant means no row matched, so a caller comparing with a real value fails
    // rather than matching a default.
    return stmt.step() ? stmt.column(0) : QVariant();
}

// Keeps the order of dataSets(), so comparing the result with ConnectionOrder also checks the
// order in which the module lists its data sets.
QStringList activeDataSets(const Tdtm &dtm)
{
    QStringList names;
    for (const TDataSet *ds : dtm.dataSets())
        if (ds->Active())
            names << ds->name();
    return names;
}

// A fixture plan that the data module accepts: version "3.0" and a company.
void makePlan(FixturePlan &plan, int mes = 1, const QString &preciosPor = QStringLiteral("G"))
{
    // Only the fixture's own connection; a throw-away file needs no syncing.
    plan.db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // The data module accepts Archivo "3.0"; the Programa value is overwritten on a successful
    // connect, as connectOpensTemplate checks.
    plan.insert(QStringLiteral("Versión"), {{QStringLiteral("Archivo"), QStringLiteral("3.0")},
                                            {QStringLiteral("Programa"), QStringLiteral("2.5.0.0")}});
    // mes is the plan's first month and preciosPor picks the price dimension; monthLabel and
    // priceDimension vary these two.
    plan.empresa(mes, 2024, preciosPor);
}

// The order in which Connect is expected to open the data sets, and also the order dataSets()
// returns them in. A data set that depends on another one comes after it, for example tblCoste
// after tblPrecio and tblPosicion after tblDepartamento.
const QStringList ConnectionOrder{
    QStringLiteral("tblVersion"),         QStringLiteral("tblEmpresa"),       QStringLiteral("tblCapitulo"),
    QStringLiteral("tblTableType"),       QStringLiteral("tblChartType"),     QStringLiteral("tblFont"),
    QStringLiteral("tblProducto"),        QStringLiteral("tblSegmento"),      QStringLiteral("tblZona"),
    QStringLiteral("tblCanal"),           QStringLiteral("tblPrecio"),        QStringLiteral("tblCoste"),
    QStringLiteral("tblEvolucionPrecio"), QStringLiteral("tblVenta"),         QStringLiteral("tblEvolucionVenta"),
    QStringLiteral("tblGrupoGasto"),      QStringLiteral("tblGasto"),         QStringLiteral("tblPeriodicidad"),
    QStringLiteral("tblEvolucionGasto"),  QStringLiteral("tblFinanciacion"),  QStringLiteral("tblTipoFinanciacion"),
    QStringLiteral("tblInversion"),       QStringLiteral("tblTipoInversion"), QStringLiteral("tblDepartamento"),
    QStringLiteral("tblPosicion"),        QStringLiteral("tblPersonal"),      QStringLiteral("tblEvolPersonal"),
};

} // namespace

// Each private slot is one Qt Test function, and a slot with a _data twin runs once per row of its
// table.
class TestDtm : public QObject {
    Q_OBJECT

private:
    // Returns an empty string when the copy fails, and callers check for that before connecting.
    QString copyTemplate(QTemporaryDir &dir)
    {
        const QString target = dir.filePath(QStringLiteral("plan.db"));
        if (!QFile::copy(TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db"), target))
            return QString();
        // Sets owner read and write on the copy, so it can be opened for writing whatever the
        // permissions of the built template are.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

private slots:
    // monthLabel and percentDisplay change the default locale; resetting it after each test keeps
    // those changes out of the tests that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Connects to a copy of the shipped template, checks the data sets open in ConnectionOrder,
    // checks the version row is rewritten, then checks that reconnecting and disconnecting reset
    // the module.
    void connectOpensTemplate()
    {
        QTemporaryDir dir;
        const QString path = copyTemplate(dir);
        QVERIFY(!path.isEmpty());
        Tdtm dtm;
        // Before any Connect, a fresh module is unmodified and has no open data sets.
        QVERIFY(!dtm.PlanModified());
        QVERIFY(activeDataSets(dtm).isEmpty());

        // The opening order is the connection's order; every data set is
        // open at the end and the flag is cleared.
        QStringList opened;
        std::vector<Subscription> listening;
        for (TDataSet *ds : dtm.dataSets())
            listening.push_back(ds->AfterScroll.subscribe([&opened](TDataSet &d) {
                if (!opened.contains(d.name()))
                    opened << d.name();
            }));
        // Set on purpose so the checks after Connect prove that Connect clears the flag.
        dtm.SetPlanModified(true);
        QVERIFY(dtm.Connect(path));
        QVERIFY(dtm.Connected());
        QCOMPARE(opened, ConnectionOrder);
        QCOMPARE(activeDataSets(dtm), ConnectionOrder);
        QVERIFY(!dtm.PlanModified());

        // Connect writes the running program's version into Versión.Programa but leaves Archivo at
        // "3.0".
        QCOMPARE(sqlValue(path, QStringLiteral("SELECT \"Programa\" FROM \"Versión\"")).toString(), ProgramVersion());
        QCOMPARE(sqlValue(path, QStringLiteral("SELECT \"Archivo\" FROM \"Versión\"")).toString(), QStringLiteral("3.0"));
        // The counts are compared with a separate SQL count, which shows the data set holds every
        // row of the table, not just a filtered part.
        QCOMPARE(dtm.tblPeriodicidad.RecordCount(),
                 sqlValue(path, QStringLiteral("SELECT count(*) FROM \"Periodicidad\"")).toInt());
        QCOMPARE(dtm.tblCapitulo.RecordCount(),
                 sqlValue(path, QStringLiteral("SELECT count(*) FROM \"Capítulo\"")).toInt());

        // Connecting again starts over from a closed module.
        dtm.tblProducto.Append();
        // A pending Append plus the modified flag show that the next Connect throws away the
        // unsaved insert and starts clean.
        dtm.SetPlanModified(true);
        QVERIFY(dtm.Connect(path));
        QCOMPARE(dtm.tblProducto.State(), TDataSetState::Browse);
        QVERIFY(!dtm.PlanModified());

        // After Disconnect the module is back to where it was before the first Connect, with every
        // data set closed.
        dtm.Disconnect();
        QVERIFY(!dtm.Connected());
        QVERIFY(activeDataSets(dtm).isEmpty());
    }

    // Each row gives the file's Archivo and Programa values and the version the error text must
    // quote. "3.00" is refused although it reads as 3.0, so the version is checked as an exact
    // string, and the null row quotes an empty version.
    void connectRefusesOtherVersions_data()
    {
        QTest::addColumn<QVariant>("archivo");
        QTest::addColumn<QVariant>("programa");
        QTest::addColumn<QString>("shownVersion");
        QTest::newRow("2.0") << QVariant(QStringLiteral("2.0")) << QVariant(QStringLiteral("2.1.0.7"))
                             << QStringLiteral("2.1.0.7");
        QTest::newRow("1.0") << QVariant(QStringLiteral("1.0")) << QVariant(QStringLiteral("1.0.0.3"))
                             << QStringLiteral("1.0.0.3");
        QTest::newRow("3.00") << QVariant(QStringLiteral("3.00")) << QVariant(QStringLiteral("3.0.0.1"))
                              << QStringLiteral("3.0.0.1");
        QTest::newRow("empty") << QVariant() << QVariant() << QString();
    }

    // A wrong version is reported with a single message box, unlike the broken files in
    // connectRefusesNonPlanFiles, which throw instead.
    void connectRefusesOtherVersions()
    {
        QFETCH(QVariant, archivo);
        QFETCH(QVariant, programa);
        QFETCH(QString, shownVersion);
        FixturePlan plan;
        plan.insert(QStringLiteral("Versión"), {{QStringLiteral("Archivo"), archivo},
                                                {QStringLiteral("Programa"), programa}});
        plan.empresa();

        Tdtm dtm;
        // Catches the message boxes the module would show, so their caption and text can be
        // checked without a user.
        RecordingMessageBoxes boxes(dtm);
        QVERIFY(!dtm.Connect(plan.path()));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Versión de archivo ORV no válida.\rLa versión de su programa es ")
                                          + ProgramVersion()
                                          + QStringLiteral(" y el archivo que intenta abrir se creó con la versión ")
                                          + shownVersion);
        QVERIFY(!dtm.Connected());
        QVERIFY(activeDataSets(dtm).isEmpty());
        // The refused file is left as it was.
        QCOMPARE(sqlValue(plan.path(), QStringLiteral("SELECT \"Programa\" FROM \"Versión\"")), programa);
    }

    // Each row either damages an otherwise valid plan with one SQL statement or, when damage is
    // empty, replaces it with a text file. mention is the table or column name the error must
    // contain. An empty mention always matches, so the text-file row only checks the message
    // prefix.
    void connectRefusesNonPlanFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("mention");
        QTest::newRow("table missing") << QStringLiteral("DROP TABLE \"EvoluciónGasto\"")
                                       << QStringLiteral("EvoluciónGasto");
        QTest::newRow("column missing") << QStringLiteral("ALTER TABLE \"Inversión\" DROP COLUMN \"Amortización\"")
                                        << QStringLiteral("Amortización");
        QTest::newRow("version table missing") << QStringLiteral("DROP TABLE \"Versión\"") << QStringLiteral("Versión");
        QTest::newRow("not a database") << QString() << QString();
    }

    // A file that is not a plan makes Connect throw EDatabaseError, shows no message box and
    // leaves every data set closed.
    void connectRefusesNonPlanFiles()
    {
        QFETCH(QString, damage);
        QFETCH(QString, mention);
        FixturePlan plan;
        makePlan(plan);
        QString path = plan.path();
        QTemporaryDir dir;
        if (damage.isEmpty()) {
            // The file repeats a line of plain text 40 times, so it has a few kilobytes of content
            // that is not a database, under a .mdb name.
            path = dir.filePath(QStringLiteral("texto.mdb"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("Esto no es una base de datos de plan, solo texto.\n").repeated(40));
        } else {
            // The damage is applied after makePlan, so the version row is valid and only the
            // schema check can refuse the file.
            plan.exec(damage);
        }

        Tdtm dtm;
        RecordingMessageBoxes boxes(dtm);
        try {
            dtm.Connect(path);
            // Reached only if Connect returns without throwing, whatever it returns.
            QFAIL("a file that is not a plan was accepted");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("El archivo no es un plan de Orvalia válido")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(mention), qPrintable(e.message()));
        }
        QVERIFY(!dtm.Connected());
        QVERIFY(activeDataSets(dtm).isEmpty());
        QVERIFY(boxes.shown.isEmpty());

        // The module stays usable for the next plan.
        FixturePlan good;
        makePlan(good);
        QVERIFY(dtm.Connect(good.path()));
        QCOMPARE(activeDataSets(dtm), ConnectionOrder);
    }

    // Each row gives a data set's table, its sort columns, the name of its master data set (empty
    // for none), its tag and whether it is a static snapshot.
    void dataSetConfiguration_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("rowOrder");
        QTest::addColumn<QString>("master");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("snapshot");
        // QTest::newRow copies the tag it is given, so the row's name can be the data set name
        // from a string literal. Table names with accents go through fromUtf8.
        auto row = [](const char *ds, const char *table, QStringList order, const char *master, int tag, bool snap) {
            QTest::newRow(ds) << QString::fromLatin1(ds) << QString::fromUtf8(table) << order
                              << QString::fromLatin1(master) << tag << snap;
        };
        row("tblVersion", "Versión", {}, "", 0, false);
        row("tblEmpresa", "Empresa", {}, "", 0, true);
        row("tblProducto", "Producto", {"Orden"}, "", 2, false);
        row("tblSegmento", "Segmento", {"Orden"}, "", 1, false);
        row("tblCanal", "Canal", {"Orden"}, "", 3, false);
        row("tblZona", "Zona", {"Orden"}, "", 0, false);
        row("tblPrecio", "Precio", {"IdProducto"}, "", 0, false);
        row("tblCoste", "Coste", {"IdPrecio"}, "tblPrecio", 0, false);
        row("tblEvolucionPrecio", "EvoluciónPrecio", {"IdPrecio"}, "tblPrecio", 0, false);
        row("tblVenta", "Venta", {"IdProducto"}, "", 0, false);
        row("tblEvolucionVenta", "EvoluciónVenta", {"IdVenta"}, "tblVenta", 0, false);
        row("tblGrupoGasto", "GrupoGasto", {}, "", 0, false);
        row("tblGasto", "Gasto", {"IdGrupoGasto"}, "", 0, false);
        row("tblPeriodicidad", "Periodicidad", {}, "", 0, false);
        row("tblEvolucionGasto", "EvoluciónGasto", {"IdGasto"}, "tblGasto", 0, false);
        // The accented column names are built with QStringLiteral, because the other rows pass
        // plain ASCII literals into the QStringList.
        row("tblFinanciacion", "Financiación", {QStringLiteral("IdTipoFinanciación")}, "", 0, false);
        row("tblTipoFinanciacion", "TipoFinanciación", {}, "", 0, false);
        row("tblInversion", "Inversión", {QStringLiteral("IdTipoInversión")}, "", 0, false);
        row("tblTipoInversion", "TipoInversión", {}, "", 0, false);
        row("tblDepartamento", "Departamento", {}, "", 0, false);
        row("tblPosicion", "Posición", {"IdDepartamento"}, "tblDepartamento", 0, false);
        row("tblPersonal", "Personal", {"IdDepartamento"}, "tblDepartamento", 0, false);
        // tblEvolPersonal is both a detail of tblDepartamento and a static snapshot. masterDetail
        // shows it still follows the department it belongs to.
        row("tblEvolPersonal", "EvoluciónPersonal", {"IdDepartamento"}, "tblDepartamento", 0, true);
        row("tblCapitulo", "Capítulo",
            {QStringLiteral("Capítulo"), QStringLiteral("SubCapítulo"), QStringLiteral("SubSubCapítulo")}, "", 0,
            false);
        row("tblTableType", "TableType", {}, "", 0, true);
        row("tblChartType", "ChartType", {}, "", 0, true);
        row("tblFont", "Font", {}, "", 0, false);
    }

    // Runs without connecting, so these settings are fixed when Tdtm is built, not read from a
    // file.
    void dataSetConfiguration()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, table);
        QFETCH(QStringList, rowOrder);
        QFETCH(QString, master);
        QFETCH(int, tag);
        QFETCH(bool, snapshot);
        Tdtm dtm;
        // dataSetByName returns null for an unknown name, and QVERIFY stops the test before ds is
        // used.
        TDataSet *ds = dtm.dataSetByName(dataSet);
        QVERIFY(ds);
        QCOMPARE(ds->tableName(), table);
        QCOMPARE(ds->rowOrder(), rowOrder);
        // A data set with no master is compared as an empty string, which matches the empty master
        // column in the rows.
        QCOMPARE(ds->master() ? ds->master()->name() : QString(), master);
        QCOMPARE(ds->tag(), tag);
        QCOMPARE(ds->staticSnapshot(), snapshot);
        // Every data set goes through the module's single adocMain connection.
        QCOMPARE(ds->connection(), &dtm.adocMain);
    }

    // Covers each field the tests rely on: label, display width (0 means none set), display and
    // edit formats, required, visible and kind. Data fields come from table columns, lookup fields
    // show a name taken from another table, and calculated fields are computed.
    void fieldConfiguration_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("displayFormat");
        QTest::addColumn<QString>("editFormat");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<TFieldKind>("kind");
        // Percentage fields show two decimals and a percent sign, but are edited as a plain number
        // with two decimals.
        const QString pct = QStringLiteral("##0.00%");
        const QString edit = QStringLiteral("0.00");
        const auto D = TFieldKind::Data, L = TFieldKind::Lookup, C = TFieldKind::Calculated;
        auto row = [](const char *tag, const char *ds, const char *field, const char *label, int width,
                      QString display, QString editing, bool required, bool visible, TFieldKind kind) {
            QTest::newRow(tag) << QString::fromLatin1(ds) << QString::fromUtf8(field) << QString::fromUtf8(label)
                               << width << display << editing << required << visible << kind;
        };
        // Where a field has no label of its own, the row expects the field name as the label, as
        // in IdEmpresa and AyudaRápida.
        row("Empresa.SSEmpresa", "tblEmpresa", "SSEmpresa", "Seg Soc. empresa", 0, pct, edit, true, true, D);
        row("Empresa.IRPF", "tblEmpresa", "IRPF", "IRPF", 0, pct, edit, true, true, D);
        row("Empresa.IVA", "tblEmpresa", "IVA", "I.V.A.", 0, pct, edit, true, true, D);
        row("Empresa.EvoluciónSueldos", "tblEmpresa", "EvoluciónSueldos", "Evolución sueldos", 0, pct, edit, true,
            true, D);
        row("Empresa.PagasExtra", "tblEmpresa", "PagasExtra", "Pagas extra", 0, "", "", true, true, D);
        row("Empresa.PreciosPor", "tblEmpresa", "PreciosPor", "PreciosPor", 0, "", "", false, false, D);
        row("Empresa.IdEmpresa", "tblEmpresa", "IdEmpresa", "IdEmpresa", 0, "", "", false, false, D);
        row("Segmento.Valor", "tblSegmento", "Valor", "Valor", 0, "", "", false, true, D);
        row("Segmento.VarAnual", "tblSegmento", "VarAnual", "Variación", 0, pct, edit, false, true, D);
        row("Segmento.Orden", "tblSegmento", "Orden", "Orden", 0, "", "", false, true, D);
        row("Producto.Orden", "tblProducto", "Orden", "Orden", 0, "", "", false, false, D);
        row("Producto.Nombre", "tblProducto", "Nombre", "Nombre", 0, "", "", true, true, D);
        row("Canal.IdCapítulo", "tblCanal", "IdCapítulo", "IdCapítulo", 0, "", "", false, false, D);
        row("Precio.Compra", "tblPrecio", "Compra", "Compra", 13, "", "", true, true, D);
        row("Precio.IVA", "tblPrecio", "IVA", "IVA", 9, pct, edit, true, true, D);
        row("Precio.StockInicial", "tblPrecio", "StockInicial", "Stock inicial", 12, "", "", true, true, D);
        row("Precio.PeriodoPago", "tblPrecio", "PeriodoPago", "Per. pago", 12, "", "", true, true, D);
        row("Precio.PeriodoCobro", "tblPrecio", "PeriodoCobro", "Per. cobro", 13, "", "", true, true, D);
        row("Precio.PerMedAlmacen", "tblPrecio", "PerMedAlmacen", "Per. almacen.", 16, "", "", true, true, D);
        row("Precio.IdSegmento", "tblPrecio", "IdSegmento", "IdSegmento", 0, "", "", false, false, D);
        row("Precio.Producto", "tblPrecio", "Producto", "Producto", 26, "", "", false, true, L);
        row("Precio.Segmento", "tblPrecio", "Segmento", "Segmento", 60, "", "", false, true, L);
        // "Procentaje" is the field's name as it stands, and the row must spell it the same way
        // for FindField to find it.
        row("EvoluciónPrecio.Procentaje", "tblEvolucionPrecio", "Procentaje", "PVP", 0, pct, edit, true, true, D);
        row("EvoluciónPrecio.PorcentajeMargenBruto", "tblEvolucionPrecio", "PorcentajeMargenBruto", "Margen bruto", 0,
            pct, edit, true, true, D);
        row("Venta.Mes7", "tblVenta", "Mes7", "Mes 7", 0, "", "", true, true, D);
        row("Venta.Zona", "tblVenta", "Zona", "Zona", 50, "", "", false, true, L);
        row("Venta.Año", "tblVenta", "Año", "Año", 0, "", "", false, true, D);
        row("EvoluciónVenta.Porcentaje", "tblEvolucionVenta", "Porcentaje", "Porcentaje", 0, pct, edit, true, true, D);
        // Gasto.IVA has the percentage display format but no edit format, unlike the other
        // percentage fields.
        row("Gasto.IVA", "tblGasto", "IVA", "IVA", 0, pct, "", true, true, D);
        row("Gasto.PlazoPago", "tblGasto", "PlazoPago", "Plazo de pago", 0, "", "", true, true, D);
        // IdGrupoGasto is required but hidden; requiredFieldRefused shows that its error then
        // quotes the field name, because that is its label.
        row("Gasto.IdGrupoGasto", "tblGasto", "IdGrupoGasto", "IdGrupoGasto", 0, "", "", true, false, D);
        row("Gasto.Grupo", "tblGasto", "Grupo", "Grupo", 50, "", "", false, true, L);
        row("Periodicidad.Años", "tblPeriodicidad", "Años", "Años", 0, "", "", true, true, D);
        row("Financiación.Interés", "tblFinanciacion", "Interés", "Interés", 0, pct, edit, false, true, D);
        row("Financiación.Plazo", "tblFinanciacion", "Plazo", "Plazo", 0, "", "", false, true, D);
        row("Inversión.FormaPago", "tblInversion", "FormaPago", "Forma de pago", 0, "", "", true, true, D);
        row("Inversión.IdTipoInversión", "tblInversion", "IdTipoInversión", "IdTipoInversión", 0, "", "", false,
            true, D);
        row("Inversión.TipoInversión", "tblInversion", "TipoInversión", "Tipo de inversión", 30, "", "", false, true,
            L);
        row("TipoInversión.Nombre", "tblTipoInversion", "Nombre", "Nombre", 0, "", "", true, true, D);
        row("Posición.SueldoBruto", "tblPosicion", "SueldoBruto", "Sueldo bruto", 0, "", "", true, true, D);
        row("Personal.Posición", "tblPersonal", "Posición", "Posición", 50, "", "", true, true, L);
        row("Personal.Mes12", "tblPersonal", "Mes12", "Mes 12", 0, "", "", true, true, D);
        row("EvoluciónPersonal.Porcentaje", "tblEvolPersonal", "Porcentaje", "Porcentaje", 0, pct, edit, true, true,
            D);
        // CapituloTexto is the one calculated field here; capituloTexto checks how it is built.
        row("Capítulo.CapituloTexto", "tblCapitulo", "CapituloTexto", "Capítulo", 0, "", "", false, true, C);
        row("Capítulo.AyudaRápida", "tblCapitulo", "AyudaRápida", "AyudaRápida", 0, "", "", false, false, D);
        row("Capítulo.Título", "tblCapitulo", "Título", "Título", 0, "", "", false, true, D);
    }

    void fieldConfiguration()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(int, width);
        QFETCH(QString, displayFormat);
        QFETCH(QString, editFormat);
        QFETCH(bool, required);
        QFETCH(bool, visible);
        QFETCH(TFieldKind, kind);
        Tdtm dtm;
        // Any data set or field name in the rows must exist; a wrong name fails at QVERIFY(f) or
        // at the lookup before it.
        const TField *f = dtm.dataSetByName(dataSet)->FindField(field);
        QVERIFY(f);
        QCOMPARE(f->displayLabel(), label);
        QCOMPARE(f->displayWidth(), width);
        QCOMPARE(f->displayFormat(), displayFormat);
        QCOMPARE(f->editFormat(), editFormat);
        QCOMPARE(f->required(), required);
        QCOMPARE(f->visible(), visible);
        QCOMPARE(f->fieldKind(), kind);
    }

    // Every column of the schema is a persistent field of its data set with
    // the column's type and size, so nothing of a plan is out of reach.
    void fieldsCoverSchema()
    {
        FixturePlan plan;
        makePlan(plan);
        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));
        for (const TDataSet *ds : dtm.dataSets()) {
            SqliteStatement stmt(plan.db(), QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
            stmt.bind({ds->tableName()});
            int columns = 0;
            while (stmt.step()) {
                ++columns;
                const QString column = stmt.column(0).toString();
                const TField *f = ds->FindField(column);
                // Every column must have a field of kind Data with the same name; a lookup or
                // calculated field with that name does not count.
                QVERIFY2(f && f->fieldKind() == TFieldKind::Data, qPrintable(ds->name() + u'.' + column));
                const QString decl = stmt.column(1).toString();
                // Only columns declared as TEXT(n) have a size to compare, for example TEXT(50)
                // needs size() 50. Other declared types only have to match by name.
                if (decl.startsWith(QLatin1String("TEXT(")))
                    QCOMPARE(QStringLiteral("TEXT(%1)").arg(f->size()), decl);
            }
            int dataFields = 0;
            for (int i = 0; i < ds->FieldCount(); ++i)
                dataFields += ds->Fields(i)->fieldKind() == TFieldKind::Data ? 1 : 0;
            // Together with the check per column, equal counts mean the data fields match the
            // columns one for one, with no extra data field missing from the schema.
            QCOMPARE(dataFields, columns);
        }
    }

    // Zero levels at the end are dropped but a zero in the middle is kept when a later level is
    // set, so 2,0,5 gives "2.0.5" and 2,3,0 gives "2.3". Two-digit numbers are not padded.
    void capituloTexto_data()
    {
        QTest::addColumn<int>("capitulo");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("subSub");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2.0.5") << 2 << 0 << 5 << QStringLiteral("2.0.5");
        QTest::newRow("2.3") << 2 << 3 << 0 << QStringLiteral("2.3");
        QTest::newRow("2") << 2 << 0 << 0 << QStringLiteral("2");
        QTest::newRow("12.10.3") << 12 << 10 << 3 << QStringLiteral("12.10.3");
    }

    void capituloTexto()
    {
        QFETCH(int, capitulo);
        QFETCH(int, sub);
        QFETCH(int, subSub);
        QFETCH(QString, expected);
        FixturePlan plan;
        makePlan(plan);
        // insert returns the new row's key, which Locate uses to find the chapter among the
        // template's other rows.
        const qint64 id = plan.insert(QStringLiteral("Capítulo"), {{QStringLiteral("Capítulo"), capitulo},
                                                                   {QStringLiteral("SubCapítulo"), sub},
                                                                   {QStringLiteral("SubSubCapítulo"), subSub},
                                                                   {QStringLiteral("Título"), QStringLiteral("T")}});
        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));
        QVERIFY(dtm.tblCapitulo.Locate(u"IdCapítulo", id));
        QCOMPARE(dtm.tblCapitulo.FieldByName(u"CapituloTexto")->asString(), expected);

        // Renumbering through the data set shows the new number at once.
        dtm.tblCapitulo.Edit();
        // Changing one level while editing recomputes the text at once, before any Post. Cancel
        // then leaves the file untouched.
        dtm.tblCapitulo.FieldByName(u"SubSubCapítulo")->setInteger(7);
        QCOMPARE(dtm.tblCapitulo.FieldByName(u"CapituloTexto")->asString(),
                 QStringLiteral("%1.%2.7").arg(capitulo).arg(sub));
        dtm.tblCapitulo.Cancel();
    }

    // mes is the plan's first month and n is the month's place in the plan. The calendar month is
    // (mes − 1 + n − 1) mod 12 + 1, so starting in July, month 7 is (6 + 6) mod 12 + 1 = 1,
    // January. Starting in December, month 12 is (11 + 11) mod 12 + 1 = 11, November.
    void monthLabel_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        const QLocale es(QLocale::Spanish, QLocale::Spain);
        const QLocale fr(QLocale::French, QLocale::France);
        QTest::newRow("start January, month 12") << es << 1 << 12 << QStringLiteral("DIC");
        QTest::newRow("start January, month 1") << es << 1 << 1 << QStringLiteral("ENE");
        QTest::newRow("start July, month 6") << es << 7 << 6 << QStringLiteral("DIC");
        QTest::newRow("start July, month 7") << es << 7 << 7 << QStringLiteral("ENE");
        QTest::newRow("start December, month 12") << es << 12 << 12 << QStringLiteral("NOV");
        // The French rows show labels are upper-cased with accents removed, and a trailing period
        // from the short month name is kept: February becomes "FEVR." and August "AOUT".
        QTest::newRow("accent é") << fr << 1 << 2 << QStringLiteral("FEVR.");
        QTest::newRow("accent û") << fr << 5 << 4 << QStringLiteral("AOUT");
    }

    void monthLabel()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, mes);
        QFETCH(int, n);
        QFETCH(QString, expected);
        FixturePlan plan;
        makePlan(plan, mes);
        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));
        // Passing a locale explicitly and then leaving it out gives the same label, because the
        // second call uses the default locale set just before it.
        QCOMPARE(dtm.MonthLabel(n, locale), expected);
        // The system locale is the default.
        QLocale::setDefault(locale);
        QCOMPARE(dtm.MonthLabel(n), expected);
    }

    // Values are stored in percent units, so 7.5 shows as "7,50%" in Spanish and "7.50%" in the C
    // locale. 0.125 rounds up to two decimals, giving "0,13".
    void percentDisplay_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        const QLocale es(QLocale::Spanish, QLocale::Spain);
        QTest::newRow("Spanish 7.5") << es << 7.5 << QStringLiteral("7,50%") << QStringLiteral("7,50");
        QTest::newRow("C 7.5") << QLocale::c() << 7.5 << QStringLiteral("7.50%") << QStringLiteral("7.50");
        QTest::newRow("Spanish 21") << es << 21.0 << QStringLiteral("21,00%") << QStringLiteral("21,00");
        QTest::newRow("Spanish 0.125") << es << 0.125 << QStringLiteral("0,13%") << QStringLiteral("0,13");
    }

    void percentDisplay()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        FixturePlan plan;
        makePlan(plan);
        // The value is written to the file before connecting, so the field formats what it loaded
        // from the file.
        plan.exec(QStringLiteral("UPDATE \"Empresa\" SET \"IVA\" = ?1"), {value});
        // The default locale is set before the module is built and connected, and the formatting
        // here follows it.
        QLocale::setDefault(locale);
        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));
        const TField *iva = dtm.tblEmpresa.FieldByName(u"IVA");
        QCOMPARE(iva->displayText(), display);
        QCOMPARE(iva->editText(), edit);
    }

    // Each row fills every required field but one and expects the error to name the missing field
    // by its label. "PeriodoCobro" is quoted as "Per. cobro", while IdGrupoGasto, whose label is
    // its name, is quoted as it is.
    void requiredFieldRefused_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("Producto without Nombre")
            << QStringLiteral("tblProducto") << QVariantMap{{QStringLiteral("Orden"), 1}}
            << QStringLiteral("El campo \"Nombre\" debe tener un valor");
        QTest::newRow("Precio without PeriodoCobro")
            << QStringLiteral("tblPrecio")
            << QVariantMap{{QStringLiteral("IdProducto"), 1}, {QStringLiteral("Compra"), 1},
                           {QStringLiteral("Venta"), 2},      {QStringLiteral("IVA"), 21},
                           {QStringLiteral("StockInicial"), 0}, {QStringLiteral("PeriodoPago"), 30},
                           {QStringLiteral("PerMedAlmacen"), 0}}
            << QStringLiteral("El campo \"Per. cobro\" debe tener un valor");
        QTest::newRow("Gasto without group")
            << QStringLiteral("tblGasto")
            << QVariantMap{{QStringLiteral("Nombre"), QStringLiteral("Alquiler")}, {QStringLiteral("Importe"), 500},
                           {QStringLiteral("IVA"), 21},
                           {QStringLiteral("PlazoPago"), 0}}
            << QStringLiteral("El campo \"IdGrupoGasto\" debe tener un valor");
    }

    void requiredFieldRefused()
    {
        QFETCH(QString, dataSet);
        QFETCH(QVariantMap, values);
        QFETCH(QString, message);
        FixturePlan plan;
        makePlan(plan);
        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));
        TDataSet *ds = dtm.dataSetByName(dataSet);
        ds->Append();
        // QVariantMap goes through its keys in sorted order, so fields are set in alphabetical
        // order whatever order the row lists them in.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ds->FieldByName(it.key())->setValue(it.value());
        try {
            ds->Post();
            QFAIL("a row without a required value was posted");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
        // A refused Post leaves the row in Insert state with its values, so the user can complete
        // it. Cancel discards it.
        QCOMPARE(ds->State(), TDataSetState::Insert);
        ds->Cancel();
        // The count uses its own connection, which shows neither the failed Post nor the Cancel
        // wrote a row to the file.
        QCOMPARE(sqlValue(plan.path(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(ds->tableName())).toInt(), 0);
    }

    void lookups()
    {
        FixturePlan plan;
        // Plan prices are set per segment ("S") here, so the Segmento lookup of Precio is filled
        // and the Canal lookup stays null.
        makePlan(plan, 1, QStringLiteral("S"));
        // The fixed keys 4, 6 and 3 are what the inserted Gasto and Inversión rows point at.
        plan.exec(QStringLiteral("INSERT INTO \"GrupoGasto\" (\"IdGrupoGasto\", \"Nombre\") VALUES (4, 'Suministros')"));
        plan.exec(QStringLiteral("INSERT INTO \"Periodicidad\" (\"IdPeriodicidad\", \"Nombre\", \"Dias\", \"Meses\", "
                                 "\"Años\") VALUES (6, 'Trimestral', 0, 3, 0)"));
        plan.insert(QStringLiteral("Gasto"), {{QStringLiteral("IdGrupoGasto"), 4}, {QStringLiteral("IdPeriodicidad"), 6},
                                              {QStringLiteral("Nombre"), QStringLiteral("Luz")}});
        const qint64 camisa = plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 joven = plan.segmento(QStringLiteral("Joven"), 1);
        // The four zeros fill the rest of the price's numeric arguments, and the last argument
        // ties the price to the Joven segment.
        plan.precio(camisa, Money::fromUnits(10), Money::fromUnits(25), 21, 0, 0, 0, 0,
                    FixturePlan::Member::segmento(joven));
        plan.exec(QStringLiteral("INSERT INTO \"TipoInversión\" (\"IdTipoInversión\", \"Nombre\") VALUES (3, 'Fianzas')"));
        const qint64 prestamo = plan.insert(QStringLiteral("Financiación"),
                                            {{QStringLiteral("IdTipoFinanciación"), 1},
                                             {QStringLiteral("Concepto"), QStringLiteral("Préstamo ICO")}});
        plan.insert(QStringLiteral("Inversión"), {{QStringLiteral("IdTipoInversión"), 3},
                                                  {QStringLiteral("IdFinanciación"), prestamo},
                                                  {QStringLiteral("Concepto"), QStringLiteral("Fianza local")}});
        const qint64 ventas = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Ventas")}});
        const qint64 comercial = plan.insert(QStringLiteral("Posición"), {{QStringLiteral("IdDepartamento"), ventas},
                                                                          {QStringLiteral("Nombre"), QStringLiteral("Comercial")}});
        plan.insert(QStringLiteral("Personal"), {{QStringLiteral("IdDepartamento"), ventas},
                                                 {QStringLiteral("IdPosición"), comercial}});

        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));
        // Each lookup shows the name from the row its key points at, read right after connecting
        // with no extra step.
        QCOMPARE(dtm.tblGasto.FieldByName(u"Grupo")->asString(), QStringLiteral("Suministros"));
        QCOMPARE(dtm.tblGasto.FieldByName(u"Periodicidad")->asString(), QStringLiteral("Trimestral"));
        QCOMPARE(dtm.tblPrecio.FieldByName(u"Producto")->asString(), QStringLiteral("Camisa"));
        QCOMPARE(dtm.tblPrecio.FieldByName(u"Segmento")->asString(), QStringLiteral("Joven"));
        QVERIFY(dtm.tblPrecio.FieldByName(u"Canal")->isNull());
        QCOMPARE(dtm.tblInversion.FieldByName(u"TipoInversión")->asString(), QStringLiteral("Fianzas"));
        QCOMPARE(dtm.tblInversion.FieldByName(u"Financiación")->asString(), QStringLiteral("Préstamo ICO"));
        QCOMPARE(dtm.tblPersonal.FieldByName(u"Posición")->asString(), QStringLiteral("Comercial"));

        // Picking a name sets the key, written through on post.
        dtm.tblGasto.Edit();
        // Setting a lookup field's text finds the row with that name and copies its key into the
        // key field, here IdPeriodicidad 6, which the SQL read after Post confirms.
        dtm.tblGasto.FieldByName(u"Periodicidad")->setString(QStringLiteral("Trimestral"));
        dtm.tblGasto.FieldByName(u"Grupo")->setString(QStringLiteral("Suministros"));
        // Importe takes a comma decimal even under the default C locale and is stored as an
        // integer in ten-thousandths: 45.5 becomes 455000.
        dtm.tblGasto.FieldByName(u"Importe")->setString(QStringLiteral("45,5"));
        dtm.tblGasto.FieldByName(u"IVA")->setFloat(21);
        dtm.tblGasto.FieldByName(u"PlazoPago")->setInteger(30);
        dtm.tblGasto.Post();
        // Reads back through a separate connection, so it shows that Post reached the file.
        QCOMPARE(sqlValue(plan.path(), QStringLiteral("SELECT \"Importe\" FROM \"Gasto\"")).toLongLong(), 455000);
        QCOMPARE(sqlValue(plan.path(), QStringLiteral("SELECT \"IdPeriodicidad\" FROM \"Gasto\"")).toLongLong(), 6);
    }

    // A detail data set shows only the rows of its master's current row and takes the master's key
    // on Append. This is checked for Coste under Precio and for the static EvolucionPersonal
    // snapshot under Departamento.
    void masterDetail()
    {
        FixturePlan plan;
        makePlan(plan);
        const qint64 p1 = plan.producto(QStringLiteral("Uno"), 1);
        const qint64 p2 = plan.producto(QStringLiteral("Dos"), 2);
        const qint64 precio1 = plan.precio(p1, Money::fromUnits(1), Money::fromUnits(2));
        const qint64 precio2 = plan.precio(p2, Money::fromUnits(3), Money::fromUnits(4));
        plan.coste(precio1, QStringLiteral("Embalaje"), Money::fromUnits(1));
        const qint64 taller = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Taller")}});
        const qint64 oficina = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Oficina")}});
        for (int año : {2, 3})
            plan.insert(QStringLiteral("EvoluciónPersonal"), {{QStringLiteral("IdDepartamento"), taller},
                                                              {QStringLiteral("Año"), año},
                                                              {QStringLiteral("Porcentaje"), 2.0}});
        plan.insert(QStringLiteral("EvoluciónPersonal"), {{QStringLiteral("IdDepartamento"), oficina},
                                                          {QStringLiteral("Año"), 2},
                                                          {QStringLiteral("Porcentaje"), 5.0}});

        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));
        // After connecting, the current price is precio1, the first in IdProducto order, which has
        // the one Embalaje cost.
        QCOMPARE(dtm.tblCoste.RecordCount(), 1);
        QVERIFY(dtm.tblPrecio.Locate(u"IdPrecio", precio2));
        QCOMPARE(dtm.tblCoste.RecordCount(), 0);
        // No IdPrecio is set here, and the SQL read below shows Append took it from the current
        // price, precio2.
        dtm.tblCoste.Append();
        dtm.tblCoste.FieldByName(u"Nombre")->setString(QStringLiteral("Transporte"));
        // "0,75" is stored as 7500 in ten-thousandths, the same scale as in lookups.
        dtm.tblCoste.FieldByName(u"Importe")->setString(QStringLiteral("0,75"));
        // Post returns the key of the new row, used to read that exact row back.
        const qint64 coste = dtm.tblCoste.Post().toLongLong();
        QCOMPARE(sqlValue(plan.path(), QStringLiteral("SELECT \"IdPrecio\" FROM \"Coste\" WHERE \"IdCoste\" = ?1"), {coste})
                     .toLongLong(),
                 precio2);
        QCOMPARE(sqlValue(plan.path(), QStringLiteral("SELECT \"Importe\" FROM \"Coste\" WHERE \"IdCoste\" = ?1"), {coste})
                     .toLongLong(),
                 7500);

        QVERIFY(dtm.tblDepartamento.Locate(u"IdDepartamento", taller));
        // Taller has the rows for years 2 and 3; moving to Oficina leaves only its one row at 5
        // percent.
        QCOMPARE(dtm.tblEvolPersonal.RecordCount(), 2);
        QVERIFY(dtm.tblDepartamento.Locate(u"IdDepartamento", oficina));
        QCOMPARE(dtm.tblEvolPersonal.RecordCount(), 1);
        QCOMPARE(dtm.tblEvolPersonal.FieldByName(u"Porcentaje")->asFloat(), 5.0);
        dtm.tblEvolPersonal.Append();
        dtm.tblEvolPersonal.FieldByName(u"Año")->setInteger(3);
        dtm.tblEvolPersonal.FieldByName(u"Porcentaje")->setFloat(4);
        // The new row belongs to Oficina without setting IdDepartamento, so the snapshot then
        // shows two rows and the file holds two for that department.
        dtm.tblEvolPersonal.Post();
        QCOMPARE(dtm.tblEvolPersonal.RecordCount(), 2);
        QCOMPARE(sqlValue(plan.path(), QStringLiteral("SELECT count(*) FROM \"EvoluciónPersonal\" WHERE "
                                                      "\"IdDepartamento\" = ?1"),
                          {oficina})
                     .toInt(),
                 2);
    }

    // Only the capital letters S, C and Z choose a dimension. "G" and the lower-case "s" give
    // empty text, so the value is compared case-sensitively.
    void priceDimension_data()
    {
        QTest::addColumn<QString>("preciosPor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("G") << QStringLiteral("G") << QString();
        QTest::newRow("S") << QStringLiteral("S") << QStringLiteral("Segmento");
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("Canal");
        QTest::newRow("Z") << QStringLiteral("Z") << QStringLiteral("Zona");
        QTest::newRow("lower case s") << QStringLiteral("s") << QString();
    }

    void priceDimension()
    {
        QFETCH(QString, preciosPor);
        QFETCH(QString, expected);
        FixturePlan plan;
        makePlan(plan, 1, preciosPor);
        Tdtm dtm;
        // Before any Connect no plan is loaded, and the table name is empty.
        QVERIFY(dtm.PriceDimensionTable().isEmpty());
        QVERIFY(dtm.Connect(plan.path()));
        // The caption and the table name are the same text for every row.
        QCOMPARE(dtm.PriceDimensionCaption(), expected);
        QCOMPARE(dtm.PriceDimensionTable(), expected);
    }

    // Each row gives the format written into the blob, the extension saved next to it and whether
    // it should load. The "png named .bmp" row shows the bytes decide the format, not the
    // extension. An empty writeFormat leaves the blob NULL.
    void loadPictureFromBlob_data()
    {
        QTest::addColumn<QString>("writeFormat");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("png") << QStringLiteral("PNG") << QStringLiteral(".png") << true;
        QTest::newRow("bmp") << QStringLiteral("BMP") << QStringLiteral(".bmp") << true;
        QTest::newRow("upper-case extension") << QStringLiteral("BMP") << QStringLiteral(".BMP") << true;
        QTest::newRow("png named .bmp") << QStringLiteral("PNG") << QStringLiteral(".bmp") << true;
        QTest::newRow("empty blob") << QString() << QStringLiteral(".bmp") << false;
        QTest::newRow("not a picture") << QStringLiteral("text") << QStringLiteral(".jpg") << false;
    }

    void loadPictureFromBlob()
    {
        QFETCH(QString, writeFormat);
        QFETCH(QString, extension);
        QFETCH(bool, loaded);
        // A 7×5 image with one pixel of a different colour, so a successful load can be checked
        // for both size and pixel positions.
        QImage original(7, 5, QImage::Format_RGB32);
        original.fill(QColor(200, 30, 60));
        original.setPixelColor(3, 2, QColor(10, 220, 40));
        QByteArray bytes;
        if (writeFormat == u"text") {
            bytes = "no es una imagen";
        } else if (!writeFormat.isEmpty()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(original.save(&buffer, writeFormat.toLatin1().constData()));
        }
        FixturePlan plan;
        makePlan(plan);
        plan.exec(QStringLiteral("UPDATE \"Empresa\" SET \"Logotipo\" = ?1, \"LogotipoExt\" = ?2"),
                  {bytes.isEmpty() ? QVariant() : QVariant(bytes), extension});
        Tdtm dtm;
        QVERIFY(dtm.Connect(plan.path()));

        // Starting from a non-null 2×2 white image shows that a load replaces it and a failed load
        // leaves it null, not unchanged.
        QImage picture(2, 2, QImage::Format_RGB32); // a previous picture is replaced or cleared
        picture.fill(Qt::white);
        // LoadPictureFromBlob is static; it takes the field, the extension and the image to fill,
        // and returns whether a picture was read.
        QCOMPARE(Tdtm::LoadPictureFromBlob(*dtm.tblEmpresa.FieldByName(u"Logotipo"), extension, picture), loaded);
        if (loaded) {
            QCOMPARE(picture.size(), original.size());
            QCOMPARE(picture.pixelColor(3, 2), QColor(10, 220, 40));
            QCOMPARE(picture.pixelColor(0, 0), QColor(200, 30, 60));
        } else {
            QVERIFY(picture.isNull());
        }
    }
};

// Builds main for the test without a GUI application object; the image checks only use QImage.
QTEST_GUILESS_MAIN(TestDtm)
#include "tst_dtm.moc"
