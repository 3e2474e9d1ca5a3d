// The table passes for DXF sources: every record of a table read through the DXF reader's
// operations and stored in the drawing through the table access layer, merged by name
// where DXF files repeat records, with the default records the file lacks. They run after
// the opening pass (hctDxfReadFile), in the load driver's order (hctDxfLoadTables).
// Each returns 1, or 0 with the reader's error, the access layer's error (172 duplicate
// handle, 173, 223 memory, ...) or the pass's own.
#pragma once

#include <cstdint>

struct HctDrawing;

// Linetypes: a name already stored is replaced (keeping the stored handle); "BYLAYER" and
// "BYBLOCK" records only give the drawing's by-layer and by-block handles; "ByBlock",
// "ByLayer" and (when absent) "Continuous" are added.
int hctDxfLoadLinetypes(HctDrawing* drawing);
// Layers: a name already stored is replaced (the first record's handle, the last record's
// contents); the linetype named by group 6 (exactly; BYBLOCK and BYLAYER excepted) or the
// first linetype; layer "0" added when absent.
int hctDxfLoadLayers(HctDrawing* drawing);
// Classes numbered 500, 501, ... in file order, then the default classes.
int hctDxfLoadClasses(HctDrawing* drawing);
// Viewport-table records (more than 5,000 fail with the step's code); "*ACTIVE" added
// when absent.
int hctDxfLoadVports(HctDrawing* drawing);
int hctDxfLoadUcsTable(HctDrawing* drawing);
int hctDxfLoadViews(HctDrawing* drawing);
// Application ids; "ACAD" added when absent.
int hctDxfLoadAppIds(HctDrawing* drawing);
// Text styles, merged by name; "Standard" added when absent.
int hctDxfLoadTextStyles(HctDrawing* drawing);
// Block records: the BLOCK_RECORD entries give handles by name, "*MODEL_SPACE" and
// "*PAPER_SPACE" the space blocks' handles; the two space blocks are appended, then every
// other block of the BLOCKS section is added before them.
int hctDxfLoadBlocks(HctDrawing* drawing);
// Dimension styles; "Standard" from the header when the table is empty; a null text style
// becomes the first text style.
int hctDxfLoadDimStyles(HctDrawing* drawing);

// All passes in the load driver's order, each preceded by its step code (45 linetypes, 46
// layers, 47 classes, 48 viewports, 49 UCSs, 50 application ids, 51 views, 52 text
// styles, 54 blocks, 53 dimension styles), which stays the last error when a pass fails
// without a more precise code. 1 when all passed.
int hctDxfLoadTables(HctDrawing* drawing);
