/*
 * Turns a parsed model into a short text that tests can compare: counts of its topology, then the
 * sorted positions of its vertices. It descends from body to coedge, following each list with
 * chain, which also ends on rings.
 */
#include <algorithm>
#include <cstdio>
#include <set>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// Follows next from first until null or a record met before.
template <class T>
std::vector<T*> chain(T* first) {
  std::vector<T*> seen;
  // For a ring A, B, C, back to A this gives three items.
  for (T* item = first; item != nullptr && std::find(seen.begin(), seen.end(), item) == seen.end();
       item = item->next) {
    seen.push_back(item);
  }
  return seen;
}

std::string positionText(const aPoint& p) {
  char text[128];
  // Adding 0.0 turns a negative zero into a plain one, so -0.0 prints as 0.000000.
  std::snprintf(text, sizeof text, "%.6f %.6f %.6f", p.x + 0.0, p.y + 0.0, p.z + 0.0);
  return text;
}

}  // namespace

std::string topologySummary(satParser& parser) {
  size_t faces = 0, loops = 0, coedges = 0;
  // Coedges can share an edge, and edges a vertex; the sets count each record once.
  std::set<acis_Edge*> edges;
  std::set<acis_Vertex*> vertices;
  for (acis_Body* body = parser.firstBody(); body != nullptr; body = parser.nextBody()) {
    for (acis_Lump* lump : chain(body->lump)) {
      for (acis_Shell* shell : chain(lump->shell)) {
        for (acis_Face* face : chain(shell->face)) {
          ++faces;
          for (acis_Loop* loop : chain(face->loop)) {
            ++loops;
            for (acis_CoEdge* coedge : chain(loop->coEdge)) {
              ++coedges;
              // Such a coedge is counted but adds no edge or vertices.
              if (coedge->edge == nullptr) continue;
              edges.insert(coedge->edge);
              for (acis_Vertex* v : {coedge->edge->startVertex, coedge->edge->endVertex}) {
                if (v != nullptr) vertices.insert(v);
              }
            }
          }
        }
      }
    }
  }
  std::vector<std::string> positions;
  for (acis_Vertex* v : vertices) positions.push_back(positionText(v->position()));
  // The set is ordered by address, which can differ between runs; sorting the texts makes the
  // result repeatable.
  std::sort(positions.begin(), positions.end());
  std::string text = "faces " + std::to_string(faces) + " loops " + std::to_string(loops) + " coedges " +
                     std::to_string(coedges) + " edges " + std::to_string(edges.size()) + " vertices " +
                     std::to_string(vertices.size()) + "\n";
  for (const std::string& p : positions) text += p + "\n";
  return text;
}
