// A viewport saved for a version that cannot hold it: the MVIEW block of its "ACAD" extended
// data and the sections of its round-trip xrecord by version and format, and the load taking
// them back into the fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/record_names.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/tests/round_trip_record_support.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class ViewportRoundTrip : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
    QvSmartPtr<QvDbLayerTableRecord> layer = QvDbLayerTableRecord::newInstance();
    qvAssignRecordName(layer.get(), u"Walls");
    walls_ = QvDbSymbolTablePtr(database_->layerTableId().safeOpenObject(kQvDbForWrite))->addRecord(layer.get());
  }
  void TearDown() override {
    database_.release();
    StartedDwgModule::TearDown();
  }
  // A viewport of the first paper space with values no default has.
  QvDbObjectId addViewport() {
    QvDbViewportPtr viewport = QvDbViewport::newInstance();
    QvDbViewportImpl& impl = *viewport->viewportImpl();
    impl.viewTarget = QvGePoint3d(1, 2, 3);
    impl.viewHeight = 42.0;
    impl.viewCenter = QvGePoint2d(5, 6);
    impl.snapSpacing = QvGeVector2d(2, 3);
    impl.flags |= kQvViewportGrid | kQvViewportUcsIconAtOrigin | kQvViewportHiddenInPlot;
    impl.ucsOrigin = QvGePoint3d(7, 8, 9);
    impl.renderMode = 3;
    impl.frozenLayers = {walls_};
    QvSmartPtr<QvDbBlockTableRecord> block(database_->paperSpaceId().safeOpenObject(kQvDbForWrite));
    return block->appendEntity(viewport.get());
  }
  static QvDbViewportPtr open(QvDbObjectId id) { return QvDbViewportPtr::cast(id.safeOpenObject(kQvDbForWrite).get()); }
  // The item texts of a chain, one "code value" each (texts and integers only).
  static std::vector<std::string> itemsOf(QvResBufPtr chain) {
    std::vector<std::string> items;
    for (; chain; chain = chain->next()) {
      const int code = chain->typeCode();
      const bool text = code == 102 || (code >= 1000 && code <= 1003);
      items.push_back(std::to_string(code) + (text ? " " + qvPathToUtf8(chain->getString()) : ""));
    }
    return items;
  }
  // The section names of the viewport's round-trip xrecord (none when it has no such xrecord).
  static std::vector<std::string> sectionsOf(const QvDbViewport& viewport) {
    std::vector<std::string> sections;
    if (viewport.extensionDictionary().isNull()) return sections;
    QvDbDictionaryPtr extension(viewport.extensionDictionary().safeOpenObject(kQvDbForRead));
    const QvDbObjectId entry = extension->lookupId(u"ACAD_XREC_ROUNDTRIP");
    if (entry.isNull()) return sections;
    for (const std::string& item : itemsOf(QvDbXrecordPtr(entry.safeOpenObject(kQvDbForRead))->dataAsResBufChain()))
      if (item.rfind("102 ", 0) == 0) sections.push_back(item.substr(4));
    return sections;
  }
  static bool hasMview(const QvDbViewport& viewport) {
    const std::vector<std::string> items = itemsOf(viewport.xData(u"ACAD"));
    return std::find(items.begin(), items.end(), "1000 MVIEW") != items.end();
  }

  QvDbDatabasePtr database_;
  QvDbObjectId walls_;
};

