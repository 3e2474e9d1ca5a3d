// The current space as the computed variables see it: the current layout, its active
// viewport's number and whether paper space is current.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/blocks/layout.h"

// The active viewport, open for read: the viewport table's active record ("*Active") when
// TILEMODE is on, else the current layout's active viewport.
QvDbObjectPtr qvActiveViewportObject(QvDbDatabase* database);
// The layout of the current space block (63 for anything that is no block record or layout).
QvSmartPtr<QvDbLayout> qvCurrentLayout(QvDbDatabase* database);
// The viewport table's "*Active" records' handles in ascending order, and into first the
// handle of the first of them in table order (untouched when there is none).
std::vector<QvDbHandle> qvActiveRecordHandles(QvDbDatabase* database, QvDbHandle& first);
// CVPORT: in model space the place of the active record among the "*Active" records by
// handle, counted from 2; otherwise (or with none) the number of the current layout's active
// viewport.
std::int16_t qvCurrentViewportNumber(QvDbDatabase* database);
// TILEMODE off and CVPORT 1 or less.
bool qvPaperSpaceCurrent(QvDbDatabase* database);
