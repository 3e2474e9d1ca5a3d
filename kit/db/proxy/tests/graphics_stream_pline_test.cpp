// The lightweight polyline record: a polyline's fields written into the record come back as
// the same polyline drawn through the polyline primitive, the record's odd size moves the
// next record off the 4-byte grid, and data that does not make a polyline drops the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/entities/polyline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/graphics_recorder.h"
#include "kit/db/proxy/graphics_stream_pline.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"

namespace {

using GraphicsStreamPlineTest = EntityTest;

// Record 33 of the polyline's data: the count, the bytes and three zero bytes.
void addPolylineRecord(StreamBuilder& s, const QvArray<std::uint8_t>& data, std::int32_t claimed) {
  s.open(33).int32(claimed);
  s.bytes.insert(s.bytes.end(), data.begin(), data.end());
  s.bytes.insert(s.bytes.end(), {0, 0, 0});
  s.close();
}

QvDbPolylinePtr bulgedPolyline(bool closed) {
  QvDbPolylinePtr polyline = QvDbPolyline::newInstance();
  polyline->insertVertex(0, {0, 0}, 1.0);
  polyline->insertVertex(1, {2, 0});
  polyline->insertVertex(2, {2, 2});
  polyline->assignElevation(1.0);
  polyline->assignClosed(closed);
  return polyline;
}

TEST_F(GraphicsStreamPlineTest, ThePolylineOfTheRecordIsDrawnWholeAndTheNextRecordFollowsUnaligned) {
  struct Case {
    bool closed;
    const char* drawn;
  };
  for (const Case& c : {
           Case{false, "pline A0,0,1>2,0,1 r1.000000 L2,0,1>2,2,1 |"},
           Case{true, "pline closed A0,0,1>2,0,1 r1.000000 L2,0,1>2,2,1 L2,2,1>0,0,1"},
       }) {
    SCOPED_TRACE(c.drawn);
    const QvArray<std::uint8_t> data = qvLwPolylineRecordData(*bulgedPolyline(c.closed));
    StreamBuilder s;
    addPolylineRecord(s, data, std::int32_t(data.length()));
    const std::size_t next = s.bytes.size();
    s.open(6).int32(2).point(1, 2, 3).point(4, 5, 6).close();
    ASSERT_EQ(next, 8 + 15 + data.length());
    RecordingDraw draw;
    const QvGrReplayOutcome outcome = qvReplayGraphicsStream(s.bytes, draw, QvGrStreamReferences());
    EXPECT_TRUE(outcome.framingIntact);
    EXPECT_EQ(draw.lines, (std::vector<std::string>{c.drawn, "polyline 1,2,3 4,5,6"}));
    EXPECT_EQ(draw.fillType(), kQvGiFillAlways);
  }
}

TEST_F(GraphicsStreamPlineTest, DataThatMakesNoPolylineDropsTheRecord) {
  const QvArray<std::uint8_t> data = qvLwPolylineRecordData(*bulgedPolyline(false));
  QvArray<std::uint8_t> cut;
  for (std::uint32_t i = 0; i + 8 < data.length(); ++i) cut.append(data[i]);
  QvArray<std::uint8_t> garbage;
  for (int i = 0; i < 12; ++i) garbage.append(0xFF);
  struct Case {
    const char* name;
    const QvArray<std::uint8_t>& data;
    std::int32_t claimed;
  };
  for (const Case& c : {Case{"cut short", cut, std::int32_t(cut.length())},
                        Case{"all ones", garbage, 12},
                        Case{"count beyond the record", data, 1 << 30},
                        Case{"negative count", data, -4}}) {
    SCOPED_TRACE(c.name);
    StreamBuilder s;
    addPolylineRecord(s, c.data, c.claimed);
    s.open(6).int32(2).point(1, 2, 3).point(4, 5, 6).close();
    RecordingDraw draw;
    const QvGrReplayOutcome outcome = qvReplayGraphicsStream(s.bytes, draw, QvGrStreamReferences());
    EXPECT_TRUE(outcome.framingIntact);
    EXPECT_EQ(outcome.recordsDropped, 1);
    EXPECT_EQ(draw.lines, std::vector<std::string>{"polyline 1,2,3 4,5,6"});
  }
}

}  // namespace

namespace {

// A lightweight polyline is one record from version 24 on; before, a polyline through its
// points and sampled arcs. Its fill mode (record 20) is written with it in every version.
TEST_F(GraphicsStreamPlineTest, ThePolylineRecordIsWrittenFromVersion24) {
  struct Case {
    std::int32_t version;
    std::vector<std::int32_t> types;
  };
  for (const Case& c : {Case{21, {6, 20}}, Case{23, {6, 20}}, Case{24, {20, 33}}, Case{29, {20, 33}}}) {
    SCOPED_TRACE(c.version);
    QvGrRecorder recorder(c.version, QvGrStreamReferences());
    bulgedPolyline(false)->drawWorld(&recorder);
    const QvArray<std::uint8_t> stream = recorder.stream();
    EXPECT_EQ(recordTypes(stream, std::size_t(stream.length())), c.types);
  }
}

}  // namespace
