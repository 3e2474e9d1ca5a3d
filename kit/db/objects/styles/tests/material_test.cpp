// Materials: the three of a new database, names and their dictionary, the shared gloss and the
// advanced values' flag, the traits handed to drawing, the DWG and DXF records of files and
// copies, and what older files keep in the material's xrecords.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/objects/styles/material.h"
#include "kit/db/objects/styles/material_channels.h"
#include "kit/db/objects/styles/material_filing.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/tests/round_trip_record_support.h"
#include "kit/gi/material_textures.h"
#include "kit/gi/vectorize/material_traits_taker.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace material_tests {

constexpr int kR2004 = 25;
constexpr int kR2007 = 27;
constexpr int kR2010 = 29;

QvGiMaterialChannelColor ownColor(std::uint32_t word, double factor = 0.75) {
  QvGiMaterialChannelColor color;
  color.method = 1;
  color.factor = factor;
  color.color = word;
  return color;
}

QvGiMaterialChannelMap woodMap() {
  QvGiWoodTexturePtr wood = QvGiWoodTexture::newInstance();
  wood->firstColor = ownColor(0xC2FF0000);
  wood->secondColor = ownColor(0xC200FF00, 0.5);
  wood->noiseAmount = 1.25;
  wood->ringDensity = 2.5;
  wood->ringSpacing = 0.125;
  QvGiMaterialChannelMap map;
  map.source = 2;
  map.texture = QvRxObjectPtr(wood.get());
  return map;
}

QvGiMaterialChannelMap marbleMap() {
  QvGiMarbleTexturePtr marble = QvGiMarbleTexture::newInstance();
  marble->firstColor = ownColor(0xC2101010);
  marble->secondColor = ownColor(0xC2202020, 0.25);
  marble->turbulenceAmount = 3.5;
  marble->turbulenceScale = 0.75;
  QvGiMaterialChannelMap map;
  map.source = 2;
  map.texture = QvRxObjectPtr(marble.get());
  return map;
}

RecordedItem item(int code, double real, const char16_t* text = u"") {
  RecordedItem made;
  made.code = code;
  made.real = real;
  made.text = QvString(text);
  return made;
}

// A generic texture whose parameters hold every type, a nested table among them.
QvGiMaterialChannelMap genericMap() {
  QvGiVariantPtr value = QvGiVariant::newInstance();
  QvGiVariantPtr nested = QvGiVariant::newInstance();
  value->setInt(3);
  nested->setElement(u"count", *value);
  value->setBool(true);
  nested->setElement(u"on", *value);
  QvGiVariantPtr parameters = QvGiVariant::newInstance();
  value->setDouble(0.5);
  parameters->setElement(u"scale", *value);
  value->setColor(0xC2102030);
  parameters->setElement(u"tint", *value);
  value->setString(u"granite");
  parameters->setElement(u"stone", *value);
  parameters->setElement(u"nested", *nested);
  parameters->setElement(u"nothing", *QvGiVariant::newInstance());
  QvGiGenericTexturePtr generic = QvGiGenericTexture::newInstance();
  generic->setParameters(*parameters);
  QvGiMaterialChannelMap map;
  map.source = 2;
  map.texture = QvRxObjectPtr(generic.get());
  return map;
}

bool sameTexture(const QvGiMaterialChannelMap& a, const QvGiMaterialChannelMap& b) {
  const auto left = QvGiMaterialTexturePtr::cast(a.texture.get());
  const auto right = QvGiMaterialTexturePtr::cast(b.texture.get());
  if (!left || !right) return !left && !right;
  return left->isEqualTo(*right);
}

class MaterialTest : public ObjectTest {
 protected:
  QvDbMaterialPtr material(const char16_t* name) {
    QvDbDictionaryPtr materials(database_->materialDictionaryId().safeOpenObject(kQvDbForRead));
    const QvDbObjectPtr opened = materials->openEntry(QvString(name), kQvDbForWrite);
    return QvDbMaterialPtr::cast(opened.get());
  }
  // A material of the dictionary with every kind of value off its default.
  QvDbMaterialPtr sample(const char16_t* name = u"Oak") {
    QvDbMaterialPtr made = QvDbMaterial::newInstance();
    QvDbDictionaryPtr materials(database_->materialDictionaryId().safeOpenObject(kQvDbForWrite));
    EXPECT_EQ(made->assignName(QvString(name)), eQvOk);
    materials->putEntry(QvString(name), made.get());
    made->assignDescription(QvString(u"A wood"));
    made->assignAmbient(ownColor(0xC2123456));
    QvGiMaterialChannelMap image;
    image.fileName = QvString(u"textures\\oak.png");
    image.blendFactor = 0.5;
    image.mapper.projection = 3;
    image.mapper.tiling = 2;
    image.vTiling = 3;
    image.mapper.transform(0, 3) = 4.0;
    made->assignDiffuse(ownColor(0xC2ABCDEF), image);
    made->assignSpecular(QvGiMaterialChannelColor(), marbleMap(), 0.25);
    made->assignTranslucence(0.3);
    made->assignChannelFlags(5);
    made->assignMode(2);
    made->assignLuminance(12.0);
    return made;
  }
  // Reads the DWG record source writes with a filer of kind at version into a new material.
  // A file's object part does not read back outside a file: its material items alone are.
  QvDbMaterialPtr dwgCopy(const QvDbMaterial& source, int kind, int version) {
    KindedCopyFiler objectPart(kind, version);
    source.QvDbObject::writeDwgFields(&objectPart);
    KindedCopyFiler filer(kind, version);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    QvDbMaterialPtr copy = add<QvDbMaterial>();
    if (kind != kQvFileFiler) {
      filer.seek(0, 0);
      EXPECT_EQ(copy->readDwgFields(&filer), 0u);
      return copy;
    }
    filer.seek(std::int64_t(objectPart.tell()), 0);
    qvReadMaterialDwg(*copy->materialImpl(), &filer);
    return copy;
  }
  std::vector<RecordedItem> dxfRecord(const QvDbMaterial& source, int version, int kind = kQvFileFiler) {
    CoordinateDxfFiler filer;
    filer.version = version;
    filer.kind = kind;
    EXPECT_EQ(source.writeDxfFields(&filer), 0u);
    return filer.items;
  }
  QvDbMaterialPtr dxfMaterial(const std::vector<RecordedItem>& items, int version, int kind = kQvFileFiler) {
    MarkerDxfFiler filer;
    filer.version = version;
    filer.kind = kind;
    filer.items = items;
    QvDbMaterialPtr read = add<QvDbMaterial>();
    EXPECT_EQ(read->readDxfFields(&filer), 0u);
    return read;
  }
  static QvDbXrecordPtr entry(const QvDbMaterial& material, const char16_t* name) {
    if (material.extensionDictionary().isNull()) return {};
    QvDbDictionaryPtr extension(material.extensionDictionary().safeOpenObject(kQvDbForRead));
    return QvDbXrecordPtr::cast(extension->openEntry(QvString(name), kQvDbForRead).get());
  }
  static std::vector<int> itemCodes(const QvDbXrecord& xrecord) {
    std::vector<int> codes;
    for (QvResBufPtr item = xrecord.dataAsResBufChain(); item; item = item->next()) codes.push_back(item->typeCode());
    return codes;
  }
};

