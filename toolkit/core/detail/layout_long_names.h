// The long layout names an older file keeps beside its layout dictionary: the "EXTNAMES"
// group of the "ACAD_XREC_ROUNDTRIP" record in the extension dictionary of the named-object
// dictionary's "ACAD_LAYOUT" entry lists pairs of a stored name (group 1) and its long
// name (group 2).
#pragma once

#include <cstdint>

struct HctDrawing;

// Most renames taken from one record; further pairs are ignored.
inline constexpr int32_t kHctMaxLongLayoutNames = 256;

// Renames the layout dictionary's entries to the long names kept for them. 1 when renamed
// or when there is nothing to rename (no such dictionary, record or group); 0 when the
// renamed entries cannot be stored (memory shortage): the dictionary then stays as it was.
// A damaged record gives the pairs read before the damage.
int hctApplyLongLayoutNames(HctDrawing* drawing);
