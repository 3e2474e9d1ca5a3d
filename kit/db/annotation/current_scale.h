// The current annotation scale of a drawing that holds none yet, as the drawing names it.
#pragma once

#include "kit/rx/rx_object.h"

class QvDbDatabase;

// The annotation scale the variable dictionary's "CANNOSCALE" entry names, else "1:1", else
// the first scale of the list; null for a drawing without scales. 63 when the named-object or
// the variable dictionary is no dictionary, the entry is no dictionary variable, or the
// context found is no annotation scale.
QvSmartPtr<QvRxObject> qvStoredAnnotationScale(QvDbDatabase& database);
