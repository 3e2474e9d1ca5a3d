// A layer around a save in an older version: "*" names become names versions up to 25 hold
// (unique in the table, "*" alone erased; R14 names then upper case), and the special names
// come back after a load.
#include "kit/db/symtab/tests/layer_test_support.h"
#include "kit/db/symtab/tests/xdrest_tables.h"

namespace {

class LayerSave : public LayerTest {
 protected:
  // The layer's name after the save preparation (its table open for write, as a save holds
  // it), "(erased)" when it was erased.
  std::string layrestSavedName(QvDbObjectId id, int version) {
    {
      // Table and record stay open for write during the preparation, which may rename or erase the
      // layer. Both close at the end of the block, before the id is opened again for read.
      QvSmartPtr<QvDbLayerTable> table = layers();
      QvDbLayerTableRecordPtr layer(id.openObject(kQvDbForWrite));
      layer->impl()->prepareForSave(layer.get(), 0, version);
    }
    // The erased state is asked of the id first, so an erased record is not opened for its name.
    if (id.isErased()) return "(erased)";
    return symtabNarrow(QvDbLayerTableRecordPtr(id.openObject(kQvDbForRead))->recordName());
  }
};

TEST_F(LayerSave, StarNamesLoseTheStarUpToVersion25AndStayUnique) {
  struct Case {
    const char16_t* name;
    int version;
    const char* saved;
  };
  layerAdded(u"Taken");
  layerAdded(u"TAKEN1");
  // The layers of earlier cases stay in the table. Names are compared in any case: *Taken meets
  // Taken, then TAKEN1 holds the first number, so it becomes Taken2. *walls meets Walls, takes
  // number 1 and is upper-cased for version 21. Plain shows that the upper case does not depend on
  // a star.
  for (const Case& c : {Case{u"*Free", 25, "Free"}, Case{u"*Free2", 23, "Free2"},
                        Case{u"*Taken", 25, "Taken2"}, Case{u"*walls", 21, "WALLS1"},
                        Case{u"*", 25, "(erased)"}, Case{u"*Kept", 27, "*Kept"},
                        Case{u"*Kept2", 29, "*Kept2"}, Case{u"Plain", 21, "PLAIN"}}) {
    SCOPED_TRACE(symtabNarrow(c.name));
    EXPECT_EQ(layrestSavedName(layerAdded(c.name), c.version), c.saved);
  }
}

TEST_F(LayerSave, SpecialNamesOfAnOlderSaveComeBackAfterALoad) {
  struct Case {
    const char16_t* loaded;
    const char* restored;
  };
  // The older names are matched in their exact case, so the lower-case one stays as loaded.
  for (const Case& c : {Case{u"ADSK_CONSTRAINTS", "*ADSK_CONSTRAINTS"},
                        Case{u"ADSK_SYSTEM_LIGHTS", "*ADSK_SYSTEM_LIGHTS"},
                        Case{u"*LayerNameForDynamicConstraint", "*ADSK_CONSTRAINTS"},
                        Case{u"adsk_system_lights", "adsk_system_lights"}}) {
    SCOPED_TRACE(c.restored);
    const QvDbObjectId id = layerAdded(c.loaded);
    QvSmartPtr<QvDbLayerTable> table = layers();
    QvDbLayerTableRecordPtr layer = layerOpened(id);
    layer->setIsFrozen(true);
    layer->setIsLocked(true);
    layer->layerImpl()->restoreAfterLoad(layer.get(), 0, 25);
    EXPECT_EQ(symtabNarrow(layer->recordName()), c.restored);
    // This tests for the prefix ADSK_ in upper case. The two names that begin with it lose their
    // frozen and locked states on restoring; the layer renamed from *LayerNameForDynamicConstraint
    // keeps both.
    const bool marksCleared = symtabNarrow(c.loaded).rfind("ADSK_", 0) == 0;
    EXPECT_EQ(layer->isFrozen(), !marksCleared);
    EXPECT_EQ(layer->isLocked(), !marksCleared);
    // The first and third cases restore the same name, so the record must go before the next one
    // takes it.
    layer->erase();
  }
}

using LayerSaveXData = XdrestTables;

TEST_F(LayerSaveXData, DxfUpToVersion21KeepsOnlyTheApplicationOfTheStandardsExemption) {
  constexpr int kDwg = 0, kDxf = 1;
  const QvString app(u"ACAD_EXEMPT_FROM_CAD_STANDARDS");
  // The application is registered before any layer gets extended data under its name.
  database_->registerApplication(app);
  struct Case {
    const char16_t* layer;
    int fileKind, version;
    bool bare;
  };
  // Both conditions are needed: DXF at 21 and 16 drops the item, DXF at 23 keeps it, and so does a
  // DWG save at 21.
  for (const Case& c : {Case{u"E1", kDxf, 21, true}, Case{u"E2", kDxf, 16, true},
                        Case{u"E3", kDxf, 23, false}, Case{u"E4", kDwg, 21, false}}) {
    SCOPED_TRACE(testing::Message() << c.fileKind << " " << c.version);
    const QvDbObjectId id = layerAdded(c.layer);
    QvSmartPtr<QvDbLayerTable> table = layers();
    QvDbLayerTableRecordPtr layer = layerOpened(id);
    QvResBufPtr flag = QvResBuf::create(1070);
    flag->setInt16(1);
    layer->setXData(xdrestChain(app.c_str(), {flag}).get());
    layer->impl()->prepareForSave(layer.get(), c.fileKind, c.version);
    // The bare name holds no items: the application's record goes.
    const std::vector<std::string> kept{"ACAD_EXEMPT_FROM_CAD_STANDARDS", "#1"};
    EXPECT_EQ(xdrestTexts(layer->xData(app)), c.bare ? std::vector<std::string>{} : kept);
  }
}

TEST_F(LayerSave, ADescriptionOutsideADatabaseIsRefusedAnEmptyOneNeedsNoData) {
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  // An empty text returns before a database is needed and leaves the record without extended data,
  // while a text to store throws code 122.
  layer->setDescription(QvString());
  EXPECT_TRUE(layer->xData().isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { layer->setDescription(u"Lights"); }), 122u);
}

}  // namespace