TEST_F(MaterialTest, ANewDatabaseHoldsTheThreeMaterialsWithTheirDefaults) {
  QvDbDictionaryPtr materials(database_->materialDictionaryId().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(materials->entryCount(), 3);
  const struct {
    const char16_t* name;
    QvDbObjectId id;
    std::uint32_t flags;
  } cases[] = {
      {u"ByLayer", database_->byLayerMaterialId(), kQvGiMaterialByLayer},
      {u"ByBlock", database_->byBlockMaterialId(), kQvGiMaterialByBlock},
      {u"Global", database_->globalMaterialId(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const QvDbMaterialPtr made = material(c.name);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->objectId(), c.id);
    EXPECT_EQ(made->name(), QvString(c.name));
    EXPECT_EQ(made->setDrawTraits(nullptr), c.flags);
    EXPECT_EQ(made->channelFlags(), 127);
    EXPECT_DOUBLE_EQ(made->glossFactor(), 0.5);
    EXPECT_EQ(made->globalIllumination(), 3);
    EXPECT_EQ(made->finalGather(), 3);
    EXPECT_TRUE(made->isTwoSided());
    double index = 0.0;
    QvGiMaterialChannelMap map;
    made->refraction(index, map);
    EXPECT_EQ(map.source, 0);
    made->bump(map);
    EXPECT_EQ(map.source, 1);
  }
  EXPECT_EQ(add<QvDbMaterial>()->setDrawTraits(nullptr), 0u);
}

TEST_F(MaterialTest, RenamingKeepsTheDictionaryKeyInStepAndRefusesAClash) {
  const QvDbMaterialPtr oak = sample();
  EXPECT_EQ(oak->assignName(QvString(u"Oak")), eQvOk);
  EXPECT_EQ(oak->assignName(QvString(u"gLoBaL")), eQvInvalidKey);
  EXPECT_EQ(oak->name(), QvString(u"Oak"));
  EXPECT_EQ(material(u"Global")->name(), QvString(u"Global"));
  EXPECT_EQ(oak->assignName(QvString(u"Pine")), eQvOk);
  EXPECT_EQ(oak->name(), QvString(u"Pine"));
  EXPECT_TRUE(material(u"Pine"));
}

TEST_F(MaterialTest, SettersShareTheGlossAndMarkOnlyTheAdvancedValuesChanged) {
  const QvDbMaterialPtr made = add<QvDbMaterial>();
  made->assignGlossFactor(0.9);
  QvGiMaterialChannelColor color;
  QvGiMaterialChannelMap map;
  double gloss = 0.0;
  made->specular(color, map, gloss);
  EXPECT_DOUBLE_EQ(gloss, 0.9);
  made->assignSpecular(color, map, 0.1);
  EXPECT_DOUBLE_EQ(made->glossFactor(), 0.1);
  made->assignBump(woodMap());
  made->bump(map);
  EXPECT_TRUE(sameTexture(map, woodMap()));
  made->assignNormalMap(woodMap(), 2, 3.0);
  EXPECT_FALSE(made->materialImpl()->advancedChanged);
  made->assignAnonymous(true);
  EXPECT_TRUE(made->materialImpl()->advancedChanged);
}

TEST_F(MaterialTest, DrawingHandsTheChannelsToAMaterialTaker) {
  const QvDbMaterialPtr oak = sample();
  QvGiMaterialTraitsTaker taker;
  oak->setDrawTraits(&taker);
  QvGiMaterialChannelColor color;
  QvGiMaterialChannelMap map;
  taker.diffuse(color, map);
  EXPECT_EQ(color.color, 0xC2ABCDEFu);
  EXPECT_EQ(map.fileName, QvString(u"textures\\oak.png"));
  EXPECT_EQ(taker.channelMask(), 5u);
  EXPECT_DOUBLE_EQ(taker.factorA(), 0.3);
  EXPECT_DOUBLE_EQ(taker.factorD(), 12.0);
}

// Files carry the 2007 values from 2007 on and a single tiling; copies carry everything.
TEST_F(MaterialTest, DwgRecordsByVersionAndFilerKind) {
  const struct {
    int kind;
    int version;
    double translucence;
    std::int32_t vTiling;
    double luminance;
  } cases[] = {
      {kQvFileFiler, kR2000, 0.0, 2, 0.0},
      {kQvFileFiler, kR2007, 0.3, 2, 0.0},
      {kQvCopyFiler, kR2010, 0.3, 3, 12.0},
  };
  const QvDbMaterialPtr oak = sample();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const QvDbMaterialPtr copy = dwgCopy(*oak, c.kind, c.version);
    const QvDbMaterialImpl& read = *copy->materialImpl();
    EXPECT_EQ(read.name, QvString(u"Oak"));
    EXPECT_EQ(read.ambient.color, 0xC2123456u);
    EXPECT_DOUBLE_EQ(read.translucence, c.translucence);
    EXPECT_EQ(read.channelFlags, c.version > kR2004 ? 5 : 127);
    EXPECT_DOUBLE_EQ(read.luminance, c.luminance);
    const QvGiMaterialChannelMap& diffuse = read.storedMaps[kQvDiffuseChannel];
    EXPECT_EQ(diffuse.fileName, QvString(u"textures\\oak.png"));
    EXPECT_EQ(diffuse.mapper.projection, 3);
    EXPECT_EQ(diffuse.vTiling, c.vTiling);
    EXPECT_DOUBLE_EQ(diffuse.mapper.transform(0, 3), 4.0);
    EXPECT_TRUE(sameTexture(read.storedMaps[kQvSpecularChannel], marbleMap()));
    EXPECT_DOUBLE_EQ(read.glossFactor, 0.25);
  }
}

TEST_F(MaterialTest, DxfRecordLeavesDefaultsOutAndReadsBackByVersion) {
  const QvDbMaterialPtr plain = add<QvDbMaterial>();
  plain->assignName(QvString(u"Plain"));
  EXPECT_EQ(ownCodes(dxfRecord(*plain, kR2010)), (std::vector<int>{1, 72, 94}));
  EXPECT_EQ(ownCodes(dxfRecord(*plain, kR2004)), (std::vector<int>{1}));

  // Channel flags 0 are left out and so read back as the default.
  plain->assignChannelFlags(0);
  EXPECT_EQ(dxfMaterial(dxfRecord(*plain, kR2010), kR2010)->channelFlags(), 127);

  // A placed map's transform goes at the filer's own precision, which a filer need not tell.
  const QvDbMaterialPtr oak = sample();
  const QvDbMaterialPtr placed = dxfMaterial(dxfRecord(*oak, kR2010), kR2010);
  EXPECT_DOUBLE_EQ(placed->materialImpl()->storedMaps[kQvDiffuseChannel].mapper.transform(0, 3), 4.0);
  oak->assignDiffuse(ownColor(0xC2ABCDEF), marbleMap());
  const std::vector<RecordedItem> items = dxfRecord(*oak, kR2010);
  const std::vector<int> codes = ownCodes(items);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 466), 2);
  const QvDbMaterialPtr read = dxfMaterial(items, kR2010);
  const QvDbMaterialImpl& impl = *read->materialImpl();
  EXPECT_TRUE(sameTexture(impl.storedMaps[kQvDiffuseChannel], marbleMap()));
  // A file keeps the diffuse texture alone, and one tiling.
  EXPECT_FALSE(impl.storedMaps[kQvSpecularChannel].texture);
  EXPECT_EQ(impl.description, QvString(u"A wood"));
  EXPECT_DOUBLE_EQ(impl.translucence, 0.3);
  EXPECT_EQ(impl.mode, 2);

  // A copy keeps every texture, both tilings and the advanced values.
  const QvDbMaterialPtr copied = dxfMaterial(dxfRecord(*oak, kR2010, kQvCopyFiler), kR2010, kQvCopyFiler);
  QvGiMaterialChannelColor color;
  QvGiMaterialChannelMap map;
  double gloss = 0.0;
  copied->specular(color, map, gloss);
  EXPECT_TRUE(sameTexture(map, marbleMap()));
  EXPECT_DOUBLE_EQ(copied->luminance(), 12.0);
  EXPECT_TRUE(copied->materialImpl()->advancedChanged);
}

