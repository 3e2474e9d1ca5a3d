// The text entities drawn through a recording world draw whose context measures every character
// 0.6 of the height wide and a letter's ink from the baseline to the height: MText draws its
// background first, then each fragment and its decorations; attributes draw as their flags say.
#include <gtest/gtest.h>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/fields/field.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/text/rtext.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "kit/gi/text_style.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class CellContext : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count, bool,
                   QvGePoint3d& low, QvGePoint3d& high, QvGePoint3d* end) const override {
    const double h = style.textSize(), w = 0.6 * h;
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
      if (characters[i] != u' ') (first < 0 ? first : last) = i, last = i;
    low = first < 0 ? QvGePoint3d() : QvGePoint3d(first * w, 0, 0);
    high = first < 0 ? QvGePoint3d() : QvGePoint3d((last + 1) * w, h, 0);
    if (end != nullptr) *end = QvGePoint3d(count * w, 0, 0);
  }
};

// Measures as the cell context does, as the drawing context of a database (of no database here).
class BoundCellContext : public QvGiContextForDbDatabase {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count, bool raw,
                   QvGePoint3d& low, QvGePoint3d& high, QvGePoint3d* end) const override {
    QvStaticRxObject<CellContext> cells;
    cells.textExtents(style, characters, count, raw, low, high, end);
  }
};

// Measures as the cell context does; the measure numbered failingMeasure runs out of memory
// (as a font being loaded for it can).
class RunningOutContext : public CellContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count, bool raw,
                   QvGePoint3d& low, QvGePoint3d& high, QvGePoint3d* end) const override {
    if (++measures == failingMeasure) qvRaise(eQvOutOfMemory);
    CellContext::textExtents(style, characters, count, raw, low, high, end);
  }
  static inline int measures = 0;
  static inline int failingMeasure = 0;
};

// Measures as the cell context does, for a database (so that field boxes are made for it), and
// plots when asked.
class DatabaseContext : public CellContext {
 public:
  QvDbDatabase* database() const override { return drawing; }
  bool isPlotting() const override { return plotting; }
  static inline QvDbDatabase* drawing = nullptr;
  static inline bool plotting = false;
};

std::string xy(const QvGePoint3d& p) {
  char text[48];
  std::snprintf(text, sizeof text, "%.4g,%.4g", p.x + 0.0, p.y + 0.0);
  return text;
}

class GeometryNothing : public QvGiWorldDrawStub {
 public:
  QV_GI_GEOMETRY_DRAWS_NOTHING
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
};

// "text S @x,y h=H", "polygon x,y ... fill=F" and "line x,y x,y", in the order drawn.
class DrawRecorder : public GeometryNothing {
 public:
  void drawTextStyled(const QvGePoint3d& at, const QvGeVector3d&, const QvGeVector3d&, const char16_t* characters,
                      std::int32_t count, bool, const QvGiTextStyle& style) override {
    std::string text(characters, characters + count);
    char size[32];
    std::snprintf(size, sizeof size, " h=%g%s", style.textSize(), style.isBackward() ? " backward" : "");
    drawn.push_back("text " + text + " @" + xy(at) + size);
  }
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override {
    polygonColors.push_back(trueColor());
    std::string line = "polygon";
    for (int i = 0; i < count; ++i) line += " " + xy(points[i]);
    drawn.push_back(line + " fill=" + std::to_string(fillType()));
  }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, std::int32_t) override {
    lineLinetypes.push_back(subEntityTraits().linetype());
    std::string line = "line";
    for (int i = 0; i < count; ++i) line += " " + xy(points[i]);
    drawn.push_back(line);
  }
  std::vector<std::string> drawn;
  std::vector<std::uint32_t> polygonColors;
  std::vector<QvDbStub*> lineLinetypes;
};

