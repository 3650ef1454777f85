#include "listorder.h"

#include "planedit.h"
#include "tdataset.h"

namespace {

bool isEditing(const TDataSet &dataSet)
{
    return dataSet.State() == TDataSetState::Edit || dataSet.State() == TDataSetState::Insert;
}

// Exchanges the Orden of the current row with that of the row one step
// away (-1 the previous, +1 the next).
bool moveBy(TDataSet &list, int step, IStatusReport &status)
{
    BusyScope busy(status);
    if (!list.Active())
        return false;
    if (isEditing(list))
        list.Post();
    if (list.IsEmpty())
        return false;
    const int here = list.RecNo();
    const int there = here + step;
    if (there < 1 || there > list.RecordCount())
        return false;

    TField *orden = list.FieldByName(u"Orden");
    const TBookmark moved = list.GetBookmark();
    const QVariant ownOrden = orden->value();
    list.setRecNo(there);
    const QVariant otherOrden = orden->value();

    try {
        PlanEdit transaction(*list.connection(), QStringLiteral("Orden de ") + list.tableName().toLower());
        list.Edit();
        orden->setValue(ownOrden);
        list.Post();
        list.GotoBookmark(moved);
        list.Edit();
        orden->setValue(otherOrden);
        list.Post();
        transaction.commit();
    } catch (...) {
        // A post that failed left its half of the exchange pending.
        if (isEditing(list))
            list.Cancel();
        throw;
    }
    // The posts re-sort the rows; the moved row is found by its identity.
    if (list.BookmarkValid(moved))
        list.GotoBookmark(moved);
    return true;
}

} // namespace

bool MoveUp(TDataSet &list, IStatusReport &status)
{
    return moveBy(list, -1, status);
}

bool MoveDown(TDataSet &list, IStatusReport &status)
{
    return moveBy(list, +1, status);
}