// What each version and format gets, and the load giving every value back with no carrier left.
TEST_F(ViewportRoundTrip, OlderVersionsCarryWhatTheRecordCannotHold) {
  struct Case {
    const char* what;
    int version, format;
    std::int16_t shadePlot;
    bool clip, mview;
    std::vector<std::string> sections;
  };
  for (const Case& c : {
           Case{"R14 DWG", 21, 0, 0, false, true, {"UCS", "VIEW", "NEWVIEWCONTROL"}},
           Case{"R14 DWG with a clip entity", 21, 0, 0, true, true, {"UCS", "VIEW", "NONRECTVIEWCLIP", "NEWVIEWCONTROL"}},
           Case{"R13 DWG", 19, 0, 0, false, true, {"VIEW", "NEWVIEWCONTROL"}},
           Case{"R14 DXF", 21, 1, 0, false, true, {}},
           Case{"R2000 with a shade-plot mode", 23, 0, 2, false, false, {"SHADEPLOT"}},
           Case{"R2000 without one", 23, 0, 0, false, false, {}},
           Case{"2004", 25, 0, 2, false, false, {}},
       }) {
    SCOPED_TRACE(c.what);
    const QvDbObjectId id = addViewport();
    QvDbObjectId clip;
    if (c.clip) {
      QvSmartPtr<QvDbBlockTableRecord> block(database_->paperSpaceId().safeOpenObject(kQvDbForWrite));
      clip = block->appendEntity(QvDbViewport::newInstance().get());
    }
    {
      QvDbViewportPtr viewport = open(id);
      viewport->setShadePlotMode(c.shadePlot);
      if (c.clip) viewport->setClipEntityId(clip);
      viewport->impl()->prepareForSave(viewport.get(), c.format, c.version);
      EXPECT_EQ(hasMview(*viewport), c.mview);
      EXPECT_EQ(sectionsOf(*viewport), c.sections);
      // What the record of an older file would lose.
      QvDbViewportImpl& impl = *viewport->viewportImpl();
      impl.viewTarget = QvGePoint3d();
      impl.viewHeight = 1.0;
      impl.viewCenter = QvGePoint2d();
      impl.snapSpacing = QvGeVector2d(0.5, 0.5);
      impl.flags = QvDbViewportImpl::kDefaultFlags;
      impl.ucsOrigin = QvGePoint3d();
      impl.renderMode = 0;
      impl.shadePlotMode = 0;
      impl.frozenLayers.clear();
      impl.clipEntity = QvDbObjectId();
      viewport->impl()->convertForVersion(viewport.get(), 0, c.version);
    }
    const QvDbViewportPtr viewport = open(id);
    const QvDbViewportImpl& impl = *viewport->viewportImpl();
    EXPECT_FALSE(hasMview(*viewport));
    // R13's view section stays: it is read only behind a UCS section.
    const bool viewLeft = c.version == 19;
    EXPECT_EQ(sectionsOf(*viewport), viewLeft ? std::vector<std::string>{"VIEW"} : std::vector<std::string>{});
    EXPECT_EQ(viewport->extensionDictionary().isNull(), !viewLeft) << "emptied and released";
    EXPECT_EQ(impl.viewTarget, c.mview ? QvGePoint3d(1, 2, 3) : QvGePoint3d());
    EXPECT_DOUBLE_EQ(impl.viewHeight, c.mview ? 42.0 : 1.0);
    EXPECT_EQ(impl.viewCenter, c.mview ? QvGePoint2d(5, 6) : QvGePoint2d());
    EXPECT_DOUBLE_EQ(impl.snapSpacing.y, c.mview ? 3.0 : 0.5);
    EXPECT_EQ(viewport->hasFlag(kQvViewportGrid), c.mview);
    EXPECT_EQ(viewport->hasFlag(kQvViewportHiddenInPlot), c.mview);
    EXPECT_EQ(impl.frozenLayers, c.mview ? std::vector<QvDbObjectId>{walls_} : std::vector<QvDbObjectId>{});
    const bool ucs = c.sections.size() > 1 && c.sections[0] == "UCS";
    EXPECT_EQ(impl.ucsOrigin, ucs ? QvGePoint3d(7, 8, 9) : QvGePoint3d());
    EXPECT_EQ(impl.renderMode, ucs ? 3 : 0) << "the view section is read behind the UCS section only";
    EXPECT_EQ(impl.clipEntity, c.clip ? clip : QvDbObjectId());
    EXPECT_EQ(viewport->hasFlag(kQvViewportNonRectangularClip), c.clip);
    EXPECT_EQ(impl.shadePlotMode, c.sections == std::vector<std::string>{"SHADEPLOT"} ? c.shadePlot : 0);
    EXPECT_TRUE(viewport->isOn()) << "saved as active, and 4 would not switch it off either";
  }
}

