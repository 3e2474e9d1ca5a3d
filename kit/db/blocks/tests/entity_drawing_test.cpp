// Entities of a database drawn through the vectorizer with the database's drawing context: the
// layer they are on decides what is drawn and in which colour, the extents calculator
// measures each entity as its own extents do, and the flat entities (solids, traces, 3D faces,
// points) hand over the shells, meshes and symbols their drawing variables choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/drawing_extents.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/plot_settings_validator.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/abstract_view.h"
#include "kit/gi/linetype_traits.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/text_style.h"
#include "kit/gi/viewport_traits.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/gi/vectorize/ext_calc.h"

namespace {

// Counts the polylines that leave the vectorizer, with the resolved colour of the last one.
class Counting : public QvGiEmptyGeometry {
 public:
  // Constructing the sink attaches it to the vectorizer's output and nothing detaches it again, so
  // the vectorizer must not draw once the sink is destroyed. In the tests the sink is declared
  // after the vectorizer for this reason as well: it needs a live one to refer to.
  explicit Counting(QvGiBaseVectorizer& from) : from_(from) { from.outputConnector().setSink(this); }
  // The traits are read while the polyline passes through, because they belong to the primitive
  // being drawn. Every polyline overwrites the colour and lineweight, but the count keeps growing
  // over the sink's life, so a second draw is checked as a total or by its colour.
  void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    ++polylines;
    color = from_.resolvedTraits().color;
    lineweight = from_.resolvedTraits().lineweight;
  }
  int polylines = 0;
  std::uint32_t color = 0;
  std::int32_t lineweight = 0;

 private:
  QvGiBaseVectorizer& from_;
};

// Supplies layers and a plain line to the drawing tests; the flat entity fixture further down
// builds on it too.
class EntityDrawingTest : public EntityTest {
 protected:
  // Layers made here differ only in name and in the frozen flag. All are red, colour index 1, so a
  // drawn entity that shows index 1 must have taken it from its layer. The returned id is what an
  // entity needs to be put on the layer.
  QvDbObjectId addLayer(const char16_t* name, bool frozen) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    layer->setIsFrozen(frozen);
    QvCmColor red;
    red.setColorIndex(1);
    layer->setColor(red);
    QvSmartPtr<QvDbLayerTable> table(database_->layerTableId().openObject(kQvDbForWrite));
    return table->addRecord(layer.get());
  }
  // The line runs from the origin to (3, 4, 0) and keeps its default colour, lineweight and layer,
  // so each test sets just the property it is about.
  QvSmartPtr<QvDbLine> line() {
    QvSmartPtr<QvDbLine> made = make<QvDbLine>();
    made->assignStartPoint({0, 0, 0});
    made->assignEndPoint({3, 4, 0});
    return made;
  }
};

TEST_F(EntityDrawingTest, TheLayerDecidesWhatIsDrawnAndItsColour) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvGiBaseVectorizer vectorizer;
  vectorizer.setContext(&context);
  Counting sink(vectorizer);
  QvSmartPtr<QvDbLine> onFrozen = line(), onThawed = line();
  onFrozen->assignLayerId(addLayer(u"FROZEN", true));
  onThawed->assignLayerId(addLayer(u"THAWED", false));
  // The frozen line goes first, while the count is still 0. Had it been drawn after the thawed
  // one, a wrong extra polyline would be harder to tell from the right one.
  vectorizer.draw(*onFrozen);
  EXPECT_EQ(sink.polylines, 0);
  vectorizer.draw(*onThawed);
  EXPECT_EQ(sink.polylines, 1);
  EXPECT_EQ(sink.color, 0xC3000001u) << "by layer: the layer's red";
  // The entity's own colour index wins over its layer's. The top byte of the resolved colour stays
  // 0xC3 and the index sits in the lowest byte, so index 1 reads 0xC3000001 and index 3 reads
  // 0xC3000003.
  onThawed->assignColorIndex(3);
  vectorizer.draw(*onThawed);
  EXPECT_EQ(sink.color, 0xC3000003u);
}

// The context answers the host's LWDEFAULT and TEXTFILL: a line of the default lineweight
// draws at LWDEFAULT.
TEST_F(EntityDrawingTest, DefaultLineweightAndTextFillComeFromTheHost) {
  // One context is asked both before and after the host is attached. The answer changes from 0 to
  // 50 without the context being made anew, so it must look the host up when asked and not keep
  // what it found at the start.
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  EXPECT_EQ(context.defaultLineweight(), 0) << "without host services: the context's default";
  QvStaticRxObject<QvDbHostAppServices> host;
  host.writeLWDEFAULT(50);
  host.writeTEXTFILL(false);
  database_->setAppServices(&host);
  EXPECT_EQ(context.defaultLineweight(), 50);
  EXPECT_FALSE(context.isTextFilled());
  QvGiBaseVectorizer vectorizer;
  vectorizer.setContext(&context);
  Counting sink(vectorizer);
  QvSmartPtr<QvDbLine> thin = line();
  // The line carries the marker for the default lineweight, not a width, and the sink must see the
  // 50 it resolves to.
  thin->assignLineWeight(std::int16_t(kQvGiLineweightDefault));
  vectorizer.draw(*thin);
  EXPECT_EQ(sink.lineweight, 50);
  // The host is a local of this test while the database belongs to the fixture, so the database
  // has to drop its pointer before the host is destroyed.
  database_->setAppServices(nullptr);
}

