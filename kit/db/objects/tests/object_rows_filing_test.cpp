// The DXF records of objects whose groups are rows: a group of another code inside the
// subclass is passed over, the record read back the same.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/objects/dictionary_var.h"
#include "kit/db/objects/filter.h"
#include "kit/db/objects/id_buffer.h"
#include "kit/db/objects/raster_image_def.h"
#include "kit/db/objects/tests/object_test_support.h"

namespace {

class ObjectRowsFilingTest : public ObjectTest {
 protected:
  // The items of source with an unknown group after its last marker, read into a new T and
  // written again: the items from that marker on as they were (the new T has its own handle).
  template <class T>
  void expectUnknownGroupPassedOver(const T& source) {
    const std::vector<RecordedItem> written = dxfItems(source);
    std::vector<RecordedItem> damaged = written;
    std::size_t marker = damaged.size();
    for (std::size_t i = 0; i < damaged.size(); ++i)
      if (damaged[i].code == 100) marker = i;
    ASSERT_LT(marker, damaged.size());
    damaged.insert(damaged.begin() + std::ptrdiff_t(marker + 1), RecordedItem{.code = 96, .integer = 7});
    const std::vector<RecordedItem> again = dxfItems(*dxfObject<T>(damaged));
    ASSERT_EQ(again.size(), written.size());
    for (std::size_t i = marker; i < written.size(); ++i) {
      EXPECT_EQ(again[i].code, written[i].code) << i;
      EXPECT_EQ(again[i].integer, written[i].integer) << i;
      EXPECT_EQ(again[i].real, written[i].real) << i;
      EXPECT_EQ(again[i].text, written[i].text) << i;
    }
  }
};

TEST_F(ObjectRowsFilingTest, AnUnknownGroupInsideTheSubclassIsPassedOver) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"id buffer",
       [&] {
         QvDbIdBufferPtr buffer = add<QvDbIdBuffer>();
         buffer->addId(database_->layerTableId());
         buffer->addId(database_->blockTableId());
         expectUnknownGroupPassedOver(*buffer);
       }},
      {"dictionary variable",
       [&] {
         QvDbDictionaryVarPtr variable = add<QvDbDictionaryVar>();
         variable->setSchema(3);
         variable->setValue(u"12.5");
         expectUnknownGroupPassedOver(*variable);
       }},
      {"raster image definition",
       [&] {
         QvDbRasterImageDefPtr definition = add<QvDbRasterImageDef>();
         definition->imageDefImpl()->resolutionUnits = 5;
         definition->imageDefImpl()->loaded = true;
         expectUnknownGroupPassedOver(*definition);
       }},
      {"layer filter",
       [&] {
         QvDbLayerFilterPtr filter = add<QvDbLayerFilter>();
         filter->addLayer(u"A");
         filter->addLayer(u"B");
         expectUnknownGroupPassedOver(*filter);
       }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    run();
  }
}

}  // namespace
