// A layer's file forms: DWG of each version keeps what that version carries, a lineweight index
// that names no lineweight is mended to the default with a report, and DXF carries the off
// state as the sign of the colour index.
#include <algorithm>

#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/linetype_dxf_load_resolver.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/symtab/tests/layer_test_support.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/tests/tstyle_dwg_round_trip.h"

namespace {

using LayerMarkerFiler = MarkerDxfFiler;

class LayerFiling : public LayerTest {
 protected:
  // Walls with every state, a true colour, lineweight 50 and the given style ids.
  QvDbLayerTableRecordPtr fullLayer() {
    // The ids set below are those of layer 0, the layer table and the linetype table. The tests
    // here compare them purely as ids, so it is enough that they are not null and tell a kept id
    // from a lost one. The record is returned open for write.
    QvDbLayerTableRecordPtr layer = layerOpened(wallsId_);
    layer->setIsFrozen(true);
    layer->setIsOff(true);
    layer->setIsLocked(true);
    layer->setIsFrozenInNewViewports(true);
    layer->setIsPlottable(false);
    QvCmColor color(kQvColorByColor);
    color.setRGB(0, 255, 0);
    color.setNames(u"Leaf", u"GREENS");
    layer->setColor(color);
    // 50 and the unplottable state above differ from a new layer's -3 and plottable, so a field
    // that a file form drops shows up as the default.
    layer->setLineWeight(50);
    layer->setPlotStyleNameId(zeroId_);
    layer->setMaterialId(layersId_);
    layer->setLinetypeObjectId(tableId_);
    return layer;
  }
  // The copy goes into the table that also holds the source. Looping tests erase it at the end of
  // a pass, before the next pass adds the name Copy again.
  QvDbLayerTableRecordPtr freshLayer() {
    return layerOpened(layerAdded(u"Copy"));
  }
};

TEST_F(LayerFiling, EachDwgVersionKeepsWhatItCarriesInMemoryAndInAFile) {
  struct Case {
    int version;
    bool styles;   // lineweight, plottable, plot style
    bool trueColor;
    bool material;
  };
  QvDbLayerTableRecordPtr source = fullLayer();
  // What is carried grows with the version: 21 has none of the three groups, 23 adds lineweight,
  // plottable and plot style, 25 the true colour and 27 the material. 29 expects the same as 27.
  for (const Case& c : {Case{21, false, false, false}, Case{23, true, false, false},
                        Case{25, true, true, false}, Case{27, true, true, true},
                        Case{29, true, true, true}}) {
    for (bool file : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.version << (file ? " file streams" : " copy"));
      QvDbLayerTableRecordPtr copy = freshLayer();
      if (file) {
        // The object header's part of the file record, which the test does not write.
        ASSERT_EQ(tstyleDwgRoundTrip(c.version, *source, *copy, database_.get()), 0u);
      } else {
        VersionedCopyFiler filer(c.version);
        ASSERT_EQ(source->writeDwgFields(&filer), 0u);
        // One filer is both writer and reader, so it must go back to its start before the copy
        // reads.
        filer.seek(0, 0);
        ASSERT_EQ(copy->readDwgFields(&filer), 0u);
      }
      EXPECT_EQ(symtabNarrow(copy->recordName()), "Walls");
      EXPECT_TRUE(copy->isFrozen() && copy->isOff() && copy->isLocked() &&
                  copy->isFrozenInNewViewports());
      EXPECT_EQ(copy->lineWeight(), c.styles ? 50 : -3);
      // The source is not plottable. Where the version carries the state the copy reads false; at
      // version 21 the new record's own true stays.
      EXPECT_EQ(copy->isPlottable(), !c.styles);
      EXPECT_EQ(copy->plotStyleNameId(), c.styles ? zeroId_ : QvDbObjectId());
      if (c.trueColor)
        EXPECT_TRUE(copy->color() == source->color());
      else
        EXPECT_EQ(copy->colorIndex(), source->colorIndex()) << "the nearest index only";
      // This holds at version 21 too: index 3, the nearest to 0,255,0, is itself pure green.
      EXPECT_EQ(copy->color().green(), 255);
      EXPECT_EQ(copy->layerImpl()->storedMaterialId(), c.material ? layersId_ : QvDbObjectId());
      EXPECT_EQ(copy->linetypeObjectId(), tableId_);
      copy->erase();
    }
  }
}

