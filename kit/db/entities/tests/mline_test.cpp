// Multilines: their DWG and DXF forms, the counts a damaged record cannot make the reader trust,
// the DXF parameter counts that stop at the first group that is no real, the style given to a
// multiline that names none, the transform and the audit.
#include <cfloat>
#include <functional>
#include <string>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/mline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/mline_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Sends multilines through recording DWG and DXF filers and compares what comes back, often after
// altering the recorded groups or writing the fields by hand; the transform and the audit work on
// the object itself. mline sets the parameters by hand and does not compute them from the style,
// so a kept value can be told from a recomputed one. itemOfCode and withoutCode alter a DXF list
// before it is read, and readHandWritten makes a DWG record with chosen counts.
class MlineTest : public EntityTest {
 protected:
  QvDbObjectId standardStyle() { return database_->valueCMLSTYLE(); }
  // A multiline of the standard style along points, each vertex with its parameters.
  QvDbMlinePtr mline(const std::vector<QvGePoint3d>& points) {
    QvDbMlinePtr made = make<QvDbMline>();
    // The style comes first because the loop below asks elementCount() how many parameter lists a
    // vertex needs, two for the standard style.
    made->assignStyleId(standardStyle());
    std::vector<QvDbMlineVertex> vertices;
    double next = 0.0;
    for (const QvGePoint3d& point : points) {
      QvDbMlineVertex vertex{point, {1, 0, 0}, {0, 1, 0}, {}};
      // Both elements of a vertex get the same numbers, but each vertex has its own: the first
      // gets segments {0, 1} and fill {2}, the second {10, 11} and {12}.
      for (int k = 0; k < made->elementCount(); ++k) vertex.elements.push_back({{next, next + 1}, {next + 2}});
      next += 10.0;
      vertices.push_back(vertex);
    }
    made->assignVertices(vertices);
    return made;
  }
  // The DWG fields of a multiline written by hand after source's entity part: the common head,
  // then what write adds.
  template <class Write>
  QvResultCode readHandWritten(const QvDbMline& source, Write write) {
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    // The qualified call writes the entity part alone; a virtual call would add the multiline's
    // own fields too. The fields after it must stand in the order the reader takes them, ending
    // here with the flags, 1 for has vertices.
    source.QvDbEntity::writeDwgFields(&filer);
    filer.writeDouble(1.0);
    filer.writeUInt8(0);
    filer.writePoint3d({0, 0, 0});
    qvDwgWriteNormal(&filer, {0, 0, 1});
    filer.writeInt16(1);
    write(filer);
    filer.seek(0, 0);
    QvDbMlinePtr copy = make<QvDbMline>();
    return qvCodeThrownBy([&] { copy->readDwgFields(&filer); });
  }
  // Gives a reference into the caller's list, so the group can be changed in place. A code that is
  // not found does not stop the test: the first item is returned, which needs a list that is not
  // empty.
  static RecordedItem& itemOfCode(std::vector<RecordedItem>& items, int code) {
    for (RecordedItem& item : items)
      if (item.code == code) return item;
    ADD_FAILURE() << "no group " << code;
    return items.front();
  }
  static std::vector<RecordedItem> withoutCode(std::vector<RecordedItem> items, int code) {
    std::erase_if(items, [code](const RecordedItem& item) { return item.code == code; });
    return items;
  }
};

void expectSameVertices(const std::vector<QvDbMlineVertex>& a, const std::vector<QvDbMlineVertex>& b) {
  // The sizes are asserted because the loops index both lists. A failed assertion leaves only this
  // function, and the calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    expectNear(a[i].position, b[i].position);
    EXPECT_TRUE(a[i].direction.equalsWithin(b[i].direction));
    EXPECT_TRUE(a[i].miter.equalsWithin(b[i].miter));
    ASSERT_EQ(a[i].elements.size(), b[i].elements.size());
    for (std::size_t k = 0; k < a[i].elements.size(); ++k) {
      EXPECT_EQ(a[i].elements[k].segments, b[i].elements[k].segments);
      EXPECT_EQ(a[i].elements[k].areaFill, b[i].elements[k].areaFill);
    }
  }
}

