// The materials of a corpus drawing handed to a renderer's items: each material drawn into a
// material taker sets up mapper and material items whose channels are the material's, and its
// image maps, which nothing of this program reads, are reported not available once each.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/db/objects/styles/material.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/gi/materials/mapper_item.h"
#include "kit/gi/materials/material_item.h"
#include "kit/gi/vectorize/material_traits_taker.h"
#include "kit/rx/rx_class.h"
#include "loader_test_support.h"

namespace material_items_corpus_tests {

// Builds the text from pointer and length, giving a type that std::map can order and compare by
// content.
std::u16string key(const QvString& name) { return std::u16string(name.c_str(), std::size_t(name.length())); }

// Counts, by file name, the image files whose load failed.
class FailedLoads : public QvGiMaterialTextureLoadPE {
 public:
  void beforeFileLoad(const QvString&, QvDbDatabase*) override {}
  void afterFileLoad(const QvString&, QvDbDatabase*) override { ++loaded; }
  // A name not met before starts at zero, so an image named by two materials ends at 2 when both
  // loads fail.
  void fileLoadFailed(const QvString& name, QvDbDatabase*) override { ++failed[key(name)]; }
  std::map<std::u16string, int> failed;
  int loaded = 0;
};

using MaterialItemsCorpusTest = LoaderTest;

TEST_F(MaterialItemsCorpusTest, TheSampleDrawingsMaterialsBecomeItemsWithTheirChannels) {
  auto watcher = QvRxObjectImpl<FailedLoads>::createObject();
  // Attached to the entry class, not to one entry, and before the loop, so that the entries made
  // for every material below report their loads to this one watcher.
  QvGiMaterialTextureEntry::staticClass()->attachProtocolExtension(QvGiMaterialTextureLoadPE::staticClass(),
                                                                   watcher.get());
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  QvDbDictionaryPtr materials(drawing->materialDictionaryId().safeOpenObject(kQvDbForRead));
  int count = 0, fileMaps = 0;
  std::map<std::u16string, int> expected;
  for (QvDbDictionaryIteratorPtr it = materials->createIterator(); !it->done(); it->next()) {
    const auto material = QvSmartPtr<QvDbMaterial>::cast(it->getObject().get());
    ASSERT_TRUE(material);
    SCOPED_TRACE(count);
    // The taker stands in for a renderer's traits: once it is set on the material, its data holds
    // the channel mask and maps that the items are checked against.
    QvGiMaterialTraitsTaker taker;
    material->setDrawTraits(&taker);
    const QvGiMaterialTraitsData& traits = taker.data();

    QvGiMapperRenderItemPtr mappers = QvGiMapperRenderItem::newInstance();
    // The running count serves as the material's id. The isSameSetup check below passes the same
    // number and must be told that nothing changed.
    mappers->setFromMaterial(nullptr, traits, nullptr, std::uint32_t(count));
    // Bit 0x01 of the mask stands for the diffuse channel. The entry must exist exactly when the
    // bit is set, and the block below reads through it.
    ASSERT_EQ(bool(mappers->diffuseEntry()), (traits.channelMask & 0x01) != 0);
    if (mappers->diffuseEntry()) {
      const QvGiMappingSettings& mapping = mappers->diffuseEntry()->mapping();
      EXPECT_EQ(mapping.projection, traits.diffuseMap.mapper.projection);
      EXPECT_EQ(mapping.autoTransform, traits.diffuseMap.mapper.autoTransform);
      EXPECT_TRUE(mapping.transform == traits.diffuseMap.mapper.transform);
    }
    // The further channels follow the diffuse bit: i = 0 tests 0x02, i = 1 tests 0x04 and i = 2
    // tests 0x08.
    for (std::size_t i = 0; i < kQvGiFurtherChannels; ++i)
      EXPECT_EQ(bool(mappers->channelEntry(QvGiMaterialChannel(i))), (traits.channelMask & (0x02u << i)) != 0) << i;
    EXPECT_TRUE(mappers->isSameSetup(nullptr, std::uint32_t(count)));

    QvGiMaterialRenderItemPtr items = QvGiMaterialRenderItem::newInstance();
    const QvGiMaterialChannelMap& diffuse = traits.diffuseMap;
    const bool fileMap = diffuse.source == 1 && !diffuse.fileName.isEmpty();
    const QvGiMaterialTextureEntryPtr entry = items->createTextureEntry();
    // The load answers false for every material, with or without an image file. The watcher's
    // counts are what tell the two apart.
    EXPECT_FALSE(entry->loadChannelMap({}, QvGiDefaultMaterialTextureDataImpl::staticClass(), nullptr, diffuse));
    if (fileMap) {
      ++fileMaps;
      // Counted per use, not per name, so two materials sharing one image expect two reports.
      ++expected[key(diffuse.fileName)];
    }
    ++count;
  }
  // These two lower bounds keep the test from passing on an empty dictionary or on materials
  // without image files.
  EXPECT_GE(count, 3);
  EXPECT_GT(fileMaps, 0) << "the sample's materials name image files";
  // Comparing whole maps catches a missed report, a repeated one and one for a name no material
  // gave.
  EXPECT_EQ(watcher->failed, expected);
  EXPECT_EQ(watcher->loaded, 0);
}

}  // namespace material_items_corpus_tests
