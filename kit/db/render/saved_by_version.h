// The mark a sun or a light leaves in its "ACAD" extended data when saved for a version older
// than its class: 1000 "AcDbSavedByObjectVersion" and 1070 0 at the end; a file of such a
// version gives it back at the front, where it is taken off after loading.
#pragma once

#include "kit/db/core/object/object_impl.h"

void qvMarkSavedByObjectVersion(QvDbObjectImpl& impl);
// Takes the mark off when it opens the "ACAD" items (with the 1070 after it, when there is one).
void qvUnmarkSavedByObjectVersion(QvDbObjectImpl& impl);
