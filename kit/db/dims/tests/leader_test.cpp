// Leaders: the hook line through DWG and DXF, record counts that disagree with the record, the
// text size a file record leaves to the linked text and the size a leader lends it for a 2010
// record, the transform of the path, its plane and its annotation sizes, the arrowhead by name
// through R14 files, and the audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class LeaderTest : public EntityTest {
 protected:
  // A leader to a text through points; the hook-line flag as a leader that was closed after
  // a change holds it.
  QvSmartPtr<QvDbLeader> leaderThrough(const std::vector<QvGePoint3d>& points, bool hook) {
    QvSmartPtr<QvDbLeader> leader = make<QvDbLeader>();
    for (const QvGePoint3d& point : points) leader->addVertex(point);
    leader->leaderImpl()->annotationType = 0;
    leader->leaderImpl()->hookLinePresent = hook;
    return leader;
  }
  static std::vector<QvGePoint3d> verticesOf(const QvDbLeader& leader) {
    return leader.leaderImpl()->vertices;
  }
};

}  // namespace

// A hook line (the last segment leaving the annotation's direction) comes back from R2000 and
// 2004 records, which keep no flag for it, and from DXF, which writes a hook point before the
// last vertex and takes it out again. A path along the direction has none.
TEST_F(LeaderTest, HookLineSurvivesDwgAndDxf) {
  const struct {
    const char* name;
    std::vector<QvGePoint3d> points;
    bool hook;
  } cases[] = {
      {"rising last segment", {{0.0, 0.0, 0.0}, {2.0, 2.0, 0.0}}, true},
      {"three vertices", {{0.0, 0.0, 0.0}, {1.0, -1.0, 0.0}, {3.0, 1.0, 0.0}}, true},
      {"along the direction", {{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbLeader> source = leaderThrough(c.points, c.hook);
    for (const int version : {kR2000, kR2004}) {
      SCOPED_TRACE(version);
      QvSmartPtr<QvDbLeader> copy = dwgCopy(*source, version);
      EXPECT_EQ(copy->hookLineFlag(), c.hook);
      EXPECT_EQ(verticesOf(*copy), c.points);
    }
    const std::vector<RecordedItem> items = dxfItems(*source);
    const std::size_t written = c.points.size() + (c.hook ? 1 : 0);
    EXPECT_EQ(itemOf(items, 76)->integer, int(written));
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const RecordedItem& item) { return item.code == 10; }),
              std::ptrdiff_t(written));
    QvSmartPtr<QvDbLeader> read = dxfRead<QvDbLeader>(items);
    EXPECT_EQ(read->hookLineFlag(), c.hook);
    EXPECT_EQ(verticesOf(*read), c.points);
  }
}

