// A proxy draws its stored graphics: on display as PROXYSHOW asks (nothing, the graphics, or
// the box of its extents with its class name), for explode, recording and extents always in
// full; stored graphics whose framing fails draw what came before and are reported once.
#include "kit/db/proxy/stored_graphics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/entity_with_gr_data_pe.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/database_stream_references.h"
#include "kit/db/proxy/graphics_recorder.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/sub_d_mesh.h"
#include "kit/db/text/rtext.h"
#include "tests/support/test_paths.h"

namespace {

class KindedDraw : public RecordingDraw {
 public:
  explicit KindedDraw(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t regenerationKind() const override { return kind_; }

 private:
  std::uint32_t kind_;
};

class StoredGraphicsTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    database_->setAppServices(&services_);
  }
  // A proxy of class ExThing whose graphics draw a square polyline from (0, 0, 1) to
  // (2, 3, 1), then whatever more is given.
  QvDbProxyEntityPtr proxy(const std::vector<std::uint8_t>& more = {}) {
    QvProxyClassPtr cls = QvProxyClass::newInstance();
    cls->setClassName(u"ExThing");
    cls->setEntity(true);
    QvDbProxyEntityPtr made = QvDbProxyEntity::newInstance();
    made->proxyImpl()->setOriginalClass(cls.get());
    database_->addObject(made.get());
    StreamBuilder s;
    s.open(6).int32(3).point(0, 0, 1).point(2, 0, 1).point(2, 3, 1).close();
    s.bytes.insert(s.bytes.end(), more.begin(), more.end());
    for (const std::uint8_t byte : s.bytes) made->proxyImpl()->graphics.append(byte);
    return made;
  }
  std::vector<std::string> drawn(const QvDbProxyEntity& entity, std::uint32_t kind) {
    KindedDraw draw(kind);
    EXPECT_TRUE(entity.drawWorld(&draw));
    return draw.lines;
  }
  QvStaticRxObject<RecordingServices> services_;
};

const char* const kStored = "polyline 0,0,1 2,0,1 2,3,1";
constexpr std::int32_t kR2000Version = 23;

// The stream's bytes with its head holding its length and its count of records.
std::vector<std::uint8_t> framed(StreamBuilder s) {
  std::int32_t records = 0;
  for (std::size_t at = 8; at + 8 <= s.bytes.size(); ++records) {
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::uint32_t(s.bytes[at + i]) << (8 * i);
    at += size;
  }
  const auto word = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) s.bytes[at + i] = std::uint8_t(value >> (8 * i));
  };
  word(0, std::uint32_t(s.bytes.size()));
  word(4, std::uint32_t(records));
  return s.bytes;
}

// What a recording writes of the graphics the entity keeps when every record is decoded and
// drawn into it (none taken as it lies).
std::vector<std::uint8_t> recordedByDecoding(const QvDbEntity& entity, std::int32_t version) {
  const QvGrDatabaseReferences references(entity.database());
  QvGrRecorder recorder(version, references);
  const QvDrawingContextScope drawing(recorder, entity.database());
  entity.setDrawTraits(&recorder);
  recorder.startFromCurrentTraits();
  const QvArray<std::uint8_t>& kept = *entity.impl()->graphicsBytes();
  std::vector<std::uint8_t> bytes(kept.begin(), kept.end());
  qvReplayGraphicsStream(bytes, recorder, references);
  const QvArray<std::uint8_t> stream = recorder.stream();
  return {stream.begin(), stream.end()};
}

