// Annotative texts and MText drawn at the drawing's annotation scale: the scale's placement and
// a size in the ratio of the scales, nothing where the text keeps no data for the scale unless
// every scale is shown, and their own values for extents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/dims/tests/viewport_draw_recorder.h"
#include "kit/db/text/tests/stroke_font.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/font.h"
#include "kit/gi/font_services.h"
#include "kit/rx/runtime.h"
#include "kit/gi/tests/world_draw_stub.h"

namespace {

// Every character 0.6 of the height wide, its ink from the baseline to the height.
class CellContext : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count, bool,
                   QvGePoint3d& low, QvGePoint3d& high, QvGePoint3d* end) const override {
    const double h = style.textSize();
    low = QvGePoint3d();
    high = QvGePoint3d(count * 0.6 * h, h, 0);
    if (end != nullptr) *end = QvGePoint3d(count * 0.6 * h, 0, 0);
  }
};

class DrawsNothing : public QvGiWorldDrawStub {
 public:
  QV_GI_GEOMETRY_DRAWS_NOTHING
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
};

// "S @x,y h=H dir=x,y" for each string drawn.
class TextRecorder : public DrawsNothing {
 public:
  explicit TextRecorder(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t regenerationKind() const override { return kind_; }
  void drawTextStyled(const QvGePoint3d& at, const QvGeVector3d&, const QvGeVector3d& direction,
                      const char16_t* characters, std::int32_t count, bool, const QvGiTextStyle& style) override {
    const auto snap = [](double v) { return std::abs(v) < 1e-9 ? 0.0 : v; };
    char line[160];
    std::snprintf(line, sizeof line, " @%.4g,%.4g h=%g dir=%.3g,%.3g", snap(at.x), snap(at.y), style.textSize(),
                  snap(direction.x), snap(direction.y));
    drawn.push_back(std::string(characters, characters + count) + line);
  }
  std::vector<std::string> drawn;

 private:
  std::uint32_t kind_;
};

class AnnotativeTextDrawingTest : public ObjectTest {
 protected:
  QvDbObjectContextPtr scale(const char16_t* name) {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
  }
  void makeCurrent(const char16_t* name) { database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scale(name).get())); }
  // The entity made annotative at 1:1 (current), then given data for 1:2.
  template <class Entity>
  QvDbObjectContextData& annotativeAtTwoScales(Entity& entity) {
    makeCurrent(u"1:1");
    EXPECT_EQ(qvAnnotativeObjectPE(&entity).setAnnotative(&entity, true), eQvOk);
    QvSmartPtr<QvDbObjectContextInterface> contexts = qvObjectContextInterface(&entity);
    EXPECT_EQ(contexts->attachContext(&entity, *scale(u"1:2")), eQvOk);
    const QvDbContextDataSet* set = entity.impl()->contextDataManager()->findSet(kQvAnnotationScalesCollection);
    return *set->findByContext(scale(u"1:2").get());
  }
  // text "ab", 2.5 high at (1, 2), made annotative at two scales with its 1:2 data at (5, 6).
  QvDbTextObjectContextData& placedAtTwoScales(QvDbText& text) {
    text.assignTextString(u"ab");
    text.assignHeight(2.5);
    text.assignPosition(QvGePoint3d(1, 2, 0));
    auto& half = static_cast<QvDbTextObjectContextData&>(annotativeAtTwoScales(text));
    half.setPosition(QvGePoint2d(5, 6));
    return half;
  }
  // What entity draws as a view draws it: the world draw, or, where an annotative text leaves
  // that to each viewport, the draw of a viewport at the drawing's scale.
  std::vector<std::string> drawnBy(const QvDbEntity& entity, std::uint32_t kind = kQvGiRegenStandard) {
    QvStaticRxObject<CellContext> context;
    TextRecorder draw(kind);
    draw.setContext(&context);
    if (entity.drawWorld(&draw)) return draw.drawn;
    EXPECT_TRUE(draw.drawn.empty()) << "a world draw declined draws nothing";
    EXPECT_LT(kind, kQvGiRegenExplode) << "explodes, recorded graphics and extents take the world draw";
    ViewportDrawFor<TextRecorder> viewport(nullptr, kind);
    viewport.recorder.setContext(&context);
    entity.drawViewport(&viewport);
    return viewport.recorder.drawn;
  }
};

