// Where a drawing's current annotation scale comes from while it holds none: the scale list
// and the variable dictionary live above the object base, so the database module puts their
// lookup in place.
#pragma once

#include "kit/rx/rx_object.h"

class QvDbDatabase;

// The scale the drawing names for itself: its variable dictionary's "CANNOSCALE", else "1:1",
// else its first scale; null for none.
using QvDbStoredAnnotationScale = QvSmartPtr<QvRxObject> (*)(QvDbDatabase& database);
QvDbStoredAnnotationScale& qvStoredAnnotationScaleFinder();
