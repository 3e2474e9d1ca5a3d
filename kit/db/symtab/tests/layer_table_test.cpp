// The layer table's audit keeps layer "0" present and first, reporting what it finds and
// changing nothing unless asked to fix.
#include "kit/db/symtab/layer_by_name.h"
#include "kit/db/symtab/tests/layer_test_support.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"

namespace {

using LayerTableAudit = LayerTest;

// The names of the table's records in item order.
std::vector<std::string> layerNames(const QvDbLayerTable& table) {
  std::vector<std::string> names;
  // The names are read from the stored item list, since the position in it is what the audit
  // checks and the tests compare.
  for (QvDbObjectId id : table.tableImpl()->items()) names.push_back(symtabNarrow(qvRecordNameOfId(id)));
  return names;
}

TEST_F(LayerTableAudit, LayerZeroOutOfPlaceIsMovedFirstOnlyWhenFixing) {
  const QvDbObjectId doorsId = layerAdded(u"Doors");
  QvSmartPtr<QvDbLayerTable> table = layers();
  table->tableImpl()->moveRecordToFront(doorsId);
  // The move exchanges the record with the first one: 0, Walls, Doors becomes Doors, Walls, 0.
  // Mending exchanges them back, so Walls stays in the middle.
  ASSERT_EQ(layerNames(*table), (std::vector<std::string>{"Doors", "Walls", "0"}));
  // The pass without mending comes first and must leave the order alone, so that the second pass
  // finds the same single error at index 2.
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    SymtabAuditLog log(fix);
    table->tableImpl()->audit(table.get(), &log);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Layer 0 has invalid index 2"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.errorsFoundCount(), 1);
    EXPECT_EQ(log.errorsFixedCount(), fix ? 1 : 0);
  }
  EXPECT_EQ(layerNames(*table), (std::vector<std::string>{"0", "Walls", "Doors"}));
  // The look-up by name must still work after the records have changed places.
  EXPECT_EQ(table->lookupRecordId(u"0"), zeroId_);
  EXPECT_EQ(table->lookupRecordId(u"Doors"), doorsId);
}

TEST_F(LayerTableAudit, AMissingLayerZeroIsCreatedFirst) {
  QvSmartPtr<QvDbLayerTable> bare = QvDbLayerTable::newInstance();
  database_->addObject(bare.get());
  QvDbLayerTableRecordPtr walls = QvDbLayerTableRecord::newInstance();
  qvAssignRecordName(walls.get(), u"Walls");
  bare->addRecord(walls.get());
  // Dropping the pointer closes the record before the audit goes through the table.
  walls = nullptr;
  SymtabAuditLog log(true);
  bare->tableImpl()->audit(bare.get(), &log);
  // The layer made is appended after Walls and then moved to the front, which is why one missing
  // layer counts as two errors found and mended.
  EXPECT_EQ(layerNames(*bare), (std::vector<std::string>{"0", "Walls"}));
  EXPECT_EQ(log.errorsFoundCount(), 2) << "missing, then out of place";
  EXPECT_EQ(log.errorsFixedCount(), 2);
  QvDbLayerTableRecordPtr zero = layerOpened(bare->lookupRecordId(u"0"));
  ASSERT_FALSE(zero.isNull());
  EXPECT_EQ(zero->lineWeight(), -3);
}

}  // namespace

namespace {

using LayerMadeWhenMissing = LayerStylesTest;

TEST_F(LayerMadeWhenMissing, AFoundLayerIsAnsweredAsItIs) {
  for (const char16_t* name : {u"Walls", u"WALLS", u"walls"}) {
    SCOPED_TRACE(symtabNarrow(QvString(name)));
    // The traits apply to a layer that has to be made. Walls is found in any case of its name and
    // stays plottable although the call passes false.
    EXPECT_EQ(qvLayerIdMadeWhenMissing(*database_, name, {.plottable = false}), wallsId_);
  }
  EXPECT_TRUE(layerOpened(wallsId_)->isPlottable());
  EXPECT_EQ(layers(kQvDbForRead)->tableImpl()->items().size(), 2u);
}

TEST_F(LayerMadeWhenMissing, AMadeLayerHoldsTheTraitsItIsGiven) {
  struct Case {
    const char16_t* name;
    QvDbNewLayerTraits traits;
    bool plottable;
    bool plotStyle;
  };
  const Case cases[] = {
      {u"Plain", {}, true, false},
      {u"Hidden", {.plottable = false}, false, false},
      {u"Styled", {.defaultPlotStyle = true}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(symtabNarrow(QvString(c.name)));
    const QvDbObjectId made = qvLayerIdMadeWhenMissing(*database_, c.name, c.traits);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(layers(kQvDbForRead)->lookupRecordId(c.name), made);
    QvDbLayerTableRecordPtr layer = layerOpened(made);
    EXPECT_EQ(symtabNarrow(layer->recordName()), symtabNarrow(QvString(c.name)));
    // The stored fields are compared, so nothing that the getters derive from the name or the
    // dictionary can hide a trait that was not set.
    EXPECT_EQ(layer->layerImpl()->plottable, c.plottable);
    EXPECT_EQ(layer->layerImpl()->plotStyleNameId, c.plotStyle ? normalId_ : QvDbObjectId());
    EXPECT_EQ(layer->colorIndex(), 7) << "the record's default colour";
    // The second call passes no traits and must return the same id without making another layer.
    EXPECT_EQ(qvLayerIdMadeWhenMissing(*database_, c.name), made) << "made once";
  }
}

}  // namespace
