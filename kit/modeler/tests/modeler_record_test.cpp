// The modeler record and its entities: the wires thinned to at most 256 points in DWG, a
// wireframe claiming more than the record holds dropped without sizing anything, the material
// entries and history id of 2007, the SAT lines of DXF, and a region without body data.
#include <memory>
#include <vector>

#include "kit/db/core/database/database.h"

#include "kit/db/symtab/tests/marker_dxf_filer.h"
#include "kit/modeler/acis_data.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace {

const std::string kSat = "400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n";

class ModelerRecordTest : public StartedDwgModule {};

TEST_F(ModelerRecordTest, LongWiresAreThinnedKeepingTheirLastPoint) {
  const std::vector<std::pair<std::size_t, std::size_t>> rows = {{0, 0}, {2, 2}, {255, 255}, {256, 129}, {1000, 251}};
  for (const auto& [count, kept] : rows) {
    SCOPED_TRACE(count);
    const std::vector<std::size_t> indices = qvModelerWirePointsKept(count);
    EXPECT_EQ(indices.size(), kept);
    if (count > 0) EXPECT_EQ(indices.back(), count - 1);
  }
}

// A record holding a body, one wire of count points (a colour index of 300 in the file) and
// the record written and read back through a filer of kind and version.
std::unique_ptr<QvDbModelerGeometryImpl> roundTrip(const QvDbModelerGeometryImpl& written, int kind, int version,
                                                   const QvDbEntity& entity) {
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kind, version);
  bits.attachBuffer(&buffer);
  written.dwgOutFields(&bits, entity);
  bits.rewindFor(&buffer);
  auto read = std::make_unique<QvDbModelerGeometryImpl>();
  EXPECT_EQ(read->dwgInFields(&bits), 0u);
  return read;
}

TEST_F(ModelerRecordTest, WiresAndMaterialsComeBackThroughFilesAndCopies) {
  QvDb3dSolidPtr owner = QvDb3dSolid::newInstance();
  QvDbModelerGeometryImpl record;
  record.modelerGeometry = modelerBody(kSat);
  record.isolineCount = 4;
  QvDbModelerWire& wire = record.wires.emplace_back();
  wire.type = 1;
  wire.selectionMarker = 3;
  QvCmColorWord::setColorIndexOf(wire.color, 5);
  for (int i = 0; i < 1000; ++i) wire.points.emplace_back(double(i), 0.0, 0.0);
  record.wireTransform = QvGeTransform3d::translation({0.0, 10.0, 0.0});
  record.materialEntries.push_back({7, 8, QvDbObjectId()});
  for (const int kind : {int(kQvFileFiler), int(kQvCopyFiler)}) {
    SCOPED_TRACE(kind);
    const std::unique_ptr<QvDbModelerGeometryImpl> held = roundTrip(record, kind, 27, *owner);
    const QvDbModelerGeometryImpl& read = *held;
    EXPECT_EQ(modelerWritten(*read.modelerGeometry, 0), kSat);
    EXPECT_EQ(read.isolineCount, 4);
    ASSERT_EQ(read.wires.size(), 1u);
    EXPECT_EQ(read.wires[0].points.size(), 251u);
    EXPECT_EQ(read.wires[0].points.back(), QvGePoint3d(999.0, 10.0, 0.0));  // moved, last kept
    EXPECT_EQ(QvCmColorWord::colorIndexOf(read.wires[0].color), 5);
    EXPECT_TRUE(read.wireTransform == qvGeIdentity3d);
    ASSERT_EQ(read.materialEntries.size(), 1u);
    EXPECT_EQ(read.materialEntries[0].second, 8);
  }
  // Before 2007 there are no material entries; without a body no wires.
  EXPECT_TRUE(roundTrip(record, kQvFileFiler, 23, *owner)->materialEntries.empty());
  record.modelerGeometry = QvModelerGeometryPtr();
  const std::unique_ptr<QvDbModelerGeometryImpl> emptyHeld = roundTrip(record, kQvFileFiler, 27, *owner);
  const QvDbModelerGeometryImpl& empty = *emptyHeld;
  EXPECT_FALSE(empty.modelerGeometry);
  EXPECT_TRUE(empty.wires.empty());
  EXPECT_EQ(empty.materialEntries.size(), 1u);
}

// The wireframe as the test writes it by hand after a body: one wire whose colour and point
// count are given.
std::unique_ptr<QvDbModelerGeometryImpl> readWireframe(std::int16_t color, std::int32_t points) {
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kQvFileFiler, 23);
  bits.attachBuffer(&buffer);
  qvWriteDwgAcisData(&bits, modelerKeeper(kSat).get(), true);
  bits.writeBoolean(true);   // wireframe
  bits.writeBoolean(false);  // no point
  bits.writeInt32(-1);
  bits.writeBoolean(true);
  bits.writeInt32(1);
  bits.writeUInt8(1);
  bits.writeInt32(0);
  bits.writeInt16(color);
  bits.writeInt32(-1);
  bits.writeInt32(points);
  for (int i = 0; i < std::min(points, 2); ++i) bits.writePoint3d({1.0, 2.0, 3.0});
  bits.writeBoolean(false);
  bits.writeInt32(0);        // silhouettes
  bits.writeBoolean(true);   // no edges body
  bits.rewindFor(&buffer);
  auto read = std::make_unique<QvDbModelerGeometryImpl>();
  EXPECT_EQ(read->dwgInFields(&bits), 0u);
  return read;
}