TEST_F(MaterialTest, DamagedDxfRecords) {
  // Without its subclass marker the record is refused, not taken as read.
  {
    MarkerDxfFiler filer;
    filer.version = kR2010;
    filer.items = {item(1, 0.0, u"x")};
    const QvDbMaterialPtr read = add<QvDbMaterial>();
    EXPECT_EQ(read->readDxfFields(&filer), eQvBadDxfSequence);
    EXPECT_TRUE(read->name().isEmpty());
  }
  // A transform run broken after five entries gives the identity, and the breaking group is
  // read as its own.
  std::vector<RecordedItem> items = {item(100, 0.0, u"AcDbMaterial")};
  for (int i = 0; i < 5; ++i) items.push_back(item(43, 2.0));
  items.push_back(item(44, 0.7));
  const QvDbMaterialPtr read = dxfMaterial(items, kR2010);
  EXPECT_TRUE(read->materialImpl()->storedMaps[kQvDiffuseChannel].mapper.transform.equalsWithin(QvGeTransform3d()));
  EXPECT_DOUBLE_EQ(read->glossFactor(), 0.7);

  // A texture of a kind the kit does not know leaves the map without one; the rest of the
  // record, the image file name nobody has checked among it, reads as written.
  const QvDbMaterialPtr oak = sample();
  QvGiMaterialChannelMap image;
  image.fileName = QvString(u"missing\\nowhere.png");
  oak->assignDiffuse(ownColor(0xC2ABCDEF), image);
  const std::vector<RecordedItem> imaged = dxfRecord(*oak, kR2010);
  oak->assignDiffuse(ownColor(0xC2ABCDEF), marbleMap());
  std::vector<RecordedItem> unknown = dxfRecord(*oak, kR2010);
  const auto kind = std::find_if(unknown.begin(), unknown.end(),
                                 [](const RecordedItem& i) { return i.code == qvTextureKindGroup(); });
  ASSERT_NE(kind, unknown.end());
  kind->integer = 9;
  const QvDbMaterialPtr odd = dxfMaterial(unknown, kR2010);
  EXPECT_FALSE(odd->materialImpl()->storedMaps[kQvDiffuseChannel].texture);
  EXPECT_EQ(odd->materialImpl()->description, QvString(u"A wood"));
  EXPECT_DOUBLE_EQ(odd->materialImpl()->translucence, 0.3);
  EXPECT_EQ(odd->materialImpl()->mode, 2);
  EXPECT_EQ(dxfMaterial(imaged, kR2010)->materialImpl()->storedMaps[kQvDiffuseChannel].fileName,
            image.fileName);
}

// ---- older files