TEST_F(StoredGraphicsTest, ProxyShowDecidesTheDisplayOnlyAndTheOtherKindsDrawInFull) {
  const std::vector<std::string> graphics = {kStored};
  const std::vector<std::string> box = {"styled 0,0,1 0,0,1 1,0,0 'ExThing' raw0 size0 x1 flags0 font'' big'' face'' d0",
                                        "polyline 0,0,1 2,0,1 2,3,1 0,3,1 0,0,1"};
  struct Case {
    std::int32_t show;
    std::uint32_t kind;
    std::vector<std::string> lines;
  };
  const QvDbProxyEntityPtr entity = proxy();
  for (const Case& c : {
           Case{1, kQvGiRegenStandard, graphics},
           Case{0, kQvGiRegenStandard, {}},
           Case{2, kQvGiRegenStandard, box},
           Case{0, kQvGiRegenExplode, graphics},
           Case{2, kQvGiRegenProxyGraphics, graphics},
           Case{0, kQvGiRegenExtents, graphics},
       }) {
    SCOPED_TRACE(std::to_string(c.show) + " kind " + std::to_string(c.kind));
    services_.writePROXYSHOW(c.show);
    EXPECT_EQ(drawn(*entity, c.kind), c.lines);
  }
  EXPECT_TRUE(services_.warnings.empty());
}

// A drawing with PROXYGRAPHICS 0 records at a save only each entity's box and class name,
// whether the entity draws itself or replays what it keeps; a move re-records in full.
TEST_F(StoredGraphicsTest, ProxyGraphicsOffRecordsBoxesAtASave) {
  const QvDbProxyEntityPtr kept = proxy();
  QvDbCirclePtr circle = make<QvDbCircle>();
  circle->assignCenter({1, 1, 0});
  circle->assignRadius(1);
  const auto replayed = [](const QvArray<std::uint8_t>& stream) {
    std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
    RecordingDraw draw;
    EXPECT_TRUE(qvReplayGraphicsStream(bytes, draw, QvGrStreamReferences()).framingIntact);
    return draw.lines;
  };
  const auto boxOf = [](const char* name, const char* rectangle) {
    return std::vector<std::string>{
        std::string("styled ") + name + " raw0 size0 x1 flags0 font'' big'' face'' d0", rectangle};
  };
  const std::vector<std::string> proxyBox =
      boxOf("0,0,1 0,0,1 1,0,0 'ExThing'", "polyline 0,0,1 2,0,1 2,3,1 0,3,1 0,0,1");
  const std::vector<std::string> circleBox =
      boxOf("0,0,0 0,0,1 1,0,0 'AcDbCircle'", "polyline 0,0,0 2,0,0 2,2,0 0,2,0 0,0,0");
  struct Case {
    std::int16_t proxyGraphics;
    std::vector<std::string> kept, circle;
  };
  for (const Case& c : {Case{1, {kStored}, {}}, Case{0, proxyBox, circleBox}}) {
    SCOPED_TRACE(c.proxyGraphics);
    database_->assignPROXYGRAPHICS(c.proxyGraphics);
    EXPECT_EQ(replayed(qvRecordStoredGraphics(*kept, kR2000Version)), c.kept);
    const std::vector<std::string> drawn = replayed(qvRecordGraphics(*circle, kR2000Version));
    if (c.proxyGraphics != 0) {
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn[0].rfind("circle ", 0), 0u) << drawn[0];
    } else {
      EXPECT_EQ(drawn, c.circle);
    }
    EXPECT_EQ(replayed(qvRecordGraphicsMoved(*kept, kR2000Version, QvGeTransform3d())),
              (std::vector<std::string>{kStored}));
  }
}