class TextEntityDrawingTest : public EntityTest {
 protected:
  template <class Context = CellContext>
  std::vector<std::string> drawnBy(const QvDbEntity& entity) {
    QvStaticRxObject<Context> context;
    DrawRecorder draw;
    draw.setContext(&context);
    const std::uint32_t fill = draw.fillType();
    entity.drawWorld(&draw);
    EXPECT_EQ(draw.fillType(), fill);  // given back
    polygonColors = draw.polygonColors;
    return draw.drawn;
  }
  // Attaches to entity a "TEXT" field showing "by " and its child field, "bob".
  void attachLoginField(QvDbEntity& entity) {
    QvDbFieldPtr child = QvDbField::newInstance();
    child->setFieldCode(QvString(u"\\AcVar Login"));
    child->setValueText(QvString(u"bob"));
    QvDbFieldPtr text = QvDbField::newInstance();
    std::vector<QvDbField*> children = {child.get()};
    database_->addObject(text.get());
    text->setFieldCode(QvString(u"by %<\\_FldIdx 0>%"), kQvFieldCodeTextField, &children);
    entity.setField(QvString(u"TEXT"), text.get());
  }
  // A closed MText of the contents, one unit high.
  QvDbObjectId closedMText(const char16_t* contents) {
    QvDbMTextPtr made = make<QvDbMText>();
    made->assignContents(contents);
    made->assignTextHeight(1.0);
    return made->objectId();
  }
  std::vector<std::uint32_t> polygonColors;
};

TEST_F(TextEntityDrawingTest, MTextDrawsItsBackgroundThenItsFragments) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignContents(u"\\Lab  ");
  made->assignTextHeight(1.0);
  made->assignBackgroundFlags(1);
  made->assignBackgroundScaleFactor(1.5);
  // The box is 1.2 by 1.2 below the point (the underline reaches a fifth of the height below
  // the baseline), grown by half the height on every side; the underline ends at the last letter.
  EXPECT_EQ(drawnBy(*made), (std::vector<std::string>{"polygon -0.5,0.5 1.7,0.5 1.7,-1.7 -0.5,-1.7 fill=1",
                                                      "text ab   @0,-1 h=1", "line 0,-1.2 1.2,-1.2"}));
  EXPECT_DOUBLE_EQ(made->mtextImpl()->actualWidth, 1.2);
  EXPECT_DOUBLE_EQ(made->mtextImpl()->actualHeight, 1.2);

  // The underline is drawn continuous whatever the entity's linetype (the Continuous of the
  // drawing drawn), which is given back.
  DatabaseContext::drawing = database_.get();
  QvStaticRxObject<DatabaseContext> context;
  DrawRecorder draw;
  draw.setContext(&context);
  QvDbStub* const dashed = reinterpret_cast<QvDbStub*>(std::uintptr_t(0x40));
  draw.subEntityTraits().setLinetype(dashed);
  made->drawWorld(&draw);
  ASSERT_EQ(draw.lineLinetypes.size(), 1u);
  EXPECT_EQ(draw.lineLinetypes[0], qvContinuousLinetypeIdOf(database_.get()).stub());
  EXPECT_EQ(draw.subEntityTraits().linetype(), dashed);
  DatabaseContext::drawing = nullptr;
}

// Memory running out while an MText is laid out fails its drawing instead of drawing nothing:
// a save recording the text's graphics must fail, not write a drawing without the text.
TEST_F(TextEntityDrawingTest, MTextThatRunsOutOfMemoryFailsItsDrawing) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignContents(u"{\\Lab} cd\\Pef");
  made->assignTextHeight(1.0);
  RunningOutContext::measures = 0;
  RunningOutContext::failingMeasure = 0;
  const std::vector<std::string> sound = drawnBy<RunningOutContext>(*made);
  const int measures = RunningOutContext::measures;
  ASSERT_EQ(sound.size(), 4u);
  ASSERT_GT(measures, 0);
  for (int failing = 1; failing <= measures; ++failing) {
    SCOPED_TRACE(failing);
    RunningOutContext::measures = 0;
    RunningOutContext::failingMeasure = failing;
    QvResultCode code = 0;
    try {
      drawnBy<RunningOutContext>(*made);
    } catch (const QvError& error) {
      code = error.code();
    }
    EXPECT_EQ(code, eQvOutOfMemory);
  }
  RunningOutContext::failingMeasure = 0;
  EXPECT_EQ(drawnBy<RunningOutContext>(*made), sound);
}