TEST_F(MaterialTest, The2007ValuesTravelThroughTheRoundTripSectionOfOlderFiles) {
  const QvDbMaterialPtr oak = sample();
  oak->assignDiffuse(ownColor(0xC2ABCDEF), woodMap());
  QvGiMaterialChannelMap tiled;
  tiled.mapper.tiling = 2;
  tiled.vTiling = 3;
  oak->assignBump(tiled);
  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2000);
  const QvRoundTripItems saved(oak.get());
  ASSERT_TRUE(saved.found());
  const char16_t* const kept[] = {u"ACAD_XREC_ROUNDTRIP", u"SPECULAR", u"BUMPTILE", u"ADVMATERIAL"};
  std::vector<QvDbObjectId> keptIds;
  for (std::size_t i = 0; i < std::size(kept); ++i) {
    ASSERT_TRUE(entry(*oak, kept[i])) << i;
    keptIds.push_back(entry(*oak, kept[i])->objectId());
  }
  EXPECT_EQ(saved.at(0)->getString(), QvString(u"MATERIAL"));
  // The record holds the diffuse texture as an image map; the section keeps it.
  EXPECT_EQ(oak->materialImpl()->storedMaps[kQvDiffuseChannel].source, 1);
  const QvDbMaterialPtr read = dwgCopy(*oak, kQvFileFiler, kR2000);
  EXPECT_DOUBLE_EQ(read->translucence(), 0.0);
  read->materialImpl()->convertForVersion(oak.get(), 0, kR2000);
  const QvDbMaterialImpl& impl = *read->materialImpl();
  EXPECT_DOUBLE_EQ(impl.translucence, 0.3);
  EXPECT_EQ(impl.channelFlags, 5);
  EXPECT_EQ(impl.mode, 2);
  EXPECT_TRUE(sameTexture(impl.publicMaps[kQvDiffuseChannel], woodMap()));
  EXPECT_EQ(impl.publicMaps[kQvDiffuseChannel].source, 2);
  // The specular marble came back from its container, the tilings and advanced values from
  // their records.
  EXPECT_TRUE(sameTexture(impl.publicMaps[kQvSpecularChannel], marbleMap()));
  EXPECT_EQ(impl.publicMaps[kQvSpecularChannel].source, 2);
  EXPECT_EQ(impl.storedMaps[kQvSpecularChannel].source, 1);
  EXPECT_EQ(impl.publicMaps[kQvBumpChannel].vTiling, 3);
  EXPECT_EQ(impl.publicMaps[kQvBumpChannel].mapper.tiling, 2);
  EXPECT_DOUBLE_EQ(impl.luminance, 12.0);
  EXPECT_TRUE(impl.advancedChanged);

  // The records stay where the file had them, and the next save in the same version writes
  // them again in place: a drawing read and written in its own version keeps its handles.
  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2000);
  for (std::size_t i = 0; i < keptIds.size(); ++i) {
    const QvDbXrecordPtr again = entry(*oak, kept[i]);
    ASSERT_TRUE(again) << i;
    EXPECT_EQ(again->objectId(), keptIds[i]) << i;
  }
  EXPECT_EQ(QvRoundTripItems(oak.get()).size(), saved.size());
  // A save of a version whose record holds the 2007 values takes the section out; a channel
  // that lost its texture loses its container.
  oak->assignSpecular(ownColor(0xC2ABCDEF), QvGiMaterialChannelMap(), 0.5);
  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2007);
  EXPECT_FALSE(QvRoundTripItems(oak.get()).found());
  EXPECT_FALSE(entry(*oak, u"SPECULAR"));
  EXPECT_TRUE(entry(*oak, u"ADVMATERIAL"));
}

TEST_F(MaterialTest, NewerFilesKeepContainersTilingsAndAdvancedValuesButNoSection) {
  const QvDbMaterialPtr oak = sample();
  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2007);
  EXPECT_FALSE(QvRoundTripItems(oak.get()).found());
  const QvDbXrecordPtr container = entry(*oak, u"SPECULAR");
  ASSERT_TRUE(container);
  const std::vector<int> codes = itemCodes(*container);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ((std::vector<int>(codes.begin(), codes.begin() + 3)), (std::vector<int>{300, 77, 277}));
  const QvDbXrecordPtr tiling = entry(*oak, u"DIFFUSETILE");
  ASSERT_TRUE(tiling);
  EXPECT_EQ(itemCodes(*tiling), (std::vector<int>{270, 271}));
  ASSERT_TRUE(entry(*oak, u"ADVMATERIAL"));
  EXPECT_FALSE(entry(*oak, u"DIFFUSE"));

  // Equal tilings and unchanged advanced values leave no records.
  const QvDbMaterialPtr plain = add<QvDbMaterial>();
  plain->materialImpl()->prepareForSave(plain.get(), 0, kR2007);
  EXPECT_TRUE(plain->extensionDictionary().isNull());
}

// A second save rewrites a tiling or advanced record only when its values changed: a record
// already holding them is left untouched (no change for the save to record), and each record
// then holds what a single save of the same values writes.
TEST_F(MaterialTest, ASecondSaveRewritesOnlyTheRecordsWhoseValuesChanged) {
  QvGiMaterialChannelMap tiled;
  tiled.mapper.tiling = 2;
  tiled.vTiling = 3;
  QvGiMaterialChannelMap retiled = tiled;
  retiled.vTiling = 1;
  struct Case {
    const char* name;
    std::function<void(QvDbMaterial&)> change;
    bool bumpTileRewritten;
    bool advancedRewritten;
  };
  const Case cases[] = {
      {"nothing changed", [](QvDbMaterial&) {}, false, false},
      {"bump tiling", [&](QvDbMaterial& m) { m.assignBump(retiled); }, true, false},
      {"luminance", [](QvDbMaterial& m) { m.assignLuminance(20.0); }, false, true},
  };
  const char16_t* const names[] = {u"A", u"B", u"C"};
  const char16_t* const onceNames[] = {u"A1", u"B1", u"C1"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const QvDbMaterialPtr twice = sample(names[i]);
    twice->assignBump(tiled);
    twice->materialImpl()->prepareForSave(twice.get(), 0, kR2007);
    for (const char16_t* record : {u"BUMPTILE", u"ADVMATERIAL"}) {
      ASSERT_TRUE(entry(*twice, record)) << "made by the first save";
      entry(*twice, record)->objectId().stub()->clearFlags(kQvStubModified);
    }
    c.change(*twice);
    twice->materialImpl()->prepareForSave(twice.get(), 0, kR2007);

    const QvDbMaterialPtr once = sample(onceNames[i]);
    once->assignBump(tiled);
    c.change(*once);
    once->materialImpl()->prepareForSave(once.get(), 0, kR2007);
    for (const auto& [record, rewritten] : {std::pair{u"BUMPTILE", c.bumpTileRewritten},
                                            std::pair{u"ADVMATERIAL", c.advancedRewritten}}) {
      const QvDbXrecordPtr saved = entry(*twice, record);
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->objectId().stub()->hasFlags(kQvStubModified), rewritten);
      EXPECT_EQ(saved->xrecordImpl()->items(), entry(*once, record)->xrecordImpl()->items());
    }
  }
}