// The context follows the database it is given and forgets one that goes.
// Text drawn without a style of its own takes the first text style of the drawing, not the
// current one; a context without a database leaves the style as it was.
TEST_F(EntityDrawingTest, DefaultTextStyleIsTheDrawingsFirstTextStyle) {
  // This style is made the current one with an x scale of 3, so a context that wrongly took the
  // current style would answer 3 and not Standard's 1.
  QvSmartPtr<QvDbTextStyleTableRecord> later = QvDbTextStyleTableRecord::newInstance();
  later->setRecordName(u"LATER");
  later->setTextSize(7.0);
  later->setXScale(3.0);
  QvSmartPtr<QvDbTextStyleTable> table(database_->textStyleTableId().openObject(kQvDbForWrite));
  database_->assignTEXTSTYLE(table->addRecord(later.get()));
  // The record and its table were being written, so both are released before the context reads the
  // text styles.
  later.release();
  table.release();

  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvGiTextStyle filled;
  // A scale of 5 belongs to neither style in the drawing. It shows that the call below replaced it
  // with 1, and in the detached case that nothing was touched.
  filled.setXScale(5.0);
  context.fillDefaultTextStyle(filled);
  EXPECT_EQ(filled.styleName(), QvString(u"Standard"));
  EXPECT_EQ(filled.xScale(), 1.0);

  QvStaticRxObject<QvGiContextForDbDatabase> detached;
  QvGiTextStyle untouched;
  untouched.setXScale(5.0);
  detached.fillDefaultTextStyle(untouched);
  EXPECT_EQ(untouched.xScale(), 5.0);
}

TEST_F(EntityDrawingTest, ContextLetsGoOfADatabaseThatGoes) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvDbDatabasePtr other = qvCreateDatabase(nullptr, true, 0);
  context.attachDatabase(other.get());
  EXPECT_EQ(context.database(), other.get());
  // The context holds no reference that keeps a database alive. Dropping this one lets the
  // database go, and the context must then answer null instead of keeping a dangling pointer.
  other.release();
  EXPECT_EQ(context.database(), nullptr);
  EXPECT_EQ(context.linetypeScale(), 1.0) << "the defaults, without a database";
  // Losing a database does not end the context's use: it can be attached to another one
  // afterwards.
  context.attachDatabase(database_.get());
  EXPECT_EQ(context.database(), database_.get());
}

TEST_F(EntityDrawingTest, CircleZoomPercentOfViewportEntitiesAndRecords) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvSmartPtr<QvDbViewport> viewport = make<QvDbViewport>();
  viewport->setCircleZoomPercent(250);
  QvDbViewportTableRecordPtr record = QvDbViewportTableRecord::newInstance();
  record->setRecordName(u"SIDES");
  record->setCircleSides(1000);
  {
    // The table is held for write only within this block, so it is released before the context
    // opens objects by id.
    QvSmartPtr<QvDbViewportTable> table(database_->viewportTableId().openObject(kQvDbForWrite));
    table->addRecord(record.get());
  }
  QvSmartPtr<QvDbLine> other = line();
  // The ids are taken while the pointers are still held. The context is given nothing but ids and
  // opens the objects itself, so the viewport and the record, both held open for changes, are
  // released first.
  const QvDbObjectId viewportId = viewport->objectId(), recordId = record->objectId();
  viewport.release();
  record.release();
  EXPECT_EQ(context.viewportCircleZoomPercent(viewportId.stub()), 250);
  // A viewport record has no zoom percent of its own here: its number of circle sides is handed
  // back as the percent, 1000 for 1000.
  EXPECT_EQ(context.viewportCircleZoomPercent(recordId.stub()), 1000);
  EXPECT_EQ(context.viewportCircleZoomPercent(nullptr), 100) << "nothing opens";
  // An id that opens as some other kind of object is an error, unlike the null id, which gets the
  // default of 100. Without the failure line after the call, a call that threw nothing would pass
  // unnoticed.
  try {
    context.viewportCircleZoomPercent(other->objectId().stub());
    ADD_FAILURE() << "a line has no circle zoom";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvNotThatKindOfClass);
  }
}

TEST_F(EntityDrawingTest, MeasuredExtentsEqualTheEntitiesOwn) {
  QvSmartPtr<QvDbCircle> circle = make<QvDbCircle>();
  circle->assignCenter({1, 2, 3});
  circle->assignRadius(2);
  QvSmartPtr<QvDbArc> arc = make<QvDbArc>();
  arc->assignCenter({-1, 0, 0});
  arc->assignRadius(3);
  // The tilted normal takes the arc out of the XY plane, so its box has depth in both Y and Z and
  // cannot be right by measuring in the plane alone.
  arc->assignNormal(QvGeVector3d(0, 1, 1).unitCopy());
  // From 5.5 round to 1.0 the arc sweeps about 1.78 radians and passes angle 0. Its farthest point
  // along its own X axis therefore lies inside the sweep, not at an end, and a box taken from the
  // two ends would be too small.
  arc->assignStartAngle(5.5);
  arc->assignEndAngle(1.0);  // across the zero angle
  QvSmartPtr<QvDbLine> thick = line();
  // The thickness gives a flat line a height, which both measurements have to include.
  thick->assignThickness(2);
  const QvDbEntity* entities[] = {circle.get(), arc.get(), thick.get()};
  for (const QvDbEntity* entity : entities) {
    // Each entity gets a fresh calculator, so the box of one cannot widen the next.
    QvGiExtCalc calc;
    calc.drawDrawable(entity);
    QvGeExtents3d measured, own;
    ASSERT_TRUE(calc.extents(measured));
    // A result of 0 means success here. It is asserted because the box is not worth comparing if
    // the call failed.
    ASSERT_EQ(entity->computeExtents(own), 0u);
    EXPECT_LE(measured.minPoint().distance(own.minPoint()), 1e-9);
    EXPECT_LE(measured.maxPoint().distance(own.maxPoint()), 1e-9);
  }
}