// An MText shows the text of its "TEXT" field: attaching a text field makes its text the
// contents, and the drawing takes the field's children's texts as they are when drawn.
TEST_F(TextEntityDrawingTest, MTextDrawsTheTextOfItsTextField) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignContents(u"stale");
  made->assignTextHeight(1.0);
  QvDbFieldPtr child = QvDbField::newInstance();
  child->setFieldCode(QvString(u"\\AcVar Login"));
  child->setValueText(QvString(u"anna"));
  QvDbFieldPtr text = QvDbField::newInstance();
  std::vector<QvDbField*> children = {child.get()};
  database_->addObject(text.get());
  text->setFieldCode(QvString(u"by %<\\_FldIdx 0>%"), kQvFieldCodeTextField, &children);
  made->setField(QvString(u"TEXT"), text.get());
  EXPECT_EQ(entityNarrow(made->contents()), "by anna");
  child->setValueText(QvString(u"bob"));
  EXPECT_EQ(drawnBy(*made), (std::vector<std::string>{"text by  @0,-1 h=1", "text bob @1.8,-1 h=1"}));
}

// A field's text lies on a grey box from its start to its pen, as high as the font reaches, for a
// drawing context with a database, unless FIELDDISPLAY is 0 or the drawing is a plot.
TEST_F(TextEntityDrawingTest, FieldTextLiesOnAGreyBoxWhileFieldsAreDisplayed) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignTextHeight(1.0);
  attachLoginField(*made);
  QvStaticRxObject<QvDbHostAppServices> host;
  database_->setAppServices(&host);
  DatabaseContext::drawing = database_.get();
  const std::vector<std::string> plain{"text by  @0,-1 h=1", "text bob @1.8,-1 h=1"};
  std::vector<std::string> boxed = plain;
  boxed.insert(boxed.begin() + 1, "polygon 1.8,-1 1.8,0 3.6,0 3.6,-1 fill=1");
  EXPECT_EQ(drawnBy<DatabaseContext>(*made), boxed);
  ASSERT_EQ(polygonColors.size(), 1u);
  EXPECT_EQ(polygonColors[0], std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb({192, 192, 192}));
  EXPECT_EQ(drawnBy(*made), plain) << "no database to draw for";
  DatabaseContext::plotting = true;
  EXPECT_EQ(drawnBy<DatabaseContext>(*made), plain) << "a plot";
  DatabaseContext::plotting = false;
  // Extents, explodes and recorded proxy graphics take no screen aid.
  for (const std::uint32_t kind : {kQvGiRegenExplode, kQvGiRegenProxyGraphics, kQvGiRegenExtents}) {
    struct KindRecorder : DrawRecorder {
      std::uint32_t kind = 0;
      std::uint32_t regenerationKind() const override { return kind; }
    } draw;
    draw.kind = kind;
    QvStaticRxObject<DatabaseContext> context;
    draw.setContext(&context);
    made->drawWorld(&draw);
    EXPECT_EQ(draw.drawn, plain) << kind;
  }
  host.writeFIELDDISPLAY(0);
  EXPECT_EQ(drawnBy<DatabaseContext>(*made), plain);
  DatabaseContext::drawing = nullptr;
  database_->setAppServices(nullptr);
}

