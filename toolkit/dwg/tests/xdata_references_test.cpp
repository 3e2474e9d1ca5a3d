// The application handles of R13 to R2000 table records' extended data are checked after
// loading: a handle that names no application id becomes the null handle, the others stay.
// A scripted slot changes one handle of a real drawing right after the tables are read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/core/tests/started_toolkit.h"

namespace {

// Application handles (1001) of a blob with the offsets of their values.
struct Application {
  int32_t offset;
  HctHandle handle;
};
std::vector<Application> applicationsOf(HctBlob* blob) {
  std::vector<Application> found;
  HctStream* in = blob != nullptr ? hctStreamOpenRead(blob) : nullptr;
  HctXdataItem item{};
  while (in != nullptr && hctStreamTell(in) < hctBlobSize(blob)) {
    const int32_t valueAt = hctStreamTell(in) + 8;
    if (hctReadXdataItem(in, &item) != 1) break;
    if (item.code == 1001) found.push_back({valueAt, item.value.handle});
  }
  hctStreamFree(in);
  return found;
}

HctReaderOp g_readTables = nullptr;
HctHandle g_changedLayer{};

// The real tables slot, then the first application handle of the first layer with extended
// data becomes a handle that no record has.
int32_t readTablesAndChangeOne(HctDrawing* drawing, void* a, void* b, void* c) {
  if (!g_readTables(drawing, a, b, c)) return 0;
  HctLayerRecord layer;
  hctRewindLayers(drawing);
  while (hctNextLayer(drawing, &layer)) {
    const std::vector<Application> applications = applicationsOf(layer.xdata);
    if (applications.empty()) continue;
    const HctHandle unknown = hctHandleFromU32(0x7FFFFFF);
    hctBlobWriteAt(layer.xdata, applications[0].offset, &unknown, static_cast<int32_t>(sizeof unknown));
    g_changedLayer = layer.handle;
    break;
  }
  return 1;
}

using DwgXdataReferencesTest = StartedToolkitTest;

TEST_F(DwgXdataReferencesTest, AnApplicationHandleOfNoApplicationBecomesNull) {
  HctReaderTable table = hctDwgReaderTable();
  g_readTables = table.ops[kHctSlotBeginLinetypes];
  table.ops[kHctSlotBeginLinetypes] = readTablesAndChangeOne;
  hctRegisterReaders(HctReaderKind::Dwg, &table);
  hctInstallDwgReaders();
  const std::string path = file_test::drawing("dwg/r2000-sample.dwg");
  HctDrawing* changed = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(changed, nullptr) << hctGetLastError();
  ASSERT_FALSE(hctHandleIsNull(g_changedLayer));
  hctRegisterDwgReaders();
  hctInstallDwgReaders();
  HctDrawing* plain = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(plain, nullptr) << hctGetLastError();

  HctLayerRecord layer, original;
  ASSERT_EQ(hctGetLayerByHandle(changed, g_changedLayer, &layer), 1);
  ASSERT_EQ(hctGetLayerByHandle(plain, g_changedLayer, &original), 1);
  const std::vector<Application> settled = applicationsOf(layer.xdata);
  const std::vector<Application> expected = applicationsOf(original.xdata);
  ASSERT_EQ(settled.size(), expected.size());
  EXPECT_EQ(settled[0].handle, kHctNullHandle);
  for (size_t i = 0; i < expected.size(); ++i) {
    HctAppIdRecord application;
    EXPECT_EQ(hctGetAppIdByHandle(plain, expected[i].handle, &application), 1) << i;  // the file's are sound
    if (i > 0) {
      EXPECT_EQ(settled[i].handle, expected[i].handle) << i;
    }
  }
  hctFreeDrawing(changed);
  hctFreeDrawing(plain);
}

}  // namespace