// Records what linetype and text style records hand over.
class RecordTraits : public QvGiLinetypeTraits, public QvGiTextStyleTraits {
 public:
  // The object lives on a test's stack, so counting references must do nothing; a count that
  // reached zero must not try to delete it.
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }
  // The class has two traits bases. Each accessor names one of them, so a caller passes the traits
  // along a single, definite path of conversion.
  QvGiLinetypeTraits* linetypeSide() { return this; }
  QvGiTextStyleTraits* textStyleSide() { return this; }
  // A query is tried on the linetype base first and then on the text style base, so a record of
  // either kind can find the traits it asks for in the same object.
  QvRxObject* queryProtocol(const QvRxClass* cls) const override {
    if (QvRxObject* answer = QvGiLinetypeTraits::queryProtocol(cls)) return answer;
    return QvGiTextStyleTraits::queryProtocol(cls);
  }
  QvRxClass* runtimeClass() const override { return QvGiLinetypeTraits::staticClass(); }
  double cycleLength() override { return cycle; }
  std::vector<QvGiLinetypeElement> elements() const override { return given; }
  double patternScale() const override { return 1.0; }
  void assignElements(const std::vector<QvGiLinetypeElement>& elements) override {
    given = elements;
    ++assigned;
  }
  void assignPatternScale(double) override {}
  void assignCycleLength(double length) override { cycle = length; }
  void textStyle(QvGiTextStyle& out) const override { out = style; }
  void assignTextStyle(const QvGiTextStyle& in) override {
    style = in;
    ++assigned;
  }
  std::vector<QvGiLinetypeElement> given;
  double cycle = -1;
  QvGiTextStyle style;
  // Counts the handing over of elements and of text styles only. Assigning a cycle length or a
  // pattern scale leaves it alone.
  int assigned = 0;
};

TEST_F(EntityDrawingTest, LinetypeRecordsHandOverTheirPatternOrSayWhichStandardTheyAre) {
  QvSmartPtr<QvDbLinetypeTable> table(database_->linetypeTableId().openObject(kQvDbForRead));
  struct Case {
    const char16_t* name;
    std::uint32_t flags;
  } const standards[] = {{u"Continuous", kQvGiLinetypeContinuous},
                         {u"ByBlock", kQvGiLinetypeByBlock},
                         {u"ByLayer", kQvGiLinetypeByLayer}};
  RecordTraits traits;
  for (const Case& c : standards) {
    QvSmartPtr<QvDbLinetypeTableRecord> record(
        table->lookupRecordId(c.name).openObject(kQvDbForRead));
    ASSERT_FALSE(record.isNull());
    // A standard linetype answers with a flag that says which one it is, and that replaces a
    // pattern. The same traits serve all three records, so the count checked after the loop covers
    // them together.
    EXPECT_EQ(record->setDrawTraits(traits.linetypeSide()), c.flags);
  }
  EXPECT_EQ(traits.assigned, 0) << "the standard linetypes hand nothing over";
  // The table was open for reading and is opened for writing further down, so it is released in
  // between.
  table.release();

  QvSmartPtr<QvDbLinetypeTableRecord> dashed = QvDbLinetypeTableRecord::newInstance();
  dashed->setRecordName(u"DASHDOT");
  // A positive length is drawn and a negative one is a gap, but both add their size to the cycle:
  // 1.0 + 0.25 = 1.25. The third element carries text and adds no length.
  QvLinetypeDash dash, gap, dot;
  dash.dashLength = 1.0;
  gap.dashLength = -0.25;
  dot.elementType = QvLinetypeDash::kText | QvLinetypeDash::kTextInFile;
  dot.text = u"GAS";
  // The elements are written straight into the record's data, past the methods that would notice
  // the change. The stored pattern length therefore has to be dropped by hand, or the cycle handed
  // over below could belong to the earlier, empty pattern.
  dashed->linetypeImpl()->dashes = {dash, gap, dot};
  dashed->linetypeImpl()->invalidatePatternLength();  // the elements changed behind its back
  QvSmartPtr<QvDbLinetypeTable> writable(database_->linetypeTableId().openObject(kQvDbForWrite));
  writable->addRecord(dashed.get());
  EXPECT_EQ(dashed->setDrawTraits(traits.linetypeSide()), 0u);
  ASSERT_EQ(traits.given.size(), 3u);
  EXPECT_EQ(traits.given[1].length, -0.25);
  EXPECT_EQ(traits.given[2].flags, QvGiLinetypeElement::kText) << "the file's own bit stays behind";
  EXPECT_EQ(traits.given[2].text, QvString(u"GAS"));
  EXPECT_EQ(traits.cycle, 1.25) << "the dash and the gap";
}

TEST_F(EntityDrawingTest, TextStyleRecordsHandOverTheirStyleAndRefuseOtherTraits) {
  QvSmartPtr<QvDbTextStyleTable> table(database_->textStyleTableId().openObject(kQvDbForRead));
  QvSmartPtr<QvDbTextStyleTableRecord> standard(
      table->lookupRecordId(u"Standard").openObject(kQvDbForRead));
  ASSERT_FALSE(standard.isNull());
  RecordTraits traits;
  EXPECT_EQ(standard->setDrawTraits(traits.textStyleSide()), 0u);
  EXPECT_EQ(traits.style.styleName(), QvString(u"Standard"));
  EXPECT_TRUE(traits.style.isFontLoaded()) << "its fonts are loaded for its drawing";
  EXPECT_EQ(traits.style.codePage(), database_->valueDWGCODEPAGE());
  // A vectorizer is entity traits as well, which makes it a handy object of the wrong kind. The
  // text style record throws for it, whereas the viewport record in a later test accepts it
  // quietly and returns 0.
  QvGiBaseVectorizer entity;
  QvGiSubEntityTraits& entityTraits = entity;
  EXPECT_EQ(qvCodeThrownBy([&] { standard->setDrawTraits(&entityTraits); }), eQvNotThatKindOfClass);
}

