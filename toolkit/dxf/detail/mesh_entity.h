// A MESH entity (subclass AcDbSubDMesh) read as the polyface mesh the toolkit draws: a
// POLYLINE followed by its coordinate VERTEX records, its face records and a SEQEND, which
// the entity reader hands out one per call.
#pragma once

#include <cstdint>
#include <vector>

#include "common/meshes/mesh_subdivision.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/dxf/detail/entity_classes.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/dxf/skipped_entities.h"

// What a MESH's own groups give, in the order its writer puts them: the smoothness level (91),
// the vertices (92, then 10/20/30 points), the face list (93, then 90 items: per face a count
// and that many 0-based vertex indices), the edges (94, then two 90 items per edge), the
// creases (95, then 140 values, one per edge drawn) and the overrides (a 90 count and their
// groups, passed over). Each claimed count is checked against the items present when the mesh
// is made.
struct HctDxfMeshCollector {
  enum class List : uint8_t { none, vertices, faces, edges, creases, overrides };
  List list = List::none;
  int32_t vertexClaim = -1, faceItemClaim = -1, edgeClaim = -1, creaseClaim = -1;
  std::vector<HctPoint3d> vertices;
  std::vector<int32_t> faceItems;
  std::vector<int32_t> edgeItems;
  std::vector<double> creases;
  int32_t level = 0;
  bool damaged = false;  // a group out of its place or past what a polyface can hold
};

// Takes one group of the AcDbSubDMesh part. Once the mesh is damaged (a group out of its
// place, a vertex past the 32,767 a polyface indexes, a face list, edge list or crease list
// longer than one of 32,767 faces holds) nothing more is collected.
void hctDxfMeshGroup(const HctDxfGroup& group, HctDxfMeshCollector* mesh);

// One record of the polyface a mesh is drawn by.
struct HctDxfMeshRecord {
  uint16_t type;  // kHctEntPolyline, kHctEntVertex or kHctEntSeqEnd
  HctVertexData vertex;
  HctPolylineData polyline;  // of a POLYLINE record
};

// The polyface's POLYLINE fields and its records, from a sound mesh, then the SEQEND. At level
// 0 the control mesh: the coordinate vertices, then a face record per edge of the edge list,
// each drawn once, or, without an edge list, the faces, those of more than four vertices cut
// into faces of at most four whose inner edges are invisible. At levels 1 to 4 the mesh
// smoothed by that many subdivision steps (common/meshes/mesh_subdivision.h), the creases
// taken in, drawn as the smoothed images of its edges (those of the edge list, else every
// side of its faces once): the vertices they use, then a face record per piece. A level above
// 4 is drawn at 4; a level the polyface cannot hold (its pieces or their vertices past
// 32,767) or that takes more than kHctDxfMeshMostSmoothedItems face-list entries is drawn one
// step lower, down to the control mesh. Into lowered (when given) why a mesh of faces is
// drawn below its level (smoothingAboveMost, smoothingTooManyFaces), none when it is not.
// False, with nothing made, when the mesh is damaged: a count that is not that of the items
// present, a face of no vertices, a vertex index out of range, more vertices or faces than a
// polyface indexes, no vertices at all, a level below 0, or, to be smoothed, a face of fewer
// than three vertices or a coordinate that is not finite.
// The most face-list entries a MESH's subdivision makes: the longest face list a polyface
// holds is smoothed by one step, a mesh of faces whose edges fit the polyface four steps on by
// all four.
inline constexpr size_t kHctDxfMeshMostSmoothedItems = kMeshMostSmoothedEntries;

// The level a mesh of faceItems face-list entries and the given vertices and drawn edges is
// drawn at for its own level (above 0): at most 4, one step lower while the steps would make
// more than the polyface holds or kHctDxfMeshMostSmoothedItems entries.
int32_t hctDxfMeshDrawnLevel(size_t faceItems, size_t vertices, size_t edges, int32_t level);
bool hctDxfMeshPolyface(const HctDxfMeshCollector& mesh, HctPolylineData* polyline,
                        std::vector<HctDxfMeshRecord>* records, HctDxfPartLeftOut* lowered = nullptr);

// Keeps the records of the mesh just read, each to be handed out under header (of the type of
// the record) while the reader stands at position, the entity after it.
void hctDxfKeepMeshRecords(std::vector<HctDxfMeshRecord> records, const HctEntityHeader& header, int64_t position);

// Keeps the outline of the MPOLYGON just read, at the elevation of its hatch, its records made
// one at a time as they are handed out (hctDxfOutlineRecord) as the mesh's are.
void hctDxfKeepOutline(HctDxfOutline outline, double elevation, const HctEntityHeader& header, int64_t position);

// Takes the next kept record into header and data (its vertex, or a POLYLINE's fields) when
// the reader stands where they were kept (a seek elsewhere forgets them). False when none is
// left there.
bool hctDxfTakeMeshRecord(int64_t position, HctEntityHeader* header, HctEntityData* data);

// Forgets the kept records: a new load begins with none.
void hctDxfForgetMeshRecords();
