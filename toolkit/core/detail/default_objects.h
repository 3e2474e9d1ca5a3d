// The default objects of a drawing whose file has none (older than R13, or a drawing
// without a named-object dictionary): the named-object dictionary with its group and
// multiline-style dictionaries and the "Standard" multiline style, and the completion of
// the objects that the load driver runs after the objects are read.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctAddedObjects;
struct HctDrawing;

// Handles a caller may give the default objects; a null one takes a new handle.
struct HctDefaultObjectHandles {
  HctHandle namedObjects;
  HctHandle groups;
  HctHandle mlineStyles;
  HctHandle standardStyle;
};

// Raises the drawing's next handle above the context's largest handle, then adds, in this
// order: the named-object dictionary (entries "ACAD_GROUP" and "ACAD_MLINESTYLE", put
// first in the object list), the empty group dictionary, the multiline-style dictionary
// (entry "Standard") and the multiline style "Standard" (two elements, offsets 0.5 and
// -0.5, by layer). The drawing's three dictionary handles and the header's current
// multiline style name them. handles may be null. When added is not null the new objects
// are also recorded there. 1; on failure 0 with error 133 after taking out whatever was
// made and putting the drawing's handles back.
int hctAddDefaultObjects(HctDrawing* drawing, const HctDefaultObjectHandles* handles, HctAddedObjects* added);

// The objects step after the objects are read: DXF sources of R2000 keep the handle of the
// named-object dictionary's "ACAD_PLOTSTYLENAME" entry as the plot-style-name dictionary;
// files older than R13 get the default objects. 1; 0 with error 133 (nothing left made).
int hctCompleteDefaultObjects(HctDrawing* drawing);

// The drawing's named-object dictionary: its recorded handle when that names a dictionary,
// else (DXF sources, which record none) the first object when it is a dictionary; the
// null handle when there is none.
HctHandle hctNamedObjectDictionaryOf(HctDrawing* drawing);

// The handle listed under name (exactly) in the dictionary object of that handle, which
// may be a dictionary or a dictionary with default. 1 with *entry set; 0 when the object is
// not a dictionary of either kind or lists no such name.
int hctDictionaryEntryOf(HctDrawing* drawing, const HctHandle& dictionary, const char* name, HctHandle* entry);