// A DXF count that disagrees with the 10 groups only reserves room: the vertices read are kept.
// A DWG count beyond what the record holds is refused before anything is sized by it.
TEST_F(LeaderTest, VertexCountsThatDisagreeWithTheRecord) {
  const std::vector<QvGePoint3d> points = {{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {3.0, 1.0, 0.0}};
  QvSmartPtr<QvDbLeader> source = leaderThrough(points, false);
  for (const int count : {1, 40, 32767}) {
    SCOPED_TRACE(count);
    std::vector<RecordedItem> items = dxfItems(*source);
    for (RecordedItem& item : items)
      if (item.code == 76) item.integer = count;
    EXPECT_EQ(verticesOf(*dxfRead<QvDbLeader>(items)), points);
  }
  for (const std::int32_t count : {-1, 0x40000000}) {
    SCOPED_TRACE(count);
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    ASSERT_EQ(source->QvDbEntity::writeDwgFields(&filer), 0u);
    filer.writeBoolean(false);
    filer.writeInt16(0);
    filer.writeInt16(0);
    filer.writeInt32(count);
    filer.seek(0, 0);
    QvSmartPtr<QvDbLeader> copy = make<QvDbLeader>();
    EXPECT_EQ(qvCodeThrownBy([&] { copy->readDwgFields(&filer); }), eQvObjectImproperlyRead);
  }
}

// A 2010 file's leader record holds no text size: the leader takes the extents of its linked
// multi-line text. An older record keeps its own; without a linked text nothing is taken.
TEST_F(LeaderTest, TextSizeOfAFileRecordWithoutOne) {
  QvSmartPtr<QvDbMText> text = make<QvDbMText>();
  text->mtextImpl()->actualHeight = 2.0;
  text->mtextImpl()->actualWidth = 9.0;
  const QvDbObjectId textId = text->objectId();
  text.release();
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  const QvDbObjectId lineId = line->objectId();
  line.release();
  const struct {
    const char* name;
    int version;
    std::uint8_t annotationType;
    QvDbObjectId annotation;
    double height, width;
  } cases[] = {
      {"2007 record", kR2007, 0, textId, 0.5, 3.0},
      {"2010 record", kR2010, 0, textId, 2.0, 9.0},
      {"2010 record, no annotation", kR2010, QvDbLeaderImpl::kNoAnnotation, QvDbObjectId(), 0.0, 0.0},
      {"2010 record, a line for a text", kR2010, 0, lineId, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbLeader> source = leaderThrough({{0.0, 0.0, 0.0}, {2.0, 2.0, 0.0}}, true);
    source->leaderImpl()->annotationType = c.annotationType;
    source->leaderImpl()->annotationId = c.annotation;
    source->leaderImpl()->textHeight = 0.5;
    source->leaderImpl()->textWidth = 3.0;
    KindedCopyFiler filer(kQvFileFiler, c.version);
    TestController controller;
    filer.setController(&controller);
    ASSERT_EQ(source->writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvSmartPtr<QvDbLeader> copy = make<QvDbLeader>();
    ASSERT_EQ(copy->readDwgFields(&filer), 0u);
    EXPECT_EQ(copy->leaderImpl()->textHeight, c.height);
    EXPECT_EQ(copy->leaderImpl()->textWidth, c.width);
  }
}

// The size a leader lends its linked text for a 2010 DWG record: that of a leader among the
// text's reactors with the text as its annotation and a size; none from a leader without a
// size, one not among the reactors, or one linked to another annotation. A save's preparation
// leaves the text as it is.
TEST_F(LeaderTest, ALeaderLendsItsTextSizeToTheTextItReactsTo) {
  const struct {
    const char* name;
    double leaderHeight;
    bool reactor, linked;
    bool lends;
  } cases[] = {
      {"linked reactor", 0.5, true, true, true},
      {"leader without size", 0.0, true, true, false},
      {"not a reactor", 0.5, false, true, false},
      {"linked to another", 0.5, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbMText> text = make<QvDbMText>();
    QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {2.0, 2.0, 0.0}}, true);
    leader->leaderImpl()->annotationId = c.linked ? text->objectId() : leader->objectId();
    leader->leaderImpl()->textHeight = c.leaderHeight;
    leader->leaderImpl()->textWidth = c.leaderHeight == 0.0 ? 0.0 : 3.0;
    if (c.reactor) text->impl()->persistentReactors().append(leader->objectId());
    leader->leaderImpl()->prepareForSave(leader.get(), 0, kR2010);
    EXPECT_EQ(text->mtextImpl()->actualHeight, 0.0);
    leader.release();
    double height = -1.0, width = -1.0;
    EXPECT_EQ(qvLeaderTextSizeFor(*text, height, width), c.lends);
    EXPECT_EQ(height, c.lends ? 0.5 : -1.0);
    EXPECT_EQ(width, c.lends ? 3.0 : -1.0);
    text->impl()->persistentReactors().resize(0);
  }
}

// Vertices and the plane move with the matrix; the annotation's direction stays a unit vector
// and the text width and height scale with it and with the direction across it.
TEST_F(LeaderTest, TransformMovesThePathAndScalesTheAnnotationSizes) {
  QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {2.0, 1.0, 0.0}}, false);
  QvDbLeaderImpl& impl = *leader->leaderImpl();
  impl.textWidth = 3.0;
  impl.textHeight = 0.5;
  impl.offsetFromAnnotation = {1.0, 0.0, 0.0};
  QvGeTransform3d matrix = QvGeTransform3d::rotation(std::numbers::pi / 2, {0.0, 0.0, 1.0});
  matrix.preMultiplyBy(QvGeTransform3d::uniformScaling(2.0));
  matrix.preMultiplyBy(QvGeTransform3d::translation({10.0, 0.0, 0.0}));
  EXPECT_EQ(leader->applyTransform(matrix), 0u);
  expectNear(impl.vertices[0], {10.0, 0.0, 0.0});
  expectNear(impl.vertices[1], {8.0, 4.0, 0.0});
  expectNear(impl.planeOrigin, {10.0, 0.0, 0.0});
  expectNear(QvGePoint3d() + impl.horizontalDirection, {0.0, 1.0, 0.0});
  expectNear(QvGePoint3d() + impl.offsetFromAnnotation, {0.0, 2.0, 0.0});
  expectNear(QvGePoint3d() + impl.normal, {0.0, 0.0, 1.0});
  EXPECT_DOUBLE_EQ(impl.textWidth, 6.0);
  EXPECT_DOUBLE_EQ(impl.textHeight, 1.0);
}

