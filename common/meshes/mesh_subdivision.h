// Smoothing of a control mesh by Catmull-Clark subdivision with sharp creases, for any point
// type with public x, y and z coordinates (the drawing kit's and the toolkit's). The face list
// is flat: each face its corner count n followed by n vertex indices. The slot of a corner
// also names the half-edge from that corner to the next one of its face. Each step turns every
// face of n corners into n quadrilaterals; the new vertices are the moved old vertices (same
// indices), then one point per face, then one point per edge in the order the edges are met.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

// The creased edges of a mesh: one id, one value and one unordered pair of vertices per edge.
// A value of 0 is smooth, a positive value the number of steps the edge stays sharp, a negative
// value sharp at every level.
struct MeshCreases {
  std::vector<std::int32_t> ids;
  std::vector<double> values;
  std::vector<std::int32_t> vertexPairs;  // two per edge

  std::size_t size() const { return values.size(); }
};

// Per-face properties of the mesh (colours, materials and the like): each non-empty array holds
// one entry per face, and each new face takes the entry of the face it came from.
struct MeshFaceData {
  std::vector<std::int32_t> arrays[4];
};

// The most steps a subdivision runs.
inline constexpr int kMeshMostLevels = 4;

// The most face-list entries a drawing makes by subdivision (each step makes about four times
// as many as it takes, and works through some tens of bytes per entry); a mesh whose steps
// would make more is drawn smoothed by fewer.
inline constexpr std::size_t kMeshMostSmoothedEntries = std::size_t{1} << 21;

// Every side of the faces of a face list whose counts all stay within it, once, as two vertex
// indices each, in the order the sides are met.
inline std::vector<std::int32_t> meshFaceSides(const std::vector<std::int32_t>& faces) {
  std::vector<std::int32_t> sides;
  std::set<std::pair<std::int32_t, std::int32_t>> listed;
  for (std::size_t at = 0; at < faces.size(); at += std::size_t(faces[at]) + 1) {
    const std::size_t count = std::size_t(faces[at]);
    for (std::size_t k = 0; k < count; ++k) {
      const std::int32_t from = faces[at + 1 + k], to = faces[at + 1 + (k + 1) % count];
      if (listed.insert({std::min(from, to), std::max(from, to)}).second) sides.insert(sides.end(), {from, to});
    }
  }
  return sides;
}

namespace mesh_subdivision {

using Slot = std::int32_t;
inline constexpr Slot kNone = -1;

struct MeshFace {
  Slot first;  // the slot of the first corner
  std::int32_t count;
};

// A sum of coordinates.
struct Sum {
  double x = 0.0, y = 0.0, z = 0.0;

  template <class Point>
  Sum& add(const Point& p) {
    x = x + p.x;
    y = y + p.y;
    z = z + p.z;
    return *this;
  }
  Sum& add(const Sum& s) { return add<Sum>(s); }
  Sum times(double k) const { return {x * k, y * k, z * k}; }
  Sum over(double k) const { return {x / k, y / k, z / k}; }
  template <class Point>
  Point point() const {
    Point p{};
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
  }
};

template <class Point>
Sum sumOf(const Point& p) {
  return Sum{}.add(p);
}

// The faces of the list; false for a face of fewer than three corners, one running past the
// list or a corner naming no vertex.
inline bool listFaces(const std::vector<std::int32_t>& faces, std::size_t vertexCount, std::vector<MeshFace>& out) {
  for (std::size_t at = 0; at < faces.size();) {
    const std::int32_t count = faces[at];
    if (count < 3 || std::size_t(count) > faces.size() - at - 1) return false;
    for (std::size_t corner = at + 1; corner <= at + std::size_t(count); ++corner)
      if (faces[corner] < 0 || std::size_t(faces[corner]) >= vertexCount) return false;
    out.push_back({Slot(at + 1), count});
    at += std::size_t(count) + 1;
  }
  return true;
}

inline bool creasesFit(const MeshCreases& creases, std::size_t vertexCount) {
  if (creases.ids.size() != creases.size() || creases.vertexPairs.size() != 2 * creases.size()) return false;
  for (const std::int32_t vertex : creases.vertexPairs)
    if (vertex < 0 || std::size_t(vertex) >= vertexCount) return false;
  return true;
}

// The face data fits when every non-empty array holds one entry per face.
inline bool faceDataFits(const MeshFaceData* data, std::size_t faceCount) {
  if (data == nullptr) return true;
  for (const auto& array : data->arrays)
    if (!array.empty() && array.size() != faceCount) return false;
  return true;
}

// One step's view of the mesh: the faces, and per half-edge (by slot) its ends, face, twin,
// crease value, crease id (position in the crease list plus one, 0 when not listed) and edge
// point.
template <class Point>
class Step {
 public:
  Step(const std::vector<Point>& vertices, const std::vector<std::int32_t>& faces, std::vector<MeshFace> list)
      : vertices_(vertices), faces_(faces), list_(std::move(list)), faceOf_(faces.size(), kNone),
        next_(faces.size(), kNone), previous_(faces.size(), kNone), twin_(faces.size(), kNone),
        crease_(faces.size(), 0.0), id_(faces.size(), 0), edgePoint_(faces.size(), kNone) {
    for (std::size_t f = 0; f < list_.size(); ++f) {
      const MeshFace& face = list_[f];
      for (std::int32_t i = 0; i < face.count; ++i) {
        const Slot slot = face.first + i;
        faceOf_[std::size_t(slot)] = Slot(f);
        next_[std::size_t(slot)] = face.first + (i + 1) % face.count;
        previous_[std::size_t(slot)] = face.first + (i + face.count - 1) % face.count;
        halfEdges_[{from(slot), to(slot)}].push_back(slot);
      }
    }
  }

