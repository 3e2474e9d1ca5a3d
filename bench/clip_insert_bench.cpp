// Clipped block references: a drawing built in memory whose model space inserts one block
// (eight circles and eight lines) 1,000 times is drawn into a device that discards every
// call, first as it is and then with every reference clipped by a 100-vertex spatial filter.
// Prints the median of several draws of each and their ratio; a clipped draw that takes more
// than five times the unclipped one fails the run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/drawing_session.h"

namespace {

// Odd, so that the sorted times have a true middle: index 7 / 2 = 3, with three times on either
// side.
constexpr int kRuns = 7;
// buildDrawing lays these out in rows of 40, which makes 25 rows; its extmax has both numbers
// written in, so a change here needs a change there.
constexpr int kInserts = 1000;
constexpr int kBoundaryVertices = 100;
constexpr double kMaxRatio = 5.0;

// The header and data that the toolkit's entity calls take as two pointers, kept together so that
// one allocation serves both.
struct Entity {
  HctEntityHeader header{};
  HctEntityData data{};
};

HctBlob* blobOf(const void* bytes, size_t size) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(blob);
  hctStreamWrite(out, bytes, size);
  hctStreamClose(out);
  return blob;
}

HctHandle newHandle(HctDrawing* d) {
  HctHandle h{};
  hctNewHandle(d, &h);
  return h;
}

// Adds one entity of the given type to list. The defaults are set first, so that the new handle
// and the values from fill are written over them and not lost. fill is a plain function pointer,
// so a lambda passed here cannot capture; k is the one value handed through to it. handle, when
// given, is set before the append is tried, and the result alone tells whether the entity went in.
bool append(HctDrawing* d, HctList* list, uint16_t type, void (*fill)(Entity&, int), int k,
            HctHandle* handle = nullptr) {
  auto e = std::make_unique<Entity>();
  hctInitNewEntity(d, type, &e->header, &e->data);
  e->header.handle = newHandle(d);
  if (fill) fill(*e, k);
  if (handle) *handle = e->header.handle;
  return hctAppendEntity(d, list, &e->header, &e->data) == 1;
}

// Gives the record its handle before adding it, and returns that handle so that calls can be
// nested; a failed add returns the null handle.
HctHandle addObject(HctDrawing* d, HctObjectRecord* record) {
  record->handle = newHandle(d);
  return hctAddObject(d, record) == 1 ? record->handle : kHctNullHandle;
}

// Makes a dictionary with a single entry, name, pointing at target, and returns the dictionary's
// own handle.
HctHandle dictionary(HctDrawing* d, const char* name, const HctHandle& target) {
  HctDictionaryEntry entry{};
  // The entry starts zeroed and the copy stops one byte short, so a name that is too long is cut
  // but still ends in a null.
  std::strncpy(entry.name, name, sizeof entry.name - 1);
  entry.handle = target;
  auto record = std::make_unique<HctObjectRecord>();
  hctInitNewObject(d, kHctObjDictionary, record.get());
  record->data.dictionary.entryCount = 1;
  record->data.dictionary.entries = blobOf(&entry, sizeof entry);
  return addObject(d, record.get());
}

// The block: BLOCK, eight circles and eight lines through the origin, ENDBLK.
HctHandle addBlock(HctDrawing* d) {
  HctBlockRecord block;
  hctInitBlockRecord(&block);
  std::strcpy(block.name, "BENCH");
  block.handle = newHandle(d);
  if (!hctAddBlock(d, &block)) return kHctNullHandle;
  HctList* list = hctSearchBlockByHandle(d, block.handle);
  bool ok = list && append(d, list, kHctEntBlock, [](Entity& e, int) { std::strcpy(e.data.block.name, "BENCH"); }, 0);
  // The radii run from 1 to 8, on both sides of the filter's radius of 5, and each line reaches 8
  // from the origin in both directions, so the clip has to cut every line.
  for (int k = 1; ok && k <= 8; ++k) {
    ok = append(d, list, kHctEntCircle, [](Entity& e, int r) { e.data.circle.radius = r; }, k) &&
         append(d, list, kHctEntLine, [](Entity& e, int a) {
           const double t = a * 0.4;
           e.data.line.start = {-8 * std::cos(t), -8 * std::sin(t), 0};
           e.data.line.end = {8 * std::cos(t), 8 * std::sin(t), 0};
         }, k);
  }
  ok = ok && append(d, list, kHctEntEndBlk, nullptr, 0);
  return ok ? block.handle : kHctNullHandle;
}