TEST_F(ModelerRecordTest, AWireframeClaimingMorePointsThanTheRecordHoldsIsDropped) {
  const std::unique_ptr<QvDbModelerGeometryImpl> soundHeld = readWireframe(300, 2);
  const QvDbModelerGeometryImpl& sound = *soundHeld;
  ASSERT_EQ(sound.wires.size(), 1u);
  EXPECT_EQ(QvCmColorWord::colorIndexOf(sound.wires[0].color), 256);  // 300 reads as by layer
  for (const std::int32_t points : {3, 0x7FFFFFFF}) {
    const std::unique_ptr<QvDbModelerGeometryImpl> damaged = readWireframe(1, points);
    ASSERT_TRUE(damaged->modelerGeometry);
    EXPECT_TRUE(damaged->wires.empty()) << points;
    EXPECT_EQ(modelerWritten(*damaged->modelerGeometry, 0), kSat);  // the body read stays
  }
}

TEST_F(ModelerRecordTest, TheHistoryIdIsFiledFrom2007Only) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDb3dSolidPtr history = QvDb3dSolid::newInstance();
  const QvDbObjectId historyId = database->addObject(history.get());
  history.release();
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  database->addObject(solid.get());
  solid->setHistoryId(historyId);
  for (const auto& [version, kept] : std::vector<std::pair<int, bool>>{{23, false}, {27, true}}) {
    SCOPED_TRACE(version);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvCopyFiler, version);
    bits.attachBuffer(&buffer);
    solid->writeDwgFields(&bits);
    bits.rewindFor(&buffer);
    QvDb3dSolidPtr copy = QvDb3dSolid::newInstance();
    database->addObject(copy.get());
    copy->readDwgFields(&bits);
    EXPECT_EQ(copy->historyId() == historyId, kept);
  }
}

TEST_F(ModelerRecordTest, SatLinesOfDxfComeBackWholeWithLongLinesInPieces) {
  const std::string text = "400 0 1 0\n" + std::string(600, 'a') + "\n" + std::string(255, 'b') + "\n" +
                           std::string(256, 'c') + "\nEnd-of-ACIS-data\n";
  QvDbModelerGeometryImpl record;
  record.modelerGeometry = modelerBody(text);
  for (const int kind : {int(kQvFileFiler), int(kQvCopyFiler)}) {
    SCOPED_TRACE(kind);
    MarkerDxfFiler filer;
    filer.kind = kind;
    filer.version = 23;
    record.dxfOutFields(&filer);
    std::vector<int> codes;
    for (const RecordedItem& item : filer.items) codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<int>{100, 70, 1, 3, 3, 1, 1, 3, 1, 1}));
    EXPECT_EQ(filer.items.back().text, kind == kQvFileFiler ? QvString(u"Z1;r09r^\\VLr;>+>") : QvString(u"End-of-ACIS-data"));
    QvDbModelerGeometryImpl read;
    read.dxfInFields(&filer);
    EXPECT_EQ(modelerWritten(*read.modelerGeometry, 0), text);
  }
}

TEST_F(ModelerRecordTest, ARecordWithoutBodyComesBackFromDxfWithoutBody) {
  QvDbModelerGeometryImpl none;
  MarkerDxfFiler filer;
  none.dxfOutFields(&filer);
  ASSERT_EQ(filer.items.size(), 2u);  // the marker and group 70
  QvDbModelerGeometryImpl read;
  read.modelerGeometry = modelerBody(kSat);  // what an earlier read left
  read.dxfInFields(&filer);
  EXPECT_EQ(read.peekBody(), nullptr);
  MarkerDxfFiler again;
  read.dxfOutFields(&again);
  EXPECT_EQ(again.items.size(), 2u);
}

TEST_F(ModelerRecordTest, ARegionWithoutBodyDataAnswersWithTheZAxis) {
  QvDbRegionPtr region = QvDbRegion::newInstance();
  EXPECT_TRUE(region->liesInPlane());
  EXPECT_TRUE(region->isNull());
  QvGeVector3d normal(1.0, 0.0, 0.0);
  EXPECT_EQ(region->normal(normal), 3u);
  EXPECT_EQ(normal, QvGeVector3d(0.0, 0.0, 1.0));
  QvGePlane plane;
  int planarity = 0;
  EXPECT_EQ(region->planeOf(plane, planarity), 3u);
  EXPECT_EQ(planarity, 1);
  QvDbRegionPtr other = QvDbRegion::newInstance();
  EXPECT_EQ(region->combine(0, other.get()), 5u);
  EXPECT_EQ(region->combine(0, nullptr), 5u);
}

}  // namespace
