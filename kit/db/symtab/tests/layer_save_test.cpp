// A layer around a save in an older version: "*" names become names versions up to 25 hold
// (unique in the table, "*" alone erased; R14 names then upper case), and the special names
// come back after a load.
#include "kit/db/symtab/tests/layer_test_support.h"

namespace {

class LayerSave : public LayerTest {
 protected:
  // The layer's name after the save preparation (its table open for write, as a save holds
  // it), "(erased)" when it was erased.
  std::string layrestSavedName(QvDbObjectId id, int version) {
    {
      QvSmartPtr<QvDbLayerTable> table = layers();
      QvDbLayerTableRecordPtr layer(id.openObject(kQvDbForWrite));
      layer->impl()->prepareForSave(layer.get(), 0, version);
    }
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
    const bool marksCleared = symtabNarrow(c.loaded).rfind("ADSK_", 0) == 0;
    EXPECT_EQ(layer->isFrozen(), !marksCleared);
    EXPECT_EQ(layer->isLocked(), !marksCleared);
    layer->erase();
  }
}

TEST_F(LayerSave, ADescriptionOutsideADatabaseIsRefusedAnEmptyOneNeedsNoData) {
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  layer->setDescription(QvString());
  EXPECT_TRUE(layer->xData().isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { layer->setDescription(u"Lights"); }), 122u);
}

}  // namespace