// Records the calls a view record makes on viewport traits, in order.
class ViewportTraitsLog : public QvStaticRxObject<QvGiViewportTraits> {
 public:
  void setVisualStyle(QvDbStub* id) override { log.push_back(id != nullptr ? "style" : "style null"); }
  void setSun(QvDbStub*) override { log.push_back("sun"); }
  void setBackground(QvDbStub*) override { log.push_back("background"); }
  void setDefaultLightingOn(bool on) override { log.push_back(on ? "lighting on" : "lighting off"); }
  void setDefaultLightingType(std::uint8_t type) override {
    log.push_back("type " + std::to_string(type));
  }
  void setAmbientLightColor(std::uint32_t color) override {
    log.push_back("ambient " + std::to_string(color));
  }
  // The value is cut to whole tenths, not rounded: 0.5 is logged as 5, and a contrast of 0.25
  // gives 2.5 and is logged as 2.
  void setBrightness(double value) override { log.push_back("brightness " + std::to_string(int(value * 10))); }
  void setContrast(double value) override { log.push_back("contrast " + std::to_string(int(value * 10))); }
  void setRenderEnvironment(QvDbStub*) override { log.push_back("environment"); }
  void setRenderSettings(QvDbStub*) override { log.push_back("settings"); }
  std::vector<std::string> log;
};

TEST_F(EntityDrawingTest, ViewRecordsHandTheirLightingAndLooksToViewportTraits) {
  QvSmartPtr<QvDbViewportTable> table(database_->viewportTableId().openObject(kQvDbForRead));
  QvDbViewportTableRecordPtr view(table->activeRecordId().openObject(kQvDbForWrite));
  ASSERT_FALSE(view.isNull());
  QvDbViewportTableRecordImpl& data = *view->viewportImpl();
  data.visualStyleId = table->objectId();  // any object stands for a visual style here
  // With null ids for the sun and the background the record must skip those calls altogether, not
  // pass null on, so neither word appears in the expected list.
  data.sunId = QvDbObjectId();
  data.backgroundId = QvDbObjectId();
  data.ambientColor.setRGB(1, 2, 3);
  data.brightness = 0.5;
  data.contrast = 0.25;
  for (bool lighting : {true, false}) {
    data.defaultLightingOn = lighting;
    data.defaultLightingType = 2;
    // The log is made anew for each round, since it only ever grows.
    ViewportTraitsLog traits;
    EXPECT_EQ(view->setDrawTraits(&traits), 0u);
    std::vector<std::string> expected = {"style", lighting ? "lighting on" : "lighting off"};
    // The lighting type is passed on only when default lighting is on. With it off the stored type
    // 2 stays in the record and the list is one entry shorter.
    if (lighting) expected.push_back("type 2");
    expected.push_back("ambient " + std::to_string(0xC2010203u));  // by colour: red 1, green 2, blue 3
    for (const char* rest : {"brightness 5", "contrast 2"}) expected.push_back(rest);
    EXPECT_EQ(traits.log, expected) << "no sun, no background, no render dictionaries";
  }
  QvGiBaseVectorizer entity;
  QvGiSubEntityTraits& entityTraits = entity;
  EXPECT_EQ(view->setDrawTraits(&entityTraits), 0u) << "other traits get nothing";
}

