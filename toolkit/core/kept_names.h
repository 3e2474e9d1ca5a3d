// Names longer than a record's name field: a record's name and every reference to it by name
// (an entity's layer, linetype, text style, block or dimension style, a header's current
// names...) are read through one drawing-wide map from the whole name to the name kept, so
// that names a drawing tells apart stay apart once cut and each reference still finds its
// own record.
#pragma once

#include <cstddef>

struct HctDrawing;

// Copies name into field of capacity bytes. A name that fits is copied whole. A longer one is
// replaced by the name kept for it in drawing, chosen the first time the drawing's load meets
// it (as a record's name or as a reference, whichever comes first) and the same for every
// later meeting, names equal but for ASCII case taken as one: its beginning cut at a whole
// character (of the drawing's code page: a double-byte character, a "\U+" or "\M+" escape,
// a UTF-8 sequence) with "~N" after it, N from 1 up across the drawing, the first that gives a
// name no other kept name has, no record of the drawing's tables holds when it is chosen and
// no name reserved (hctReserveName) is.
// Each name kept is counted once as a text the load cut (hctNoteNameCut). Without a
// drawing, or with no memory for the map, the name is cut plainly at a whole character (and
// counted as hctNoteNameCut counts it).
void hctKeepName(HctDrawing* drawing, char* field, size_t capacity, const char* name);

// Records that the drawing's file names a record name (before the record is read), which no
// name kept may then be: only a name of the form a kept name takes, ending in "~" and digits,
// is held. A name already kept as that one is kept anew, the old one moved (hctMovedName).
void hctReserveName(HctDrawing* drawing, const char* name);

// Replaces a name kept before a record's name took it (hctReserveName) by the one kept now, in
// field of capacity bytes: 1; 0, field untouched, for any other name.
int hctMovedName(HctDrawing* drawing, char* field, size_t capacity);

// The name a field of capacity bytes keeps (hctKeepName) for the name that kept stands for,
// kept being the name hctKeepName gave a longer name in a field of another size (a layer's
// name as extended data names it): into field, 1. 0, field untouched, when kept was given to
// no name.
int hctKeepNameAgain(HctDrawing* drawing, const char* kept, char* field, size_t capacity);

// Frees the drawing's kept names (hctFreeDrawing).
void hctFreeKeptNames(HctDrawing* drawing);