// A save before 2007 writes the round-trip record as the section made again and the items
// around it as their result buffers write them (a bool stored as 5 as 1, a real that is no
// number as 0.0), in the record's form. A record that already holds just that is left as it
// is: the save has no change to record.
TEST_F(MaterialTest, ASaveBefore2007WritesTheSectionAgainOnlyIntoARecordThatDiffers) {
  const struct {
    const char* what;
    QvXrecordForm form;
    bool changed;    // a value of the section assigned since the first save
    bool rewritten;  // a bool of 5 and a real that is no number before the section
    bool wood;       // a wood diffuse texture, whose items follow the diffuse source
  } cases[] = {{"as the save writes it", QvXrecordForm::kWide, false, false, false},
               {"narrow", QvXrecordForm::kNarrow, false, false, false},
               {"a value changed since", QvXrecordForm::kWide, true, false, false},
               {"items rewritten before it", QvXrecordForm::kWide, false, true, false},
               {"items rewritten before it, narrow", QvXrecordForm::kNarrow, false, true, false},
               {"with a wood texture's items", QvXrecordForm::kWide, false, false, true},
               {"with a wood texture's items, narrow", QvXrecordForm::kNarrow, false, false, true}};
  const char16_t* const names[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const QvDbMaterialPtr twice = sample(names[i]);
    if (c.wood) twice->assignDiffuse(ownColor(0xC2ABCDEF), woodMap());
    twice->materialImpl()->prepareForSave(twice.get(), 0, kR2000);
    QvDbXrecordImpl* stored = roundTripRecordOf(twice.get());
    stored->changeItems() = qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, c.form);
    stored->form = c.form;
    if (c.rewritten) {
      QvXrecordBytes items;
      putLittleEndian(items, 290, 2);
      items.push_back(5);
      putLittleEndian(items, 40, 2);
      putLittleEndian(items, 0x7FF8000000000001ull, 8);
      stored->changeItems().insert(stored->changeItems().begin(), items.begin(), items.end());
    }
    const QvXrecordBytes before = stored->items();
    if (c.changed) twice->assignTranslucence(0.7);
    entry(*twice, u"ACAD_XREC_ROUNDTRIP")->objectId().stub()->clearFlags(kQvStubModified);
    twice->materialImpl()->prepareForSave(twice.get(), 0, kR2000);
    const QvDbXrecordPtr saved = entry(*twice, u"ACAD_XREC_ROUNDTRIP");
    ASSERT_TRUE(saved);
    if (c.changed) {
      const QvDbMaterialPtr once = sample(u"Once");
      once->assignTranslucence(0.7);
      once->materialImpl()->prepareForSave(once.get(), 0, kR2000);
      EXPECT_EQ(saved->xrecordImpl()->items(), entry(*once, u"ACAD_XREC_ROUNDTRIP")->xrecordImpl()->items());
      EXPECT_NE(saved->xrecordImpl()->items(), before);
      continue;
    }
    EXPECT_EQ(saved->xrecordImpl()->form, c.form);
    EXPECT_EQ(saved->xrecordImpl()->items(), itemsAsResultBuffersWriteThem(before, c.form));
    EXPECT_EQ(saved->xrecordImpl()->items() != before, c.rewritten);
    if (c.form == QvXrecordForm::kWide) {
      EXPECT_EQ(saved->objectId().stub()->hasFlags(kQvStubModified), c.rewritten);
    }
  }
}

// A generic texture travels whole in DWG and DXF copies; a file carries it in the channel's
// container, from which a load brings it back.
TEST_F(MaterialTest, GenericTexturesTravelInCopiesAndContainers) {
  const QvDbMaterialPtr oak = sample();
  oak->assignDiffuse(ownColor(0xC2ABCDEF), woodMap());
  oak->assignRefraction(1.5, genericMap());
  QvGiMaterialChannelMap expected = genericMap();
  {  // the empty element is not filed
    const auto generic = QvGiGenericTexturePtr::cast(expected.texture.get());
    QvGiVariantPtr parameters = QvGiVariant::newInstance();
    QvString name;
    for (std::int32_t i = 0; i < generic->parameters()->elementCount(); ++i) {
      const QvGiVariantPtr element = generic->parameters()->elementAt(i, name);
      if (element->type() != QvGiVariant::variantEmpty) parameters->setElement(name, *element);
    }
    QvGiGenericTexturePtr filed = QvGiGenericTexture::newInstance();
    filed->setParameters(*parameters);
    expected.texture = QvRxObjectPtr(filed.get());
  }
  const QvDbMaterialPtr dwg = dwgCopy(*oak, kQvCopyFiler, kR2010);
  EXPECT_TRUE(sameTexture(dwg->materialImpl()->storedMaps[kQvRefractionChannel], expected));
  const QvDbMaterialPtr dxf = dxfMaterial(dxfRecord(*oak, kR2010, kQvCopyFiler), kR2010, kQvCopyFiler);
  EXPECT_TRUE(sameTexture(dxf->materialImpl()->storedMaps[kQvRefractionChannel], expected));

  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2007);
  ASSERT_TRUE(entry(*oak, u"REFRACTION"));
  EXPECT_FALSE(oak->materialImpl()->storedMaps[kQvRefractionChannel].texture);
  const QvDbMaterialPtr file = dwgCopy(*oak, kQvFileFiler, kR2007);
  EXPECT_FALSE(file->materialImpl()->storedMaps[kQvRefractionChannel].texture);
  oak->materialImpl()->convertForVersion(oak.get(), 0, kR2007);
  double index = 0.0;
  QvGiMaterialChannelMap shown;
  oak->refraction(index, shown);
  EXPECT_EQ(shown.source, 2);
  EXPECT_TRUE(sameTexture(shown, expected));
}