// Views zoomed to the drawing: the box of model space as the extents calculator measures it,
// seen through each view's camera, keeping the field's shape.
class DrawingZoomTest : public EntityTest {
 protected:
  // A line of model space, from (-2, 1, 0) to (8, 5, 0) unless given.
  void addLine(QvGePoint3d from = {-2, 1, 0}, QvGePoint3d to = {8, 5, 0}) {
    // The line goes into model space itself, because the zooms measure what that block holds.
    // Calls add up within a test, so a second line widens the measured box.
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint(from);
    line->assignEndPoint(to);
    QvSmartPtr<QvDbBlockTableRecord> model(
        database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(line.get());
  }
  // The record comes back open for write so that a test can change its view directly. It should be
  // let go before the same record is opened again, as the loops do by keeping it local to one
  // round.
  QvDbViewportTableRecordPtr activeRecord() {
    QvSmartPtr<QvDbViewportTable> table(database_->viewportTableId().openObject(kQvDbForRead));
    return QvDbViewportTableRecordPtr(table->activeRecordId().openObject(kQvDbForWrite));
  }
};

TEST_F(DrawingZoomTest, ModelSpaceIsMeasuredByWhatItDraws) {
  QvGeExtents3d box;
  EXPECT_FALSE(qvMeasureModelSpace(*database_, box)) << "an empty model space measures nothing";
  addLine();
  addLine({0, -3, 2}, {1, 0, 0});
  ASSERT_TRUE(qvMeasureModelSpace(*database_, box));
  // Neither line has this box alone. The first gives x from -2 to 8 and the top y of 5, the second
  // gives the lowest y of -3 and the highest z of 2.
  EXPECT_TRUE(box.minPoint() == QvGePoint3d(-2, -3, 0));
  EXPECT_TRUE(box.maxPoint() == QvGePoint3d(8, 5, 2));
}

TEST_F(DrawingZoomTest, ViewportRecordAuditZoomsARepairedViewToTheDrawing) {
  addLine();
  struct Case {
    const char* what;
    double height, centreX, width;
    QvGePoint2d centre;
    // The line's box is 10 wide and 4 high with its middle at (3, 3). The fitted height is the
    // larger of 4 and 10 divided by the field's width-to-height ratio: a ratio of 2 gives 5, a
    // square field gives 10.
    double zoomedHeight;
  } const cases[] = {
      {"no height", 0.0, 0.0, 2.0, {3, 3}, 5.0},            // 10 wide fits a field twice as wide
      {"centre far away", 7.0, 1e12, 7.0, {3, 3}, 10.0},    // a square field: the width decides
      {"sound view", 7.0, 1.0, 7.0, {1, 0}, 7.0},           // nothing repaired: not zoomed
  };
  for (const Case& c : cases) {
    QvDbViewportTableRecordPtr record = activeRecord();
    QvDbViewportTableRecordImpl& view = *record->viewportImpl();
    // All the values a case depends on are written again, because the audit of the round before
    // has changed the same record. A height of 0 or a centre at 1e12 counts as an error to be
    // repaired, and it is the repair that brings on the zoom.
    view.height = c.height;
    view.width = c.width;
    view.centre = {c.centreX, 0};
    QvAuditInfo fixing;
    // The audit is told to fix what it finds, since the test looks at the view after the repair.
    fixing.setFixErrors(true);
    view.audit(record.get(), &fixing);
    EXPECT_NEAR(view.centre.x, c.centre.x, 1e-9) << c.what;
    EXPECT_NEAR(view.centre.y, c.centre.y, 1e-9) << c.what;
    EXPECT_NEAR(view.height, c.zoomedHeight, 1e-9) << c.what;
  }
}

// An extents plot of model space plots the measured box: centred, the paper image origin is
// where the view's target lies from the box's lower left corner.
TEST_F(DrawingZoomTest, ExtentsPlotOfModelSpacePlotsTheMeasuredBox) {
  addLine();
  QvDbLayoutPtr model(database_->findLayout(u"Model").openObject(kQvDbForWrite));
  ASSERT_FALSE(model.isNull());
  QvDbPlotSettingsValidatorImpl* validator = &qvPlotSettingsValidator();
  // Centring is switched on while the former plot type still holds, so the origin read at the end
  // must have been worked out again for the new type.
  EXPECT_EQ(validator->assignCentered(model.get(), true), eQvOk);
  EXPECT_EQ(validator->assignPlotType(model.get(), 1), eQvOk);
  // The box's lower left corner is (-2, 1) and the target is the origin, which lies 2 to the right
  // of the corner and 1 below it. The paper origin is kept in millimetres, so with paper units of
  // 0, inches, the expected values are 50.8 and -25.4.
  const double millimetres = model->plotPaperUnits() == 0 ? 25.4 : 1.0;
  EXPECT_NEAR(model->paperImageOrigin().x, 2.0 * millimetres, 1e-9);
  EXPECT_NEAR(model->paperImageOrigin().y, -1.0 * millimetres, 1e-9);
}

TEST_F(DrawingZoomTest, ViewportEntityKeepsItsShapeAndLooksAlongItsDirection) {
  addLine();
  QvSmartPtr<QvDbViewport> viewport = make<QvDbViewport>();
  // A field of 4 by 1 would need a height of only 10 / 4 = 2.5 for the line's width, which is less
  // than its height of 4, so 4 is the result.
  viewport->setBorderWidth(4);
  viewport->setBorderHeight(1);
  qvZoomViewportToDrawing(*viewport);
  EXPECT_NEAR(viewport->viewHeight(), 4.0, 1e-9) << "the line's height decides in a wide field";
  EXPECT_NEAR(viewport->viewCenter().x, 3.0, 1e-9);
  EXPECT_NEAR(viewport->viewCenter().y, 3.0, 1e-9);
  // Seen from the side (along -Y), the line is 10 wide and flat: the width decides.
  viewport->setViewDirection({0, -1, 0});
  // The field is now square, so a width of 10 needs a height of 10. Seen from this side the line
  // has no height that could ask for more.
  viewport->setBorderWidth(1);
  qvZoomViewportToDrawing(*viewport);
  EXPECT_NEAR(viewport->viewHeight(), 10.0, 1e-9);
}

// A twisted view is zoomed in the frame the view protocol shows it in: the line's ends, seen
// through the stored camera (target, centre, direction, twist), lie inside the field and touch
// its edge. A zoom turning the other way would centre the field on the mirrored box.
TEST_F(DrawingZoomTest, TwistedViewsAreZoomedInTheFrameTheirCameraShows) {
  addLine();
  // Checks both halves of a good fit: no end of the line lies outside the field, and the field is
  // no larger than it has to be. It takes only the stored camera values, so records and viewports
  // go through the same check.
  const auto expectFits = [](const QvStoredCamera& camera, double width, double height, const char* what) {
    // The inverse carries world points into the camera's frame. Its origin is the point seen in
    // the middle of the field, which is why half the width and half the height are the limits
    // below.
    const QvGeTransform3d toEye = qvEyeToWorld(camera.seenTarget(), camera.direction, camera.upVector()).inverted();
    double reach[2] = {0, 0};
    for (const QvGePoint3d& end : {QvGePoint3d(-2, 1, 0), QvGePoint3d(8, 5, 0)}) {
      const QvGePoint3d seen = QvGePoint3d(end).applyTransform(toEye);
      EXPECT_LE(std::abs(seen.x), width / 2 + 1e-9) << what;
      EXPECT_LE(std::abs(seen.y), height / 2 + 1e-9) << what;
      // The reach is a share of the half field, so the two directions can be compared whatever the
      // field's shape. The larger of them must be 1: below that the field is too big, above it the
      // line sticks out.
      reach[0] = std::max(reach[0], std::abs(seen.x) / (width / 2));
      reach[1] = std::max(reach[1], std::abs(seen.y) / (height / 2));
    }
    EXPECT_NEAR(std::max(reach[0], reach[1]), 1.0, 1e-9) << what << ": the field is just large enough";
  };
  // A quarter turn swaps the line's seen width and height. In the record's field, twice as wide as
  // high, the height grows from 10 / 2 = 5 without twist to 10 with it. The other two angles are
  // not symmetrical, so a turn in the wrong direction shows.
  for (const double twist : {0.0, std::numbers::pi / 2, 0.5, 4.0}) {
    const std::string what = "twist " + std::to_string(twist);
    QvDbViewportTableRecordPtr record = activeRecord();
    QvDbViewportTableRecordImpl& view = *record->viewportImpl();
    view.twist = twist;
    // The zero height is what makes the audit repair and zoom the view; the width of 2 sets the
    // field's shape.
    view.height = 0.0;
    view.width = 2.0;
    QvAuditInfo fixing;
    fixing.setFixErrors(true);
    view.audit(record.get(), &fixing);
    // The camera is put together after the audit, because the zoom moves the centre and the check
    // has to use the stored result.
    QvStoredCamera camera{view.target, view.centre, view.direction, view.twist};
    expectFits(camera, view.width, view.height, what.c_str());

    QvSmartPtr<QvDbViewport> viewport = make<QvDbViewport>();
    viewport->setBorderWidth(3);
    viewport->setBorderHeight(1);
    viewport->setTwistAngle(twist);
    qvZoomViewportToDrawing(*viewport);
    camera = {viewport->viewTarget(), viewport->viewCenter(), viewport->viewDirection(), twist};
    // The viewport is asked only for its view height. The width follows from its 3 by 1 border, so
    // it is three times that height.
    expectFits(camera, viewport->viewHeight() * 3, viewport->viewHeight(), ("viewport, " + what).c_str());
  }
}

// A perspective view is zoomed so that its frustum holds the drawing: every corner of the
// measured box, seen through the camera (at the distance the lens and the field give) and cast
// onto the target's plane, lies in the field, and one touches its edge. Fitting the box's
// extent across the view, as a parallel view is fitted, leaves the near corners outside.
TEST_F(DrawingZoomTest, PerspectiveViewsAreZoomedSoTheirFrustumHoldsTheDrawing) {
  addLine();
  addLine({0, -3, 2}, {1, 0, 0});
  // These are the corners of the box around both lines added above. They have to be changed along
  // with the lines.
  const QvGePoint3d low(-2, -3, 0), high(8, 5, 2);
  const auto expectFits = [&](const QvStoredCamera& camera, double width, double height, double lens,
                              const std::string& what) {
    const QvGeTransform3d toEye = qvEyeToWorld(camera.seenTarget(), camera.direction, camera.upVector()).inverted();
    // The camera's distance depends on the field it is fitted to: the longer the lens or the
    // field's diagonal, the farther away it stands. With a lens of 50 and a field of 4 by 3 the
    // distance is 50 * 5 / 42, about 5.95.
    const double distance = lens * std::hypot(width, height) / 42.0;
    double reach = 0.0;
    // The three bits of the number choose low or high for x, y and z. Corner 5, for instance, has
    // high x, low y and high z, and 0 to 7 cover the whole box.
    for (int corner = 0; corner < 8; ++corner) {
      const QvGePoint3d p((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                          (corner & 4) != 0 ? high.z : low.z);
      const QvGePoint3d eye = QvGePoint3d(p).applyTransform(toEye);
      // A corner level with the camera would make the next line divide by zero, and one behind it
      // would turn the sign of the cast. The assertion ends only this check, not the whole test.
      ASSERT_LT(eye.z, distance) << what << ": a corner behind the camera";
      // Points nearer than the target plane appear larger. At a distance of 10, a corner with z =
      // 2 is scaled by 10 / 8 = 1.25, so one at x = 4 needs a half width of 5, not 4.
      const double cast = distance / (distance - eye.z);
      const double across = std::abs(eye.x * cast) / (width / 2), up = std::abs(eye.y * cast) / (height / 2);
      EXPECT_LE(across, 1.0 + 1e-9) << what;
      EXPECT_LE(up, 1.0 + 1e-9) << what;
      reach = std::max({reach, across, up});
    }
    EXPECT_NEAR(reach, 1.0, 1e-9) << what << ": the field is just large enough";
  };
  const struct {
    QvGeVector3d direction;
    double twist, lens;
  } views[] = {
      {{0, 0, 1}, 0.0, 50.0},  // plan: the top of the box is nearer than its base
      {{1, -1, 1}, 0.0, 50.0},
      {{1, -1, 1}, 0.5, 20.0},
      {{0, -1, 0.2}, 4.0, 85.0},
  };
  for (const auto& c : views) {
    const std::string what = "direction (" + std::to_string(c.direction.x) + ", " + std::to_string(c.direction.y) +
                             ", " + std::to_string(c.direction.z) + "), lens " + std::to_string(c.lens);
    QvDbViewportTableRecordPtr record = activeRecord();
    QvDbViewportTableRecordImpl& view = *record->viewportImpl();
    view.direction = c.direction;
    view.twist = c.twist;
    view.lensLength = c.lens;
    // The record has to be in perspective before the audit runs, or it would be fitted as a
    // parallel view. The viewport entity below gets the same state through a flag.
    view.setViewModeBit(QvAbstractViewData::kPerspective, true);
    view.height = 0.0;
    view.width = 2.0;
    QvAuditInfo fixing;
    fixing.setFixErrors(true);
    view.audit(record.get(), &fixing);
    expectFits({view.target, view.centre, view.direction, view.twist}, view.width, view.height, c.lens,
               "record, " + what);

    QvSmartPtr<QvDbViewport> viewport = make<QvDbViewport>();
    viewport->setBorderWidth(3);
    viewport->setBorderHeight(1);
    viewport->setViewDirection(c.direction);
    viewport->setTwistAngle(c.twist);
    viewport->setLensLength(c.lens);
    viewport->setFlag(kQvViewportPerspective, true);
    qvZoomViewportToDrawing(*viewport);
    // Twist and lens come from the case while the target, centre and direction are read back,
    // since those describe where the zoom has left the view.
    expectFits({viewport->viewTarget(), viewport->viewCenter(), viewport->viewDirection(), c.twist},
               viewport->viewHeight() * 3, viewport->viewHeight(), c.lens, "viewport, " + what);
  }
}

// Keeps what the flat entities hand over: shells with their face lists and the resolved fill,
// meshes with their edge visibility, polylines and circles.
class Recording : public QvGiEmptyGeometry {
 public:
  // Like the counting sink above, this one attaches itself when it is made and never detaches.
  explicit Recording(QvGiBaseVectorizer& from) : from_(from) { from.outputConnector().setSink(this); }
  void onShell(std::int32_t vertexCount, const QvGePoint3d*, std::int32_t length,
               const std::int32_t* faceList, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
               const QvGiVertexAttributes*) override {
    vertices = vertexCount;
    // The list is copied, as the pointer belongs to the caller. Each shell replaces the one before
    // it, so a test sees the last.
    faces.assign(faceList, faceList + length);
    fillType = from_.resolvedTraits().fillType;
  }
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d*,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes*,
              const QvGiVertexAttributes*) override {
    meshEdges.clear();
    // A grid of rows by columns points has rows * (columns - 1) + columns * (rows - 1) edges,
    // which is the bound used here: 4 for the 2 by 2 grid of a single face. Where no edge
    // attributes are passed, every edge counts as visible.
    for (int e = 0; e < 2 * rows * columns - rows - columns; ++e)
      meshEdges.push_back(edges == nullptr || edges->isVisible(e));
  }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                  const QvGeVector3d*, std::int32_t) override {
    // Polylines and circles pile up from draw to draw, unlike shells and meshes, so a test that
    // draws more than once has to clear them itself.
    polylines.emplace_back(points, points + count);
  }
  void onCircle(const QvGePoint3d&, double radius, const QvGeVector3d&,
                const QvGeVector3d*) override {
    circles.push_back(radius);
  }
  std::int32_t vertices = 0;
  std::vector<std::int32_t> faces;
  std::uint32_t fillType = 0;
  std::vector<bool> meshEdges;
  std::vector<std::vector<QvGePoint3d>> polylines;
  std::vector<double> circles;

