// The two lists a paper layout keeps of the viewports on its sheet: viewportIds in the entity
// order of the layout's block (the first is the overall viewport) and activationOrder (the
// last active viewport first, the others as they became active). The lists are in step when
// they have the same length and hold only live viewports of the block, each once; every
// query brings them in step first. The layout keeps the lists and calls these with its block
// record's id.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/entities/object_iterator.h"

class QvDbDatabase;

struct QvDbViewportLists {
  std::vector<QvDbObjectId> viewportIds;
  std::vector<QvDbObjectId> activationOrder;
};

// What bringing the lists in step did.
enum class QvDbViewportListsSync {
  kInStep,     // nothing to do
  kRebuilt,    // lengths differed, an entry was erased or the block gained viewports
  kRepaired,   // an entry named no viewport of the block or came twice: rebuilt, to be reported
  kNoBlock,    // the block does not open: the lists are as they were
};

// Brings lists in step with the viewports of block (a block record id; the model space's
// lists are emptied): viewportIds becomes the block's viewports in entity order, erased ones
// left out. Viewports the block gained go second in activationOrder (first on an empty
// sheet); any other change makes activationOrder a copy of viewportIds with its old first
// entry kept first while it is still there.
QvDbViewportListsSync qvSyncViewportLists(QvDbViewportLists& lists, QvDbObjectId block);

// The 1-based place of viewport among the live ids of viewportIds; 0 when it is not there.
std::int16_t qvViewportIndex(const QvDbViewportLists& lists, QvDbObjectId viewport);
// The place of viewport (active) among the active viewports in activation order, counting at
// most mostActive of them: 1 for the last active one, -1 past mostActive, 0 when not found.
std::int16_t qvViewportStatus(const QvDbViewportLists& lists, QvDbObjectId viewport, std::int16_t mostActive);
// The first id of viewportIds (null for an empty list).
QvDbObjectId qvOverallViewportId(const QvDbViewportLists& lists);
// Enters viewport of block: a viewport the lists lack goes last in viewportIds and second in
// activationOrder (first on an empty sheet).
void qvAddViewportToLists(QvDbViewportLists& lists, QvDbObjectId block, QvDbObjectId viewport);
// Puts viewport first in activationOrder; code 5 when the block has no such viewport.
void qvSetActiveViewport(QvDbViewportLists& lists, QvDbObjectId block, QvDbObjectId viewport);
// After a DXF read: viewportIds by the number each viewport read (69), activationOrder by the
// status read (68) with the single entry it held (the file's 331) first when it is a viewport
// of the block.
void qvBuildViewportListsFromDxf(QvDbViewportLists& lists, QvDbObjectId block);
// After a DWG read of R2000 and before: viewportIds from the viewport entity header table
// (its first record passed over), activationOrder along the chain from the current header
// record, the rest behind; a damaged chain resets the lists (activationOrder one null id).
void qvBuildViewportListsFromVx(QvDbViewportLists& lists, QvDbDatabase& database);
void qvResetViewportLists(QvDbViewportLists& lists);

// A walk over a copy of one list that never hands out an erased id.
QvDbObjectIteratorPtr qvNewViewportListIterator(const std::vector<QvDbObjectId>& list, bool fromStart = true);
