/*
 * Translates between the toolkit's fixed entity type codes, DXF names and DWG object types, and
 * keeps one header flag in step with the extrusion vector. The lookups read two constant tables
 * and keep no state, with 0 or an empty string meaning no match. The name table is indexed by type
 * code, so its order must follow the enum.
 */
#include "toolkit/core/entity_records.h"

#include <cstring>

namespace {

// DXF names of the fixed type codes, indexed by code.
constexpr const char* kDxfNames[kHctLastFixedEntityType + 1] = {
    "",         "LINE",     "POINT",     "CIRCLE",    "SHAPE",     "ELLIPSE",  "SPLINE",   "TEXT",
    "ARC",      "TRACE",    "REGION",    "SOLID",     "BLOCK",     "ENDBLK",   "INSERT",   "ATTDEF",
    "ATTRIB",   "SEQEND",   "",          "POLYLINE",  "VERTEX",    "3DLINE",   "3DFACE",   "DIMENSION",
    "VIEWPORT", "3DSOLID",  "RAY",       "XLINE",     "MTEXT",     "LEADER",   "TOLERANCE", "MLINE",
    "",         "",         "",          "BODY",
};

// Both ends are inclusive and no two rows overlap, so row order does not affect the result. Object
// types 20 to 26 all become 23, so the code alone cannot tell them apart.
struct DwgTypeRange {
  int first;
  int last;
  int entityType;
};

// R13 to R2000 DWG object types of the fixed entities.
constexpr DwgTypeRange kDwgTypes[] = {
    {1, 1, kHctEntText},        {2, 2, kHctEntAttrib},      {3, 3, kHctEntAttdef},
    {4, 4, kHctEntBlock},       {5, 5, kHctEntEndBlk},      {6, 6, kHctEntSeqEnd},
    {7, 8, kHctEntInsert},      {10, 14, kHctEntVertex},    {15, 16, kHctEntPolyline},
    {17, 17, kHctEntArc},       {18, 18, kHctEntCircle},    {19, 19, kHctEntLine},
    {20, 26, kHctEntDimension}, {27, 27, kHctEntPoint},     {28, 28, kHctEnt3dFace},
    {29, 30, kHctEntPolyline},  {31, 31, kHctEntSolid},     {32, 32, kHctEntTrace},
    {33, 33, kHctEntShape},     {34, 34, kHctEntViewport},  {35, 35, kHctEntEllipse},
    {36, 36, kHctEntSpline},    {37, 37, kHctEntRegion},    {38, 38, kHctEnt3dSolid},
    {39, 39, kHctEntBody},      {40, 40, kHctEntRay},       {41, 41, kHctEntXLine},
    {44, 44, kHctEntMText},     {45, 45, kHctEntLeader},    {46, 46, kHctEntTolerance},
    {47, 47, kHctEntMLine},
};

}  // namespace

const char* hctEntityDxfName(int type) {
  return type >= 0 && type <= kHctLastFixedEntityType ? kDxfNames[type] : "";
}

int hctEntityTypeFromDxfName(const char* name) {
  // The empty name must be refused here, or it would match the blank entry at code 18.
  if (name == nullptr || name[0] == '\0') return 0;
  for (int type = 1; type <= kHctLastFixedEntityType; ++type)
    if (std::strcmp(kDxfNames[type], name) == 0) return type;
  return 0;
}

int hctEntityTypeFromDwgObjectType(int dwgObjectType) {
  for (const DwgTypeRange& r : kDwgTypes)
    if (dwgObjectType >= r.first && dwgObjectType <= r.last) return r.entityType;
  // Numbers in the table's gaps, such as 9, 42 and 43, also end here.
  return 0;
}

void hctUpdateExtrusionFlag(HctEntityHeader* header) {
  if (header == nullptr) return;
  const HctPoint3d& e = header->extrusion;
  // The comparison is exact: (0, 0, -1) sets the flag, while a negative zero in x or y does not.
  // Other flag bits are kept.
  if (e.x != 0.0 || e.y != 0.0 || e.z != 1.0) header->flags |= kHctEntFlagExtruded;
  else header->flags &= static_cast<uint8_t>(~kHctEntFlagExtruded);
}