  void run(const MeshCreases& creases, std::vector<Point>& verticesOut, std::vector<std::int32_t>& facesOut,
           MeshFaceData* faceData, MeshCreases& creasesOut) {
    linkTwins(creases);
    countCreases(creases);
    facePoints();
    edgePoints();
    verticesOut = vertexPoints();
    const Slot faceBase = Slot(verticesOut.size());
    verticesOut.insert(verticesOut.end(), facePoints_.begin(), facePoints_.end());
    const Slot edgeBase = Slot(verticesOut.size());
    verticesOut.insert(verticesOut.end(), edgePoints_.begin(), edgePoints_.end());
    newFaces(faceBase, edgeBase, facesOut, faceData, creasesOut);
  }

 private:
  std::int32_t from(Slot slot) const { return faces_[std::size_t(slot)]; }
  std::int32_t to(Slot slot) const { return faces_[std::size_t(next_[std::size_t(slot)])]; }
  const Point& at(std::int32_t vertex) const { return vertices_[std::size_t(vertex)]; }

  // The first half-edge from v to w in a face from the face first on; none when there is none.
  Slot findHalfEdge(std::int32_t v, std::int32_t w, Slot firstFace) const {
    const auto found = halfEdges_.find({v, w});
    if (found == halfEdges_.end()) return kNone;
    for (const Slot slot : found->second)
      if (faceOf_[std::size_t(slot)] >= firstFace) return slot;
    return kNone;
  }

  template <class Visit>
  void forEachHalfEdge(Visit visit) const {
    for (const MeshFace& face : list_)
      for (Slot slot = face.first; slot < face.first + face.count; ++slot) visit(slot);
  }

  void linkTwins(const MeshCreases& creases) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> listed;
    for (std::size_t i = creases.size(); i-- > 0;) {
      const std::int32_t a = creases.vertexPairs[2 * i], b = creases.vertexPairs[2 * i + 1];
      listed[{std::min(a, b), std::max(a, b)}] = i;
    }
    forEachHalfEdge([&](Slot h) {
      if (twin_[std::size_t(h)] != kNone) return;
      const std::int32_t v = from(h), w = to(h);
      const Slot t = findHalfEdge(w, v, faceOf_[std::size_t(h)] + 1);
      const auto entry = listed.find({std::min(v, w), std::max(v, w)});
      if (entry != listed.end()) {
        id_[std::size_t(h)] = std::int32_t(entry->second) + 1;
        crease_[std::size_t(h)] = creases.values[entry->second];
      }
      if (t == kNone) return;
      twin_[std::size_t(h)] = t;
      twin_[std::size_t(t)] = h;
      crease_[std::size_t(t)] = crease_[std::size_t(h)];
      id_[std::size_t(t)] = id_[std::size_t(h)];
    });
  }

