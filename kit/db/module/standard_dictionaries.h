// The standard dictionaries of the named-object dictionary, made when a database asks for one
// that is missing and by the default contents of a new drawing.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The object name calls for put under name in the named-object dictionary, with its own
// entries ("ACAD_PLOTSTYLENAME": a dictionary with default holding the "Normal" placeholder as
// its default entry; the others plain dictionaries); its id.
QvDbObjectId qvMakeStandardDictionary(QvDbDatabase& database, const QvString& name);