// A single-line text with a "TEXT" field shows the field's value, its field part on a grey box,
// while fields are displayed; otherwise its own string.
TEST_F(TextEntityDrawingTest, ATextShowsItsFieldOnAGreyBoxWhileFieldsAreDisplayed) {
  QvDbTextPtr made = make<QvDbText>();
  made->assignTextString(u"stale");
  made->assignHeight(1.0);
  attachLoginField(*made);
  QvStaticRxObject<QvDbHostAppServices> host;
  database_->setAppServices(&host);
  DatabaseContext::drawing = database_.get();
  EXPECT_EQ(drawnBy<DatabaseContext>(*made),
            (std::vector<std::string>{"polygon 1.8,0 1.8,1 3.6,1 3.6,0 fill=1", "text by bob @0,0 h=1"}));
  made->assignPosition({1, 2, 0});
  made->assignWidthFactor(-1.0);  // drawn backward: the box lies to the left of the position
  EXPECT_EQ(drawnBy<DatabaseContext>(*made),
            (std::vector<std::string>{"polygon -0.8,2 -0.8,3 -2.6,3 -2.6,2 fill=1", "text by bob @1,2 h=1 backward"}));
  host.writeFIELDDISPLAY(0);
  EXPECT_EQ(drawnBy<DatabaseContext>(*made), (std::vector<std::string>{"text stale @1,2 h=1 backward"}));
  DatabaseContext::drawing = nullptr;
  database_->setAppServices(nullptr);
}

// Drawing an MText that has not changed draws what its last layout made: no text is measured
// again until the MText or its text style changes (a look at the style changes nothing); while
// it is open for write it is laid out at each drawing.
TEST_F(TextEntityDrawingTest, AnUnchangedMTextIsLaidOutOnce) {
  const QvDbObjectId id = closedMText(u"ab\\Pcd");
  const auto measuresOfADrawing = [&](std::vector<std::string>* drawn = nullptr) {
    RunningOutContext::measures = 0;
    QvDbMTextPtr read(id.safeOpenObject(kQvDbForRead));
    const std::vector<std::string> out = drawnBy<RunningOutContext>(*read);
    if (drawn != nullptr) *drawn = out;
    return RunningOutContext::measures;
  };
  std::vector<std::string> first, again;
  EXPECT_GT(measuresOfADrawing(&first), 0);
  EXPECT_EQ(measuresOfADrawing(&again), 0);
  EXPECT_EQ(again, first);
  const QvDbObjectId style = qvFirstTextStyleId(database_.get());
  QvDbObjectPtr(style.safeOpenObject(kQvDbForRead)).release();
  EXPECT_EQ(measuresOfADrawing(), 0);
  QvSmartPtr<QvDbTextStyleTableRecord>(style.safeOpenObject(kQvDbForWrite))->setXScale(2.0);
  EXPECT_GT(measuresOfADrawing(), 0);
  EXPECT_EQ(measuresOfADrawing(), 0);
  QvDbMTextPtr(id.safeOpenObject(kQvDbForWrite))->assignContents(u"changed");
  EXPECT_GT(measuresOfADrawing(&again), 0);
  EXPECT_EQ(again, (std::vector<std::string>{"text changed @0,-1 h=1"}));
  QvDbMTextPtr writing(id.safeOpenObject(kQvDbForWrite));
  for (int i = 0; i < 2; ++i) {
    RunningOutContext::measures = 0;
    drawnBy<RunningOutContext>(*writing);
    EXPECT_GT(RunningOutContext::measures, 0) << i;
  }
}

// A reactive text draws as MText from its position; plain text keeps its code characters.
TEST_F(TextEntityDrawingTest, RTextDrawsItsTextAsMText) {
  QvDbRTextPtr made = make<QvDbRText>();
  made->assignContents(u"a{\\Pb}");
  made->assignFlags(kQvRTextExpression);
  made->assignHeight(1.0);
  EXPECT_EQ(drawnBy(*made), (std::vector<std::string>{"text a @0,-1 h=1", "text { @0.6,-1 h=1", "text \\ @1.2,-1 h=1",
                                                      "text Pb @1.8,-1 h=1", "text } @3,-1 h=1"}));
  made->assignFlags(kQvRTextExpression | kQvRTextFormatted);
  EXPECT_EQ(drawnBy(*made), (std::vector<std::string>{"text a @0,-1 h=1", "text b @0,-2.667 h=1"}));
  made->assignContents(u"$(getvar,dimscale)");
  EXPECT_EQ(drawnBy(*made), (std::vector<std::string>{"text 1.0000 @0,-1 h=1"}));
}