  // Per vertex the number of creased edges between two faces that touch it.
  void countCreases(const MeshCreases& creases) {
    creaseCount_.assign(vertices_.size(), 0);
    for (std::size_t i = 0; i < creases.size(); ++i) {
      if (creases.values[i] == 0) continue;
      const std::int32_t a = creases.vertexPairs[2 * i], b = creases.vertexPairs[2 * i + 1];
      const Slot h = findHalfEdge(a, b, 0);
      if (h == kNone || twin_[std::size_t(h)] == kNone) continue;
      ++creaseCount_[std::size_t(a)];
      ++creaseCount_[std::size_t(b)];
    }
  }

  void facePoints() {
    for (const MeshFace& face : list_) {
      Sum sum;
      for (Slot slot = face.first; slot < face.first + face.count; ++slot) sum.add(at(from(slot)));
      facePoints_.push_back(sum.over(double(face.count)).template point<Point>());
    }
  }

  // One point per edge, in the order the half-edges are met: the middle of a creased or open
  // edge, else the mean of its ends and the points of its two faces.
  void edgePoints() {
    forEachHalfEdge([&](Slot h) {
      if (edgePoint_[std::size_t(h)] != kNone) return;
      const Sum ends = sumOf(at(from(h))).add(at(to(h)));
      const Slot t = twin_[std::size_t(h)];
      Point point = ends.over(2).template point<Point>();
      if (crease_[std::size_t(h)] == 0 && t != kNone) {
        const Sum sides = sumOf(facePoints_[std::size_t(faceOf_[std::size_t(h)])])
                              .add(facePoints_[std::size_t(faceOf_[std::size_t(t)])]);
        point = Sum(ends).add(sides).over(4).template point<Point>();
      }
      edgePoint_[std::size_t(h)] = Slot(edgePoints_.size());
      if (t != kNone) edgePoint_[std::size_t(t)] = Slot(edgePoints_.size());
      edgePoints_.push_back(point);
    });
  }

  std::vector<Point> vertexPoints() const {
    const std::size_t count = vertices_.size();
    std::vector<int> valence(count, 0), boundary(count, 0);
    std::vector<Sum> sum(count), creaseSum(count), boundarySum(count);
    forEachHalfEdge([&](Slot h) {
      const std::size_t v = std::size_t(from(h)), w = std::size_t(to(h));
      if (creaseCount_[v] == 2 && crease_[std::size_t(h)] != 0) {
        creaseSum[v].add(vertices_[w]);
      } else if (creaseCount_[v] < 2) {
        ++valence[v];
        sum[v].add(vertices_[w]).add(facePoints_[std::size_t(faceOf_[std::size_t(h)])]);
        if (twin_[std::size_t(previous_[std::size_t(h)])] == kNone) ++valence[v];
      }
      if (twin_[std::size_t(h)] != kNone) return;
      ++boundary[v];
      ++boundary[w];
      boundarySum[v].add(vertices_[w]);
      boundarySum[w].add(vertices_[v]);
    });
    std::vector<Point> moved(vertices_);
    for (std::size_t v = 0; v < count; ++v) {
      const double n = valence[v];
      const Sum p = sumOf(vertices_[v]);
      if (creaseCount_[v] == 0 && boundary[v] == 0 && n > 0)
        moved[v] = p.times((n - 2) / n).add(sum[v].over(n * n)).template point<Point>();
      else if (creaseCount_[v] == 0 && boundary[v] == 2 && n > 2)
        moved[v] = p.times(0.75).add(boundarySum[v].over(8)).template point<Point>();
      else if (creaseCount_[v] == 2 && boundary[v] == 0)
        moved[v] = p.times(0.75).add(creaseSum[v].over(8)).template point<Point>();
    }
    return moved;
  }

