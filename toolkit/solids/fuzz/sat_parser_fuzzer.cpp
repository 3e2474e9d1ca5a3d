// Feeds arbitrary bytes to the SAT parser as a text read in chunks of 1 to 512 bytes (the
// last byte chooses the size), then prints every record and walks the bodies' topology as
// the renderer will, so that every pointer the parser stored is followed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "toolkit/solids/geometry/solid_tolerances.h"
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
  return 0;
}