// Kept graphics that a recording writes back byte for byte go out as they are; in every other
// stream the recording's own form shows: a zeroed coordinate (-0.0, a subnormal), a record
// shortened to its data, the head's true count, a trait the entity already has left out.
TEST_F(StoredGraphicsTest, RecordingKeptGraphicsWritesWhatAReplayWouldWrite) {
  const auto markerAndLine = [](double x, std::int32_t markerSize = 12) {
    StreamBuilder s;
    s.open(19).int32(7);
    if (markerSize > 12) s.int32(0);
    s.close().open(6).int32(2).point(x, 1, 2).point(3, 4, 5).close();
    return s;
  };
  const std::vector<std::uint8_t> plain = framed(markerAndLine(0));
  StreamBuilder withColor = markerAndLine(0);
  withColor.open(14).int32(256).close();
  std::vector<std::uint8_t> wrongCount = plain;
  wrongCount[4] = 5;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> kept, written;
  };
  for (const Case& c : {
           Case{"as kept", plain, plain},
           Case{"sign of zero", framed(markerAndLine(-0.0)), plain},
           Case{"subnormal", framed(markerAndLine(4.9e-324)), plain},
           Case{"padded marker", framed(markerAndLine(0, 16)), plain},
           Case{"head count", wrongCount, plain},
           Case{"trait in force", framed(withColor), plain},
       }) {
    SCOPED_TRACE(c.name);
    const QvDbProxyEntityPtr entity = proxy();
    QvArray<std::uint8_t>& graphics = entity->proxyImpl()->graphics;
    graphics = QvArray<std::uint8_t>();
    for (const std::uint8_t byte : c.kept) graphics.append(byte);
    const QvArray<std::uint8_t> recorded = qvRecordStoredGraphics(*entity, kR2000Version);
    EXPECT_EQ(std::vector<std::uint8_t>(recorded.begin(), recorded.end()), c.written);
  }
}

// Markers, polylines and polygons a recording takes as they lie among records it decodes come
// out as decoding them all writes: a geometry record after the trait changes drawn before it,
// a marker before them; a coordinate the replay zeroes, a record longer than its data, a count
// that does not fit, a record past the end, a normal, and an older file's folded transform
// decoded. The graphics stream fuzz seeds (every record kind, a hostile stream) as well.
TEST_F(StoredGraphicsTest, RecordsTakenAsTheyLieComeOutAsDecodingThemWrites) {
  const auto polyline = [](StreamBuilder& s, double x, std::int32_t type = 6) -> StreamBuilder& {
    return s.open(type).int32(2).point(x, 1, 2).point(3, 4, 5);
  };
  StreamBuilder colorLine;
  colorLine.open(14).int32(3).close();
  polyline(colorLine, 1).close();
  StreamBuilder weightPolygon;
  weightPolygon.open(23).int32(30).close();
  polyline(weightPolygon, 1, 7).close();
  StreamBuilder markerBetween;
  markerBetween.open(14).int32(5).close().open(19).int32(9).close();
  polyline(markerBetween, 1).close().open(19).int32(10).close();
  StreamBuilder negativeZero, subnormal, padded, shortCount, normal;
  for (StreamBuilder* s : {&negativeZero, &subnormal, &padded, &shortCount, &normal}) s->open(14).int32(2).close();
  polyline(negativeZero, -0.0).close();
  polyline(subnormal, 4.9e-324).close();
  polyline(padded, 1).int32(0).close();
  shortCount.open(6).int32(3).point(1, 1, 2).point(3, 4, 5).close();
  polyline(normal, 1, 32).point(0, 0, 1).close();
  StreamBuilder pastTheEnd = colorLine;
  pastTheEnd.open(6).int32(3).point(2, 1, 2).point(3, 4, 5).closeWithSize(12 + 24 * 3);
  StreamBuilder folded;
  folded.open(29).matrix(5).close().open(14).int32(4).close();
  polyline(folded, 1).close().open(19).int32(3).close().open(31).close();
  StreamBuilder untraited;
  untraited.open(19).int32(1).close();
  polyline(untraited, 1, 7).close();
  struct Case {
    std::string name;
    std::vector<std::uint8_t> kept;
    std::int32_t version;
  };
  std::vector<Case> cases = {
      Case{"after a colour", framed(colorLine), kR2000Version},
      Case{"polygon after a lineweight", framed(weightPolygon), kR2000Version},
      Case{"markers around a line", framed(markerBetween), kR2000Version},
      Case{"sign of zero", framed(negativeZero), kR2000Version},
      Case{"subnormal", framed(subnormal), kR2000Version},
      Case{"longer than its data", framed(padded), kR2000Version},
      Case{"count past the record", framed(shortCount), kR2000Version},
      Case{"past the end", framed(pastTheEnd), kR2000Version},
      Case{"with a normal", framed(normal), kR2000Version},
      Case{"folded transform", framed(folded), kQvDwgVersionR14},
      Case{"moved in a later file", framed(folded), kR2000Version},
      Case{"no trait at all", framed(untraited), kQvDwgVersionR14},
  };
  const std::string seeds = std::string(testSourceDir()) + "/kit/db/proxy/fuzz/seeds/";
  for (const char* seed : {"geometry.bin", "hostile.bin", "mesh_and_shell.bin", "texts.bin", "traits.bin",
                           "transforms_and_clip.bin"}) {
    std::ifstream file(seeds + seed, std::ios::binary);
    ASSERT_TRUE(file) << seeds + seed;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const std::int32_t version : {kQvDwgVersionR14, kR2000Version}) cases.push_back({seed, bytes, version});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " for version " + std::to_string(c.version));
    const QvDbProxyEntityPtr entity = proxy();
    QvArray<std::uint8_t>& graphics = entity->proxyImpl()->graphics;
    graphics = QvArray<std::uint8_t>();
    for (const std::uint8_t byte : c.kept) graphics.append(byte);
    const std::vector<std::uint8_t> decoded = recordedByDecoding(*entity, c.version);
    const QvArray<std::uint8_t> recorded = qvRecordStoredGraphics(*entity, c.version);
    EXPECT_EQ(std::vector<std::uint8_t>(recorded.begin(), recorded.end()), decoded);
  }
}

