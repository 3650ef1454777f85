#pragma once
// Tdtm: the data module. Owns the connection to the open plan database
// (adocMain) and one data set per plan table, each configured with its table,
// row order, master link, tag, static-snapshot flag and persistent fields
// (labels, widths, display and edit formats, required flags, hidden fields,
// lookup fields and the calculated chapter number CapituloTexto).
//
// One instance lives for the whole program. The data sets are public members
// under their own names, so that the data-entry rules, the plan file manager
// and the screens reach them directly; dataSets() lists them in the order in
// which Connect opens them. The data-entry rules are attached to the data
// sets' events by their own module; Tdtm itself sets only tblCapitulo's
// OnCalcFields (CapituloTexto), which nothing else may replace.
//
// The module gives its data sets the number formatter it is made with (by
// default FormatNumberMask with the default QLocale at the time of display),
// so that display texts follow the fields' masks. It also keeps the undo
// history of the plan's data (PlanHistory), emptied whenever the
// plan-modified flag is cleared (the plan opened, saved or closed).

#include "event.h"
#include "planhistory.h"
#include "sqlitedb.h"
#include "tdataset.h"

#include <QImage>
#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

// The plan's data sets, listed once: X(member, plan table, place in the
// connection's order). The list is in declaration order, so that every
// master and every data set a lookup reads is created before, and destroyed
// after, its users; Connect opens them by their place (dataSets()). The
// investment types are opened with the investments, whose type names they
// supply.
#define TDTM_DATA_SETS(X)                                                                          \
    X(tblVersion, "Versión", 0)                                                                    \
    X(tblEmpresa, "Empresa", 1)                                                                    \
    X(tblCapitulo, "Capítulo", 2)                                                                  \
    X(tblTableType, "TableType", 3)                                                                \
    X(tblChartType, "ChartType", 4)                                                                \
    X(tblFont, "Font", 5)                                                                          \
    X(tblProducto, "Producto", 6)                                                                  \
    X(tblSegmento, "Segmento", 7)                                                                  \
    X(tblZona, "Zona", 8)                                                                          \
    X(tblCanal, "Canal", 9)                                                                        \
    X(tblGrupoGasto, "GrupoGasto", 15)                                                             \
    X(tblPeriodicidad, "Periodicidad", 17)                                                         \
    X(tblTipoFinanciacion, "TipoFinanciación", 20)                                                 \
    X(tblTipoInversion, "TipoInversión", 22)                                                       \
    X(tblDepartamento, "Departamento", 23)                                                         \
    X(tblPosicion, "Posición", 24)                                                                 \
    X(tblPrecio, "Precio", 10)                                                                     \
    X(tblCoste, "Coste", 11)                                                                       \
    X(tblEvolucionPrecio, "EvoluciónPrecio", 12)                                                   \
    X(tblVenta, "Venta", 13)                                                                       \
    X(tblEvolucionVenta, "EvoluciónVenta", 14)                                                     \
    X(tblGasto, "Gasto", 16)                                                                       \
    X(tblEvolucionGasto, "EvoluciónGasto", 18)                                                     \
    X(tblFinanciacion, "Financiación", 19)                                                         \
    X(tblInversion, "Inversión", 21)                                                               \
    X(tblPersonal, "Personal", 25)                                                                 \
    X(tblEvolPersonal, "EvoluciónPersonal", 26)

class IMessageBoxes;

class Tdtm { // data module: the open plan's connection and data sets
public:
    // Configures every data set; opens nothing. The plan-modified flag is 0.
    // formatter formats the numbers of every data set; empty takes
    // maskFormatter().
    explicit Tdtm(TNumberFormatter formatter = {});
    // Closes the data sets and the connection.
    ~Tdtm();
    Tdtm(const Tdtm &) = delete;
    Tdtm &operator=(const Tdtm &) = delete;

    // The connection to the working plan database.
    SqliteDatabase adocMain; // the SQLite connection to the open plan database

    // One data set per plan table, tblVersion … tblEvolPersonal (the list
    // TDTM_DATA_SETS above).
#define TDTM_DECLARE_DATA_SET(member, table, place) TDataSet member;
    TDTM_DATA_SETS(TDTM_DECLARE_DATA_SET)
#undef TDTM_DECLARE_DATA_SET

    // Every data set of the connection in the connection's order: tblVersion,
    // then the others in the order Connect opens them. The file manager keeps
    // its remembered keys by this position.
    const std::vector<TDataSet *> &dataSets() const { return m_dataSets; }
    // The data set with that name ("tblGasto"); nullptr when there is none.
    TDataSet *dataSetByName(QStringView name) const;

