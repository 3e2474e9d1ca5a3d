// Single-line texts: their DWG records (compact from R2000 in files, plain otherwise), their DXF
// and R12 DXF groups with the elevation both points share, the setters' checks, the alignment
// run on close, the audit and its repairs, and transforms with and without MIRRTEXT.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/text.h"
#include "kit/db/text/tests/stroke_font.h"
#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/font.h"
#include "kit/gi/font_services.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class TextTest : public EntityTest {
 protected:
  QvDbTextPtr text(int horizontal = 0, int vertical = 0) {
    QvDbTextPtr made = make<QvDbText>();
    made->assignTextString(u"Hello");
    made->assignHeight(2.5);
    made->assignHorizontalMode(horizontal);
    made->assignVerticalMode(vertical);
    return made;
  }
  QvDbTextPtr richText() {
    QvDbTextPtr made = text(2, 1);
    made->assignNormal({0, 0.6, 0.8});
    made->assignPosition(QvGePoint3d(1, 0, 0) + made->normal() * 3.0);
    made->assignAlignmentPoint(QvGePoint3d(4, 0, 0) + made->normal() * 3.0);
    made->assignThickness(0.5);
    made->assignRotation(0.3);
    made->assignWidthFactor(0.7);
    made->assignOblique(10 * kDegree);
    made->assignMirroredInX(true);
    return made;
  }
  // A copy through the copy filer answering kind and version.
  QvDbTextPtr copyAs(const QvDbText& source, int kind, int version) {
    KindedCopyFiler filer(kind, version);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvDbTextPtr copy = make<QvDbText>();
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
  static void expectSameText(const QvDbText& a, const QvDbText& b) {
    EXPECT_EQ(entityNarrow(a.textString()), entityNarrow(b.textString()));
    expectNear(a.position(), b.position());
    expectNear(a.alignmentPoint(), b.alignmentPoint());
    expectNear(QvGePoint3d() + a.normal(), QvGePoint3d() + b.normal());
    EXPECT_DOUBLE_EQ(a.thickness(), b.thickness());
    EXPECT_DOUBLE_EQ(a.rotation(), b.rotation());
    EXPECT_DOUBLE_EQ(a.height(), b.height());
    EXPECT_DOUBLE_EQ(a.widthFactor(), b.widthFactor());
    EXPECT_DOUBLE_EQ(a.oblique(), b.oblique());
    EXPECT_EQ(a.isMirroredInX(), b.isMirroredInX());
    EXPECT_EQ(a.isMirroredInY(), b.isMirroredInY());
    EXPECT_EQ(a.horizontalMode(), b.horizontalMode());
    EXPECT_EQ(a.verticalMode(), b.verticalMode());
    EXPECT_EQ(a.textStyle(), b.textStyle());
  }
  QvDbObjectId addStyle(const char16_t* name, bool shapeFile = false) {
    auto style = QvDbTextStyleTableRecord::newInstance();
    qvAssignRecordName(style.get(), name);
    style->setIsShapeFile(shapeFile);
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->textStyleTableId().safeOpenObject(kQvDbForWrite).get());
    return table->addRecord(style.get());
  }
};

TEST_F(TextTest, DwgRecordsKeepEveryValueInEachForm) {
  for (const bool rich : {false, true}) {
    QvDbTextPtr source = rich ? richText() : text();
    for (const auto& [kind, version] : {std::pair{kQvCopyFiler, kR2010}, std::pair{kQvFileFiler, kR14},
                                        std::pair{kQvFileFiler, kR2000}, std::pair{kQvFileFiler, kR2010}}) {
      SCOPED_TRACE(testing::Message() << "rich " << rich << " kind " << kind << " version " << version);
      expectSameText(*source, *copyAs(*source, kind, version));
    }
  }
}