// A parameter table whose elements hold no value reads back as nothing, at any depth: it is
// left out, so what a copy reads writes the same again.
TEST_F(MaterialTest, ParameterTablesWithoutValuesAreLeftOutAtAnyDepth) {
  QvGiVariantPtr nothing = QvGiVariant::newInstance();
  QvGiVariantPtr inner = QvGiVariant::newInstance();
  inner->setElement(u"empty", *nothing);
  QvGiVariantPtr hollow = QvGiVariant::newInstance();
  hollow->setElement(u"inner", *inner);
  QvGiVariantPtr parameters = QvGiVariant::newInstance();
  parameters->setElement(u"hollow", *hollow);
  QvGiVariantPtr kept = QvGiVariant::newInstance();
  kept->setInt(3);
  parameters->setElement(u"kept", *kept);
  QvGiGenericTexturePtr generic = QvGiGenericTexture::newInstance();
  generic->setParameters(*parameters);
  QvGiMaterialChannelMap map;
  map.source = 2;
  map.texture = QvRxObjectPtr(generic.get());
  const QvDbMaterialPtr oak = sample();
  oak->assignBump(map);
  const QvDbMaterialPtr dwg = dwgCopy(*oak, kQvCopyFiler, kR2010);
  const QvDbMaterialPtr dxf = dxfMaterial(dxfRecord(*oak, kR2010, kQvCopyFiler), kR2010, kQvCopyFiler);
  for (const QvDbMaterialPtr& copy : {dwg, dxf}) {
    const auto texture = QvGiGenericTexturePtr::cast(copy->materialImpl()->storedMaps[kQvBumpChannel].texture.get());
    ASSERT_TRUE(texture);
    const QvGiVariantPtr read = texture->parameters();
    EXPECT_EQ(read->elementCount(), 1);
    EXPECT_FALSE(read->findElement(u"hollow"));
    ASSERT_TRUE(read->findElement(u"kept"));
    EXPECT_EQ(read->findElement(u"kept")->asInt(), 3);
  }
}

// Tables nested deeper than any drawing holds are refused, not followed down the stack.
TEST_F(MaterialTest, DeeplyNestedParametersAreRefused) {
  QvGiVariantPtr deep = QvGiVariant::newInstance();
  deep->setInt(1);
  for (int level = 0; level < 40; ++level) {
    QvGiVariantPtr outer = QvGiVariant::newInstance();
    outer->setElement(u"in", *deep);
    deep = outer;
  }
  QvGiGenericTexturePtr generic = QvGiGenericTexture::newInstance();
  generic->setParameters(*deep);
  QvGiMaterialChannelMap map;
  map.source = 2;
  map.texture = QvRxObjectPtr(generic.get());
  const QvDbMaterialPtr oak = sample();
  oak->assignBump(map);
  KindedCopyFiler filer(kQvCopyFiler, kR2010);
  ASSERT_EQ(oak->writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  const QvDbMaterialPtr copy = add<QvDbMaterial>();
  try {
    copy->readDwgFields(&filer);
    FAIL() << "forty nested tables";
  } catch (const QvError& e) {
    EXPECT_EQ(e.code(), eQvInvalidInput);
  }
}

// A section that breaks off keeps what it took and stays; the records after it still come back.
TEST_F(MaterialTest, ABrokenSectionKeepsWhatItTook) {
  const QvDbMaterialPtr read = add<QvDbMaterial>();
  QvResBufChainBuilder chain;
  chain.addKey(QvString(u"MATERIAL"), 148)->setDouble(0.4);
  chain.add(149)->setDouble(0.2);
  chain.add(1)->setString(QvString(u"stray"));
  qvAppendRoundTripItems(read.get(), chain.take());
  read->materialImpl()->convertForVersion(read.get(), 0, kR2000);
  EXPECT_DOUBLE_EQ(read->translucence(), 0.4);
  EXPECT_DOUBLE_EQ(read->selfIllumination(), 0.2);
  EXPECT_DOUBLE_EQ(read->reflectivity(), 0.0);
  EXPECT_EQ(QvRoundTripItems(read.get()).size(), 4u);
}

// The section's values read where the record stores them are those its result buffers hold:
// a real that is no normal number reads as 0.0, whole numbers keep their signs, and the
// sources come back channel by channel.
TEST_F(MaterialTest, SectionValuesReadWhereTheyAreStoredAreThoseOfTheResultBuffers) {
  const QvDbMaterialPtr read = add<QvDbMaterial>();
  QvResBufChainBuilder chain;
  chain.addKey(QvString(u"MATERIAL"), 148)->setDouble(std::numeric_limits<double>::quiet_NaN());
  chain.add(149)->setDouble(0.25);
  chain.add(149)->setDouble(std::numeric_limits<double>::denorm_min());
  chain.add(93)->setInt32(-7);
  chain.add(94)->setInt32(0x12345);
  chain.add(282)->setInt8(-3);
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel)
    chain.add(qvMaterialSourceRow(channel).dxf)->setInt16(std::int16_t(channel % 2 == 0 ? 1 : 0));
  qvAppendRoundTripItems(read.get(), chain.take());
  read->materialImpl()->convertForVersion(read.get(), 0, kR2000);
  const QvDbMaterialImpl& impl = *read->materialImpl();
  EXPECT_EQ(impl.translucence, 0.0);
  EXPECT_EQ(impl.selfIllumination, 0.25);
  EXPECT_EQ(impl.reflectivity, 0.0);
  EXPECT_EQ(impl.illuminationModel, -7);
  EXPECT_EQ(impl.channelFlags, 0x12345);
  EXPECT_EQ(impl.mode, -3);
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel)
    EXPECT_EQ(impl.storedMaps[std::size_t(channel)].source, channel % 2 == 0 ? 1 : 0) << channel;
}

