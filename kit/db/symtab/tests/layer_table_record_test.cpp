// The layer record: its defaults, the names with a meaning of their own ("0", "Defpoints"),
// and the erase and rename rules of layer zero and the current layer.
#include "kit/db/symtab/tests/layer_test_support.h"
#include "kit/rx/common_messages.h"

namespace {

using LayerRecord = LayerTest;

TEST_F(LayerRecord, ANewLayerIsVisiblePlottableInUseWithDefaultLineweightAndForegroundColour) {
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  EXPECT_FALSE(layer->isFrozen());
  EXPECT_FALSE(layer->isOff());
  EXPECT_FALSE(layer->isLocked());
  EXPECT_FALSE(layer->isFrozenInNewViewports());
  EXPECT_TRUE(layer->isPlottable());
  EXPECT_TRUE(layer->isInUse());
  EXPECT_EQ(layer->lineWeight(), -3);
  EXPECT_EQ(layer->colorIndex(), 7);
  // The colour method is in the top byte, 0xC3, and the index 7 in the low bits.
  EXPECT_EQ(layer->color().entityColor(), 0xC3000007u);
  EXPECT_TRUE(layer->linetypeObjectId().isNull()) << "no database: no default linetype";
  EXPECT_TRUE(layer->plotStyleNameId().isNull());
  // 0x40 is the in-use bit, so a new record has no other bit set.
  EXPECT_EQ(layer->layerImpl()->flags(), 0x40);
}

TEST_F(LayerRecord, StatesSetAndClearTheirOwnBitsOnly) {
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  layer->setIsFrozen(true);
  layer->setIsLocked(true);
  layer->setIsFrozenInNewViewports(true);
  layer->setIsOff(true);
  // 0x47 is the in-use bit 0x40 with 1 for frozen, 2 for frozen in new viewports and 4 for locked.
  // Thawing takes away the 1 and leaves 0x46.
  EXPECT_EQ(layer->layerImpl()->flags(), 0x47) << "off is no bit of the flags";
  layer->setIsFrozen(false);
  EXPECT_EQ(layer->layerImpl()->flags(), 0x46);
  EXPECT_TRUE(layer->isOff());
  // The off state appears as the sign of the index when it is asked for with true; with false the
  // plain index comes back although the layer is off.
  EXPECT_EQ(layer->layerImpl()->signedColorIndex(true), -7);
  EXPECT_EQ(layer->layerImpl()->signedColorIndex(false), 7);
}

TEST_F(LayerRecord, DefpointsInAnyCaseIsNeverPlottedAndStarNamesAreHidden) {
  struct Case {
    const char16_t* name;
    bool plottable;
    bool hidden;
  };
  // The whole name has to match, so Defpoints2 is plotted, and a star hides a layer in first place
  // but not at the end, as in Walls*.
  for (const Case& c : {Case{u"Defpoints", false, false}, Case{u"DEFPOINTS", false, false},
                        Case{u"defpoints", false, false}, Case{u"Defpoints2", true, false},
                        Case{u"*ADSK_CONSTRAINTS", true, true}, Case{u"Walls*", true, false}}) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    qvAssignRecordName(layer.get(), c.name);
    EXPECT_EQ(layer->isPlottable(), c.plottable) << symtabNarrow(c.name);
    EXPECT_EQ(layer->isHidden(), c.hidden) << symtabNarrow(c.name);
  }
}

TEST_F(LayerRecord, LayerZeroAndTheCurrentLayerCannotBeErased) {
  const QvDbObjectId doorsId = layerAdded(u"Doors");
  // Walls becomes the current layer here. Without this it would fall under no protection, just
  // like Doors, which can be erased and brought back.
  database_->databaseImpl()->storeHeaderCLAYER(wallsId_);
  EXPECT_EQ(erase(zeroId_), 116u);
  EXPECT_EQ(erase(wallsId_), 116u);
  EXPECT_EQ(erase(doorsId), 0u);
  EXPECT_EQ(erase(doorsId, false), 0u);
}

TEST_F(LayerRecord, LayerZeroKeepsItsNameOthersMayBeRenamed) {
  QvDbLayerTableRecordPtr walls = layerOpened(wallsId_);
  QvSmartPtr<QvDbLayerTable> table = layers();
  QvDbLayerTableRecordPtr zero = layerOpened(zeroId_);
  ASSERT_FALSE(zero.isNull());
  // Setting the name it already has is accepted. A different name throws, and the layer keeps 0.
  zero->setRecordName(u"0");
  EXPECT_EQ(qvCodeThrownBy([&] { zero->setRecordName(u"Base"); }), eQvInvalidInput);
  EXPECT_EQ(qvText(zero->recordName()), u"0");
  walls->setRecordName(u"Fences");
  // The table's look-up follows the rename and ignores case, with the id unchanged.
  EXPECT_EQ(table->lookupRecordId(u"fences"), wallsId_);
}

}  // namespace