// Replacing a vertex projects it onto the plane and refuses a point equal to a neighbour; the
// vertex accessors refuse an index past the path; dropping the last vertex of none is nothing.
TEST_F(LeaderTest, VertexReplaceAndDrop) {
  QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {3.0, 1.0, 0.0}}, false);
  const struct {
    int index;
    QvGePoint3d point;
    bool replaced;
    QvGePoint3d stored;
  } cases[] = {
      {1, {2.0, 2.0, 5.0}, true, {2.0, 2.0, 0.0}},
      {1, {0.0, 0.0, 0.0}, false, {2.0, 2.0, 0.0}},
      {1, {3.0, 1.0, 4.0}, false, {2.0, 2.0, 0.0}},
      {0, {-1.0, 0.0, 0.0}, true, {-1.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leader->replaceVertex(c.index, c.point), c.replaced);
    EXPECT_EQ(leader->vertexAtIndex(c.index), c.stored);
  }
  EXPECT_EQ(qvCodeThrownBy([&] { leader->replaceVertex(3, {}); }), eQvInvalidIndex);
  EXPECT_EQ(qvCodeThrownBy([&] { leader->vertexAtIndex(-1); }), eQvInvalidIndex);
  leader->dropLastVertex();
  EXPECT_EQ(leader->tailVertex(), QvGePoint3d(2.0, 2.0, 0.0));
  leader->dropLastVertex();
  leader->dropLastVertex();
  leader->dropLastVertex();
  EXPECT_EQ(leader->vertexCount(), 0);
  EXPECT_EQ(qvCodeThrownBy([&] { leader->headVertex(); }), eQvInvalidIndex);
}

// The arrowhead fits when DIMASZ x DIMSCALE is at most half the first segment; a zero size, a
// path of one vertex or an arrowhead turned off never fits. The accessors read and write the
// leader's overrides.
TEST_F(LeaderTest, ArrowheadFitsBySizeAndScale) {
  const struct {
    const char* name;
    double size, scale;
    bool on;
    bool fits;
  } cases[] = {
      {"half the segment", 1.0, 1.0, true, true},
      {"scaled past half", 1.0, 1.5, true, false},
      {"zero size", 0.0, 1.0, true, false},
      {"turned off", 0.1, 1.0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}}, false);
    leader->overrideDIMASZ(c.size);
    leader->overrideDIMSCALE(c.scale);
    if (!c.on) leader->turnArrowheadOff();
    EXPECT_EQ(leader->effectiveDIMASZ(), c.size);
    EXPECT_EQ(leader->effectiveDIMSCALE(), c.scale);
    EXPECT_EQ(leader->arrowheadFits(), c.fits);
  }
  QvSmartPtr<QvDbLeader> single = leaderThrough({{0.0, 0.0, 0.0}}, false);
  EXPECT_FALSE(single->arrowheadFits());
  single->overrideDIMLDRBLKByName(u"_Oblique");
  EXPECT_FALSE(single->effectiveDIMLDRBLK().isNull());
}

