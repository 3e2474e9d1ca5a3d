// The entity loader with R13-and-later DWG entities that bring their extended data as
// items: the applications and layers the items name are settled after loading on every
// entity kept (converted polylines included), entities left out free theirs, and a memory
// shortage ends the list with an error and leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/core/tests/started_toolkit.h"

namespace {

// One entity the scripted reader gives: its extended data as 1001/1003 items with the
// handles a file would give (the blob is made up front and handed over with the entity).
struct ScriptedEntity {
  uint16_t type;
  HctHandle handle;
  std::vector<std::pair<int16_t, HctHandle>> references;
  double x = 0.0;
  HctBlob* xdata = nullptr;
};

std::vector<ScriptedEntity> g_script;
size_t g_next = 0;

HctBlob* blobOf(const std::vector<std::pair<int16_t, HctHandle>>& references) {
  if (references.empty()) return nullptr;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(blob);
  for (const auto& [code, handle] : references) {
    HctXdataItem item{};
    item.code = code;
    item.value.handle = handle;
    hctWriteXdataItem(out, &item);
  }
  hctStreamClose(out);
  return blob;
}

int32_t nextScripted(HctDrawing*, void* header, void* data, void* hasXdata) {
  if (g_next >= g_script.size()) return 0;
  ScriptedEntity& e = g_script[g_next++];
  auto* h = static_cast<HctEntityHeader*>(header);
  auto* d = static_cast<HctEntityData*>(data);
  std::memset(h, 0, sizeof *h);
  std::memset(d, 0, sizeof *d);
  h->type = e.type;
  h->handle = e.handle;
  h->colour = 256;
  h->xdata = e.xdata;  // the loader owns it from here
  e.xdata = nullptr;
  if (h->xdata != nullptr) h->xdataSize = hctBlobSize(h->xdata);
  *static_cast<int16_t*>(hasXdata) = h->xdata != nullptr ? 1 : 0;
  if (e.type == kHctEntVertex) d->vertex.position = {e.x, 0.0, 0.0};
  return e.type;
}

// The 1001/1003 handles of an entity's extended data, in order.
std::vector<HctHandle> referencesOf(HctDrawing* drawing, HctList* list, const HctHandle& handle,
                                    uint16_t* type = nullptr) {
  std::vector<HctHandle> handles;
  HctEntityHeader header{};
  if (hctGetEntityByHandle(drawing, list, handle, &header, nullptr) != 1) return {};
  if (type != nullptr) *type = header.type;
  HctStream* in = header.xdata != nullptr ? hctStreamOpenRead(header.xdata) : nullptr;
  HctXdataItem item{};
  while (in != nullptr && hctStreamTell(in) < hctBlobSize(header.xdata) && hctReadXdataItem(in, &item) == 1)
    handles.push_back(item.value.handle);
  hctStreamFree(in);
  return handles;
}

class EntityXdataLoaderTest : public StartedToolkitTest {
 protected:
  void SetUp() override {
    StartedToolkitTest::SetUp();
    table_.ops[kHctSlotNextEntity] = nextScripted;
  }
  void TearDown() override {
    hctSysFailAllocationAfter(-1);
    for (ScriptedEntity& e : g_script) hctBlobFree(e.xdata);  // those never handed over
    g_script.clear();
    StartedToolkitTest::TearDown();
  }