// The base entity draws through the stored-graphics extension its class holds: the database
// module attaches it to the proxy entity, the reactive text and the subdivision mesh, which then
// replay the stream they keep; a class without it (a circle) draws nothing there. A reactive
// text that cannot be laid out (a zero normal) falls back to what it keeps.
TEST_F(StoredGraphicsTest, TheStoredGraphicsExtensionDrawsTheClassesThatKeepGraphics) {
  ASSERT_NE(QvDbEntityWithGrDataPE::staticClass(), nullptr);
  StreamBuilder s;
  s.open(6).int32(3).point(0, 0, 1).point(2, 0, 1).point(2, 3, 1).close();
  const auto keeping = [&](QvDbEntity& entity) {
    entity.entityImpl()->graphics.resize(0);
    for (const std::uint8_t byte : s.bytes) entity.entityImpl()->graphics.append(byte);
  };
  QvDbRTextPtr text = make<QvDbRText>();
  QvDbSubDMeshPtr mesh = make<QvDbSubDMesh>();
  QvDbCirclePtr circle = make<QvDbCircle>();
  const QvDbProxyEntityPtr kept = proxy();
  for (QvDbEntity* entity : std::initializer_list<QvDbEntity*>{text.get(), mesh.get(), circle.get()}) keeping(*entity);
  struct Case {
    const QvDbEntity* entity;
    std::vector<std::string> drawn;
  };
  for (const Case& c : {Case{kept.get(), {kStored}}, Case{text.get(), {kStored}}, Case{mesh.get(), {kStored}},
                        Case{circle.get(), {}}}) {
    SCOPED_TRACE(entityNarrow(c.entity->runtimeClass()->className()));
    EXPECT_EQ(qvEntityWithGrDataPE(*c.entity).isNull(), c.drawn.empty());
    KindedDraw draw(kQvGiRegenStandard);
    EXPECT_TRUE(c.entity->QvDbEntity::drawWorld(&draw));
    EXPECT_EQ(draw.lines, c.drawn);
  }
  KindedDraw laidOut(kQvGiRegenStandard);
  text->assignContents(u"shown");
  text->drawWorld(&laidOut);
  EXPECT_NE(laidOut.lines, std::vector<std::string>{kStored});
  text->rtextImpl()->normal = QvGeVector3d();
  KindedDraw fallback(kQvGiRegenStandard);
  EXPECT_TRUE(text->drawWorld(&fallback));
  EXPECT_EQ(fallback.lines, std::vector<std::string>{kStored});
}

