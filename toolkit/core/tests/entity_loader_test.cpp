// The entity loader over a scripted reader: "AC1012" DWG files number proxy entities with
// the zombie-entity class the classes step recorded; the loader stores them as type 498.
// Entities whose handle is already held get a fresh one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/tests/started_toolkit.h"

namespace {

// The one entity the scripted reader gives: its type and handle.
uint16_t g_type = 0;
HctHandle g_handle{};
bool g_given = false;

int32_t oneEntity(HctDrawing*, void* header, void* data, void*) {
  if (g_given) return 0;
  g_given = true;
  auto* h = static_cast<HctEntityHeader*>(header);
  std::memset(h, 0, sizeof *h);
  std::memset(data, 0, sizeof(HctEntityData));
  h->type = g_type;
  h->handle = g_handle;
  h->colour = 256;
  return g_type;
}

using EntityLoaderTest = StartedToolkitTest;

TEST_F(EntityLoaderTest, R13ProxiesOfTheZombieClassBecomeType498) {
  constexpr uint16_t kZombie = 510;
  struct Case {
    const char* label;
    int16_t version;
    uint8_t source;
    uint16_t zombieClass;
    uint16_t read;
    uint16_t stored;
  };
  const Case cases[] = {
      {"AC1012 proxy", 5, kHctSourceDwg, kZombie, kZombie, kHctEntProxy},
      {"AC1012 other class", 5, kHctSourceDwg, kZombie, kZombie + 1, kZombie + 1},
      {"AC1012 without the class", 5, kHctSourceDwg, 0, kZombie, kZombie},
      {"AC1014 keeps class numbers", 6, kHctSourceDwg, kZombie, kZombie, kZombie},
      {"AC1012 text drawing", 5, kHctSourceDxf, kZombie, kZombie, kZombie},
  };
  HctReaderTable table{};
  table.ops[kHctSlotNextEntity] = oneEntity;
  for (const Case& c : cases) {
    BuiltDrawing d;
    ASSERT_TRUE(d.ok()) << c.label;
    d->versionIndex = c.version;
    d->sourceFormat = c.source;
    d->zombieEntityClass = c.zombieClass;
    d->readerTable = &table;
    g_type = c.read;
    g_handle = d.newHandle();
    g_given = false;
    ASSERT_EQ(hctLoadEntityList(d.get(), nullptr), 1) << c.label << " error " << hctGetLastError();
    HctEntityHeader header{};
    auto data = std::make_unique<HctEntityData>();
    ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, g_handle, &header, data.get()), 1) << c.label;
    EXPECT_EQ(header.type, c.stored) << c.label;
    d->readerTable = nullptr;
  }
}

// LINEs the scripted reader gives: all with one handle, told apart by their start x.
std::vector<double> g_lineStarts;
size_t g_nextLine = 0;

int32_t sameHandleLines(HctDrawing*, void* header, void* data, void*) {
  if (g_nextLine == g_lineStarts.size()) return 0;
  auto* h = static_cast<HctEntityHeader*>(header);
  auto* d = static_cast<HctEntityData*>(data);
  std::memset(h, 0, sizeof *h);
  std::memset(d, 0, sizeof *d);
  h->type = kHctEntLine;
  h->handle = g_handle;
  h->colour = 256;
  d->line.start.x = g_lineStarts[g_nextLine++];
  return kHctEntLine;
}

// Three LINEs sharing a handle, after a layer that holds it already in one case: every one
// is stored; the first holder keeps the handle (a reference to it finds the first LINE or
// the layer), the others get distinct handles above the seed, which moves above them, and
// the drawing counts the renamings. The same for DXF and R11/R12 DWG sources.
TEST_F(EntityLoaderTest, RepeatedHandlesAreRenamedAboveTheSeed) {
  struct Case {
    const char* label;
    int16_t version;
    uint8_t source;
    bool layerHoldsIt;
  };
  const Case cases[] = {
      {"R2000 DXF", 7, kHctSourceDxf, false},
      {"R12 DWG", 4, kHctSourceDwg, false},
      {"R2000 DXF, a layer holds the handle", 7, kHctSourceDxf, true},
  };
  HctReaderTable table{};
  table.ops[kHctSlotNextEntity] = sameHandleLines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BuiltDrawing d;
    ASSERT_TRUE(d.ok());
    d->versionIndex = c.version;
    d->sourceFormat = c.source;
    d->readerTable = &table;
    g_handle = c.layerHoldsIt ? d.addLayer("HOLDER") : d.newHandle();
    const HctHandle seed = d->nextHandle;
    g_lineStarts = {1, 2, 3};
    g_nextLine = 0;
    ASSERT_EQ(hctLoadEntityList(d.get(), nullptr), 1) << "error " << hctGetLastError();
    EXPECT_EQ(d->renamedHandles, c.layerHoldsIt ? 3u : 2u);

    std::vector<HctHandle> handles;
    std::vector<double> starts;
    auto data = std::make_unique<HctEntityData>();
    HctEntityHeader header{};
    ASSERT_EQ(hctRewindEntities(d->modelSpace), 1);
    while (hctNextEntity(d->modelSpace, &header, data.get())) {
      handles.push_back(header.handle);
      starts.push_back(data->line.start.x);
    }
    EXPECT_EQ(starts, (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(handles.size(), 3u);
    for (size_t i = c.layerHoldsIt ? 0 : 1; i < handles.size(); ++i) {
      EXPECT_FALSE(handles[i] < seed) << "entity " << i;
      EXPECT_TRUE(handles[i] < d->nextHandle) << "entity " << i;
    }
    EXPECT_FALSE(handles[1] == handles[2]);
    if (!c.layerHoldsIt) {
      EXPECT_TRUE(handles[0] == g_handle);
      ASSERT_EQ(hctGetEntityByHandle(d.get(), d->modelSpace, g_handle, &header, data.get()), 1);
      EXPECT_EQ(data->line.start.x, 1);
    } else {
      HctLayerRecord layer{};
      ASSERT_EQ(hctGetLayerByHandle(d.get(), g_handle, &layer), 1);
      EXPECT_STREQ(layer.name, "HOLDER");
    }
    d->readerTable = nullptr;
  }
}

}  // namespace