// A damaged MVIEW block loses itself and everything after it; items before it stay and what
// was read before the damage is kept. A layer name that is not in the drawing is passed over.
TEST_F(ViewportRoundTrip, DamagedBlocksAndUnknownLayersAreLeftOut) {
  struct Case {
    const char* what;
    bool cut;           // the last "}" taken away
    bool unknownLayer;  // a name no layer has, before "Walls"
  };
  for (const Case& c : {Case{"one closing brace", true, false}, Case{"an unknown layer", false, true}}) {
    SCOPED_TRACE(c.what);
    QvDbViewportPtr viewport = open(addViewport());
    viewport->impl()->prepareForSave(viewport.get(), 1, 21);
    std::vector<QvResBufPtr> items;
    for (QvResBufPtr item = viewport->xData(u"ACAD"); item; item = item->next()) items.push_back(item);
    QvResBufPtr kept = QvResBuf::create(1000);
    kept->setString(u"kept");
    items.insert(items.begin() + 1, kept);
    if (c.cut) items.pop_back();
    if (c.unknownLayer) {
      QvResBufPtr name = QvResBuf::create(1003);
      name->setString(u"Nowhere");
      const auto walls = std::find_if(items.begin(), items.end(), [](const QvResBufPtr& i) { return i->typeCode() == 1003; });
      items.insert(walls, name);
    }
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->setNext(i + 1 < items.size() ? items[i + 1].get() : nullptr);
    viewport->setXData(items.front().get());
    viewport->viewportImpl()->viewHeight = 1.0;
    viewport->viewportImpl()->frozenLayers.clear();
    viewport->impl()->convertForVersion(viewport.get(), 0, 21);
    EXPECT_EQ(itemsOf(viewport->xData(u"ACAD")), (std::vector<std::string>{"1001 ACAD", "1000 kept"}));
    EXPECT_DOUBLE_EQ(viewport->viewHeight(), 42.0) << "the rows before the damage are read";
    EXPECT_TRUE(viewport->isLayerFrozen(walls_)) << "the names come before the damage";
  }
}

// The load takes its sections out of the round-trip record and leaves the items it does not
// know as their result buffers write them, in the record's form (a bool stored as 5 as 1, a
// real that is no number as 0.0), whether or not a section stood among them.
TEST_F(ViewportRoundTrip, TheLoadLeavesNewerItemsAsTheirResultBuffersWriteThem) {
  struct Case {
    const char* what;
    QvXrecordForm form;
    bool rewritten;  // a bool of 5 and a real that is no number after the newer items
    bool section;    // a shade-plot section before them
  };
  for (const Case& c : {Case{"wide", QvXrecordForm::kWide, false, false},
                        Case{"narrow", QvXrecordForm::kNarrow, false, false},
                        Case{"rewritten", QvXrecordForm::kWide, true, false},
                        Case{"rewritten, narrow", QvXrecordForm::kNarrow, true, false},
                        Case{"a section before them", QvXrecordForm::kNarrow, true, true}}) {
    SCOPED_TRACE(c.what);
    const QvDbViewportPtr viewport = open(addViewport());
    const auto recordItems = [&](QvResBufChainBuilder chain) {
      qvAppendRoundTripItems(viewport.get(), chain.take());
      QvDbXrecordImpl* stored = roundTripRecordOf(viewport.get());
      QvXrecordBytes items = qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, c.form);
      stored->changeItems().clear();
      return items;
    };
    QvResBufChainBuilder shadePlot;
    shadePlot.addKey(QvString(u"SHADEPLOT"), 70)->setInt16(2);
    const QvXrecordBytes section = c.section ? recordItems(std::move(shadePlot)) : QvXrecordBytes();
    QvResBufChainBuilder newer;
    newer.addKey(QvString(u"GRIDDISPLAY"), 70)->setInt16(3);
    newer.addKey(QvString(u"BRIGHTNESS"), 141)->setDouble(0.5);
    newer.addKey(QvString(u"NOTE"), 1)->setString(QvString(u"caf\u00e9"));
    QvXrecordBytes kept = recordItems(std::move(newer));
    if (c.rewritten) {
      putLittleEndian(kept, 290, 2);
      kept.push_back(5);
      putLittleEndian(kept, 40, 2);
      putLittleEndian(kept, 0x7FF8000000000001ull, 8);
    }
    QvDbXrecordImpl* stored = roundTripRecordOf(viewport.get());
    stored->changeItems() = section;
    stored->changeItems().insert(stored->changeItems().end(), kept.begin(), kept.end());
    stored->form = c.form;

    viewport->impl()->convertForVersion(viewport.get(), 0, 23);
    EXPECT_EQ(viewport->viewportImpl()->shadePlotMode, c.section ? 2 : 0);
    EXPECT_EQ(sectionsOf(*viewport), (std::vector<std::string>{"GRIDDISPLAY", "BRIGHTNESS", "NOTE"}));
    const QvDbXrecordImpl* left = roundTripRecordOf(viewport.get());
    EXPECT_EQ(left->form, c.form);
    EXPECT_EQ(left->items(), itemsAsResultBuffersWriteThem(kept, c.form));
    if (c.rewritten) EXPECT_NE(left->items(), kept);
  }
}

