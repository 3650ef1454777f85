/*
 * Gives a table its inputs: the engine, the tables generated before it found by role, and the
 * inputs of the table owning a block. Find answers nullptr for anything absent, and Get, engine
 * and InputsOf turn that into EOrvalia.
 */
#include "tableinputs.h"

#include "errors.h"

const TComprasVentas &TTableInputs::engine() const
{
    if (!Engine)
        throw EOrvalia(QStringLiteral("La tabla no pertenece a ningún catálogo"));
    return *Engine;
}

const TResultTable *TTableInputs::Find(TTableRole role) const
{
    if (!Catalogue)
        return nullptr;
    const int pos = Catalogue->PositionOf(role);
    // A role filled at this table's own position or later is not generated yet: for example, the
    // income statement at position 15 asking for the balance sheet at 16 gets nullptr.
    if (pos < 0 || pos >= Pos)
        return nullptr;
    const TResultTable *table = Catalogue->TableOf(role);
    // The found table must itself report the role, since a table's Role can depend on its choices,
    // as TInfVentas's does.
    return table && table->Role() == role ? table : nullptr;
}

const TResultTable &TTableInputs::Get(TTableRole role) const
{
    const TResultTable *table = Find(role);
    if (!table)
        throw EOrvalia(QStringLiteral("El catálogo no tiene %1").arg(TableRoleName(role)));
    return *table;
}

const TTableInputs &TDerivedTable::InputsOf(const TMyTable *block)
{
    const TTableInputs *inputs = block && block->Owner ? block->Owner->TableInputs() : nullptr;
    if (!inputs)
        throw EOrvalia(QStringLiteral("El bloque no pertenece a ninguna tabla del catálogo"));
    return *inputs;
}