// A container gives its texture back only from a kind after its mark: each arrangement of a
// container written for a wood texture answers as its items say, and a damaged one raises
// what reading its items raises.
TEST_F(MaterialTest, AContainerGivesATextureOnlyFromAKindAfterItsMark) {
  std::vector<QvResBufPtr> written;
  {
    const QvDbMaterialPtr oak = sample();
    oak->assignBump(woodMap());
    oak->materialImpl()->prepareForSave(oak.get(), 0, kR2007);
    const QvDbXrecordPtr container = entry(*oak, u"BUMP");
    ASSERT_TRUE(container);
    for (QvResBufPtr item = qvXrecordItems(container.get()); item; item = item->next()) written.push_back(item);
  }
  ASSERT_GE(written.size(), 3u);
  ASSERT_EQ(written[0]->typeCode(), 300);
  const auto kindAt = std::find_if(written.begin(), written.end(),
                                   [](const QvResBufPtr& item) { return item->typeCode() == qvTextureKindGroup(); });
  ASSERT_NE(kindAt, written.end());
  const std::size_t kind = std::size_t(kindAt - written.begin());
  const auto text = [](int code, const char16_t* value) {
    QvResBufPtr made = QvResBuf::create(code);
    made->setString(QvString(value));
    return made;
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<QvResBufPtr>&)> change;
    bool cut;              // the last item's value cut short
    const char* expected;  // "wood", "none" or "error"
  };
  const Case cases[] = {
      {"as written", [](std::vector<QvResBufPtr>&) {}, false, "wood"},
      {"without the kind", [&](std::vector<QvResBufPtr>& items) { items.erase(items.begin() + long(kind)); }, false, "none"},
      {"without the mark", [](std::vector<QvResBufPtr>& items) { items.erase(items.begin()); }, false, "none"},
      {"another text before the mark", [&](std::vector<QvResBufPtr>& items) { items.insert(items.begin(), text(300, u"Color")); },
       false, "wood"},
      {"a mark of other case", [&](std::vector<QvResBufPtr>& items) { items[0] = text(300, u"container"); }, false, "none"},
      {"the kind before the mark",
       [&](std::vector<QvResBufPtr>& items) {
         const QvResBufPtr moved = items[kind];
         items.erase(items.begin() + long(kind));
         items.insert(items.begin(), moved);
       },
       false, "none"},
      {"a second mark after the kind", [&](std::vector<QvResBufPtr>& items) { items.push_back(text(300, u"Container")); },
       false, "wood"},
      {"cut short", [&](std::vector<QvResBufPtr>& items) { items.erase(items.begin() + long(kind)); }, true, "error"},
      {"cut short after the kind", [](std::vector<QvResBufPtr>&) {}, true, "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QvResBufPtr> items = written;
    c.change(items);
    const QvDbMaterialPtr read = add<QvDbMaterial>();
    {
      const QvDbXrecordPtr container =
          QvDbXrecordPtr::cast(read->xrecordInExtensionDictionary(QvString(u"BUMP"), true).get());
      ASSERT_TRUE(container);
      container->assignData(qvLinkResBufs(items).get());
      if (c.cut) container->xrecordImpl()->changeItems().resize(container->xrecordImpl()->items().size() - 3);
    }
    std::string outcome;
    try {
      read->materialImpl()->convertForVersion(read.get(), 0, kR2010);
      QvGiMaterialChannelMap map;
      read->bump(map);
      outcome = QvGiWoodTexturePtr::cast(map.texture.get()) ? "wood" : map.texture ? "other" : "none";
    } catch (const QvError&) {
      outcome = "error";
    }
    EXPECT_EQ(outcome, c.expected);
  }
}

// A container whose texture the kit cannot read (a generic one) stays as it came, through the
// load and the next save, and the channel keeps its file's source.
TEST_F(MaterialTest, AnUnreadableContainerStaysAsItCame) {
  const QvDbMaterialPtr read = add<QvDbMaterial>();
  const QvDbXrecordPtr container =
      QvDbXrecordPtr::cast(read->xrecordInExtensionDictionary(QvString(u"DIFFUSE"), true).get());
  ASSERT_TRUE(container);
  QvResBufChainBuilder chain;
  chain.add(300)->setString(QvString(u"Container"));
  chain.add(300)->setString(QvString(u"Color"));
  chain.add(271)->setInt16(4);
  container->assignData(chain.take().get());
  read->materialImpl()->convertForVersion(read.get(), 0, kR2010);
  QvGiMaterialChannelColor color;
  QvGiMaterialChannelMap map;
  read->diffuse(color, map);
  EXPECT_EQ(map.source, 1);
  ASSERT_TRUE(entry(*read, u"DIFFUSE"));
  read->materialImpl()->prepareForSave(read.get(), 0, kR2000);
  ASSERT_TRUE(entry(*read, u"DIFFUSE"));
  EXPECT_EQ(itemCodes(*entry(*read, u"DIFFUSE")), (std::vector<int>{300, 300, 271}));
}

