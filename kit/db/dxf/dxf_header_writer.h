// The HEADER section of a DXF file: the drawing's header variables in the order of
// dxf_header_layout.def, each present or absent by the filer's version code, with the names,
// groups and value kinds of the variables' own tables.
#pragma once

#include "kit/db/core/filers/dxf_filer.h"

class QvDbDatabase;

// Writes 0 "SECTION", 2 "HEADER", the variables and 0 "ENDSEC" through filer (its controller
// gives the version code and maintenance release).
void qvWriteDxfHeader(QvDbDxfFiler& filer, QvDbDatabase& database);

