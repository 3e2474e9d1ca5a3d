// The layout operations of a database: the current layout, finding, creating, renaming and
// erasing layouts, and the repair pass every loaded drawing goes through. The database reaches
// them through the services' layout record (kit/db/core/database/layout_ops.h). Each change is
// told to the reactors of the layout manager of the database's host services
// (layout_manager_impl.h): a refused erase or a failed rename as cancelled, a layout made
// current when it closes afterwards, together with the TILEMODE change the switch made.
#pragma once

#include "kit/db/core/database/layout_ops.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The record the database module puts into the services.
const QvDbLayoutOps& qvLayoutOps();

// A new layout bound to blockRecord, put into the layout dictionary under name (or "Layout n"
// when it is taken): 254 when the layout class is not registered, 235 for a name with a
// forbidden character. Metric drawings get millimetres as paper units. The reactors hear
// onLayoutAdded with name.
QvDbObjectId qvCreateLayoutForBlock(QvDbDatabase& database, const QvString& name, QvDbObjectId blockRecord);

// The repair pass after a load: entries of the layout dictionary that are no layouts are
// removed; a layout whose block record does not open, or whose block an earlier layout holds
// already, is erased; every block record a layout names points back at it and a block record
// pointing at another block's layout lets go of it (both reported to the host); "Model" and
// "Layout1" are made when the model or current paper space has no layout; tab orders are
// renumbered 0, 1, 2... in their order.
void qvCreateDefaultLayouts(QvDbDatabase& database);