// The compact form leaves a default alignment point out: it reads as (0, 0), not as a copy of
// the insertion point. A generation flag other than 2 and 4 never survives.
TEST_F(TextTest, CompactFormReadsAnAbsentAlignmentPointAsOrigin) {
  QvDbTextPtr source = text(1, 0);
  source->assignPosition({5, 6, 0});
  source->assignAlignmentPoint({0, 0, 0});
  QvDbTextPtr copy = copyAs(*source, kQvFileFiler, kR2000);
  expectNear(copy->position(), {5, 6, 0});
  expectNear(copy->alignmentPoint(), {0, 0, 0});

  source->textImpl()->generationFlags = 0xFF;
  EXPECT_FALSE(copyAs(*source, kQvFileFiler, kR14)->textImpl()->generationFlags & ~6);
}

TEST_F(TextTest, DxfGroupsRoundTripAndShareOneElevation) {
  QvDbTextPtr source = richText();
  const std::vector<RecordedItem> items = dxfItems(*source);
  // 73 stands alone in the second "AcDbText" part.
  EXPECT_EQ(ownCodes(items), std::vector<int>{73});
  expectSameText(*source, *dxfRead<QvDbText>(items));

  // Both points carry the elevation: the last of 10 and 11 read gives it.
  std::vector<RecordedItem> reordered = items;
  for (RecordedItem& item : reordered) {
    if (item.code == 10) item.point.z = 5;
    if (item.code == 11) item.point.z = 7;
  }
  EXPECT_NEAR(dxfRead<QvDbText>(reordered)->textImpl()->elevation, 7.0, 1e-12);

  // The second part takes the entity's groups among its own and passes over those it does not
  // know.
  std::vector<RecordedItem> extended = items;
  for (const auto& [code, value] : {std::pair{62, 3}, std::pair{90, 7}}) {
    RecordedItem item;
    item.code = code;
    item.integer = value;
    extended.push_back(item);
  }
  const QvDbTextPtr read = dxfRead<QvDbText>(extended);
  EXPECT_EQ(read->colorIndex(), 3);
  EXPECT_EQ(read->verticalMode(), source->verticalMode());

  // Defaults are left out; the first style is not named.
  const std::vector<RecordedItem> plain = dxfItems(*text());
  for (int code : {39, 50, 41, 51, 7, 71, 72, 11, 210, 73}) EXPECT_EQ(itemOf(plain, code), nullptr) << code;
}

TEST_F(TextTest, DxfReadersRepairHeightAndDropUnknownGenerationFlags) {
  QvDbTextPtr source = text();
  std::vector<RecordedItem> items = dxfItems(*source);
  for (RecordedItem& item : items)
    if (item.code == 40) item.real = 0.0;
  RecordedItem flags;
  flags.code = 71;
  flags.integer = 1 | 8 | 4;
  items.insert(items.end() - 2, flags);
  QvDbTextPtr read = dxfRead<QvDbText>(items);
  EXPECT_DOUBLE_EQ(read->height(), database_->valueTEXTSIZE());
  EXPECT_TRUE(read->isMirroredInY());
  EXPECT_EQ(read->textImpl()->generationFlags, 4);
}