TEST_F(LayerFiling, LineweightIndicesWithoutALineweightBecomeTheDefaultWithAReport) {
  struct Case {
    int index;
    std::int16_t lineWeight;
    bool reported;
  };
  QvDbLayerTableRecordPtr source = layerOpened(wallsId_);
  // 24 and 28 lie in the span of indices that name no lineweight, while 29, 30 and 31 stand for
  // -1, -2 and -3. Index 31 and the mended indices all end as -3, so the report alone tells them
  // apart.
  for (const Case& c : {Case{7, 25, false}, Case{24, -3, true}, Case{28, -3, true},
                        Case{29, -1, false}, Case{30, -2, false}, Case{31, -3, false}}) {
    SCOPED_TRACE(c.index);
    SymtabAuditLog log(true);
    TestController controller;
    // The reader reaches the audit log through the filer's controller, so both links have to be
    // made before readDwgFields.
    controller.setAuditRecord(&log);
    KindedCopyFiler filer(kQvFileFiler, 23);
    filer.setController(&controller);
    // The qualified call writes the base record's part and bypasses the layer's own override. The
    // layer's part then follows by hand in the order a version 23 reader takes it: flag word, plot
    // style, colour, linetype.
    ASSERT_EQ(source->QvDbSymbolTableRecord::writeDwgFields(&filer), 0u);
    // The index sits above the five low bits of the word, so 24 is stored as 768 and 31 as 992,
    // with the state bits left at zero.
    filer.writeInt16(std::int16_t(c.index << 5));
    filer.writeHardPointer(QvDbObjectId());
    QvCmColor(kQvColorForeground).writeDwg(&filer);
    filer.writeHardPointer(tableId_);
    filer.seek(0, 0);
    QvDbLayerTableRecordPtr copy = freshLayer();
    ASSERT_EQ(copy->readDwgFields(&filer), 0u);
    EXPECT_EQ(copy->lineWeight(), c.lineWeight);
    EXPECT_EQ(log.lines.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(log.errorsFixedCount(), c.reported ? 1 : 0);
    copy->erase();
  }
}

TEST_F(LayerFiling, DxfWritesTheSignedIndexTrueColourAndStylesAndReadsThemBack) {
  QvDbLayerTableRecordPtr source = fullLayer();
  LayerMarkerFiler filer;
  ASSERT_EQ(source->writeDxfFields(&filer), 0u);
  std::vector<int> codes;
  for (const RecordedItem& item : filer.items) codes.push_back(item.code);
  // The positions used below count in this list: 4 is the name, 6 the signed index, 7 and 8 the
  // true colour and its names, 11 the lineweight. A group added or moved in the writer shifts
  // them.
  EXPECT_EQ(codes,
            (std::vector<int>{5, 330, 100, 100, 2, 70, 62, 420, 430, 6, 290, 370, 390, 347}));
  EXPECT_EQ(filer.items[6].integer, -3) << "off: the nearest index negated";
  EXPECT_EQ(filer.items[7].integer, 0x00FF00);
  EXPECT_EQ(symtabNarrow(filer.items[8].text), "GREENS$Leaf");
  EXPECT_EQ(filer.items[11].integer, 50);

  QvDbLayerTableRecordPtr copy = freshLayer();
  // Copy is the target's own name. Without the change the record read back would carry Walls,
  // which the source still holds in the same table.
  filer.items[4].text = u"Copy";
  ASSERT_EQ(copy->readDxfFields(&filer), 0u);
  EXPECT_TRUE(copy->isOff());
  EXPECT_TRUE(copy->color() == source->color());
  EXPECT_EQ(copy->lineWeight(), 50);
  EXPECT_FALSE(copy->isPlottable());
  EXPECT_EQ(copy->plotStyleNameId(), zeroId_);
}

// A group the layer does not know is passed over alone in either DXF form: the colour after it
// (the off state its sign carries) is still read.
TEST_F(LayerFiling, AnUnknownDxfGroupIsPassedOverAloneInEitherForm) {
  for (const bool r12 : {false, true}) {
    SCOPED_TRACE(r12 ? "R12 DXF" : "DXF");
    LayerMarkerFiler filer;
    {
      // The inner scope closes Walls as soon as it is written, so the source is no longer open
      // while the copy is read.
      const QvDbLayerTableRecordPtr source = fullLayer();
      ASSERT_EQ(r12 ? source->writeDxfR12Fields(&filer) : source->writeDxfFields(&filer), 0u);
    }
    auto colour = std::find_if(filer.items.begin(), filer.items.end(),
                               [](const RecordedItem& item) { return item.code == 62; });
    ASSERT_NE(colour, filer.items.end());
    RecordedItem unknown;
    unknown.code = 71;
    unknown.integer = 5;
    // The unknown group stands directly before the colour, so a reader that also skipped the group
    // after it would leave the copy switched on. The insert can move the items, so the iterator is
    // not used again.
    filer.items.insert(colour, unknown);
    for (RecordedItem& item : filer.items)
      if (item.code == 2) item.text = u"Copy";
    QvDbLayerTableRecordPtr copy = freshLayer();
    ASSERT_EQ(r12 ? copy->readDxfR12Fields(&filer) : copy->readDxfFields(&filer), 0u);
    EXPECT_TRUE(copy->isOff());
    // The reader went through to the last item instead of stopping at group 71.
    EXPECT_EQ(filer.itemsLeft(), 0u);
    copy->erase();
  }
}

TEST_F(LayerFiling, DxfColourIndicesOutsideTheLayerRangeBecomeSevenWithAReport) {
  struct Case {
    std::int16_t written;
    std::uint16_t index;
    bool off;
    bool reported;
  };
  // The accepted indices run from 1 to 255 once the sign is taken off: -5 gives index 5 with the
  // layer off, while 0 and 256 lie just outside on either side.
  for (const Case& c : {Case{-5, 5, true, false}, Case{0, 7, false, true},
                        Case{256, 7, false, true}, Case{255, 255, false, false}}) {
    SCOPED_TRACE(c.written);
    SymtabAuditLog log(true);
    TestController controller;
    controller.setAuditRecord(&log);
    RecordingDxfFiler filer;
    filer.owner = &controller;
    filer.writeInt16(62, c.written);
    // Group 70 follows the colour, so the frozen state checked below shows that reading goes on
    // after an index was mended.
    filer.writeInt16(70, 1);
    QvDbLayerTableRecordPtr copy = freshLayer();
    ASSERT_EQ(copy->readDxfR12Fields(&filer), 0u);
    EXPECT_EQ(copy->colorIndex(), c.index);
    EXPECT_EQ(copy->isOff(), c.off);
    EXPECT_TRUE(copy->isFrozen());
    EXPECT_EQ(log.lines.size(), c.reported ? 1u : 0u);
    copy->erase();
  }
  RecordingDxfFiler r12;
  // The full layer also has a true colour, a lineweight, a plot style and a material, and R12
  // writes no group for them.
  ASSERT_EQ(fullLayer()->writeDxfR12Fields(&r12), 0u);
  EXPECT_EQ(r12.items.size(), 4u) << "2, 70, 62, 6";
}

// A DXF loader reading into a database of the test's choosing; it keeps the resolvers handed
// to it.
class LayrestDxfLoader : public TestControllerBase {
 public:
  bool isDxfLoader() const override { return loader; }
  QvDbDatabase* database() const override { return target; }
  // Keeping the resolvers lets a test count the references put off and run them at a moment of its
  // choosing.
  void addResolver(QvDbDxfLoadResolver* resolver) override {
    resolvers.push_back(QvDbDxfLoadResolverPtr(resolver));
  }
  // When false, the controller no longer presents itself as a DXF loader, and a linetype name that
  // cannot be looked up is not put off.
  bool loader = true;
  QvDbDatabase* target = nullptr;
  std::vector<QvDbDxfLoadResolverPtr> resolvers;
};

// Reads layer's own DXF record back through controller with its group 6 naming linetype.
QvResultCode layrestReadDxfLinetype(const QvDbLayerTableRecordPtr& layer,
                                    QvDbFilerController* controller, const char16_t* linetype) {
  LayerMarkerFiler filer;
  // An EXPECT is used because gtest's ASSERT macros return without a value, which a function with
  // a result does not allow.
  EXPECT_EQ(layer->writeDxfFields(&filer), 0u);
  for (RecordedItem& item : filer.items)
    if (item.code == 6) item.text = linetype;
  // The controller is attached after the writing, so it takes part in the reading alone.
  filer.owner = controller;
  return layer->readDxfFields(&filer);
}

TEST_F(LayerFiling, ADxfLinetypeNamedBeforeItsTableOpensIsSetAfterTheLoad) {
  const QvDbObjectId dashed = add(u"DASHED");
  table_.release();  // the stand-in linetype table, closed so that lookups may open it
  QvStaticRxObject<LayrestDxfLoader> controller;
  controller.target = database_.get();
  const auto readLinetype = [&](QvDbObjectId layerId) {
    // The layer is opened in a temporary that closes when the statement ends. That leaves it
    // closed for the resolver run later.
    ASSERT_EQ(layrestReadDxfLinetype(layerOpened(layerId), &controller, u"DASHED"), 0u);
  };
  readLinetype(wallsId_);  // the database has no linetype table yet
  ASSERT_EQ(controller.resolvers.size(), 1u);
  // The read succeeds although DASHED could not be found; the layer's linetype id stays null until
  // the resolver has run.
  EXPECT_TRUE(layerOpened(wallsId_)->layerImpl()->linetypeId().isNull());

  database_->databaseImpl()->linetypeTableId = tableId_;
  // The name is looked up at this point and not when the resolver was made, so the table id stored
  // just above is in time.
  controller.resolvers[0]->resolve();
  EXPECT_EQ(layerOpened(wallsId_)->linetypeObjectId(), dashed);

  readLinetype(zeroId_);  // with the table: at once, no resolver
  EXPECT_EQ(layerOpened(zeroId_)->linetypeObjectId(), dashed);
  EXPECT_EQ(controller.resolvers.size(), 1u);

  // An erased layer is left alone; an id that is no layer is refused.
  const QvDbObjectId copyId = layerAdded(u"Copy");
  ASSERT_EQ(layerOpened(copyId)->erase(), 0u);
  EXPECT_NO_THROW(qvNewLinetypeDxfLoadResolver(copyId, u"DASHED")->resolve());
  // The id of a linetype record opens as another class, so resolving throws instead of passing the
  // record over as it does for the erased layer.
  EXPECT_EQ(qvCodeThrownBy([&] { qvNewLinetypeDxfLoadResolver(dashed, u"DASHED")->resolve(); }),
            eQvNotThatKindOfClass);
}

TEST_F(LayerFiling, ADxfLinetypeWithoutTableOutsideALoaderStaysUnset) {
  table_.release();
  QvStaticRxObject<LayrestDxfLoader> controller;
  controller.loader = false;
  controller.target = database_.get();
  // Reading still reports success. The name is dropped without a resolver, and the layer keeps a
  // null linetype id.
  ASSERT_EQ(layrestReadDxfLinetype(layerOpened(wallsId_), &controller, u"DASHED"), 0u);
  EXPECT_TRUE(controller.resolvers.empty());
  EXPECT_TRUE(layerOpened(wallsId_)->layerImpl()->linetypeId().isNull());
}

}  // namespace