// An object of another kind that a file put under one of the material's record names is not
// the material's: a save leaves it where it is.
TEST_F(MaterialTest, AnotherKindOfObjectUnderARecordNameStays) {
  const QvDbMaterialPtr read = add<QvDbMaterial>();
  read->createExtensionDictionary();
  QvDbObjectId stranger;
  {
    QvDbDictionaryPtr extension(read->extensionDictionary().safeOpenObject(kQvDbForWrite));
    stranger = extension->putEntry(QvString(u"ADVMATERIAL"), QvDbDictionary::newInstance().get());
  }
  ASSERT_FALSE(stranger.isNull());
  read->materialImpl()->prepareForSave(read.get(), 0, kR2000);
  ASSERT_FALSE(read->extensionDictionary().isNull());
  QvDbDictionaryPtr extension(read->extensionDictionary().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(extension->lookupId(QvString(u"ADVMATERIAL")), stranger);
  EXPECT_FALSE(stranger.isErased());
}

// A load takes what each entry of its own the extension dictionary holds, whichever of them
// it holds, and nothing from the others; an entry of another name changes nothing.
TEST_F(MaterialTest, TheLoadTakesEachOwnEntryTheDictionaryHoldsAndNoOther) {
  const QvDbMaterialPtr oak = sample();
  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2007);
  const char16_t* const names[] = {u"ADVMATERIAL", u"DIFFUSETILE", u"SPECULAR"};
  const struct {
    const char* what;
    bool held[3];
  } cases[] = {{"none", {false, false, false}},   {"advanced", {true, false, false}},
               {"tiling", {false, true, false}},  {"container", {false, false, true}},
               {"all", {true, true, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbMaterialPtr file = dwgCopy(*oak, kQvFileFiler, kR2007);
    file->createExtensionDictionary();
    {
      QvDbDictionaryPtr extension(file->extensionDictionary().safeOpenObject(kQvDbForWrite));
      extension->putEntry(QvString(u"OTHER"), QvDbXrecord::newInstance().get());
      for (std::size_t i = 0; i < std::size(names); ++i) {
        if (!c.held[i]) continue;
        const QvDbXrecordPtr source = entry(*oak, names[i]);
        ASSERT_TRUE(source);
        const QvDbXrecordPtr copy = QvDbXrecord::newInstance();
        copy->assignData(source->dataAsResBufChain().get());
        extension->putEntry(QvString(names[i]), copy.get());
      }
    }
    file->materialImpl()->convertForVersion(file.get(), 0, kR2007);
    const QvDbMaterialImpl& impl = *file->materialImpl();
    EXPECT_EQ(impl.advancedChanged, c.held[0]);
    EXPECT_EQ(impl.storedMaps[kQvDiffuseChannel].vTiling == 3, c.held[1]);
    EXPECT_EQ(impl.publicMaps[kQvSpecularChannel].source == 2, c.held[2]);
  }
}

// A file may hold a record name twice (its reader appends entries unchecked) or under it name an
// object it does not hold: the load takes the entry the dictionary's look-up finds, as the save
// does, and passes over one naming nothing, the file still loading.
TEST_F(MaterialTest, ARecordNameHeldTwiceOrNamingNothingIsReadAsTheLookUpFindsIt) {
  const QvDbMaterialPtr oak = sample();
  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2007);
  const struct {
    const char* what;
    bool tilingFirst;   // the tiling record appended before the other entry of its name
    bool otherIsEmpty;  // the other entry an empty xrecord; else it names no object
  } cases[] = {{"the tiling, then an empty record", true, true},
               {"an empty record, then the tiling", false, true},
               {"the tiling, then an entry naming nothing", true, false},
               {"an entry naming nothing, then the tiling", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbMaterialPtr file = dwgCopy(*oak, kQvFileFiler, kR2007);
    file->createExtensionDictionary();
    QvDbObjectId tiling;
    {
      QvDbDictionaryPtr extension(file->extensionDictionary().safeOpenObject(kQvDbForWrite));
      const QvDbXrecordPtr copy = QvDbXrecord::newInstance();
      copy->assignData(entry(*oak, u"DIFFUSETILE")->dataAsResBufChain().get());
      tiling = database_->addObject(copy.get());
      const QvDbObjectId other = c.otherIsEmpty ? database_->addObject(QvDbXrecord::newInstance().get())
                                                : database_->idFromHandle(QvDbHandle(0xFFF0), true);
      for (const QvDbObjectId id : c.tilingFirst ? std::array{tiling, other} : std::array{other, tiling})
        extension->dictionaryImpl()->appendEntry(QvString(u"DIFFUSETILE"), id);
    }
    const bool foundTiling = [&] {
      QvDbDictionaryPtr extension(file->extensionDictionary().safeOpenObject(kQvDbForRead));
      return extension->lookupId(QvString(u"DIFFUSETILE")) == tiling;
    }();
    ASSERT_NO_THROW(file->materialImpl()->convertForVersion(file.get(), 0, kR2007));
    EXPECT_EQ(file->materialImpl()->storedMaps[kQvDiffuseChannel].vTiling == 3, foundTiling);
  }
}

// The dictionary finds names without regard to letter case, and so do the load and the save: a
// file's records under its own spelling of the names give their values, and a save that finds
// a tiling or advanced record already holding them leaves it as it is.
TEST_F(MaterialTest, RecordsAreFoundWhateverTheLetterCaseOfTheirNames) {
  const QvDbMaterialPtr oak = sample();
  oak->materialImpl()->prepareForSave(oak.get(), 0, kR2007);
  const char16_t* const names[] = {u"ADVMATERIAL", u"DIFFUSETILE", u"SPECULAR"};
  const struct {
    const char* what;
    const char16_t* spelled[3];
  } cases[] = {{"lower case", {u"advmaterial", u"diffusetile", u"specular"}},
               {"mixed case", {u"AdvMaterial", u"DiffuseTile", u"sPECULAR"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbMaterialPtr file = dwgCopy(*oak, kQvFileFiler, kR2007);
    file->createExtensionDictionary();
    {
      QvDbDictionaryPtr extension(file->extensionDictionary().safeOpenObject(kQvDbForWrite));
      for (std::size_t i = 0; i < std::size(names); ++i) {
        const QvDbXrecordPtr copy = QvDbXrecord::newInstance();
        copy->assignData(entry(*oak, names[i])->dataAsResBufChain().get());
        extension->putEntry(QvString(c.spelled[i]), copy.get());
      }
    }
    file->materialImpl()->convertForVersion(file.get(), 0, kR2007);
    const QvDbMaterialImpl& impl = *file->materialImpl();
    EXPECT_TRUE(impl.advancedChanged);
    EXPECT_EQ(impl.storedMaps[kQvDiffuseChannel].vTiling, 3);
    EXPECT_EQ(impl.publicMaps[kQvSpecularChannel].source, 2);

    // The advanced and tiling records (the container is written afresh at every save).
    constexpr std::size_t kKeptRecords = 2;
    for (std::size_t i = 0; i < kKeptRecords; ++i) entry(*file, names[i])->objectId().stub()->clearFlags(kQvStubModified);
    file->materialImpl()->prepareForSave(file.get(), 0, kR2007);
    for (std::size_t i = 0; i < kKeptRecords; ++i) {
      SCOPED_TRACE(i);
      const QvDbXrecordPtr saved = entry(*file, names[i]);
      ASSERT_TRUE(saved);
      EXPECT_FALSE(saved->objectId().stub()->hasFlags(kQvStubModified));
    }
    QvDbDictionaryPtr extension(file->extensionDictionary().safeOpenObject(kQvDbForRead));
    EXPECT_EQ(extension->entryCount(), 3);
  }
}

}  // namespace material_tests
