// The entity loader over a scripted reader: "AC1012" DWG files number proxy entities with
// the zombie-entity class the classes step recorded; the loader stores them as type 498.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "drawing_builder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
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

}  // namespace