TEST_F(StoredGraphicsTest, ADeepBoxHasTwoRectanglesAndFourEdges) {
  StreamBuilder more;
  more.bytes.clear();
  more.open(6).int32(2).point(0, 0, 5).point(1, 1, 5).close();
  const QvDbProxyEntityPtr entity = proxy(more.bytes);
  services_.writePROXYSHOW(2);
  const std::vector<std::string> lines = drawn(*entity, kQvGiRegenStandard);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"polyline 0,0,1 2,0,1 2,3,1 0,3,1 0,0,1",
                                      "polyline 2,3,5 2,0,5 0,0,5 0,3,5 2,3,5", "polyline 2,3,5 2,3,1",
                                      "polyline 2,0,5 2,0,1", "polyline 0,0,5 0,0,1", "polyline 0,3,5 0,3,1"}));
}

TEST_F(StoredGraphicsTest, EmptyGraphicsDrawNothingAndHaveNoExtents) {
  for (const std::size_t size : {0u, 8u}) {
    SCOPED_TRACE(size);
    const QvDbProxyEntityPtr entity = proxy();
    entity->proxyImpl()->graphics = QvArray<std::uint8_t>();
    for (std::size_t i = 0; i < size; ++i) entity->proxyImpl()->graphics.append(0);
    EXPECT_TRUE(drawn(*entity, kQvGiRegenStandard).empty());
    QvGeExtents3d box;
    EXPECT_NE(entity->geometricExtents(box), 0u);
    services_.writePROXYSHOW(2);
    EXPECT_TRUE(drawn(*entity, kQvGiRegenStandard).empty());
    services_.writePROXYSHOW(1);
  }
  EXPECT_TRUE(services_.warnings.empty());
}

TEST_F(StoredGraphicsTest, BrokenFramingKeepsWhatWasDrawnAndIsReportedOnce) {
  // A record claiming 400 bytes with 12 left.
  const QvDbProxyEntityPtr entity = proxy({144, 1, 0, 0, 14, 0, 0, 0, 1, 0, 0, 0});
  KindedDraw draw(kQvGiRegenStandard);
  EXPECT_FALSE(qvDrawStoredGraphics(*entity, draw));
  EXPECT_EQ(draw.lines, std::vector<std::string>{kStored});
  EXPECT_EQ(drawn(*entity, kQvGiRegenStandard), std::vector<std::string>{kStored});
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_EQ(services_.warnings[0].find(u"Unexpected end of file\nObject of class ExThing, handle "), 0u);
}

// Explode draws the stored graphics into entities, pushed transforms applied.
TEST_F(StoredGraphicsTest, AProxyExplodesIntoTheEntitiesOfItsGraphics) {
  StreamBuilder more;
  more.open(29).matrix(7).close();
  more.open(2).point(1, 1, 0).dbl(5).point(0, 0, 1).close();
  more.open(31).close();
  const QvDbProxyEntityPtr entity = proxy(std::vector<std::uint8_t>(more.bytes.begin() + 8, more.bytes.end()));
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(entity->explode(pieces), 0u);
  ASSERT_EQ(pieces.length(), 2);
  const auto outline = QvSmartPtr<QvDb2dPolyline>::cast(pieces[0].get());
  ASSERT_TRUE(outline);
  EXPECT_DOUBLE_EQ(outline->elevation(), 1.0);
  EXPECT_FALSE(outline->isClosedCurve());
  const auto circle = QvSmartPtr<QvDbCircle>::cast(pieces[1].get());
  ASSERT_TRUE(circle);
  EXPECT_TRUE(circle->center().equalsWithin({8, 1, 0}));
  EXPECT_DOUBLE_EQ(circle->radius(), 5.0);
  EXPECT_TRUE(services_.warnings.empty());
}

}  // namespace
