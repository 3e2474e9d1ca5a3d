// A MESH read as a polyface mesh: its groups collected, checked and turned into the VERTEX
// records of a polyface, which wait here until the entity reader hands them out, as does the
// outline of an MPOLYGON.
#include "toolkit/dxf/detail/mesh_entity.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "common/meshes/mesh_subdivision.h"
#include "toolkit/dxf/detail/mpolygon_entity.h"

namespace {

// A polyface's vertex indices and face count are 16-bit.
constexpr int32_t kMaxPolyfaceItems = 32767;
// The most items a face list of that many face records holds: a face of up to four vertices,
// its count and indices, is one record, a larger one a record per two vertices past the first
// two. An edge is two items and one record.
constexpr size_t kMaxFaceItems = 5 * size_t{kMaxPolyfaceItems};
constexpr size_t kMaxEdgeItems = 2 * size_t{kMaxPolyfaceItems};
// VERTEX flags of a polyface's coordinate vertex: a polyface vertex (0x80) of a 3D mesh (0x40).
constexpr int16_t kCoordinateVertex = 0xC0;

// The list a count group opens.
HctDxfMeshCollector::List listOfCount(uint16_t code) {
  using List = HctDxfMeshCollector::List;
  switch (code) {
    case 92: return List::vertices;
    case 93: return List::faces;
    case 94: return List::edges;
    default: return List::creases;
  }
}

int32_t* claimOf(HctDxfMeshCollector* mesh, uint16_t code) {
  switch (code) {
    case 92: return &mesh->vertexClaim;
    case 93: return &mesh->faceItemClaim;
    case 94: return &mesh->edgeClaim;
    default: return &mesh->creaseClaim;
  }
}

// Appends the item to a list that holds fewer than limit; a longer list damages the mesh.
void appendItem(int32_t item, size_t limit, std::vector<int32_t>* items, HctDxfMeshCollector* mesh) {
  if (items->size() < limit) items->push_back(item);
  else mesh->damaged = true;
}

// A 90 item: of the face list, of the edges, or, after the creases, the overrides' count,
// which begins the overrides.
void takeItem(const HctDxfGroup& group, HctDxfMeshCollector* mesh) {
  using List = HctDxfMeshCollector::List;
  switch (mesh->list) {
    case List::faces: appendItem(hctDxfGroupInt32(group), kMaxFaceItems, &mesh->faceItems, mesh); break;
    case List::edges: appendItem(hctDxfGroupInt32(group), kMaxEdgeItems, &mesh->edgeItems, mesh); break;
    case List::creases: mesh->list = List::overrides; break;
    default: mesh->damaged = true; break;
  }
}

// A point's coordinate: 10 begins a vertex, 20 and 30 complete the last one. A vertex past
// those a polyface indexes damages the mesh.
void takeCoordinate(const HctDxfGroup& group, HctDxfMeshCollector* mesh) {
  if (mesh->list != HctDxfMeshCollector::List::vertices || (group.code != 10 && mesh->vertices.empty()) ||
      (group.code == 10 && mesh->vertices.size() == size_t{kMaxPolyfaceItems})) {
    mesh->damaged = true;
    return;
  }
  if (group.code == 10) mesh->vertices.push_back({hctDxfGroupReal(group), 0.0, 0.0});
  else (group.code == 20 ? mesh->vertices.back().y : mesh->vertices.back().z) = hctDxfGroupReal(group);
}

// The kept records (a mesh's, or an MPOLYGON's outline to make them from) and where the
// reader stands when they are to be handed out.
std::vector<HctDxfMeshRecord> g_records;
HctDxfOutline g_outline;
double g_elevation = 0.0;
HctDxfOutlineCursor g_cursor;
HctEntityHeader g_header{};
size_t g_next = 0;
int64_t g_position = -1;

// The next of the mesh's records into header and data; false when none is left.
bool takeRecord(HctEntityHeader* header, HctEntityData* data) {
  if (g_next >= g_records.size()) return false;
  const HctDxfMeshRecord& record = g_records[g_next];
  header->type = record.type;
  if (record.type == kHctEntPolyline) data->polyline = record.polyline;
  else data->vertex = record.vertex;
  ++g_next;
  return true;
}

HctDxfMeshRecord faceRecord(std::initializer_list<int32_t> indices) {
  HctDxfMeshRecord record{kHctEntVertex, {}, {}};
  record.vertex.flags = kHctVertexFaceRecord;
  for (const int32_t index : indices) {
    record.vertex.faceIndices[record.vertex.faceIndexCount++] = static_cast<int16_t>(index);
  }
  return record;
}

// The face of count vertices from items (0-based indices) as face records of at most four
// vertices (1-based indices): one face of up to four as it is; a larger one cut into a fan
// from its first vertex, each piece's edges that lie inside the face invisible (a negative
// index starts an invisible edge).
void appendFace(const int32_t* items, int32_t count, std::vector<HctDxfMeshRecord>* records) {
  const auto at = [&](int32_t k) { return items[k] + 1; };
  if (count <= 4) {
    HctDxfMeshRecord record = faceRecord({});
    for (int32_t k = 0; k < count; ++k) {
      record.vertex.faceIndices[record.vertex.faceIndexCount++] = static_cast<int16_t>(at(k));
    }
    records->push_back(record);
    return;
  }
  for (int32_t first = 1; first < count - 1; first += 2) {
    const int32_t last = std::min(first + 2, count - 1);
    const int32_t hub = first == 1 ? at(0) : -at(0);            // the edge from the hub
    const int32_t end = last == count - 1 ? at(last) : -at(last);  // the edge back to it
    records->push_back(last - first == 2 ? faceRecord({hub, at(first), at(first + 1), end})
                                         : faceRecord({hub, at(first), end}));
  }
}

bool validIndex(int32_t index, size_t vertexCount) { return index >= 0 && static_cast<size_t>(index) < vertexCount; }

// Whether every face of the face list has vertices, all within the list and naming vertices
// there are.
bool facesSound(const HctDxfMeshCollector& mesh) {
  const std::vector<int32_t>& items = mesh.faceItems;
  for (size_t at = 0; at < items.size(); at += static_cast<size_t>(items[at]) + 1) {
    const int32_t count = items[at];
    if (count <= 0 || static_cast<size_t>(count) >= items.size() - at) return false;
    for (int32_t k = 1; k <= count; ++k) {
      if (!validIndex(items[at + static_cast<size_t>(k)], mesh.vertices.size())) return false;
    }
  }
  return true;
}

// The face list's faces as face records; false when they are not sound.
bool appendFaces(const HctDxfMeshCollector& mesh, std::vector<HctDxfMeshRecord>* records) {
  if (!facesSound(mesh)) return false;
  const std::vector<int32_t>& items = mesh.faceItems;
  for (size_t at = 0; at < items.size(); at += static_cast<size_t>(items[at]) + 1) {
    appendFace(&items[at + 1], items[at], records);
  }
  return true;
}

// Each edge as a face record of its two ends whose edge back is invisible: drawn once.
bool appendEdges(const HctDxfMeshCollector& mesh, std::vector<HctDxfMeshRecord>* records) {
  const std::vector<int32_t>& items = mesh.edgeItems;
  for (size_t k = 0; k + 1 < items.size(); k += 2) {
    if (!validIndex(items[k], mesh.vertices.size()) || !validIndex(items[k + 1], mesh.vertices.size())) return false;
    records->push_back(faceRecord({items[k] + 1, -(items[k + 1] + 1)}));
  }
  return true;
}

// Every count given is that of its items (an edge is two).
bool countsMatch(const HctDxfMeshCollector& mesh) {
  const auto matches = [](int32_t claim, size_t present, size_t perItem) {
    return claim < 0 ? present == 0 : static_cast<size_t>(claim) * perItem == present;
  };
  return matches(mesh.vertexClaim, mesh.vertices.size(), 1) && matches(mesh.faceItemClaim, mesh.faceItems.size(), 1) &&
         matches(mesh.edgeClaim, mesh.edgeItems.size(), 2) &&
         matches(mesh.creaseClaim, mesh.creases.size(), 1);
}

// The edges the mesh draws, each as two vertex indices: those of the edge list, else every
// side of its sound faces once.
std::vector<int32_t> drawnEdges(const HctDxfMeshCollector& mesh) {
  return mesh.edgeItems.empty() ? meshFaceSides(mesh.faceItems) : mesh.edgeItems;
}

bool finite(const HctPoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The smoothed mesh's images of the drawn edges (the pieces of each, as the subdivision keeps
// them under the edge's id) into records: the vertices the pieces use, then a face record per
// piece whose edge back is invisible; the vertices' count into vertexCount. False when the
// steps cannot take the mesh.
bool appendSmoothed(const HctDxfMeshCollector& mesh, const std::vector<int32_t>& edges, int32_t level,
                    std::vector<HctDxfMeshRecord>* records, size_t* vertexCount) {
  if (!std::all_of(mesh.vertices.begin(), mesh.vertices.end(), finite)) return false;
  MeshCreases creases, pieces;
  const size_t edgeCount = edges.size() / 2;
  for (size_t i = 0; i < edgeCount; ++i) {
    creases.ids.push_back(static_cast<int32_t>(i + 1));
    creases.values.push_back(i < mesh.creases.size() ? mesh.creases[i] : 0.0);
  }
  creases.vertexPairs = edges;
  std::vector<HctPoint3d> vertices;
  std::vector<int32_t> faces;
  if (!subdivideMesh(mesh.vertices, mesh.faceItems, creases, vertices, faces, nullptr, level, pieces)) return false;
  std::unordered_map<int32_t, int16_t> numbers;  // 1-based polyface numbers of the vertices used
  std::vector<HctDxfMeshRecord> faceRecords;
  const auto number = [&](int32_t vertex) {
    const auto [at, added] = numbers.try_emplace(vertex, static_cast<int16_t>(numbers.size() + 1));
    if (added) {
      HctDxfMeshRecord record{kHctEntVertex, {}, {}};
      record.vertex.position = vertices[static_cast<size_t>(vertex)];
      record.vertex.flags = kCoordinateVertex;
      records->push_back(record);
    }
    return at->second;
  };
  for (size_t i = 0; i < pieces.ids.size(); ++i) {
    if (pieces.ids[i] == 0) continue;
    const int16_t from = number(pieces.vertexPairs[2 * i]), to = number(pieces.vertexPairs[2 * i + 1]);
    faceRecords.push_back(faceRecord({from, -to}));
  }
  *vertexCount = numbers.size();
  records->insert(records->end(), faceRecords.begin(), faceRecords.end());
  return true;
}

// Why a mesh of faces drawn at level is drawn below its own: none when it is not.
HctDxfPartLeftOut loweredLevel(const HctDxfMeshCollector& mesh, int32_t level) {
  if (mesh.faceItems.empty() || level >= mesh.level) return HctDxfPartLeftOut::none;
  return level < std::min(mesh.level, int32_t{kMeshMostLevels}) ? HctDxfPartLeftOut::smoothingTooManyFaces
                                                                 : HctDxfPartLeftOut::smoothingAboveMost;
}

}  // namespace

void hctDxfMeshGroup(const HctDxfGroup& group, HctDxfMeshCollector* mesh) {
  using List = HctDxfMeshCollector::List;
  // The overrides' groups are not drawn; a damaged mesh is refused, nothing more collected.
  if (mesh->list == List::overrides || mesh->damaged) return;
  switch (group.code) {
    case 92:
    case 93:
    case 94:
    case 95:
      mesh->list = listOfCount(group.code);
      *claimOf(mesh, group.code) = hctDxfGroupInt32(group);
      break;
    case 10:
    case 20:
    case 30: takeCoordinate(group, mesh); break;
    case 90: takeItem(group, mesh); break;
    case 140:
      if (mesh->list == List::creases && mesh->creases.size() < kMaxEdgeItems / 2) mesh->creases.push_back(hctDxfGroupReal(group));
      else mesh->damaged = true;
      break;
    case 91:
      if (mesh->list == List::none) mesh->level = hctDxfGroupInt32(group);
      else mesh->damaged = true;
      break;
    default: break;  // 71 version, 72 blend crease
  }
}

int32_t hctDxfMeshDrawnLevel(size_t faceItems, size_t vertices, size_t edges, int32_t level) {
  const auto fits = [&](int32_t steps) {
    const size_t pieces = edges << steps;
    return pieces <= size_t{kMaxPolyfaceItems} && vertices + pieces - edges <= size_t{kMaxPolyfaceItems} &&
           faceItems << (2 * steps) <= kHctDxfMeshMostSmoothedItems;
  };
  level = std::min(level, int32_t{kMeshMostLevels});
  while (level > 0 && !fits(level)) --level;
  return level;
}

bool hctDxfMeshPolyface(const HctDxfMeshCollector& mesh, HctPolylineData* polyline,
                        std::vector<HctDxfMeshRecord>* records, HctDxfPartLeftOut* lowered) {
  if (mesh.damaged || !countsMatch(mesh) || mesh.vertices.empty() || mesh.vertices.size() > size_t{kMaxPolyfaceItems} ||
      mesh.level < 0)
    return false;
  std::vector<HctDxfMeshRecord> made;
  size_t vertexCount = mesh.vertices.size();
  int32_t level = 0;
  std::vector<int32_t> edges;
  if (mesh.level > 0 && !mesh.faceItems.empty()) {  // an edge list alone has nothing to smooth
    if (!facesSound(mesh)) return false;
    edges = drawnEdges(mesh);
    level = hctDxfMeshDrawnLevel(mesh.faceItems.size(), mesh.vertices.size(), edges.size() / 2, mesh.level);
  }
  if (level > 0) {
    if (!appendSmoothed(mesh, edges, level, &made, &vertexCount)) return false;
  } else {
    for (const HctPoint3d& point : mesh.vertices) {
      HctDxfMeshRecord record{kHctEntVertex, {}, {}};
      record.vertex.position = point;
      record.vertex.flags = kCoordinateVertex;
      made.push_back(record);
    }
    if (!(mesh.edgeItems.empty() ? appendFaces(mesh, &made) : appendEdges(mesh, &made))) return false;
  }
  const size_t faceCount = made.size() - vertexCount;
  if (faceCount > size_t{kMaxPolyfaceItems}) return false;
  made.push_back({kHctEntSeqEnd, {}, {}});
  *polyline = HctPolylineData{};
  polyline->flags = kHctPolylinePolyface;
  polyline->mVertexCount = static_cast<int16_t>(vertexCount);
  polyline->nVertexCount = static_cast<int16_t>(faceCount);
  *records = std::move(made);
  if (lowered != nullptr) *lowered = loweredLevel(mesh, level);
  return true;
}

void hctDxfKeepMeshRecords(std::vector<HctDxfMeshRecord> records, const HctEntityHeader& header, int64_t position) {
  hctDxfForgetMeshRecords();
  g_records = std::move(records);
  g_header = header;
  g_position = position;
}

void hctDxfKeepOutline(HctDxfOutline outline, double elevation, const HctEntityHeader& header, int64_t position) {
  hctDxfForgetMeshRecords();
  g_outline = std::move(outline);
  g_elevation = elevation;
  g_header = header;
  g_position = position;
}

bool hctDxfTakeMeshRecord(int64_t position, HctEntityHeader* header, HctEntityData* data) {
  if (g_position < 0) return false;
  HctEntityHeader taken = g_header;
  const bool made = position == g_position && (g_records.empty() ? hctDxfOutlineRecord(g_outline, g_elevation,
                                                                                       &g_cursor, &taken, data)
                                                                 : takeRecord(&taken, data));
  if (!made) {
    hctDxfForgetMeshRecords();
    return false;
  }
  *header = taken;
  return true;
}

void hctDxfForgetMeshRecords() {
  g_records = {};
  g_outline = {};
  g_cursor = {};
  g_next = 0;
  g_position = -1;
}
