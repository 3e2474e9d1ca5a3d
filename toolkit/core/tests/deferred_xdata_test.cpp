// Deferred extended-data references of R13 and later DWG files: the application (1001)
// and layer (1003) handles a record's extended data gives are checked after loading by
// the rule names follow: a handle that names no record of the right table becomes the
// null handle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/core/tests/started_toolkit.h"

namespace {

using DeferredXdataTest = StartedToolkitTest;

// One 1001 or 1003 item with the handle the file gives, and the handle it must have after
// loading.
struct Reference {
  int16_t code;
  HctHandle given;
  HctHandle expected;
};

// A blob of the items: each reference followed by a 1000 text, so that offsets move.
HctBlob* xdataOf(const std::vector<Reference>& references) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(blob);
  for (const Reference& r : references) {
    HctXdataItem item{};
    item.code = r.code;
    item.value.handle = r.given;
    hctWriteXdataItem(out, &item);
    item = HctXdataItem{};
    item.code = 1000;
    std::snprintf(item.value.text, sizeof item.value.text, "after %d", r.code);
    hctWriteXdataItem(out, &item);
  }
  hctStreamClose(out);
  return blob;
}

// The reference handles of a blob, in order (the 1000 texts checked on the way).
std::vector<HctHandle> referencesOf(HctBlob* blob) {
  std::vector<HctHandle> handles;
  HctStream* in = hctStreamOpenRead(blob);
  HctXdataItem item{};
  while (in != nullptr && hctStreamTell(in) < hctBlobSize(blob) && hctReadXdataItem(in, &item) == 1) {
    if (item.code == 1001 || item.code == 1003) handles.push_back(item.value.handle);
    else EXPECT_EQ(std::string(item.value.text).rfind("after ", 0), 0u);
  }
  hctStreamFree(in);
  return handles;
}

TEST_F(DeferredXdataTest, HandlesThatNameNoRecordOfTheirTableBecomeNull) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  HctHandle acad, walls, door;
  ASSERT_EQ(hctFindAppIdByName(d.get(), "ACAD", &acad), 1);
  walls = d.addLayer("WALLS");
  door = d.addBlock("DOOR");
  const HctHandle unknown = hctHandleFromU32(0xFFFF);
  const std::vector<Reference> references = {
      {1001, acad, acad},                  // an application id
      {1003, walls, walls},                // a layer
      {1001, walls, kHctNullHandle},       // a layer named as application
      {1003, acad, kHctNullHandle},        // an application named as layer
      {1003, door, kHctNullHandle},        // a block record
      {1001, unknown, kHctNullHandle},     // no record at all
      {1003, kHctNullHandle, kHctNullHandle},
  };
  // The same extended data on a layer and on a block record.
  HctLayerRecord decor;
  hctInitLayerRecord(d.get(), &decor);
  std::snprintf(decor.name, sizeof decor.name, "DECOR");
  decor.handle = d.newHandle();
  decor.xdata = xdataOf(references);
  ASSERT_EQ(hctAddLayer(d.get(), &decor), 1);
  HctBlockRecord block;
  ASSERT_EQ(hctGetBlockByHandle(d.get(), door, &block), 1);
  block.xdata = xdataOf(references);
  ASSERT_EQ(hctUpdateBlock(d.get(), &block), 1);

  ASSERT_EQ(hctDeferTableXdataHandles(d.get()), 1);
  EXPECT_EQ(d->deferredCount, 2 * static_cast<int32_t>(references.size()));
  hctSetLastError(0);
  hctResolveDeferredXdata(d.get());
  EXPECT_EQ(hctGetLastError(), 0);  // a lookup's not-found code is not left behind
  EXPECT_EQ(d->deferredBlob, nullptr);
  for (HctBlob* blob : {decor.xdata, block.xdata}) {
    const std::vector<HctHandle> settled = referencesOf(blob);
    ASSERT_EQ(settled.size(), references.size());
    for (size_t i = 0; i < references.size(); ++i) EXPECT_EQ(settled[i], references[i].expected) << i;
  }
}

TEST_F(DeferredXdataTest, ReferencesOfAGoneRecordArePassedOver) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  HctHandle acad;
  ASSERT_EQ(hctFindAppIdByName(d.get(), "ACAD", &acad), 1);
  HctBlob* orphan = xdataOf({{1001, acad, acad}});
  // Deferred for a layer handle no layer has: nothing is written, nothing is read freed.
  ASSERT_EQ(hctDeferXdataHandles(d.get(), HctXdataOwner::layer, hctHandleFromU32(0xABCD), orphan), 1);
  EXPECT_EQ(hctDeferXdataHandles(d.get(), HctXdataOwner::layer, hctHandleFromU32(0xABCD), nullptr), 1);
  EXPECT_EQ(d->deferredCount, 1);
  hctResolveDeferredXdata(d.get());
  EXPECT_EQ(referencesOf(orphan), std::vector<HctHandle>{acad});
  hctBlobFree(orphan);
}

TEST_F(DeferredXdataTest, AMemoryShortageFailsWith288AndLeavesNothing) {
  HctHandle acad{};
  int failures = 0;
  for (int32_t n = 0; n < 40; ++n) {
    BuiltDrawing d;
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(hctFindAppIdByName(d.get(), "ACAD", &acad), 1);
    HctLayerRecord layer;
    hctInitLayerRecord(d.get(), &layer);
    std::snprintf(layer.name, sizeof layer.name, "L");
    layer.handle = d.newHandle();
    layer.xdata = xdataOf({{1001, acad, acad}, {1003, acad, kHctNullHandle}});
    ASSERT_EQ(hctAddLayer(d.get(), &layer), 1);
    hctSysFailAllocationAfter(n);
    const int deferred = hctDeferTableXdataHandles(d.get());
    hctSysFailAllocationAfter(-1);
    if (deferred == 0) {
      ++failures;
      EXPECT_EQ(hctGetLastError(), 288) << n;
    }
    hctResolveDeferredXdata(d.get());  // whatever was recorded is settled; the drawing frees the rest
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