TEST_F(TextTest, R12RecordsTakeTheElevationFrom38OnlyWithoutA30) {
  struct Case {
    std::vector<std::pair<int, double>> groups;
    double elevation;
  };
  const Case cases[] = {
      {{{10, 1}, {20, 2}, {38, 3}, {40, 1}}, 3.0},
      {{{10, 1}, {20, 2}, {30, 2}, {38, 3}, {40, 1}}, 2.0},
      {{{10, 1}, {20, 2}, {11, 4}, {21, 5}, {31, 6}, {40, 1}}, 6.0},
      {{{10, 1}, {20, 2}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elevation);
    QvDbTextPtr read = dxfRead<QvDbText>(r12Items(c.groups), true);
    EXPECT_DOUBLE_EQ(read->textImpl()->elevation, c.elevation);
    EXPECT_GT(read->height(), 0.0);  // a height left out becomes TEXTSIZE
  }
  // The R12 form writes what it reads, the vertical mode from AC1007 on.
  QvDbTextPtr source = richText();
  source->assignNormal({0, 0, 1});
  expectSameText(*source, *dxfRead<QvDbText>(dxfItems(*source, kR12Dxf, true), true));
  EXPECT_EQ(itemOf(dxfItems(*source, kR12FlatDxf, true), 73), nullptr);
}

TEST_F(TextTest, ObliqueAnglesAreReducedAndLimitedTo85Degrees) {
  struct Case {
    double given, stored;  // degrees; stored NAN: refused with 5
  };
  const Case cases[] = {{10, 10}, {370, 10}, {-85, -85}, {275, -85}, {86, NAN}, {180, NAN}, {-86, NAN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    QvDbTextPtr made = text();
    if (std::isnan(c.stored)) {
      EXPECT_EQ(qvCodeThrownBy([&] { made->assignOblique(c.given * kDegree); }), 5u);
      EXPECT_EQ(made->oblique(), 0.0);
    } else {
      made->assignOblique(c.given * kDegree);
      EXPECT_NEAR(made->oblique(), c.stored * kDegree, 1e-12);
    }
  }
}

// No font is found here, so every string measures 0 wide: what moves is what the height and the
// two points decide.
TEST_F(TextTest, AlignmentOnClosePlacesWhatTheHeightAlonePlaces) {
  struct Case {
    int horizontal, vertical;
    QvGePoint3d position, alignment;  // after the adjustment
  };
  const QvGePoint3d start(1, 1, 0), target(10, 0, 0);
  const Case cases[] = {
      {0, 0, start, {0, 0, 0}},        // left, baseline: the alignment point is reset
      {0, 2, {11.25, 0, 0}, target},   // middle: half the height below, turned by 90 degrees
      {0, 3, {12.5, 0, 0}, target},    // top: the height below
      {2, 0, target, target},          // right: the (empty) width back from the point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horizontal << "/" << c.vertical);
    QvDbTextPtr made = text(c.horizontal, c.vertical);
    made->assignRotation(kPi / 2);
    made->assignPosition(start);
    made->assignAlignmentPoint(target);
    made->adjustAlignment();
    expectNear(made->position(), c.position);
    expectNear(made->alignmentPoint(), c.alignment);
  }
  QvDbTextPtr loose = QvDbText::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { loose->adjustAlignment(); }), 122u);
}

// A font 21 units above and 6 below the baseline that draws nothing, handed out for every style.
class DeepFont : public QvFont {
 public:
  std::uint32_t kindFlags() const override { return kShapesVersion11; }
  bool hasShape(std::uint32_t) const override { return false; }
  double ascent() const override { return 21.0; }
  double descent() const override { return 6.0; }
};

using DeepFontServices = SingleFontServices<DeepFont>;

// A bottom text rises by the font's depth below the baseline, also when it is left-aligned and
// so never measured; a text the fonts leave without a font stays on its point.
TEST_F(TextTest, BottomTextRisesByTheDepthOfItsFont) {
  QvDbFontServices::registerClass();
  QvStaticRxObject<DeepFontServices> services;
  qvSystemRegistry()->setItem(kQvFontServicesName, &services);
  for (const int horizontal : {0, 2}) {
    SCOPED_TRACE(horizontal);
    QvDbTextPtr made = text(horizontal, 1);
    made->assignHeight(2.1);
    made->assignAlignmentPoint({10, 0, 0});
    made->adjustAlignment();
    expectNear(made->position(), {10, 0.6, 0});
  }
  qvSystemRegistry()->removeByName(kQvFontServicesName);
  QvDbFontServices::unregisterClass();
  QvDbTextPtr fontless = text(0, 1);
  fontless->assignAlignmentPoint({10, 0, 0});
  fontless->adjustAlignment();
  expectNear(fontless->position(), {10, 0, 0});
}

