#pragma once
// The step of a report build that brings the embedded tables and charts of
// the report document up to date with the current figures and lists them
// for the index of figures.

#include "reportdocument.h"

class TTablasMgr;
class Tdtm;

// The refresh step over the plan's data module and its generated tables
// (both must outlive the step).
TRefreshObjects ReportRefreshObjects(Tdtm &dtm, TTablasMgr &tables);