// The 100-vertex filter (a circle of radius 5 about the block's origin, identity
// transforms) behind an ACAD_FILTER / SPATIAL dictionary chain; the extension dictionary.
HctHandle addFilter(HctDrawing* d) {
  // Flat x, y pairs: 100 vertices make 200 doubles, while pointCount below counts vertices.
  std::vector<double> boundary;
  for (int k = 0; k < kBoundaryVertices; ++k) {
    const double t = 2 * 3.141592653589793 * k / kBoundaryVertices;
    boundary.push_back(5 * std::cos(t));
    boundary.push_back(5 * std::sin(t));
  }
  auto record = std::make_unique<HctObjectRecord>();
  hctInitNewObject(d, static_cast<int16_t>(hctClassSpatialFilter(d)), record.get());
  HctSpatialFilterData& f = record->data.spatialFilter;
  f.pointCount = kBoundaryVertices;
  f.boundary = blobOf(boundary.data(), boundary.size() * sizeof(double));
  f.extrusion = {0, 0, 1};
  f.displayBoundary = 1;
  for (double* m : {f.inverseBlockTransform, f.clipTransform}) m[0] = m[4] = m[8] = 1.0;
  // Built from the inside out, since each dictionary needs the handle of what it points at: first
  // the filter, then SPATIAL, then ACAD_FILTER.
  return dictionary(d, "ACAD_FILTER", dictionary(d, "SPATIAL", addObject(d, record.get())));
}

// Returns null only when no drawing can be created. After a later failure the drawing still comes
// back, with inserts left empty if the tables or the block could not be made, so the caller checks
// inserts and frees the drawing either way.
HctDrawing* buildDrawing(std::vector<HctHandle>* inserts) {
  HctDrawing* d = hctNewDrawing();
  if (!d) return nullptr;
  d->versionIndex = 7;
  d->header = static_cast<HctHeader*>(hctSysMalloc(sizeof(HctHeader)));
  if (!d->header) return d;
  // The defaults go in before the fields below, which would otherwise be overwritten.
  hctSetDefaultHeader(d->header);
  d->header->tilemode = 1;
  d->header->extmin = {-10, -10, 0};
  d->header->extmax = {40 * 20 + 10, 25 * 20 + 10, 0};
  const HctHandle block = hctAddByBlockByLayer(d) && hctAddDefaultContinuous(d) && hctAddDefaultLayer(d) &&
                                  hctAddDefaultVport(d) && hctAddDefaultAppId(d) && hctAddDefaultClasses(d) &&
                                  hctAddSpaceBlocks(d)
                              ? addBlock(d)
                              : kHctNullHandle;
  // Static, so that the captureless lambda below can read it.
  static HctHandle gBlock;
  gBlock = block;
  for (int k = 0; k < kInserts && !hctHandleIsNull(block); ++k) {
    HctHandle h{};
    append(d, d->modelSpace, kHctEntInsert, [](Entity& e, int i) {
      e.data.insert.block = gBlock;
      // Column and row of the grid, 20 units apart; the integer division is meant. Insert 47 lands
      // at column 7, row 1, which is (140, 20).
      e.data.insert.insertion = {(i % 40) * 20.0, (i / 40) * 20.0, 0};
    }, k, &h);
    inserts->push_back(h);
  }
  return d;
}

// Sets up a view, times kRuns draws in it and returns the median in milliseconds, or -1 when the
// view or a draw fails. Set-up stays outside the clock.
double medianDraw(HctDrawing* d) {
  HctRect rect{0, 0, 10000, 7071};
  HctDeviceExtents active{}, zoom{};
  if (!hctBeginView(d, &active, &rect, nullptr, nullptr)) return -1;
  hctGetDeviceExtents(d, &zoom);
  hctPrepareView(d, &zoom, &rect, nullptr);
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!hctDrawView(d)) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  hctEndView(d);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  HctStartFailure failure;
  if (!HctSession::Start(nullptr, &failure)) {
    std::fprintf(stderr, "clip_insert_bench: %s\n", failure.text.c_str());
    return 1;
  }
  std::vector<HctHandle> inserts;
  HctDrawing* d = buildDrawing(&inserts);
  int status = 1;
  // The size is tested first, so back() is not called on an empty vector.
  if (d && inserts.size() == kInserts && !hctHandleIsNull(inserts.back())) {
    // The plain draw has to come first: the loop below changes the same inserts in place, and all
    // of them share one filter.
    const double plain = medianDraw(d);
    const HctHandle extension = addFilter(d);
    auto e = std::make_unique<Entity>();
    for (const HctHandle& h : inserts) {
      // Reads the whole entity, changes one header field and writes it back, so the block and
      // insertion point are kept.
      if (hctGetEntityByHandle(d, d->modelSpace, h, &e->header, &e->data) != 1) continue;
      e->header.extensionDictionary = extension;
      hctWriteEntity(d, d->modelSpace, h, &e->header, &e->data);
    }
    const double clipped = medianDraw(d);
    const double ratio = plain > 0 ? clipped / plain : -1;
    std::printf("%d inserts: unclipped %.1f ms, under a %d-vertex clip %.1f ms, ratio %.2f\n", kInserts,
                plain, kBoundaryVertices, clipped, ratio);
    // A failed clipped draw gives a negative ratio, which would pass the limit, hence the separate
    // test of clipped. With 20 ms plain, 90 ms clipped is 4.5 and passes, while 110 ms is 5.5 and
    // fails.
    status = plain > 0 && clipped > 0 && ratio <= kMaxRatio ? 0 : 1;
    if (ratio > kMaxRatio) std::fprintf(stderr, "clip_insert_bench: clipped draws take over %.0fx\n", kMaxRatio);
  } else {
    std::fprintf(stderr, "clip_insert_bench: the drawing could not be built\n");
  }
  hctFreeDrawing(d);
  HctSession::Stop();
  return status;
}