// Aligned and fit texts turn to the line between their points and keep the insertion point;
// an empty measure leaves the height (aligned) and makes the width factor 1 (fit).
TEST_F(TextTest, AlignedAndFitTextsTurnToTheirSecondPoint) {
  for (const int mode : {3, 5}) {
    SCOPED_TRACE(mode);
    QvDbTextPtr made = text(mode, 0);
    made->assignWidthFactor(2.0);
    made->assignPosition({1, 1, 0});
    made->assignAlignmentPoint({1, 4, 0});
    made->adjustAlignment();
    expectNear(made->position(), {1, 1, 0});
    EXPECT_NEAR(made->rotation(), kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(made->height(), 2.5);
    EXPECT_DOUBLE_EQ(made->widthFactor(), 1.0);
  }
}

TEST_F(TextTest, AuditReportsEachBadValueAndRepairsWithTheDrawingsValues) {
  const QvDbObjectId shapes = addStyle(u"SHAPES", true);
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QvDbTextPtr made = text();
    made->assignHeight(0.0);
    made->assignWidthFactor(-1.0);
    made->textImpl()->oblique = 90 * kDegree;
    made->assignTextStyle(shapes);
    EntityAuditLog log(fix);
    made->entityImpl()->audit(made.get(), &log);
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "Height (0) -> Set to " + entityNarrow(QvString().format(u"%g", database_->valueTEXTSIZE())));
    EXPECT_EQ(log.lines[1], "WidthFactor (-1) -> Set to 1");
    EXPECT_EQ(log.lines[2], "ObliqueAngle (90) -> Set to 0.000000 degrees");
    EXPECT_EQ(log.errorsFoundCount(), 4);
    EXPECT_EQ(log.errorsFixedCount(), fix ? 4 : 0);
    EXPECT_DOUBLE_EQ(made->height(), fix ? database_->valueTEXTSIZE() : 0.0);
    EXPECT_EQ(made->textStyle() == shapes, !fix);
  }
}

