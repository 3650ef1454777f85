#pragma once
// What the tables that read others are given: the purchases-and-sales
// engine, the sales rows of the current generation, and the catalogue in
// which they find the tables they read by role (tablerole.h).
//
// The table manager creates the tables in generation order and hands each
// one its inputs; a table that reads others derives from TDerivedTable and
// asks its Inputs, never a catalogue position. A table reads only tables
// generated before it: asked for a role filled at its own position or later,
// the inputs answer that the catalogue has none. Nothing here is owned: the
// manager owns every table and the engine for the catalogue's life.

#include "tablerole.h"
#include "tresulttable.h"

class TComprasVentas;
class TSalesRowsCache;

// Where tables are found by role: the table manager.
class ITableLookup {
public:
    virtual ~ITableLookup() = default;
    // The table of the catalogue filling role; nullptr when there is none.
    virtual TResultTable *TableOf(TTableRole role) const = 0;
    // The catalogue position that fills role; -1 when none does.
    virtual int PositionOf(TTableRole role) const = 0;
};

struct TTableInputs {
    const TComprasVentas *Engine = nullptr;
    // The sales tables' product rows of the current generation; may be
    // nullptr (every block reads its own).
    TSalesRowsCache *SalesRows = nullptr;
    // The catalogue the table belongs to (nullptr for a table made on its
    // own) and the table's position in it.
    const ITableLookup *Catalogue = nullptr;
    int Pos = 0;

    // The engine; EOrvalia when the table belongs to no catalogue.
    const TComprasVentas &engine() const;
    // The table filling role when it comes before Pos; nullptr otherwise.
    const TResultTable *Find(TTableRole role) const;
    // The same table; EOrvalia naming the role when there is none.
    const TResultTable &Get(TTableRole role) const;
    // The table filling T's role, as T; EOrvalia naming the role when there
    // is none.
    template <class T>
    const T &Get() const
    {
        return *TableInRole<T>(&Get(T::ClassRole));
    }
};

// A table that reads the engine or other tables of the catalogue: the sales
// tables, the cash flows, the income statement, the balance sheet and the
// analysis tables.
class TDerivedTable : public TResultTable {
public:
    TDerivedTable(SqliteDatabase *db, const TTableInputs &inputs) : TResultTable(db), Inputs(inputs) {}

    const TTableInputs *TableInputs() const override { return &Inputs; }

    // The inputs of the table owning block; EOrvalia when block belongs to
    // no derived table.
    static const TTableInputs &InputsOf(const TMyTable *block);

    const TTableInputs Inputs;
};