TEST_F(TextEntityDrawingTest, StaticColumnsFillOneBoxPerColumn) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignContents(u"a\\Pb");
  made->assignTextHeight(1.0);
  made->assignDefinedHeight(1.5);
  made->assignColumnType(1);
  made->assignColumnCount(2);
  made->assignColumnWidth(4.0);
  made->assignColumnGutter(1.0);
  made->assignBackgroundFlags(1);
  made->assignBackgroundScaleFactor(1.0);
  EXPECT_EQ(drawnBy(*made),
            (std::vector<std::string>{"polygon 0,0 0,-1.5 4,-1.5 4,0 fill=1", "polygon 5,0 5,-1.5 9,-1.5 9,0 fill=1",
                                      "text a @0,-1 h=1", "text b @5,-1 h=1"}));
}

// The fill takes the background colour, or with the drawing's-colour bit the paper colour of a
// context bound to a database (0x00BBGGRR turned into a true colour); another context leaves
// the traits' colour. The negative factors widen the box to the left or raise its top.
TEST_F(TextEntityDrawingTest, BackgroundFillsTakeTheirColourAndTheirSpecialShapes) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignContents(u"ab");
  made->assignTextHeight(2.0);
  QvCmColor red;
  red.setRGB(255, 0, 0);
  made->setBackgroundFillColor(red);
  made->setBackgroundFill(true);
  EXPECT_TRUE(made->backgroundFill());
  drawnBy(*made);
  ASSERT_EQ(polygonColors.size(), 1u);
  EXPECT_EQ(polygonColors[0], red.entityColor());

  made->setUseBackgroundColor(true);
  EXPECT_EQ(made->backgroundFlags(), 3);
  drawnBy(*made);
  ASSERT_EQ(polygonColors.size(), 1u);
  const std::uint32_t untouched = polygonColors[0];
  EXPECT_NE(untouched, red.entityColor());
  {
    QvStaticRxObject<BoundCellContext> context;
    context.setPaperColor(0x00FF8000);  // blue 255, green 128, red 0
    DrawRecorder draw;
    draw.setContext(&context);
    made->drawWorld(&draw);
    ASSERT_EQ(draw.polygonColors.size(), 1u);
    EXPECT_EQ(draw.polygonColors[0], 0xC20080FFu);
    EXPECT_EQ(draw.trueColor(), untouched);  // the text's colour given back
  }

  // Text box 2.4 wide, 2 high from the point down (attachment top left).
  const struct {
    double factor;
    const char* polygon;
  } shapes[] = {
      {1.5, "polygon -1,1 3.4,1 3.4,-3 -1,-3 fill=1"},
      {-1.1, "polygon -3.8,0.2 2.6,0.2 2.6,-2.2 -3.8,-2.2 fill=1"},  // margin 0.2, left 3.6 further
      {-2.5, "polygon -0.5,2.1 2.9,2.1 2.9,-2.5 -0.5,-2.5 fill=1"},  // margin 0.5, top 1.6 higher
  };
  made->setUseBackgroundColor(false);
  for (const auto& shape : shapes) {
    made->setBackgroundScaleFactor(shape.factor);
    EXPECT_EQ(drawnBy(*made).front(), shape.polygon) << shape.factor;
  }
  made->setBackgroundFill(false);
  EXPECT_EQ(drawnBy(*made).size(), 1u);  // the text alone
}