// "Hello" 2.5 high in the stroke font measures 7.5 by 3, from 0.5 below its baseline. Mirrored
// with MIRRTEXT off, a text reversed along its baseline turns half round and moves back over
// that width (a backward one forward); its alignment point goes to the new end, a centred
// text's stays on the mirrored centre. A text whose up direction turned moves across its
// height as its vertical mode places it, an upside-down one the other way by as much. All land
// on the mirrored place of their box.
TEST_F(TextTest, AMirroredTextStaysReadableOverTheMirroredPlace) {
  QvDbFontServices::registerClass();
  QvStaticRxObject<StrokeFontServices> services;
  qvSystemRegistry()->setItem(kQvFontServicesName, &services);
  database_->assignMIRRTEXT(false);
  const QvGeTransform3d acrossY = QvGeTransform3d::scaling(-1, 1, 1), acrossX = QvGeTransform3d::scaling(1, -1, 1);
  const struct {
    const char* what;
    QvGeTransform3d mirror;
    int horizontal, vertical;
    std::uint8_t flags;
    double rotation;
    QvGePoint3d position, alignment;  // after the mirror
    double rotationAfter;
  } cases[] = {
      {"left, across y", acrossY, 0, 0, 0, 0, {-7.5, 1, 0}, {-10, 1, 0}, 0},
      {"centred, across y", acrossY, 1, 0, 0, 0, {-7.5, 1, 0}, {-10, 1, 0}, 0},
      {"right, across y", acrossY, 2, 0, 0, 0, {-7.5, 1, 0}, {-2.5, 1, 0}, 0},
      {"aligned, across y", acrossY, 3, 0, 0, 0, {-7.5, 1, 0}, {-2.5, 1, 0}, 0},
      {"middle, across y", acrossY, 4, 0, 0, 0, {-7.5, 1, 0}, {-10, 1, 0}, 0},
      {"fit, across y", acrossY, 5, 0, 0, 0, {-7.5, 1, 0}, {-2.5, 1, 0}, 0},
      {"backward, across y", acrossY, 0, 0, QvDbTextImpl::kMirroredInX, 0, {7.5, 1, 0}, {-10, 1, 0}, 0},
      {"baseline left, across x", acrossX, 0, 0, 0, 0, {0, -3, 0}, {10, -1, 0}, 0},
      {"baseline right, across x", acrossX, 2, 0, 0, 0, {0, -3, 0}, {10, -3, 0}, 0},
      {"bottom, across x", acrossX, 0, 1, 0, 0, {0, 2, 0}, {10, -4, 0}, 0},
      {"middle line, across x", acrossX, 0, 2, 0, 0, {0, -1.5, 0}, {10, -0.5, 0}, 0},
      {"top, across x", acrossX, 0, 3, 0, 0, {0, -4, 0}, {10, 2, 0}, 0},
      // Upside down: the upright text's move, the other way (the ink covers the mirrored ink).
      {"upside down baseline left, across x", acrossX, 0, 0, QvDbTextImpl::kMirroredInY, 0, {0, 1, 0}, {10, -1, 0}, 0},
      {"upside down bottom, across x", acrossX, 0, 1, QvDbTextImpl::kMirroredInY, 0, {0, -4, 0}, {10, 2, 0}, 0},
      {"upside down top, across x", acrossX, 0, 3, QvDbTextImpl::kMirroredInY, 0, {0, 2, 0}, {10, -4, 0}, 0},
      // Upright text mirrored across y has its up direction turned, not its reading direction.
      {"upright, across y", acrossY, 0, 0, 0, kPi / 2, {2, 1, 0}, {-10, 1, 0}, kPi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbTextPtr made = text(c.horizontal, c.vertical);
    QvDbTextImpl& impl = *made->textImpl();
    impl.position = {0, 1};
    impl.alignmentPoint = {10, 1};
    impl.generationFlags = c.flags;
    impl.rotation = c.rotation;
    ASSERT_EQ(made->applyTransform(c.mirror), 0u);
    expectNear(made->position(), c.position);
    expectNear(made->alignmentPoint(), c.alignment);
    EXPECT_NEAR(std::remainder(made->rotation() - c.rotationAfter, kTwoPi), 0.0, 1e-12);
    EXPECT_EQ(impl.generationFlags, c.flags) << "readable: no mirror flag";
  }
  // Placed again from its alignment point (as closing it does), the measured box of the text,
  // upright or upside down (turned over its baseline), covers its mirrored box.
  for (const std::uint8_t flags : {std::uint8_t(0), QvDbTextImpl::kMirroredInY}) {
    for (const int vertical : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "flags " << int(flags) << ", vertical " << vertical);
      QvDbTextPtr made = text(0, vertical);
      made->textImpl()->generationFlags = flags;
      made->assignPosition({10, 1, 0});
      made->assignAlignmentPoint({10, 1, 0});
      made->adjustAlignment();
      const auto boxSpan = [&] {  // -0.5 to 2.5 about the baseline, turned over it upside down
        const double y = made->position().y;
        return flags != 0 ? std::pair(y - 2.5, y + 0.5) : std::pair(y - 0.5, y + 2.5);
      };
      const auto [low, high] = boxSpan();
      EXPECT_EQ(made->applyTransform(acrossX), 0u);
      if (vertical != 0) made->adjustAlignment();
      const auto [lowAfter, highAfter] = boxSpan();
      EXPECT_NEAR(lowAfter, -high, 1e-9);
      EXPECT_NEAR(highAfter, -low, 1e-9);
    }
  }
  // The box itself: width and min.x negated for a backward text, height and min.y for one
  // upside down.
  QvDbTextPtr boxed = text();
  QvDbTextImpl::TextBox box = boxed->textImpl()->textBox();
  EXPECT_NEAR(box.width, 7.5, 1e-12);
  EXPECT_NEAR(box.height, 3.0, 1e-12);
  expectNear(box.min, {0, -0.5, 0});
  expectNear(box.max, {7.5, 2.5, 0});
  boxed->textImpl()->generationFlags = QvDbTextImpl::kMirroredInY;
  boxed->textImpl()->widthFactor = -2.0;  // backward by its width factor, twice as wide
  box = boxed->textImpl()->textBox();
  EXPECT_NEAR(box.width, -15.0, 1e-12);
  EXPECT_NEAR(box.height, -3.0, 1e-12);
  expectNear(box.min, {0, 0.5, 0});

  // With MIRRTEXT the text is mirrored in place: backward, rotation 0, on its own point.
  database_->assignMIRRTEXT(true);
  QvDbTextPtr mirrored = text();
  ASSERT_EQ(mirrored->applyTransform(acrossY), 0u);
  EXPECT_TRUE(mirrored->isMirroredInX());
  expectNear(mirrored->position(), {0, 0, 0});
  qvSystemRegistry()->removeByName(kQvFontServicesName);
  QvDbFontServices::unregisterClass();
}