// A leader closed after a change works its hook-line flag out again from its path.
TEST_F(LeaderTest, ClosingAChangedLeaderUpdatesTheHookLine) {
  for (const bool rising : {true, false}) {
    SCOPED_TRACE(rising);
    QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {2.0, rising ? 2.0 : 0.0, 0.0}}, !rising);
    const QvDbObjectId id = leader->objectId();
    leader->closeObject();
    leader.release();
    EXPECT_EQ(QvSmartPtr<QvDbLeader>(id.safeOpenObject(kQvDbForRead))->hookLineFlag(), rising);
  }
}

namespace {

constexpr int kR14 = 21;
constexpr int kR2000 = 23;

// The arrowhead name an override of group holds; empty without one.
std::string arrowNameOf(const QvDbLeader& leader, int group) {
  const QvResBufPtr item = qvFindDimOverride(leader, group);
  return item.isNull() ? std::string() : entityNarrow(item->getString());
}

// An R13 or R14 file keeps no DIMLDRBLK: saving names the leader's arrowhead in its DIMBLK
// override (DIMBLK1 with DIMSAH on) without marking it changed, and reading such a file takes the
// name back as the DIMLDRBLK override (none for the arrowhead it draws already); a later file, and
// a leader with an override of its own, are left as they are.
TEST_F(LeaderTest, AnArrowheadGoesByNameThroughR14Files) {
  const QvDbObjectId dot = qvArrowheadBlockId(u"_Dot", database_.get());
  const struct {
    const char* name;
    int version;
    bool separate;
    int group;
    std::string saved;
  } saves[] = {
      {"R14", kR14, false, 5, "DOT"},
      {"R14, DIMSAH on", kR14, true, 6, "DOT"},
      {"R2000", kR2000, false, 5, ""},
  };
  for (const auto& c : saves) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbLeader> leader = leaderThrough({{0, 0, 0}, {5, 0, 0}}, false);
    leader->overrideDIMLDRBLK(dot);
    leader->overrideDIMSAH(c.separate ? 1 : 0);
    leader->impl()->clearState(kQvOpenGraphicsModified);
    leader->leaderImpl()->prepareForSave(leader.get(), 0, c.version);
    EXPECT_EQ(arrowNameOf(*leader, c.group), c.saved);
    EXPECT_FALSE(leader->impl()->hasState(kQvOpenGraphicsModified));
  }

  QvSmartPtr<QvDbLeader> plain = leaderThrough({{0, 0, 0}, {5, 0, 0}}, false);
  qvSetDimOverride(*plain, 5, *qvTextItem(u""));
  plain->leaderImpl()->convertForVersion(plain.get(), 0, kR14);
  EXPECT_TRUE(qvFindDimOverride(*plain, QvDimVarGroup::DIMLDRBLK).isNull()) << "the arrowhead it draws already";
  QvSmartPtr<QvDbLeader> read = leaderThrough({{0, 0, 0}, {5, 0, 0}}, false);
  qvSetDimOverride(*read, 5, *qvTextItem(u"OBLIQUE"));
  read->leaderImpl()->convertForVersion(read.get(), 0, kR2000);
  EXPECT_TRUE(read->effectiveDIMLDRBLK().isNull()) << "a later file keeps its DIMLDRBLK itself";
  read->leaderImpl()->convertForVersion(read.get(), 0, kR14);
  EXPECT_EQ(entityNarrow(qvArrowheadNameOfId(read->effectiveDIMLDRBLK())), "Oblique");
  read->overrideDIMLDRBLK(dot);
  read->leaderImpl()->convertForVersion(read.get(), 0, kR14);
  EXPECT_EQ(read->effectiveDIMLDRBLK(), dot) << "the file's own DIMLDRBLK stands";