    // The undo history of the edits of the plan's data made through the
    // connection. An undo or a redo marks the plan modified and, unless it
    // wrote only document tables, raises TablesStale.
    PlanHistory history{adocMain};
    // FormatNumberMask with the default QLocale at the time of display.
    static TNumberFormatter maskFormatter();

    // Opens the plan database at dbPath and performs the connect sequence:
    // 1. opens tblVersion; when Archivo is not "3.0", shows the error box
    //    "Versión de archivo ORV no válida." CR "La versión de su programa es
    //    <ProgramVersion> y el archivo que intenta abrir se creó con la
    //    versión <Programa>", closes everything and gives false;
    // 2. writes Programa := ProgramVersion() and posts it;
    // 3. opens the other data sets in the order of dataSets();
    // 4. clears the plan-modified flag; gives true.
    // Before step 1 the database passes PlanCheck::checkPlan; a file that
    // fails it throws EInvalidPlan ("Archivo no válido: …").
    // A connection already open is closed first. Throws EDatabaseError when
    // the file cannot be opened or is not a plan database (a table or column
    // missing, not a SQLite file); then nothing is left open.
    bool Connect(const QString &dbPath);
    // Closes every data set (discarding unposted edits) and the connection.
    void Disconnect();
    bool Connected() const { return adocMain.isOpen(); }

    // The plan-modified flag (the connection's tag): set by the data-entry
    // rules, cleared by Connect and by the plan file manager.
    bool PlanModified() const { return m_planModified != 0; }
    void SetPlanModified(bool modified)
    {
        const int value = modified ? 1 : 0;
        if (!modified)
            history.clear(); // undo never goes back past a save
        if (value == m_planModified)
            return;
        m_planModified = value;
        PlanModifiedChanged(*this);
    }
    // Raised when the plan-modified flag changes (read it with
    // PlanModified): the plan file manager keeps the recovery note of the
    // working database up to date, the window the state of "Guardar".
    Event<Tdtm> PlanModifiedChanged;

    // Raised by the data-entry rules (MarkPlanModified) and the plan
    // properties when a change makes the generated financial tables stale;
    // the plan session clears the table manager's Generated flag.
    Event<Tdtm> TablesStale;
    void MarkTablesStale() { TablesStale(*this); }

    // The boxes through which the store asks the user: those given by the
    // plan session (not owned; they must outlive their use here), else
    // StandardErrorBoxes. nullptr goes back to the standard ones.
    IMessageBoxes &messages() const;
    void setMessageBoxes(IMessageBoxes *boxes) { m_messages = boxes; }
    // The boxes given; nullptr when none.
    IMessageBoxes *messageBoxesSet() const { return m_messages; }

    // "Segmento", "Canal" or "Zona" for Empresa.PreciosPor "S", "C", "Z" of
    // the open plan; empty for any other value or when no plan is open.
    QString PriceDimensionCaption() const;
    // The table name "Segmento", "Canal" or "Zona" for the same values (the
    // key field is "Id" + this name); empty otherwise.
    QString PriceDimensionTable() const;
    // The label of month n (1..12) of a plan year: the short name of calendar
    // month n + Empresa.Mes − 1 (taken round the year) in the locale, with
    // accents removed (StripAccents) and in upper case: "DIC" in Spanish.
    // Without an open plan the year starts in January.
    QString MonthLabel(int n, const QLocale &locale = QLocale()) const;

    // Decodes the picture held in a blob field, in the file format named by
    // extension (".bmp", ".jpg", ".png"… with its dot; when the bytes are not
    // of that format, the format found in them). Decoding is done in memory.
    // An empty blob, or bytes that are no picture, clear picture and give
    // false; true when a picture was loaded.
    static bool LoadPictureFromBlob(const TField &blob, const QString &extension, QImage &picture);
    // The same for the bytes of a picture file.
    static bool LoadPictureFromBytes(const QByteArray &bytes, const QString &extension, QImage &picture);

    // The chapter number text of the three outline numbers: "2.0.5" when
    // subSub is not 0, else "2.3" when sub is not 0, else "2".
    static QString ChapterNumberText(int chapter, int sub, int subSub);

private:
    void defineFields();
    void defineCompanyFields();
    void defineListFields();
    void defineSalesFields();
    void defineGrowthFields();
    void defineExpenseAndFinanceFields();
    void defineStaffFields();
    void defineDocumentFields();
    void defineLinks();
    void closeAll();

    std::vector<TDataSet *> m_dataSets;
    int m_planModified = 0;
    IMessageBoxes *m_messages = nullptr;
    Subscription m_historyChanged;
};
