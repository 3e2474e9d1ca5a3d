// Feeds arbitrary bytes to the SAT parser as a text read in chunks of 1 to 512 bytes (the
// last byte chooses the size), then prints every record, walks the bodies' topology as
// the renderer will, so that every pointer the parser stored is followed, and asks every
// edge, coedge, face, curve and surface record the renderer's questions.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/sat_parser.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

class QuietDiagnostics : public SatDiagnostics {
 public:
  void report(bool, std::string_view text) override { total += text.size(); }
  size_t total = 0;
};

// Follows a chain of next pointers for at most limit steps.
template <class T>
size_t walk(T* first, size_t limit) {
  size_t n = 0;
  for (T* item = first; item != nullptr && n < limit; item = item->next) ++n;
  return n;
}

void walkBodies(satParser& parser) {
  for (acis_Body* body = parser.firstBody(); body != nullptr; body = parser.nextBody()) {
    for (acis_Lump* lump = body->lump; lump != nullptr && walk(lump, 64) < 64; lump = lump->next) {
      if (lump->shell == nullptr) continue;
      for (acis_Face* face = lump->shell->face; face != nullptr && walk(face, 256) < 256; face = face->next) {
        for (acis_Loop* loop = face->loop; loop != nullptr && walk(loop, 64) < 64; loop = loop->next) {
          acis_CoEdge* c = loop->coEdge;
          for (int i = 0; c != nullptr && i < 256; ++i, c = c->next) {
            if (c->edge != nullptr) (void)c->edge->startVertex;
            if (c->partner != nullptr) (void)c->partner->partner;
          }
        }
      }
    }
  }
}

// The intcurve's range between its edge's vertices and at most a few hundred samples.
void askIntcurve(const acis_Intcurve& curve, const acis_Edge* edge) {
  double t0 = 0, t1 = 0;
  curve.paramRangeBetween(edge != nullptr ? edge->startVertex : nullptr, edge != nullptr ? edge->endVertex : nullptr,
                          t0, t1);
  aPoint p;
  curve.beginSampling();
  for (int i = 0; i < 300 && curve.nextSample(p); ++i) {
  }
}

void askRecords(satParser& parser) {
  aPoint p;
  c_Plane plane;
  for (acis_Entity* record : parser.records()) {
    if (auto* edge = dynamic_cast<acis_Edge*>(record)) {
      if (edge->startVertex != nullptr) edge->classifyPoint(edge->startVertex->position());
      edge->innerPoint(p);
      edge->fitPlane(plane);
      if (auto* intcurve = dynamic_cast<acis_Intcurve*>(edge->curve)) askIntcurve(*intcurve, edge);
    } else if (auto* coEdge = dynamic_cast<acis_CoEdge*>(record)) {
      coEdge->tangentAt(kOrigin);
    } else if (auto* face = dynamic_cast<acis_Face*>(record)) {
      face->isUnbounded();
      face->nearestCoEdge(kOrigin);
      face->curveCount();
    } else if (auto* surface = dynamic_cast<acis_Surface*>(record)) {
      surface->normalAt(kUnitXPoint);
      surface->getPointAt(0.5, 0.5, p);
    } else if (auto* curve = dynamic_cast<acis_Curve*>(record)) {
      curve->getPointAt((curve->minParam() + curve->maxParam()) / 2, p);
      curve->tangentAt(kUnitXPoint);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t chunk = size == 0 ? 512 : 1 + data[size - 1] % 512;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  resetSolidTolerances();
  QuietDiagnostics diagnostics;
  satParser parser(satTextReader(text, chunk), &diagnostics);
  parser.parse();
  std::ostringstream printed;
  for (const acis_Entity* record : parser.records()) record->print(printed);
  walkBodies(parser);
  askRecords(parser);
  return 0;
}
