// Small services several object classes share: extending an object's "ACAD" extended data
// (round-trip data kept for older formats) and building the standard multiline style.
#pragma once

#include "kit/db/core/object.h"

// Appends items (a chain of result buffers, taken over) behind the object's "ACAD" extended data,
// which is started when there is none. Requires write access (62).
void qvSetAppXData(QvDbObject* object, QvResBuf* items);
// A new multiline style "Standard" with two elements at offsets 0.5 and -0.5, both colour by
// layer and linetype linetypeId. Made through the style's descriptor once that class is built.
QvDbObjectPtr qvNewStandardMlineStyle(QvDbObjectId linetypeId);
