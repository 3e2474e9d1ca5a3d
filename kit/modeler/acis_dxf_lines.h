// The ACIS data of a solid, region or body in DXF: group 70 (1), then the SAT text line by
// line, each line a group 1, a line longer than 255 bytes cut into groups 3 of 255 bytes
// ending with a group 1. Files keep the text under the character transform.
#pragma once

#include <string>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/modeler/modeler_geometry.h"

// Group 70 and the body's SAT lines (nothing more without a body); the SAT text of an empty
// body of version 400 when the body gives none.
void qvWriteDxfAcisData(QvDbDxfFiler* filer, QvModelerGeometry* body);
// A line holding heading, then the SAT lines of body as the text it holds, without transform or
// replacement text (nothing without a body).
void qvWriteDxfAcisLines(QvDbDxfFiler* filer, const QvString& heading, QvModelerGeometry* body);
// The group 1 and 3 lines up to the end of the subclass data into stream, each ended by a line
// feed (group 70 passed over); the first other group is left for the caller. A line end inside
// a value ends a line there and empty lines are left out, so that what is read writes back as
// it was read. With versionFirstOnly only a leading group 70 is passed over, a later one left
// too (the ACIS data of a profile, which other groups of the record follow).
void qvReadDxfAcisLines(QvDbDxfFiler* filer, QvStreamBuf* stream, bool versionFirstOnly = false);
// The bytes qvReadDxfAcisLines puts into a stream, as one text; a read that fails midway
// raises and gives nothing.
std::string qvReadDxfAcisText(QvDbDxfFiler* filer, bool versionFirstOnly = false);