  // An R2000 DWG drawing read through the script; its handles a, b, ... and the records
  // the references name.
  void prepare(BuiltDrawing& d) {
    d->versionIndex = 7;
    d->sourceFormat = kHctSourceDwg;
    d->readerTable = &table_;
    ASSERT_EQ(hctFindAppIdByName(d.get(), "ACAD", &acad_), 1);
    walls_ = d.addLayer("WALLS");
    for (HctHandle& h : handles_) h = d.newHandle();
    const HctHandle* h = handles_;
    g_script = {
        {kHctEntLine, h[0], {{1001, acad_}, {1003, walls_}, {1001, kBogus}, {1003, acad_}}},
        // A simple polyline: becomes a lightweight polyline; its SEQEND is dropped.
        {kHctEntPolyline, h[1], {{1001, acad_}, {1003, kBogus}}},
        {kHctEntVertex, h[2], {}, 0.0},
        {kHctEntVertex, h[3], {}, 1.0},
        {kHctEntSeqEnd, h[4], {{1001, acad_}}},
        // A vertex with extended data keeps its polyline as it is.
        {kHctEntPolyline, h[5], {}},
        {kHctEntVertex, h[6], {{1001, kBogus}, {1003, walls_}}, 0.0},
        {kHctEntVertex, h[7], {}, 1.0},
        {kHctEntSeqEnd, h[8], {}},
    };
    for (ScriptedEntity& e : g_script) e.xdata = blobOf(e.references);
    g_next = 0;
  }

  static inline const HctHandle kBogus = hctHandleFromU32(0xFFFF);
  HctReaderTable table_{};
  HctHandle acad_{}, walls_{};
  HctHandle handles_[9]{};
};

TEST_F(EntityXdataLoaderTest, ReferencesOfEveryKeptEntityAreSettledAfterLoading) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  prepare(d);
  ASSERT_EQ(hctLoadEntityList(d.get(), nullptr), 1) << hctGetLastError();
  hctResolveDeferredXdata(d.get());
  const HctHandle null = kHctNullHandle;
  EXPECT_EQ(referencesOf(d.get(), d->modelSpace, handles_[0]), (std::vector<HctHandle>{acad_, walls_, null, null}));
  uint16_t type = 0;
  EXPECT_EQ(referencesOf(d.get(), d->modelSpace, handles_[1], &type), (std::vector<HctHandle>{acad_, null}));
  EXPECT_EQ(type, hctClassLwPolyline(d.get()));
  HctEntityHeader header{};
  EXPECT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, handles_[4], &header, nullptr), 0);  // dropped
  EXPECT_EQ(referencesOf(d.get(), d->modelSpace, handles_[5], &type), std::vector<HctHandle>{});
  EXPECT_EQ(type, kHctEntPolyline);
  EXPECT_EQ(referencesOf(d.get(), d->modelSpace, handles_[6]), (std::vector<HctHandle>{null, walls_}));
  d->readerTable = nullptr;
}

TEST_F(EntityXdataLoaderTest, EntitiesLeftOutByTheTypeFilterFreeTheirExtendedData) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  prepare(d);
  d->loadMode = 2;  // only viewports are kept
  ASSERT_EQ(hctLoadEntityList(d.get(), nullptr), 1) << hctGetLastError();
  EXPECT_EQ(hctListCount(d->modelSpace), 0);
  EXPECT_EQ(d->deferredCount, 0);
  d->readerTable = nullptr;
}

TEST_F(EntityXdataLoaderTest, AMemoryShortageEndsTheListAndLeavesNothingBehind) {
  int shortages = 0, xdataShortages = 0;
  bool completed = false;
  for (int32_t n = 0; n < 200 && !completed; ++n) {
    BuiltDrawing d;
    ASSERT_TRUE(d.ok());
    prepare(d);
    hctSetLastError(55);
    hctSysFailAllocationAfter(n);
    const int loaded = hctLoadEntityList(d.get(), nullptr);
    hctSysFailAllocationAfter(-1);
    d->readerTable = nullptr;
    for (ScriptedEntity& e : g_script) hctBlobFree(std::exchange(e.xdata, nullptr));
    completed = loaded == 1;
    if (completed) break;
    ++shortages;
    EXPECT_NE(hctGetLastError(), 55) << n;
    if (hctGetLastError() == 288) ++xdataShortages;
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(shortages, 0);
  EXPECT_GT(xdataShortages, 0);
}

}  // namespace