// The corners of the text box, in the text's own frame: top left, top right, bottom left,
// bottom right, by the attachment and the sizes of the layout.
TEST_F(TextEntityDrawingTest, TextBoxCornersFollowTheAttachmentAndTheLayout) {
  QvMTextRendererData data;
  data.attachment = 5;
  data.actualWidth = 10.0;
  data.actualHeight = 4.0;
  data.referenceWidth = 0.0;
  QvArray<QvGePoint3d> corners;
  QvDbMTextImpl::textBoxCorners(corners, data);
  ASSERT_EQ(corners.length(), 4u);
  EXPECT_EQ(xy(corners[0]) + " " + xy(corners[1]) + " " + xy(corners[2]) + " " + xy(corners[3]), "-5,2 5,2 -5,-2 5,-2");
  // Laid out vertically the box is the reference width high and the actual width wide.
  data.attachment = 1;
  data.laidOutVertically = true;
  data.referenceWidth = 6.0;
  QvDbMTextImpl::textBoxCorners(corners, data);
  EXPECT_EQ(xy(corners[0]) + " " + xy(corners[3]), "0,0 10,-6");
}

TEST_F(TextEntityDrawingTest, TextsAndAttributesDrawAsTheirFlagsSay) {
  QvDbTextPtr text = make<QvDbText>();
  text->assignTextString(u"hi");
  text->assignHeight(-2.0);
  text->assignWidthFactor(-1.0);
  text->assignPosition({3, 4, 0});
  EXPECT_EQ(drawnBy(*text), (std::vector<std::string>{"text hi @3,4 h=2 backward"}));

  QvDbAttributePtr attribute = make<QvDbAttribute>();
  attribute->assignTextString(u"value");
  attribute->assignHeight(1.0);
  EXPECT_EQ(drawnBy(*attribute), (std::vector<std::string>{"text value @0,0 h=1"}));

  // The multiline form draws its laid-out lines instead of the single line.
  QvDbMTextPtr lines = QvDbMText::newInstance();
  lines->assignContents(u"one\\Ptwo");
  lines->assignTextHeight(1.0);
  lines->assignInsertionPoint({0, 10, 0});
  attribute->attachEmbeddedMText(lines.get());
  EXPECT_EQ(drawnBy(*attribute), (std::vector<std::string>{"text one @0,9 h=1", "text two @0,7.333 h=1"}));
}

// The world draw reads a text; a kind of text that cannot answer whether it is annotative is
// refused.
TEST_F(TextEntityDrawingTest, ATextsWorldDrawNeedsItOpenAndItsAnnotativeExtension) {
  QvDbTextPtr text = make<QvDbText>();
  text->assignTextString(u"hi");
  text->assignHeight(1.0);
  const QvDbObjectId id = text->objectId();
  text = nullptr;
  QvStaticRxObject<CellContext> context;
  DrawRecorder draw;
  draw.setContext(&context);
  const auto* closed = static_cast<const QvDbEntity*>(id.stub()->object());
  EXPECT_EQ(qvCodeThrownBy([&] { closed->drawWorld(&draw); }), eQvNotOpenForRead);
  QvRxClass* protocol = QvDbAnnotativeObjectPE::staticClass();
  ASSERT_NE(protocol, nullptr);
  const QvDbEntityPtr open(id.safeOpenObject(kQvDbForRead));
  const QvRxObjectPtr extension = QvDbText::staticClass()->detachProtocolExtension(protocol);
  ASSERT_TRUE(extension);
  EXPECT_EQ(qvCodeThrownBy([&] { open->drawWorld(&draw); }), eQvNotThatKindOfClass);
  QvDbText::staticClass()->attachProtocolExtension(protocol, extension.get());
  EXPECT_TRUE(draw.drawn.empty());
  EXPECT_TRUE(open->drawWorld(&draw));
  EXPECT_EQ(draw.drawn, (std::vector<std::string>{"text hi @0,0 h=1"}));
}