 private:
  QvGiBaseVectorizer& from_;
};

// A vectorizer that answers the regeneration kind it is given and draws viewport parts.
class KindVectorizer : public QvGiBaseVectorizer {
 public:
  std::uint32_t regenerationKind() const override { return kind; }
  // This can be set between draws, so one vectorizer serves every kind of regeneration.
  std::uint32_t kind = kQvGiRegenStandard;
};

class FlatEntityDrawingTest : public EntityDrawingTest {
 protected:
  void SetUp() override {
    EntityDrawingTest::SetUp();
    // The context is made after the base has set itself up, since it takes the fixture's database.
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(database_.get());
    vectorizer_.setContext(context_.get());
    vectorizer_.setFlags(0);  // viewport drawing follows an incomplete world drawing
  }
  // The corners are assigned in the entity's own order, in which the outline runs 0, 1, 3, 2.
  // Tests that want a plain square therefore have to list the last two corners crosswise.
  QvSmartPtr<QvDbSolid> solid(std::array<QvGePoint3d, 4> corners, double thickness = 0) {
    QvSmartPtr<QvDbSolid> made = make<QvDbSolid>();
    for (unsigned i = 0; i < 4; ++i) made->assignPointAt(i, corners[i]);
    made->assignThickness(thickness);
    return made;
  }
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;
  KindVectorizer vectorizer_;
  // The order of the members matters: the sink takes a reference to the vectorizer and attaches to
  // it while being built, so the vectorizer must come first. On destruction the sink goes first,
  // then the vectorizer, and the context last.
  Recording sink_{vectorizer_};
};

