// The drawing's list of block references that stand for annotative objects saved as their
// copies at each scale: the xrecord "ACDB_RECOMPOSE_DATA" of the named objects dictionary,
// 90 its version (1), then the references by 330.
#pragma once

#include "kit/db/core/ids/object_id.h"

class QvDbDatabase;

inline constexpr char16_t kQvRecomposeRecord[] = u"ACDB_RECOMPOSE_DATA";

// Adds id once, making the list when there is none.
void qvListDecomposed(QvDbDatabase& database, QvDbObjectId id);
// Takes id out of the list; a list left without ids goes.
void qvUnlistDecomposed(QvDbDatabase& database, QvDbObjectId id);
