// Making an entity that draws with a dimension style (a dimension, a leader, a tolerance
// frame) look like a whole set of dimension variables: the variables of the set that differ
// from the entity's own style become its override list, replacing any list it had.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/xdata/res_buf.h"

class QvDbDimStyleTableRecord;
class QvDbObject;

// Stores as entity's "DSTYLE" list exactly the variables in which record differs from the
// style styleId, in the order of dim_vars.def; no list when none differs. The other "ACAD"
// items stay, after the list. record must be open for read (61); styleId must open as a
// dimension style record (its open error, or 63). entity changes only by the one store at
// the end.
void qvSetDimStyleData(QvDbObjectId styleId, QvDbObject& entity, const QvDbDimStyleTableRecord& record);

// Walks chain from its first item to the first item of typeCode whose text is text: found is
// that item and before the item ahead of it (null for the first item); false, with before
// the chain's last item, when there is none. Only items of typeCode are asked for their text.
bool qvReadResBufTyped(const QvResBufPtr& chain, QvResBufPtr& found, QvResBufPtr& before, const QvString& text,
                       int typeCode);
