// A search of a DXF file's bytes for the sections that may begin after a place, without
// reading its groups: for the opening pass, which can stop early only when none of the
// sections it would still find changes what the load reads before that place.
#pragma once

#include <cstdint>

#include "toolkit/dxf/group_reader.h"

// Whether the bytes of reader from position from on hold a 0 "SECTION" group followed by a
// group 2 that names one of names, as the opening walk would read them, or what might be
// one: every value "SECTION" (ASCII: a whole line; binary: a string) is looked at, wherever
// it lies, and a next group that cannot be told in a few lines (a code that is no number, a
// binary comment or code escape, many comments) counts as such a name. A name counts when
// the value starts with it. The reader is not moved.
bool hctDxfMayBeginSection(const HctDxfReader& reader, int64_t from, HctDxfNames names);