TEST_F(MlineTest, VerticesParametersAndStyleSurviveDwgAndDxf) {
  QvDbMlinePtr source = mline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
  source->assignScale(2.5);
  source->assignJustification(kQvMlineBottom);
  source->assignFlags(kQvMlineClosed | kQvMlineNoEndCaps);
  source->assignNormal({0, 0, -1});
  std::vector<QvDbMlinePtr> copies = {dwgCopy(*source, kR2000), dwgCopy(*source, kR2010),
                                      dxfRead<QvDbMline>(dxfItems(*source))};
  for (const QvDbMlinePtr& copy : copies) {
    EXPECT_EQ(copy->styleId(), standardStyle());
    EXPECT_EQ(copy->elementCount(), 2);
    EXPECT_EQ(copy->scale(), 2.5);
    EXPECT_EQ(copy->justification(), kQvMlineBottom);
    EXPECT_TRUE(copy->isClosed());
    EXPECT_FALSE(copy->suppressesStartCaps());
    EXPECT_TRUE(copy->suppressesEndCaps());
    EXPECT_TRUE(copy->normal().equalsWithin({0, 0, -1}));
    expectNear(copy->startPoint(), {0, 0, 0});
    expectSameVertices(copy->vertices(), source->vertices());
  }
  const std::vector<RecordedItem> items = dxfItems(*source);
  EXPECT_EQ(itemOf(items, 2)->text, QvString(u"Standard"));
  // 11 (closed, no end caps, has vertices); 72 three vertices; 73 two elements.
  EXPECT_EQ(itemOf(items, 71)->integer, 11);
  EXPECT_EQ(itemOf(items, 72)->integer, 3);
  EXPECT_EQ(itemOf(items, 73)->integer, 2);
}

TEST_F(MlineTest, TheFlagsWrittenKeepOnlyClosedAndCapsWithHasVerticesComputed) {
  // What is written is stored & 0x0E, plus 1 when there are vertices. So 0x1F with a vertex gives
  // 0x0E + 1 = 0x0F, 16 with a vertex gives 1, and a stored 1 without vertices gives 0.
  const struct {
    std::uint16_t stored;
    bool vertices;
    std::int64_t written;
  } cases[] = {{1, false, 0}, {16, true, 1}, {0x0E, false, 0x0E}, {0, true, 1}, {0x1F, true, 0x0F}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    QvDbMlinePtr made = mline(c.vertices ? std::vector<QvGePoint3d>{{0, 0, 0}} : std::vector<QvGePoint3d>{});
    made->assignFlags(c.stored);
    EXPECT_EQ(itemOf(dxfItems(*made), 71)->integer, c.written);
    EXPECT_EQ(dwgCopy(*made, kR2000)->flags(), c.written);
  }
}

