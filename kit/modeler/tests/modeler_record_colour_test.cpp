// The colour, material and mapper of a solid shown over its whole body, a subentity's colour
// reaching its stored wires, and the curves of the edges body kept for the wires that name them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/modeler/modeler_geometry_record.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/rx/color_word.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

namespace {

// The two points are the same in each wire, so tests tell wires apart by marker and colour alone.
// A marker of -n goes with face n here: the colour given to face 2 reaches the wire marked -2 and
// passes by the one marked -1.
QvDbModelerWire wireOf(std::int32_t marker, std::uint32_t color) {
  QvDbModelerWire wire;
  wire.type = 1;
  wire.selectionMarker = marker;
  wire.color = color;
  wire.points = {{0, 0, 0}, {1, 0, 0}};
  return wire;
}

// Built from zero, with the method set as well as the index, so that a test can compare the whole
// packed word with a wire's colour and not just its index.
std::uint32_t indexWord(int index) {
  std::uint32_t word = 0;
  QvCmColorWord::setMethodOf(word, kQvColorByColor);
  QvCmColorWord::setColorIndexOf(word, index);
  return word;
}

QvCmColor indexColor(int index) {
  QvCmColor color;
  color.setColorIndex(index);
  return color;
}

// The SAT text of the body.
std::string satOf(QvModelerGeometry& body) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  // EXPECT and not ASSERT, since a fatal gtest assertion can stand only in a function returning
  // void. A failed write is therefore reported and the text gathered so far is still returned.
  EXPECT_EQ(body.writeToStream(stream.get(), kQvAcisSat | 700, true), eQvOk);
  std::string text(std::size_t(stream->length()), '\0');
  // The write leaves the position behind the last byte, so the stream is rewound before its bytes
  // are read. The length has sized the text already, and an empty body skips the read.
  stream->rewind();
  if (!text.empty()) stream->getBytes(text.data(), std::uint32_t(text.size()));
  return text;
}

class ModelerRecordColourTest : public StartedModelerModule {
 protected:
  // A box whose first face and first edge carry colours of their own, with two stored wires
  // and a silhouette that have not passed the colour check.
  QvDb3dSolidPtr colouredBox() {
    QvDb3dSolidPtr solid = boxSolid();
    QvCmColor rgb;
    rgb.setRGB(10, 20, 30);
    // The first argument is the kind of subentity, 1 for a face and 2 for an edge; the second is
    // its number, counted from 1.
    EXPECT_EQ(solid->body()->assignSubentityColor(1, 1, indexColor(1)), eQvOk);
    EXPECT_EQ(solid->body()->assignSubentityColor(2, 1, rgb), eQvOk);
    QvDbModelerGeometryImpl& record = *solid->solidImpl();
    // The curves are put straight into the record after the body has its colours, so each starts
    // with index 5 whatever the parts were given. A test that finds another word knows that the
    // call under test wrote it.
    record.wires = {wireOf(-1, indexWord(5)), wireOf(-2, indexWord(5))};
    record.silhouettes.emplace_back().wires.push_back(wireOf(-1, indexWord(5)));
    return solid;
  }
};