  // Each corner of each face becomes a quadrilateral of the edge point before it, the corner,
  // the edge point after it and the face point; creases go to the halves of their edges one
  // step lower (a positive value below 1 down to 0, not past it to sharp for ever), each edge
  // between two faces listed once.
  void newFaces(Slot faceBase, Slot edgeBase, std::vector<std::int32_t>& facesOut, MeshFaceData* faceData,
                MeshCreases& creasesOut) const {
    facesOut.clear();
    creasesOut = MeshCreases();
    MeshFaceData data;
    const auto lowered = [this](Slot h) {
      const double value = crease_[std::size_t(h)];
      return value > 0 ? std::max(value - 1, 0.0) : value;
    };
    const auto addCrease = [&](std::int32_t first, std::int32_t second, Slot h) {
      if (lowered(h) == 0 && id_[std::size_t(h)] == 0) return;
      if (twin_[std::size_t(h)] != kNone && first >= second) return;
      creasesOut.ids.push_back(id_[std::size_t(h)]);
      creasesOut.values.push_back(lowered(h));
      creasesOut.vertexPairs.insert(creasesOut.vertexPairs.end(), {first, second});
    };
    for (std::size_t f = 0; f < list_.size(); ++f) {
      const MeshFace& face = list_[f];
      for (Slot r = face.first; r < face.first + face.count; ++r) {
        const Slot k = previous_[std::size_t(r)];
        const std::int32_t corner = from(r);
        const std::int32_t before = edgeBase + edgePoint_[std::size_t(k)], after = edgeBase + edgePoint_[std::size_t(r)];
        facesOut.insert(facesOut.end(), {4, before, corner, after, faceBase + std::int32_t(f)});
        for (int i = 0; faceData != nullptr && i < 4; ++i)
          if (!faceData->arrays[i].empty()) data.arrays[i].push_back(faceData->arrays[i][f]);
        addCrease(before, corner, k);
        addCrease(corner, after, r);
      }
    }
    if (faceData != nullptr) *faceData = std::move(data);
  }

  const std::vector<Point>& vertices_;
  const std::vector<std::int32_t>& faces_;
  std::vector<MeshFace> list_;
  std::vector<Slot> faceOf_, next_, previous_, twin_;
  std::vector<double> crease_;
  std::vector<std::int32_t> id_;
  std::vector<Slot> edgePoint_;
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<Slot>> halfEdges_;
  std::vector<int> creaseCount_;
  std::vector<Point> facePoints_, edgePoints_;
};

}  // namespace mesh_subdivision

// Runs level steps (1 to kMeshMostLevels) on the control mesh into the outputs; any other
// level leaves them untouched. Face data (when given) follows the faces. False, the outputs
// left as they were, for a mesh the steps cannot take: a face of fewer than three corners or
// one running past the list, a corner naming no vertex, crease arrays of different lengths, a
// crease whose ends name no vertex, or face data of another count than the faces; false too
// when a step throws (memory running out).
template <class Point>
bool subdivideMesh(const std::vector<Point>& vertices, const std::vector<std::int32_t>& faces,
                   const MeshCreases& creases, std::vector<Point>& verticesOut, std::vector<std::int32_t>& facesOut,
                   MeshFaceData* faceData, int level, MeshCreases& creasesOut) {
  using namespace mesh_subdivision;
  if (level < 1 || level > kMeshMostLevels) return true;
  std::vector<MeshFace> list;
  if (!listFaces(faces, vertices.size(), list) || !creasesFit(creases, vertices.size()) ||
      !faceDataFits(faceData, list.size()))
    return false;
  try {
    std::vector<Point> points = vertices;
    std::vector<std::int32_t> corners = faces;
    MeshCreases edges = creases;
    MeshFaceData data = faceData != nullptr ? *faceData : MeshFaceData();
    for (int step = 0; step < level; ++step) {
      std::vector<Point> nextPoints;
      std::vector<std::int32_t> nextCorners;
      MeshCreases nextEdges;
      if (step > 0) {
        list.clear();
        listFaces(corners, points.size(), list);
      }
      Step<Point>(points, corners, std::move(list)).run(edges, nextPoints, nextCorners, &data, nextEdges);
      list = {};
      points = std::move(nextPoints);
      corners = std::move(nextCorners);
      edges = std::move(nextEdges);
    }
    verticesOut = std::move(points);
    facesOut = std::move(corners);
    creasesOut = std::move(edges);
    if (faceData != nullptr) *faceData = std::move(data);
    return true;
  } catch (...) {
    return false;
  }
}