TEST_F(TextTest, TransformsScaleTheHeightAndKeepMirroredTextReadable) {
  QvDbTextPtr scaled = text();
  scaled->assignThickness(1.0);
  ASSERT_EQ(scaled->applyTransform(QvGeTransform3d::uniformScaling(2.0)), 0u);
  EXPECT_DOUBLE_EQ(scaled->height(), 5.0);
  EXPECT_DOUBLE_EQ(scaled->thickness(), 2.0);
  EXPECT_DOUBLE_EQ(scaled->widthFactor(), 1.0);

  const QvGeTransform3d mirrorY = QvGeTransform3d::scaling(-1, 1, 1);
  for (const bool mirrorText : {false, true}) {
    SCOPED_TRACE(mirrorText);
    database_->assignMIRRTEXT(mirrorText);
    QvDbTextPtr made = text();
    ASSERT_EQ(made->applyTransform(mirrorY), 0u);
    EXPECT_EQ(made->isMirroredInX(), mirrorText);
    EXPECT_NEAR(std::remainder(made->rotation(), kTwoPi), 0.0, 1e-12);
  }
  QvGeTransform3d shear;
  shear(0, 1) = 0.5;
  QvDbTextPtr sheared = text();
  EXPECT_EQ(sheared->applyTransform(shear), 137u);
  EXPECT_DOUBLE_EQ(sheared->height(), 2.5);

  // A transformed copy of a mirror is turned upside down whatever MIRRTEXT says; the text stays.
  database_->assignMIRRTEXT(false);
  QvDbTextPtr source = text();
  QvSmartPtr<QvDbEntity> copy;
  ASSERT_EQ(source->transformedCopy(mirrorY, copy), 0u);
  const QvDbTextPtr mirrored = QvDbTextPtr::cast(copy.get());
  ASSERT_TRUE(mirrored);
  EXPECT_TRUE(mirrored->isMirroredInY());
  EXPECT_FALSE(source->isMirroredInY());
  EXPECT_EQ(source->transformedCopy(shear, copy), 137u);
  QvArray<QvRxObjectPtr> pieces;
  EXPECT_EQ(source->explode(pieces), 4u) << "a text does not come apart";
  EXPECT_TRUE(pieces.isEmpty());
}

}  // namespace

// A text whose file contradicts its alignment point (a justified text repeating it as insertion
// point, an aligned text not turned towards it) is placed from that point; one whose values
// agree keeps what the file says.
TEST_F(TextTest, DxfReadPlacesATextWhoseFileContradictsTheAlignmentPoint) {
  struct Case {
    int horizontal, vertical;
    QvGePoint3d position;
    double rotation;
    QvGePoint3d expected;  // position after the read
    double expectedRotation, expectedWidth;
  };
  const QvGePoint3d target(10, 0, 0);
  const Case cases[] = {
      {0, 3, target, 0, {10, -2.5, 0}, 0, 2},       // top: placed the height below its point
      {0, 3, {3, 3, 0}, 0, {3, 3, 0}, 0, 2},        // distinct points: kept
      {3, 0, {10, -4, 0}, 0, {10, -4, 0}, kPi / 2, 1},        // aligned, not turned: turned
      {3, 0, {10, -4, 0}, kPi / 2, {10, -4, 0}, kPi / 2, 2},  // aligned and turned: kept
  };
  for (const bool r12 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (r12 ? "R12 " : "") << c.horizontal << " " << c.position.y);
      QvDbTextPtr source = text(c.horizontal, c.vertical);
      source->assignWidthFactor(2.0);
      source->assignRotation(c.rotation);
      source->assignPosition(c.position);
      source->assignAlignmentPoint(target);
      const std::vector<RecordedItem> items = r12 ? dxfItems(*source, kR12Dxf, true) : dxfItems(*source);
      QvDbTextPtr read = dxfRead<QvDbText>(items, r12);
      expectNear(read->position(), c.expected);
      EXPECT_NEAR(read->rotation(), c.expectedRotation, 1e-12);
      EXPECT_DOUBLE_EQ(read->widthFactor(), c.expectedWidth);
    }
  }
}