TEST_F(MlineTest, CountsADamagedRecordCannotHoldAreRefused) {
  QvDbMlinePtr head = mline({});
  const struct {
    const char* what;
    std::function<void(QvDbDwgFiler&)> write;
  } cases[] = {
      {"a billion vertices", [](QvDbDwgFiler& f) { f.writeUInt8(2); f.writeInt32(1000000000); }},
      {"a negative vertex count", [](QvDbDwgFiler& f) { f.writeUInt8(2); f.writeInt32(-1); }},
      {"255 elements at a vertex the record has no room for",
       [](QvDbDwgFiler& f) {
         // The position, direction and miter are there, but nothing follows them for the lists of
         // the 255 elements.
         f.writeUInt8(255);
         f.writeInt32(1);
         for (int i = 0; i < 3; ++i) f.writePoint3d({0, 0, 0});
       }},
      {"a negative parameter count",
       [](QvDbDwgFiler& f) {
         f.writeUInt8(1);
         f.writeInt32(1);
         for (int i = 0; i < 3; ++i) f.writePoint3d({0, 0, 0});
         // Twenty doubles follow, so the record does not simply end after the count: the negative
         // count itself has to be refused.
         f.writeInt16(-5);
         for (int i = 0; i < 20; ++i) f.writeDouble(0.0);
       }},
      {"more parameters than the record holds",
       [](QvDbDwgFiler& f) {
         f.writeUInt8(1);
         f.writeInt32(1);
         for (int i = 0; i < 3; ++i) f.writePoint3d({0, 0, 0});
         f.writeInt16(30000);
         for (int i = 0; i < 20; ++i) f.writeDouble(0.0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readHandWritten(*head, c.write), eQvObjectImproperlyRead);
  }
}

TEST_F(MlineTest, DxfParameterCountsTakeOnlyTheRealGroupsThatFollow) {
  QvDbMlinePtr source = mline({{0, 0, 0}, {5, 0, 0}});
  // Each list is written as two 41 groups and then a 75. Claiming 3 or 100 therefore still takes
  // 2, since the 75 ends the list, while claiming 1 takes only the first.
  const struct {
    const char* what;
    int claimed;        // the first 74's count
    std::size_t taken;  // the segment parameters it gets
  } cases[] = {{"a true count", 2, 2}, {"a count of 3 before a 75", 3, 2}, {"a count of 100", 100, 2},
               {"a short count", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RecordedItem> items = dxfItems(*source);
    for (RecordedItem& item : items)
      if (item.code == 74) {
        // Only the first 74, that of the first vertex's first element, is altered, so the later
        // lists show whether reading stayed in step.
        item.integer = c.claimed;
        break;
      }
    // Checked apart because the list read is {0} and not the source's {0, 1}, so comparing all
    // vertices would fail.
    if (c.claimed == 1) {
      // The second 41 is then no parameter of the count: it is passed over.
      QvDbMlinePtr copy = dxfRead<QvDbMline>(items);
      EXPECT_EQ(copy->vertices()[0].elements[0].segments.size(), c.taken);
      continue;
    }
    QvDbMlinePtr copy = dxfRead<QvDbMline>(items);
    const std::vector<QvDbMlineVertex> vertices = copy->vertices();
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0].elements[0].segments.size(), c.taken);
    // The 75 after the short list is still read, and so is every later group.
    expectSameVertices(vertices, source->vertices());
  }
}

TEST_F(MlineTest, VerticesComeFromGroup11WhateverGroup72Says) {
  QvDbMlinePtr source = mline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // 3 is the true count; 0 and 1 are too small and 32000 is too large, yet three vertices are read
  // each time.
  for (std::int64_t claimed : {0, 1, 3, 32000}) {
    std::vector<RecordedItem> items = dxfItems(*source);
    for (RecordedItem& item : items)
      if (item.code == 72) item.integer = claimed;
    EXPECT_EQ(dxfRead<QvDbMline>(items)->vertices().size(), 3u) << claimed;
  }
  std::vector<RecordedItem> none = dxfItems(*mline({}));
  itemOfCode(none, 72).integer = 5;
  EXPECT_TRUE(dxfRead<QvDbMline>(none)->vertices().empty()) << "72 alone makes no vertex";
}

TEST_F(MlineTest, AMultilineNamingNoStyleGetsStandard) {
  QvDbMlinePtr source = mline({{0, 0, 0}, {4, 4, 0}});
  std::vector<RecordedItem> nullStyle = dxfItems(*source);
  for (RecordedItem& item : nullStyle)
    if (item.code == 340) item.integer = 0;
  const struct {
    const char* what;
    std::vector<RecordedItem> items;
  } cases[] = {{"no style group", withoutCode(dxfItems(*source), 340)}, {"the null style", nullStyle}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EntityAuditLog log;
    // The reader is set up by hand so that a controller with the audit log is attached before
    // reading; the repair is then recorded in log.
    MarkerDxfFiler reader;
    TestController controller;
    controller.setAuditRecord(&log);
    reader.setController(&controller);
    reader.items = c.items;
    QvDbMlinePtr copy = make<QvDbMline>();
    ASSERT_EQ(copy->readDxfFields(&reader), 0u);
    EXPECT_EQ(copy->styleId(), standardStyle());
    EXPECT_EQ(log.errorsFoundCount(), 1);
    EXPECT_EQ(log.errorsFixedCount(), 1);
    ASSERT_EQ(log.lines.size(), 1u);
    // Only the start of the message is compared; (0) is the null style being replaced.
    EXPECT_EQ(log.lines[0].rfind("MLineStyleId (0) -> Standard", 0), 0u);
  }

  // In DWG: the null reference read is replaced at once.
  QvDbMlinePtr unstyled = mline({{0, 0, 0}, {4, 4, 0}});
  unstyled->mlineImpl()->style = QvDbObjectId();
  EXPECT_EQ(dwgCopy(*unstyled, kR2000)->styleId(), standardStyle());
  // Writing DXF without a style is refused.
  EXPECT_EQ(qvCodeThrownBy([&] { dxfItems(*unstyled); }), eQvInvalidMlineStyle);
}

TEST_F(MlineTest, R12DxfHasNoMultiline) {
  QvDbMlinePtr source = mline({{0, 0, 0}, {1, 1, 0}});
  EXPECT_TRUE(dxfItems(*source, kR12Dxf).empty());
}

TEST_F(MlineTest, TransformsScaleTheParametersAndMirrorTheDirections) {
  // factor applies to the scale, which starts at 1, and to the vertices' parameters. The mirror
  // and the rotation keep lengths, so theirs is 1. The refused scaling must leave scale,
  // positions, direction and parameters unchanged.
  const struct {
    const char* what;
    QvGeTransform3d matrix;
    QvResultCode result;
    double factor;
    QvGeVector3d direction;
  } cases[] = {
      {"scaling by 2", QvGeTransform3d::uniformScaling(2.0), eQvOk, 2.0, {1, 0, 0}},
      {"a mirror", QvGeTransform3d::scaling(-1, 1, 1), eQvOk, 1.0, {-1, 0, 0}},
      {"a rotation", QvGeTransform3d::rotation(kPi / 2, {0, 0, 1}), eQvOk, 1.0, {0, 1, 0}},
      {"non-uniform scaling", QvGeTransform3d::scaling(2, 1, 1), eQvCannotScaleNonUniformly, 1.0, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbMlinePtr made = mline({{1, 0, 0}, {3, 0, 0}});
    const std::vector<QvDbMlineVertex> before = made->vertices();
    EXPECT_EQ(made->applyTransform(c.matrix), c.result);
    const std::vector<QvDbMlineVertex> after = made->vertices();
    EXPECT_NEAR(made->scale(), c.factor, 1e-12);
    EXPECT_TRUE(after[0].direction.equalsWithin(c.direction));
    for (std::size_t i = 0; i < after.size(); ++i) {
      QvGePoint3d moved = before[i].position;
      if (c.result == eQvOk) moved.applyTransform(c.matrix);
      expectNear(after[i].position, moved);
      // For the second vertex and scaling by 2, 11 becomes 22 here, and the fill's 12 becomes 24
      // below.
      EXPECT_NEAR(after[i].elements[1].segments[1], before[i].elements[1].segments[1] * c.factor, 1e-12);
      EXPECT_NEAR(after[i].elements[0].areaFill[0], before[i].elements[0].areaFill[0] * c.factor, 1e-12);
    }
  }
}

TEST_F(MlineTest, TheAuditRepairsJustificationStyleAndElementCount) {
  EntityAuditLog log(true);
  QvDbMlinePtr made = mline({{0, 0, 0}, {1, 0, 0}});
  // The fields are set directly to make three bad values at once. The style has to be repaired
  // before the count is checked, because the count is compared with the style's: Standard has two
  // elements, so 3 becomes 2.
  made->mlineImpl()->justification = 7;
  made->mlineImpl()->style = QvDbObjectId();
  made->mlineImpl()->elementCount = 3;
  made->mlineImpl()->audit(made.get(), &log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Justification (7) -> Set to 0", "MLineStyleId (0) -> Standard",
                                                 "The number of elements in style (3) -> Set to 2"}));
  EXPECT_EQ(log.errorsFixedCount(), 3);
  EXPECT_EQ(made->justification(), 0);
  EXPECT_EQ(made->styleId(), standardStyle());
  EXPECT_EQ(made->elementCount(), 2);
  // The vertices' parameters follow the new count: the style's offsets from the top element.
  for (const QvDbMlineVertex& vertex : made->vertices()) {
    ASSERT_EQ(vertex.elements.size(), 2u);
    EXPECT_EQ(vertex.elements[0].segments.size(), 2u);
    // mline gave both elements the same first parameter, so a difference here shows that the lists
    // were made again from the style.
    EXPECT_GT(vertex.elements[0].segments[0], vertex.elements[1].segments[0]);
  }

  EntityAuditLog clean(true);
  // Its parameters do not match the style's offsets, yet nothing is logged: the audit does not
  // report such values.
  QvDbMlinePtr sound = mline({{0, 0, 0}, {1, 0, 0}});
  sound->mlineImpl()->audit(sound.get(), &clean);
  EXPECT_TRUE(clean.lines.empty());
}

TEST_F(MlineTest, AStyleOfAnotherClassIsRefused) {
  QvDbMlinePtr made = make<QvDbMline>();
  // A layer is no multiline style. The refused id must not be stored, so the new multiline's style
  // is still null afterwards.
  EXPECT_EQ(qvCodeThrownBy([&] { made->assignStyleId(database_->layerZeroId()); }), eQvNotThatKindOfClass);
  EXPECT_TRUE(made->styleId().isNull());
}

}  // namespace