TEST_F(AnnotativeTextDrawingTest, ATextDrawsAtTheScaleOfTheDrawingOrNotAtAll) {
  QvDbTextPtr text = make<QvDbText>();
  auto& half = placedAtTwoScales(*text);
  half.setRotation(1.5707963267948966);

  const std::string own = "ab @1,2 h=2.5 dir=1,0";
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{own});
  makeCurrent(u"1:2");
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{"ab @5,6 h=5 dir=0,1"}) << "twice the size at 1:2";
  EXPECT_EQ(drawnBy(*text, kQvGiRegenExtents), std::vector<std::string>{own}) << "extents take its own values";
  EXPECT_EQ(drawnBy(*text, kQvGiRegenExplode), std::vector<std::string>{own});

  makeCurrent(u"1:4");  // no data for it
  database_->assignANNOALLVISIBLE(0);
  EXPECT_TRUE(drawnBy(*text).empty());
  EXPECT_EQ(drawnBy(*text, kQvGiRegenExtents), std::vector<std::string>{own});
  database_->assignANNOALLVISIBLE(1);
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{own}) << "every scale shown: its own height";

  ASSERT_EQ(qvAnnotativeObjectPE(text.get()).setAnnotative(text.get(), false), eQvOk);
  database_->assignANNOALLVISIBLE(0);
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{own}) << "a text no longer annotative";
}

// A transform moves the text and every scale's placement with it, the text itself once.
TEST_F(AnnotativeTextDrawingTest, ATransformTakesEveryScalesPlacementAlong) {
  QvDbTextPtr text = make<QvDbText>();
  auto& half = placedAtTwoScales(*text);
  half.setRotation(1.5707963267948966);
  QvGeTransform3d turn;
  turn.makeRotation(1.5707963267948966, QvGeVector3d(0, 0, 1));
  ASSERT_EQ(text->applyTransform(QvGeTransform3d::translation({0, 0, 3}) * turn), eQvOk);
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{"ab @-2,1 h=2.5 dir=0,1"});
  EXPECT_NEAR(text->position().z, 3.0, 1e-9);
  EXPECT_NEAR(text->normal().z, 1.0, 1e-9);
  makeCurrent(u"1:2");
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{"ab @-6,5 h=5 dir=-1,0"});
}

// Mirrored with MIRRTEXT off, every scale's placement moves back over the width the text has at
// that scale ("ab": 3 at 1:1, 6 at 1:2, twice as high), as the text's own does.
TEST_F(AnnotativeTextDrawingTest, AMirrorKeepsEveryScalesPlacementReadable) {
  QvDbFontServices::registerClass();
  QvStaticRxObject<StrokeFontServices> services;
  qvSystemRegistry()->setItem(kQvFontServicesName, &services);
  database_->assignMIRRTEXT(false);
  QvDbTextPtr text = make<QvDbText>();
  placedAtTwoScales(*text);
  ASSERT_EQ(text->applyTransform(QvGeTransform3d::scaling(-1, 1, 1)), eQvOk);
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{"ab @-4,2 h=2.5 dir=1,0"});
  makeCurrent(u"1:2");
  EXPECT_EQ(drawnBy(*text), std::vector<std::string>{"ab @-11,6 h=5 dir=1,0"});
  EXPECT_FALSE(text->isMirroredInX());
  qvSystemRegistry()->removeByName(kQvFontServicesName);
  QvDbFontServices::unregisterClass();
}

// The text an annotative attribute explodes into keeps the attribute's placement at each scale.
TEST_F(AnnotativeTextDrawingTest, AnExplodedAttributeKeepsItsScalesPlacements) {
  QvDbAttributePtr attribute = make<QvDbAttribute>();
  placedAtTwoScales(*attribute);
  QvDbEntityPtr exploded = qvTextOfAttribute(*attribute);
  database_->addObject(exploded.get());
  EXPECT_EQ(drawnBy(*exploded), std::vector<std::string>{"ab @1,2 h=2.5 dir=1,0"});
  makeCurrent(u"1:2");
  EXPECT_EQ(drawnBy(*exploded), std::vector<std::string>{"ab @5,6 h=5 dir=1,0"});
}

TEST_F(AnnotativeTextDrawingTest, AnMTextIsLaidOutAfreshAtTheScaleOfTheDrawing) {
  QvDbMTextPtr mtext = make<QvDbMText>();
  mtext->assignContents(u"ab");
  mtext->assignTextHeight(1.0);
  mtext->assignInsertionPoint(QvGePoint3d(0, 10, 0));
  auto& half = static_cast<QvDbMTextObjectContextData&>(annotativeAtTwoScales(*mtext));
  half.mtextDataImpl()->insertionPoint = QvGePoint3d(20, 30, 0);
  half.mtextDataImpl()->attachment = 7;  // bottom left

  EXPECT_EQ(drawnBy(*mtext), std::vector<std::string>{"ab @0,9 h=1 dir=1,0"});
  const double width = mtext->mtextImpl()->actualWidth;
  makeCurrent(u"1:2");
  EXPECT_EQ(drawnBy(*mtext), std::vector<std::string>{"ab @20,30 h=2 dir=1,0"});
  EXPECT_DOUBLE_EQ(mtext->mtextImpl()->actualWidth, width) << "nothing of a scale's layout is written back";
  makeCurrent(u"1:4");
  database_->assignANNOALLVISIBLE(0);
  EXPECT_TRUE(drawnBy(*mtext).empty());
}

}  // namespace