TEST_F(FlatEntityDrawingTest, SolidOutlinesBecomeTheFaceListsTheirShapeCalls) {
  struct Case {
    const char* name;
    std::array<QvGePoint3d, 4> corners;
    double thickness;
    // A solid with thickness has its base points first and the lifted ones after them, so point 1
    // has its upper twin at 5. The triangle prism still hands over 8 vertices, although 3 and 7
    // appear in no face. The bow tie prism adds the crossing twice, as 8 and 9.
    std::int32_t vertices;
    // Each face is a count followed by that many indices, which number the points along the
    // outline, so corner 3 has index 2 and corner 2 has index 3. In the first bow tie the sides
    // from (4, 0) to (0, 4) and from (4, 4) to (0, 0) cross at (2, 2). That point becomes vertex 4
    // and splits the shape into the triangles 0 1 4 and 4 2 3.
    std::vector<std::int32_t> faces;
  };
  const Case cases[] = {
      {"fourth corner repeats the first", {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {0, 0, 0}}}, 0, 3,
       {3, 0, 1, 2}},
      {"square, outline 0 1 3 2", {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}}}, 0, 4,
       {4, 0, 1, 2, 3}},
      {"bow tie: side 0-3 crosses side 1-2", {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}}, 0, 5,
       {3, 0, 1, 4, 3, 4, 2, 3}},
      {"bow tie: end 0-1 crosses end 3-2", {{{0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}}}, 0, 5,
       {3, 0, 4, 3, 3, 4, 1, 2}},
      {"two outline points coincide", {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {4, 0, 0}}}, 0, 4,
       {4, 0, 1, 2, 3}},
      {"triangle prism", {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {0, 0, 0}}}, 2, 8,
       {3, 0, 1, 2, 4, 0, 1, 5, 4, 4, 0, 2, 6, 4, 4, 1, 2, 6, 5, 3, 4, 5, 6}},
      {"bow tie prism", {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}}, 2, 10,
       {3, 0, 1, 8, 3, 4, 5, 9, 4, 0, 8, 9, 4, 4, 0, 1, 5, 4, 4, 1, 8, 9, 5, 4,
        8, 2, 6, 9, 4, 2, 3, 7, 6, 4, 3, 8, 9, 7, 3, 8, 2, 3, 3, 6, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The faces are cleared before each draw, so a solid that drew no shell could not pass on the
    // list of the case before.
    sink_.faces.clear();
    vectorizer_.draw(*solid(c.corners, c.thickness));
    EXPECT_EQ(sink_.vertices, c.vertices);
    EXPECT_EQ(sink_.faces, c.faces);
    EXPECT_EQ(sink_.fillType, kQvGiFillAlways);
  }
}