TEST_F(ModelerRecordColourTest, ASolidsColourStripsItsPartsColoursAndRecoloursItsStoredCurves) {
  QvCmColor rgb;
  rgb.setRGB(200, 100, 50);
  struct Case {
    const char* what;
    // The setter is the only step that differs between the rows. The second one captures rgb by
    // reference, which holds because the rows are run while rgb is still in scope.
    std::function<void(QvDb3dSolid&)> set;
    std::uint32_t word;
  } const cases[] = {
      {"an index", [](QvDb3dSolid& solid) { solid.assignColorIndex(3, true); }, indexWord(3)},
      {"a true colour", [&](QvDb3dSolid& solid) { solid.assignColor(rgb, true); }, rgb.trueColorValue()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDb3dSolidPtr solid = colouredBox();
    // Checked first because the search after the change expects no match, which would also succeed
    // for a body that never had a true colour.
    ASSERT_NE(satOf(*solid->body()).find("truecolor"), std::string::npos);
    const QvDbModelerGeometryImpl& record = *solid->solidImpl();
    // Copied by value: record is a reference to the live record, so its own count moves with the
    // call.
    const std::int32_t count = record.modificationCount;
    c.set(*solid);
    QvCmColor read;
    EXPECT_EQ(solid->body()->readSubentityColor(1, 1, read), eQvNotApplicable);
    EXPECT_EQ(solid->body()->readSubentityColor(2, 1, read), eQvNotApplicable);
    EXPECT_EQ(satOf(*solid->body()).find("truecolor"), std::string::npos);
    for (const QvDbModelerWire& wire : record.wires) EXPECT_EQ(wire.color, c.word);
    EXPECT_TRUE(record.wiresChecked);
    EXPECT_EQ(record.silhouettes[0].wires[0].color, c.word);
    EXPECT_TRUE(record.silhouettes[0].wiresChecked);
    // Faces, edge, wires and silhouettes all change in the one call, yet it counts as a single
    // modification.
    EXPECT_EQ(record.modificationCount, count + 1);
  }
  // A colour index the entity refuses changes nothing.
  QvDb3dSolidPtr solid = colouredBox();
  // The refusal has to come before any part is stripped: face 1 still answers with its colour and
  // the first wire still has index 5.
  EXPECT_THROW(solid->assignColorIndex(300, true), QvError);
  QvCmColor read;
  EXPECT_EQ(solid->body()->readSubentityColor(1, 1, read), eQvOk);
  EXPECT_EQ(solid->solidImpl()->wires[0].color, indexWord(5));
}

// The record's packed colour answers the entity part's refusal as its code, nothing changed;
// its stream operations write the body and read one in place of the caches.
TEST_F(ModelerRecordColourTest, APackedColourAnswersItsCodeAndTheBodyGoesThroughStreams) {
  QvDb3dSolidPtr solid = colouredBox();
  QvDbModelerGeometryImpl& record = *solid->solidImpl();
  const std::int32_t count = record.modificationCount;
  // The same index 300 that makes the entity's setter throw is answered here with a code.
  EXPECT_EQ(record.storePackedColor(300, true), eQvInvalidInput);
  EXPECT_EQ(record.wires[0].color, indexWord(5));
  EXPECT_EQ(record.modificationCount, count);
  EXPECT_EQ(record.storePackedColor(4, true), eQvOk);
  EXPECT_EQ(record.wires[0].color, indexWord(4));
  // Only the accepted index 4 has counted; the refused 300 before it added nothing.
  EXPECT_EQ(record.modificationCount, count + 1);

  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  ASSERT_EQ(record.writeBodyToStream(stream.get(), kQvAcisSat | 700), eQvOk);
  stream->rewind();
  QvDb3dSolidPtr copy = QvDb3dSolid::newInstance();
  QvDbModelerGeometryImpl& other = *copy->solidImpl();
  // A wire planted in the receiving record, so that finding none after the read shows the old
  // caches went with the old body.
  other.wires = {wireOf(-1, indexWord(5))};
  ASSERT_EQ(other.readBodyFromStream(stream.get(), kQvAcisSat | 700), eQvOk);
  EXPECT_TRUE(other.wires.empty());
  EXPECT_EQ(satOf(*copy->body()), satOf(*solid->body()));
}

TEST_F(ModelerRecordColourTest, AColourObjectOrAMaterialOfTheRecordTakesThePartsOwnAway) {
  // Clearing the colour object shows the entity's colour word over the whole body.
  QvDb3dSolidPtr solid = colouredBox();
  QvDbModelerGeometryImpl& record = *solid->solidImpl();
  std::int32_t count = record.modificationCount;
  // A null id is accepted as a value to store and does the whole work of a colour change,
  // stripping included.
  ASSERT_EQ(solid->assignColorObjectId(QvDbObjectId(), true), eQvOk);
  QvCmColor read;
  EXPECT_EQ(solid->body()->readSubentityColor(1, 1, read), eQvNotApplicable);
  EXPECT_EQ(satOf(*solid->body()).find("truecolor"), std::string::npos);
  for (const QvDbModelerWire& wire : record.wires) EXPECT_EQ(wire.color, record.colorWord);
  EXPECT_EQ(record.silhouettes[0].wires[0].color, record.colorWord);
  EXPECT_EQ(record.modificationCount, count + 1);
  // The record's own material store strips the faces' materials; the stored curves stay.
  ASSERT_EQ(solid->body()->assignSubentityMaterial(1, 2, 0x42), eQvOk);
  QvDbHandle material = 0;
  // Shows that the material can be read back before the store, without which the failing read
  // afterwards would prove nothing.
  ASSERT_EQ(solid->body()->readSubentityMaterial(1, 2, material), eQvOk);
  // Taken afresh, since the colour change above has already raised the count by one.
  count = record.modificationCount;
  record.storeMaterialId(QvDbObjectId(), false);
  EXPECT_NE(solid->body()->readSubentityMaterial(1, 2, material), eQvOk);
  EXPECT_EQ(record.wires.size(), 2u);
  EXPECT_EQ(record.modificationCount, count + 1);
}

TEST_F(ModelerRecordColourTest, AMapperOfTheRecordIsKeptByTheEntityAndTakesTheFacesOwnAway) {
  QvDb3dSolidPtr solid = colouredBox();
  QvDbModelerGeometryImpl& record = *solid->solidImpl();
  const QvGeTransform3d scaled = QvGeTransform3d::scaling(2, 3, 1);
  QvGeTransform3d matrix;
  std::uint8_t projection = 0, tiling = 0, automatic = 0;
  // Only the result code matters; the matrix and the three bytes are scratch values overwritten by
  // each successful read.
  const auto faceMapped = [&](std::int32_t face) {
    return solid->body()->readSubentityMapping(1, face, matrix, projection, tiling, automatic) == eQvOk;
  };
  // Two faces with different mappings, so that the later checks show the store clearing more than
  // the first mapped face it meets.
  ASSERT_EQ(solid->body()->assignSubentityMapping(1, 2, scaled, 2, 1, 1), eQvOk);
  ASSERT_EQ(solid->body()->assignSubentityMapping(1, 4, scaled, 3, 2, 0), eQvOk);
  QvDbMaterialMapper mapper;
  mapper.projection = 2;
  // The tilings differ, 2 and 3, so that a store exchanging u and v would be noticed.
  mapper.uTiling = 2;
  mapper.vTiling = 3;
  mapper.autoTransform = 0;
  mapper.transform = QvGeTransform3d::translation(QvGeVector3d(1, 2, 3));

  // The entity's own setter stores the mapper and leaves the body alone.
  std::int32_t count = record.modificationCount;
  solid->assignMaterialMapper(&mapper);
  EXPECT_TRUE(faceMapped(2));
  EXPECT_EQ(record.modificationCount, count);

  // Another entity is refused with nothing changed.
  QvDb3dSolidPtr other = boxSolid();
  // The record belongs to solid, so another box's entity is refused before either the entity or
  // the body is touched.
  EXPECT_THROW(record.storeMaterialMapper(*other, &mapper), QvError);
  EXPECT_FALSE(other->materialMapper());
  EXPECT_TRUE(faceMapped(2));
  EXPECT_EQ(record.modificationCount, count);

  // The record's store: the entity keeps the mapper, no face keeps its own, one modification.
  solid->assignMaterialMapper(nullptr);
  record.storeMaterialMapper(*solid, &mapper);
  const std::shared_ptr<const QvDbMaterialMapper> kept = solid->materialMapper();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->projection, 2);
  EXPECT_EQ(kept->uTiling, 2);
  EXPECT_EQ(kept->vTiling, 3);
  EXPECT_EQ(kept->autoTransform, 0);
  EXPECT_EQ(kept->transform, mapper.transform);
  EXPECT_FALSE(faceMapped(2));
  EXPECT_FALSE(faceMapped(4));
  EXPECT_EQ(satOf(*solid->body()).find("materialmapper"), std::string::npos);
  EXPECT_EQ(record.modificationCount, count + 1);
  // The faces' colours and the stored curves stay.
  QvCmColor read;
  EXPECT_EQ(solid->body()->readSubentityColor(1, 1, read), eQvOk);
  EXPECT_EQ(record.wires.size(), 2u);

  // No mapper takes the entity's away and counts again.
  ASSERT_EQ(solid->body()->assignSubentityMapping(1, 2, scaled, 2, 1, 1), eQvOk);
  record.storeMaterialMapper(*solid, nullptr);
  EXPECT_FALSE(solid->materialMapper());
  EXPECT_FALSE(faceMapped(2));
  EXPECT_EQ(record.modificationCount, count + 2);
}

