// The indexes a block record keeps about its entities: entries of the dictionary "ACAD_INDEX"
// in the record's extension dictionary ("LAYER" the layer index, "SPATIAL" a spatial index),
// and bringing them up to date.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbIndex;

// Puts index (not yet in a database) into block's index dictionary under key, making the
// extension dictionary and the index dictionary when missing; the index's id. Code 5 for a
// null index or a block that is not a block record of a database.
QvDbObjectId qvPutBlockIndex(QvDbObjectId block, const QvString& key, QvDbIndex* index);

// Brings every index of block up to date. While the block's changes are noted (from its
// first update on) and an index's date is current, the index is rebuilt from the changed
// entities; otherwise wholly. Then the block's list of changes starts empty. A block without
// indexes is left alone (its changes are not noted).
void qvUpdateBlockIndexes(QvDbObjectId block);
