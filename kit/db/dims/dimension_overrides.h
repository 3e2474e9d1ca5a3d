// What a dimension's override list ("DSTYLE" in its "ACAD" extended data) means for its
// filing: the text style its user text is narrowed with for older files, and the objects only
// the list reaches, which a DWG write must take along.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDimension;
class QvDbDwgFiler;
class QvDimensionInfo;

// DIMTXSTY as the dimension sees it: its override, else its style's; the database's first text
// style when neither names one.
QvDbObjectId qvDimensionTextStyle(const QvDbDimension& dimension);
// The user text in the narrow form of files before 2007 (empty stays empty).
QvString qvDimensionTextForOldVersion(const QvDbDimension& dimension);
// Hands every override of the codes 340 to 347 (text style, arrowhead blocks, linetypes) to a
// filer that follows references, as a hard reference.
void qvNoteDimensionOverrideReferences(const QvDbDimension& dimension, QvDbDwgFiler* filer);

// The dimension's effective variables: its style's with its overrides.
QvDimensionInfo qvEffectiveDimVars(const QvDbDimension& dimension);
// Before an R2000 or 2004 save: the later variables that differ from the style's (all that are
// away from their defaults when the style does not open) go into their "ACAD_DSTYLE_" data.
void qvSaveLaterDimensionVars(QvDbDimension& dimension);
// After a load of such a file: that data read back as overrides and removed.
void qvRestoreLaterDimensionVars(QvDbDimension& dimension);
