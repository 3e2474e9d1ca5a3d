// A layer's plot style by name: the colour's name in a colour-dependent drawing, the entry of
// the plot style dictionary with named plot styles, and the codes of a refused change.
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/tests/layer_test_support.h"

namespace {

using LayerPlotStyle = LayerStylesTest;

TEST_F(LayerPlotStyle, AColourDependentDrawingNamesTheColour) {
  // In this mode the name is derived from the layer's colour: index 1 gives Color_1, and the
  // foreground colour gives Color_7 after its index.
  database_->databaseImpl()->header.pstylemode = true;
  struct Case {
    QvCmColor color;
    const char* name;
  };
  QvCmColor red(kQvColorByAci);
  red.setColorIndex(1);
  for (const Case& c : {Case{red, "Color_1"}, Case{QvCmColor(kQvColorByBlock), "ByBlock"},
                        Case{QvCmColor(kQvColorByLayer), "ByLayer"},
                        Case{QvCmColor(kQvColorForeground), "Color_7"}}) {
    QvDbLayerTableRecordPtr walls = layerOpened(wallsId_);
    walls->setColor(c.color);
    EXPECT_EQ(symtabNarrow(walls->plotStyleName()), c.name);
    // Normal is an entry of the fixture's dictionary, so the refusal comes from the drawing's mode
    // and not from an unknown name.
    EXPECT_EQ(walls->setPlotStyleName(u"Normal"), 286u);
  }
}

TEST_F(LayerPlotStyle, NamedPlotStylesAreEntriesOfTheDictionary) {
  database_->databaseImpl()->header.pstylemode = false;
  QvDbLayerTableRecordPtr walls = layerOpened(wallsId_);
  EXPECT_EQ(walls->setPlotStyleName(u"NORMAL"), 0u) << "names in any case";
  // The name finds the existing entry, so the layer gets that entry's id and the name reads back
  // in the entry's own case.
  EXPECT_EQ(walls->plotStyleNameId(), normalId_);
  EXPECT_EQ(symtabNarrow(walls->plotStyleName()), "Normal");
  walls->setPlotStyleNameId(QvDbObjectId());
  EXPECT_EQ(symtabNarrow(walls->plotStyleName()), "Normal") << "no name: the default entry's";
  EXPECT_EQ(walls->setPlotStyleName(u"Thin"), 0u) << "a new name gets a placeholder";
  EXPECT_EQ(symtabNarrow(walls->plotStyleName()), "Thin");

  // The layer still holds the id of Thin here, yet without the dictionary the name reads Normal.
  // Setting a name is then refused with code 2, even for Normal.
  database_->databaseImpl()->plotStyleNameDictionaryIdCache = QvDbObjectId();
  EXPECT_EQ(symtabNarrow(walls->plotStyleName()), "Normal") << "no dictionary";
  EXPECT_EQ(walls->setPlotStyleName(u"Normal"), 2u);

  // A record outside a database has no dictionary to ask: its name reads empty, not Normal, and
  // the change is refused with its own code.
  QvDbLayerTableRecordPtr loose = QvDbLayerTableRecord::newInstance();
  EXPECT_TRUE(loose->plotStyleName().isEmpty());
  EXPECT_EQ(loose->setPlotStyleName(u"Normal"), eQvNoDatabase);
}

}  // namespace