TEST_F(ModelerRecordColourTest, TheNumberedOperationsReachTheBodyWhichDoesNoneOfThem) {
  QvDb3dSolidPtr solid = colouredBox();
  QvDb3dSolidImpl& record = *solid->solidImpl();
  QvDb3dSolidPtr other = boxSolid();
  // Operation 43 is given its address merely as a pointer that is not null.
  int anything = 0;
  struct Case {
    const char* what;
    std::function<QvResultCode()> call;
    QvResultCode code;
    bool dropsWires;
  };
  // The rows fall into three groups. Bad arguments are refused with the wires kept, as 42 with a
  // count of 0. Operations that may change the shape drop the wires even though the body then
  // answers that it does not implement them, as 42 with a count of 2. Queries give that same
  // answer and keep the wires.
  const std::vector<Case> cases = {
      {"42 without a region", [&] { return record.operation42(nullptr, 1, 0, 0); }, eQvInvalidInput, false},
      {"42 of no count", [&] { return record.operation42(other->body(), 0, 0, 0); }, eQvInvalidInput, false},
      {"42", [&] { return record.operation42(other->body(), 2, 0, 0); }, eQvNotImplementedYet, true},
      {"43 of nothing", [&] { return record.operation43(nullptr); }, eQvInvalidInput, false},
      {"43", [&] { return record.operation43(&anything); }, eQvNotImplementedYet, true},
      {"36 in mode 3", [&] { return record.operation36(3, other.get(), 0); }, eQvInvalidInput, false},
      {"37 without a body", [&] { return record.operation37(1, nullptr); }, eQvInvalidInput, false},
      {"37", [&] { return record.operation37(2, other->body()); }, eQvNotImplementedYet, true},
      {"52, a shape change", [&] { return record.operation52(1, 2, 3); }, eQvNotImplementedYet, true},
      {"63, a shape change", [&] { return record.operation63(1); }, eQvNotImplementedYet, true},
      {"54 of the solid", [&] { return record.operation54(1, 2, 3, 4, 5, 6, 7); }, eQvNotImplementedYet, true},
      {"49 of the solid", [&] { return record.operation49(); }, eQvNotImplementedYet, true},
      {"44 of the solid, a query", [&] { return record.operation44(1, 2, 3, 4); }, eQvNotImplementedYet, false},
      {"87, a query", [&] { return record.operation87(1, 2, 3, 4, 5, 6); }, eQvNotImplementedYet, false},
      {"74 of a subentity", [&] { return record.subentityOperation74(1, 2, 3, 4, 5, 6); }, eQvNotImplementedYet, false},
      {"90 with a pointer", [&] { return record.operation90(1, QvRxObjectPtr(other), 2); }, eQvNotImplementedYet, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stocked anew for each row, because a row that drops the wires would leave the next one
    // nothing to lose.
    record.wires = {wireOf(-1, indexWord(5))};
    const std::int32_t count = record.modificationCountOf();
    EXPECT_EQ(c.call(), c.code);
    EXPECT_EQ(record.wires.empty(), c.dropsWires);
    EXPECT_EQ(record.modificationCountOf(), count);  // nothing the body did
  }
  EXPECT_FALSE(record.subentityFlag77(1));
}

TEST_F(ModelerRecordColourTest, ASubentitysColourReachesTheWiresOfThatSubentityOnly) {
  QvDb3dSolidPtr solid = colouredBox();
  QvDbModelerGeometryImpl& record = *solid->solidImpl();
  const std::int32_t count = record.modificationCount;
  const QvCmColor green = indexColor(3);
  EXPECT_EQ(record.assignSubentityColor(1, 2, green), eQvOk);
  EXPECT_EQ(record.wires[0].color, indexWord(5));
  // The wire takes the colour's true colour value, although the colour was given by index. A
  // colour set over the whole solid by index leaves the index word in the wires instead.
  EXPECT_EQ(record.wires[1].color, green.trueColorValue());
  EXPECT_EQ(record.silhouettes[0].wires[0].color, indexWord(5));
  EXPECT_EQ(record.modificationCount, count + 1);
  // A box has six faces, so face 99 does not exist; the refusal adds no modification.
  EXPECT_EQ(record.assignSubentityColor(1, 99, green), eQvInvalidInput);
  EXPECT_EQ(record.modificationCount, count + 1);
}

TEST_F(ModelerRecordColourTest, TheEdgesBodysCurvesAreKeptOnceUntilTheCachesGo) {
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  QvDbModelerGeometryImpl& record = *solid->solidImpl();
  // With no edges body there is nothing to take curves from, and the fill must cope with that.
  record.fillCurveStore();
  EXPECT_TRUE(record.curveStore.empty());
  EXPECT_FALSE(record.edgesBody);  // not made by the fill
  QvDb3dSolidPtr box = boxSolid();
  record.edgesBody = QvModelerGeometryPtr(box->body());
  record.fillCurveStore();
  // One curve for each of the box's twelve edges. The second fill must find the store filled and
  // leave it at 12, where adding again would give 24.
  EXPECT_EQ(record.curveStore.size(), 12u);
  record.fillCurveStore();
  EXPECT_EQ(record.curveStore.size(), 12u);
  record.dropCaches();
  EXPECT_TRUE(record.curveStore.empty());
}

}  // namespace