  QvSmartPtr<QvDbLeader> damaged = leaderThrough({{0, 0, 0}, {5, 0, 0}}, false);
  qvSetDimOverride(*damaged, 5, *qvInt16Item(3));
  EXPECT_NO_THROW(damaged->leaderImpl()->convertForVersion(damaged.get(), 0, kR14));
  EXPECT_TRUE(damaged->effectiveDIMLDRBLK().isNull());
}

// A written leader notes its arrowhead block as a reference of its own only when it overrides
// DIMLDRBLK itself (its style's arrowhead is the style's reference).
TEST_F(LeaderTest, ItNotesItsArrowheadBlockOnlyWhenItOverridesIt) {
  const QvDbObjectId dot = qvArrowheadBlockId(u"_Dot", database_.get());
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->dimStyleTableId().safeOpenObject(kQvDbForRead).get());
  const QvDbObjectId styleId = table->tableImpl()->items().front();
  QvSmartPtr<QvDbDimStyleTableRecord>(styleId.safeOpenObject(kQvDbForWrite))->dimStyleImpl()->dimldrblk = dot;
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "its own override" : "its style's arrowhead");
    QvSmartPtr<QvDbLeader> leader = leaderThrough({{0, 0, 0}, {5, 0, 0}}, false);
    leader->setStyleId(styleId);
    if (own) leader->overrideDIMLDRBLK(dot);
    ASSERT_EQ(leader->effectiveDIMLDRBLK(), dot);
    NotingCopyFiler filer(kR2000);
    ASSERT_EQ(leader->writeDwgFields(&filer), eQvOk);
    const auto notedDot = std::count(filer.noted.begin(), filer.noted.end(), std::make_pair(dot, int(kQvHardPointerRef)));
    EXPECT_EQ(notedDot, own ? 1 : 0);
  }
}

// The audit finds an annotation type without an id, an id without a type, an id that does not
// open and an arrowhead that is no block, and mends each.
TEST_F(LeaderTest, TheAuditMendsTheAnnotationPairAndTheArrowhead) {
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  const QvDbObjectId lineId = line->objectId();
  line.release();
  const QvDbObjectId gone = make<QvDbLine>()->objectId();
  gone.safeOpenObject(kQvDbForWrite)->erase();
  const struct {
    const char* name;
    std::uint8_t type;
    QvDbObjectId id;
    QvDbObjectId arrow;
    std::string line;
    std::uint8_t typeAfter;
    bool idAfter;
  } cases[] = {
      {"a type without an id", 0, {}, {}, "Annotation enabled but Id is Null -> Disable annotation", 3, false},
      {"an id without a type", 3, lineId, {}, "Annotation disabled but Id is Not Null -> Set to Null", 3, false},
      {"an id that does not open", 1, gone, {}, "Annotation Id", 3, false},
      {"an arrowhead that is no block", 3, {}, lineId, "Arrow head block -> Set to Null", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbLeader> leader = leaderThrough({{0, 0, 0}, {5, 0, 0}}, false);
    leader->leaderImpl()->annotationType = c.type;
    leader->leaderImpl()->annotationId = c.id;
    if (!c.arrow.isNull()) leader->overrideDIMLDRBLK(c.arrow);
    EntityAuditLog log(true);
    leader->audit(&log);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(c.line, 0), 0u) << log.lines[0];
    EXPECT_EQ(log.errorsFixedCount(), 1);
    EXPECT_EQ(leader->leaderImpl()->annotationType, c.typeAfter);
    EXPECT_EQ(!leader->leaderImpl()->annotationId.isNull(), c.idAfter);
    EXPECT_TRUE(leader->effectiveDIMLDRBLK().isNull());
    EntityAuditLog again(false);
    leader->audit(&again);
    EXPECT_TRUE(again.lines.empty()) << again.lines[0];
  }
}

}  // namespace