TEST_F(FlatEntityDrawingTest, TraceKeepsItsCornersAndFillModeOffOutlines) {
  QvSmartPtr<QvDbTrace> trace = make<QvDbTrace>();
  // These are the corners of the solid's first bow tie. A trace does not look for the crossing: it
  // hands over one face of four in the order 0 1 3 2, and here the indices are the corner numbers
  // themselves.
  const QvGePoint3d corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};  // crossed
  for (unsigned i = 0; i < 4; ++i) trace->assignPointAt(i, corners[i]);
  vectorizer_.draw(*trace);
  EXPECT_EQ(sink_.faces, (std::vector<std::int32_t>{4, 0, 1, 3, 2}));
  EXPECT_EQ(sink_.fillType, kQvGiFillAlways);
  // The drawing variable is changed between two draws of the same trace, and the second must
  // follow it, so the fill is decided at drawing time.
  database_->assignFILLMODE(false);
  vectorizer_.draw(*trace);
  EXPECT_EQ(sink_.fillType, kQvGiFillNever);
  // The extents are measured with FILLMODE still off: a trace that is only outlined keeps its full
  // box.
  QvGiExtCalc calc;
  calc.drawDrawable(trace.get());
  QvGeExtents3d box;
  ASSERT_TRUE(calc.extents(box));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(4, 4, 0));
}

TEST_F(FlatEntityDrawingTest, FaceHidesItsInvisibleEdgesUnlessSplframeIsOn) {
  QvSmartPtr<QvDbFace> face = make<QvDbFace>();
  // Edges 0 and 2 come first in the mesh's order, so hiding them gives two hidden edges followed
  // by two visible ones. A list left in the face's own order would alternate instead.
  face->makeEdgeInvisibleAt(0);
  face->makeEdgeInvisibleAt(2);
  vectorizer_.draw(*face);
  // Mesh edge order: the face's edges 0, 2, 3, 1.
  EXPECT_EQ(sink_.meshEdges, (std::vector<bool>{false, false, true, true}));
  // SPLFRAME overrides the flags for drawing only. The face itself is not changed, and all four
  // edges now count as visible.
  database_->assignSPLFRAME(true);
  vectorizer_.draw(*face);
  EXPECT_EQ(sink_.meshEdges, (std::vector<bool>(4, true)));
}

TEST_F(FlatEntityDrawingTest, PointModesByRegenerationKind) {
  struct Case {
    // A mode is a centre mark from 0 to 4, plus 32 for a circle and 64 for a square: 35 is 3 + 32,
    // 66 is 2 + 64 and 97 is 1 + 32 + 64. A square is one polyline and a plus or a cross is two,
    // which gives three polylines for 66.
    std::int16_t mode;
    double size;
    std::uint32_t kind;
    std::size_t polylines;
    std::size_t circles;
  };
  const Case cases[] = {
      {0, 0, kQvGiRegenStandard, 1, 0},      // a dot
      {1, 0, kQvGiRegenStandard, 0, 0},      // nothing
      {35, 2, kQvGiRegenStandard, 2, 1},     // the viewport part: circle and cross
      {66, 2, kQvGiRegenStandard, 3, 0},     // square and plus
      {97, 2, kQvGiRegenStandard, 1, 1},     // square and circle, no centre mark
      {3, 0, kQvGiRegenStandard, 0, 0},      // a size relative to the view: not drawn yet
      {0, 2, kQvGiRegenExplode, 0, 0},
      {66, 2, kQvGiRegenProxyGraphics, 3, 0},
      {66, 0, kQvGiRegenProxyGraphics, 1, 0},  // no size: a dot
  };
  QvSmartPtr<QvDbPoint> point = make<QvDbPoint>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind);
    database_->assignPDMODE(c.mode);
    database_->assignPDSIZE(c.size);
    vectorizer_.kind = c.kind;
    // The sink adds to these lists, so they are emptied before every draw to make the sizes count
    // one case only.
    sink_.polylines.clear();
    sink_.circles.clear();
    vectorizer_.draw(*point);
    EXPECT_EQ(sink_.polylines.size(), c.polylines);
    EXPECT_EQ(sink_.circles.size(), c.circles);
  }
}

TEST_F(FlatEntityDrawingTest, PointSymbolIsPlacedInThePointsFrame) {
  QvSmartPtr<QvDbPoint> point = make<QvDbPoint>();
  // The point lies away from the origin, so a symbol left in its own coordinates would start at
  // (0, 0, 0) and fail. With a size of 2 the tick is 1 long and runs from y = 20 to 21.
  point->assignPosition({10, 20, 0});
  database_->assignPDMODE(4);  // a tick of half the size
  database_->assignPDSIZE(2);
  vectorizer_.draw(*point);
  ASSERT_EQ(sink_.polylines.size(), 1u);
  EXPECT_EQ(sink_.polylines[0][0], QvGePoint3d(10, 20, 0));
  EXPECT_EQ(sink_.polylines[0][1], QvGePoint3d(10, 21, 0));
}

TEST_F(FlatEntityDrawingTest, PointOnDefpointsIsADotWhateverTheMode) {
  QvSmartPtr<QvDbPoint> point = make<QvDbPoint>();
  // The layer's name is what matters here: it is thawed and otherwise like the layers of the other
  // tests.
  point->assignLayerId(addLayer(u"Defpoints", false));
  // On another layer this mode and size would give a cross, which is two polylines. A single one
  // whose two points coincide is the dot.
  database_->assignPDMODE(3);
  database_->assignPDSIZE(2);
  vectorizer_.draw(*point);
  ASSERT_EQ(sink_.polylines.size(), 1u);
  EXPECT_EQ(sink_.polylines[0][0], sink_.polylines[0][1]);
}

}  // namespace