// ATTMODE hides an attribute through its draw flags: 0 every attribute, 1 the invisible ones,
// 2 none.
TEST_F(TextEntityDrawingTest, AttributesHideAsAttmodeAndTheirFlagSay) {
  QvDbAttributePtr attribute = make<QvDbAttribute>();
  const struct {
    std::int16_t mode;
    bool invisible, hidden;
  } cases[] = {{0, false, true}, {1, false, false}, {1, true, true}, {2, true, false}};
  for (const auto& c : cases) {
    database_->assignATTMODE(c.mode);
    attribute->assignInvisible(c.invisible);
    EXPECT_EQ((attribute->setDrawTraits(nullptr) & kQvGiDrawInvisible) != 0, c.hidden) << c.mode << c.invisible;
  }
}

// A definition in a block shows only when constant, as its default value, while ATTMODE shows
// it; one in a layout shows its tag, or, with a "TEXT" field not marked to show the tag, its
// text; one outside a database shows its tag.
TEST_F(TextEntityDrawingTest, ADefinitionShowsAsWhereItLiesAndAttmodeSay) {
  QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(u"PART");
  blocks->addRecord(block.get());
  QvDbBlockTableRecordPtr model(blocks->lookupRecordId(QvString(u"*Model_Space")).openObject(kQvDbForWrite));
  ASSERT_TRUE(model);
  const auto definition = [&](QvDbBlockTableRecord& owner, std::uint8_t flags) {
    QvDbAttributeDefinitionPtr made = QvDbAttributeDefinition::newInstance();
    owner.appendEntity(made.get());
    made->assignTag(u"TAG");
    made->assignTextString(u"default");
    made->assignHeight(1.0);
    made->attributeImpl()->flags = flags;
    return made;
  };
  const std::vector<std::string> tag = {"text TAG @0,0 h=1"}, value = {"text default @0,0 h=1"}, none;
  const struct {
    std::int16_t mode;
    std::uint8_t flags;
    std::vector<std::string> drawn;
  } inBlock[] = {{1, 0, none}, {1, QvDbAttributeImpl::kConstant, value},
                 {1, QvDbAttributeImpl::kConstant | QvDbAttributeImpl::kInvisible, none},
                 {0, QvDbAttributeImpl::kConstant, none},
                 {2, QvDbAttributeImpl::kConstant | QvDbAttributeImpl::kInvisible, value}};
  for (const auto& c : inBlock) {
    database_->assignATTMODE(c.mode);
    EXPECT_EQ(drawnBy(*definition(*block, c.flags)), c.drawn) << c.mode << " " << int(c.flags);
  }
  database_->assignATTMODE(1);
  QvDbAttributeDefinitionPtr standing = definition(*model, QvDbAttributeImpl::kConstant);
  EXPECT_EQ(drawnBy(*standing), tag);
  EXPECT_EQ(entityNarrow(standing->definitionImpl()->displayedString()), "TAG");
  EXPECT_EQ(entityNarrow(definition(*block, 0)->definitionImpl()->displayedString()), "default");

  QvDbFieldPtr field = QvDbField::newInstance();
  database_->addObject(field.get());
  standing->setField(QvString(u"TEXT"), field.get());
  EXPECT_EQ(drawnBy(*standing), value) << "a field that does not ask for the tag: the text";
  QvValuePtr asksForTag = qvNewValue();
  asksForTag->setInt32(1);
  field->setData(QvString(u"ACFD_FIELDTEXT_ATTDEF"), asksForTag);
  EXPECT_EQ(drawnBy(*standing), tag);

  QvDbAttributeDefinitionPtr loose = QvDbAttributeDefinition::newInstance();
  loose->assignTag(u"LOOSE");
  loose->assignHeight(1.0);
  EXPECT_EQ(drawnBy(*loose), (std::vector<std::string>{"text LOOSE @0,0 h=1"}));
}

}  // namespace