// With visual fidelity a save freezes, in every viewport but its sheet's overall one, the layers
// whose scale record names another annotation scale than the viewport's own (the scale its
// record names, else the drawing's current one); DXF files before R2000 and saves without
// fidelity leave the lists alone.
TEST_F(ViewportRoundTrip, LayersOfOtherAnnotationScalesAreFrozenForTheSave) {
  QvStaticRxObject<QvDbHostAppServices> services;
  QvDbHostAppServices* const before = database_->databaseImpl()->hostServices;
  database_->databaseImpl()->hostServices = &services;
  auto scaleId = [&](const char16_t* name) {
    QvDbObjectContextCollection* scales =
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
    return QvDbObjectId(reinterpret_cast<QvDbStub*>(scales->contextByName(name)->uniqueIdentifier()));
  };
  auto record = [](QvDbObjectId owner, const char16_t* key, std::vector<QvDbObjectId> ids) {
    const QvDbObjectPtr object = owner.safeOpenObject(kQvDbForWrite);
    const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(object->xrecordInExtensionDictionary(key, true).get());
    QvResBufPtr head = QvResBuf::create(70);
    head->setInt16(1);
    QvResBufPtr last = head;
    for (QvDbObjectId id : ids) {
      QvResBufPtr item = QvResBuf::create(340);
      item->setObjectId(id);
      last->setNext(item.get());
      last = item;
    }
    xrecord->assignData(head.get());
  };
  auto layer = [&](const char16_t* name, const char16_t* scale) {
    QvSmartPtr<QvDbLayerTableRecord> made = QvDbLayerTableRecord::newInstance();
    qvAssignRecordName(made.get(), name);
    const QvDbObjectId id = QvDbSymbolTablePtr(database_->layerTableId().safeOpenObject(kQvDbForWrite))->addRecord(made.get());
    if (scale != nullptr) record(id, u"ASDK_XREC_ANNO_SCALE_INFO", {scaleId(scale), walls_});
    return id;
  };
  const QvDbObjectId atOne = layer(u"Walls @ 1", u"1:1");
  const QvDbObjectId atTwo = layer(u"Walls @ 2", u"1:2");
  layer(u"Plain", nullptr);
  const QvDbObjectId overall = addViewport();
  const QvDbObjectId named = addViewport();
  record(named, u"ASDK_XREC_ANNOTATION_SCALE_INFO", {scaleId(u"1:2")});
  const QvDbObjectId unnamed = addViewport();

  using Ids = std::vector<QvDbObjectId>;
  struct Case {
    const char* what;
    int version, format;
    bool fidelity, frozen;
  };
  for (const Case& c : {Case{"R2000 DWG", 23, 0, true, true}, Case{"2004 DXF", 25, 1, true, true},
                        Case{"R14 DWG", 21, 0, true, true}, Case{"R14 DXF", 21, 1, true, false},
                        Case{"R2000 DWG without fidelity", 23, 0, false, false}}) {
    SCOPED_TRACE(c.what);
    services.writeSAVEFIDELITY(c.fidelity ? 1 : 0);
    const struct {
      QvDbObjectId viewport;
      Ids frozen;
    } expected[] = {{overall, {walls_}}, {named, c.frozen ? Ids{walls_, atOne} : Ids{walls_}},
                    {unnamed, c.frozen ? Ids{walls_, atTwo} : Ids{walls_}}};
    for (const auto& e : expected) {
      QvDbViewportPtr viewport = open(e.viewport);
      viewport->viewportImpl()->frozenLayers = {walls_};
      viewport->impl()->prepareForSave(viewport.get(), c.format, c.version);
      EXPECT_EQ(viewport->viewportImpl()->frozenLayers, e.frozen);
    }
  }
  database_->databaseImpl()->hostServices = before;
}

}  // namespace
