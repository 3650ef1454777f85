#pragma once
// Moving an entry of an ordered list (products, segments, channels, zones)
// one place up or down by exchanging its Orden with its neighbour's.
//
// The list data set must be ordered by Orden. The pending edit of the list is
// posted first. The two rows are posted one after the other, so that the
// rules that follow a row's position (the chapters of products, segments and
// channels) see each change. The moved row stays current. Nothing happens on
// the first row (MoveUp) or the last row (MoveDown), nor on an empty list.
// The busy cursor is shown while it runs. Both posts, with the chapters the
// rules keep in step, are one transaction: when one fails (a refusal is
// EAbort after its warning) nothing changes, the data sets show the plan
// again and the error goes on.

#include "statusreport.h"

class TDataSet;

// True when the row moved.
bool MoveUp(TDataSet &list, IStatusReport &status = IStatusReport::none());
bool MoveDown(TDataSet &list, IStatusReport &status = IStatusReport::none());
