// The drawing dump: a drawing as canonical, sorted, diff-friendly text, for comparing
// readers (ours with an independent one, one version with another) and for debugging.
//
// Layout (every line ends with '\n'; values spelled as in dump_text.h):
//   SECTION HEADER            one line per named variable, sorted by name:
//   $LTSCALE 40 1.000000000     name, DXF group code, value
//   ENDSEC
//   SECTION HEADER-INTERNAL   values without a DXF name, sorted by name: "name value"
//   SECTION CLASSES           "CLASS <dxf name>" and its attribute lines
//   SECTION TABLE <name>      VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE,
//                             BLOCK_RECORD: "<table> <record name>" per record, sorted by
//                             upper-case name then handle, then its attribute lines
//   SECTION BLOCKS            "BLOCK <name>" per block record, sorted as above, then
//                             "ENTITY <dxf type> <handle>" per entity in list order (the
//                             BLOCK and ENDBLK entities are left out)
//   SECTION OBJECTS           "OBJECT <dxf type> <handle>" per object, sorted by handle
// Attribute lines are " <group code> <value>"; extended data follows a record's attributes
// as " <code> <value>" lines in stored order. An entity prints its common fields (6, 8, 62,
// 370), then its type's key data under the type's DXF group codes (dump_entities.cpp: points,
// radii, angles in radians, texts, flags, counts and vertex lists); an object prints its
// owner (330) and extension dictionary (360), then its type's data (dump_objects.cpp). An
// object kept as a proxy of a class no reader decodes prints under that class's name. Values that name a table record (a layer's
// linetype, an entity's layer, the current layer, the application of extended data) print
// the record's quoted name; a handle that names no record prints as "#<handle>", the null
// handle as "".
#pragma once

#include <iosfwd>

struct HctDrawing;
struct HctHeader;

// Writes the two header sections of a header block on its own: references to table records
// print as "#<handle>" (or "" when null), since there is no drawing to name them.
void hctDumpHeader(const HctHeader& header, std::ostream& out);

// Writes the DXF header variables the header keeps, one "name code kind" line each (kind:
// byte, int16, int32, real, angle, point2d, point3d, text, date, handle, codepage or
// reference), in table order, then the older names that share a field. An independent
// reader's dump uses the list to print the same variables the same way.
void hctDumpHeaderVariables(std::ostream& out);

// Writes the whole dump of a drawing. A drawing without a header block leaves the header
// sections out; tables, blocks and objects come from the access layer. 1; 0 for a null
// drawing (nothing written).
int hctDumpDrawing(HctDrawing* drawing, std::ostream& out);
