// Replay of recorded graphics streams: each record kind reaches its drawing call or trait,
// hostile framing and hostile counts end or drop without reading past the data, and values a
// drawing cannot use are zeroed in the stored bytes.
#include "kit/db/proxy/graphics_stream_replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/gi/clip_boundary.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/text_style.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "kit/rx/color_word.h"
#include "kit/rx/wide_string.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// Answers fixed stand-in stubs so the tests see which index or handle was asked for.
class FixedReferences : public QvGrStreamReferences {
 public:
  // 99 differs from the stubs for the indices the tests use, so falling back to layer "0" can be
  // recognised in the output.
  QvDbStub* layerZero() const override { return stub(99); }
  // Index 3 is the only layer that exists, and its stub is 30 rather than 3, so an index passed
  // through without a lookup would show.
  QvDbStub* layerAt(std::int32_t index) const override { return index == 3 ? stub(30) : nullptr; }
  // 32767 is answered as well, so that the BYLAYER replacement for an unknown linetype can itself
  // be resolved.
  QvDbStub* linetypeAt(std::int32_t index) const override { return index < 20 || index == 32767 ? stub(index) : nullptr; }
  QvDbStub* plotStyleNameAt(std::int32_t index) const override { return stub(index); }
  QvDbStub* objectOfHandle(std::uint64_t handle) const override {
    return stub(std::intptr_t(handle));
  }
  // The number becomes the address. Such a pointer may be compared and printed but must not be
  // dereferenced, and a value of 0 gives null.
  static QvDbStub* stub(std::intptr_t value) { return reinterpret_cast<QvDbStub*>(value); }
};

// A polyline of two points after any number of bad records shows the replay went on.
void addTwoPointPolyline(StreamBuilder& s) {
  // A count followed by the points: 8 head bytes, 4 for the count and 48 for six doubles make a
  // record of 60 bytes.
  s.open(6).int32(2).point(1, 2, 3).point(4, 5, 6).close();
}
const char* const kTwoPointPolyline = "polyline 1,2,3 4,5,6";

struct BadDataCase {
  const char* name;
  void (*write)(StreamBuilder&);
  // A case sets this to 0 when its record is readable but draws nothing, and so does not count as
  // dropped.
  std::int32_t dropped = 1;
};

class GraphicsStreamReplayTest : public KitRunTime {
 protected:
  // The bytes are taken by non-const reference because the replay writes to them: doubles it
  // cannot use are zeroed in place.
  QvGrReplayOutcome replay(std::vector<std::uint8_t>& bytes) {
    return qvReplayGraphicsStream(bytes, draw, references);
  }
  // Each case's record is dropped (or draws nothing) and the polyline after it is drawn.
  void expectEachDropped(std::span<const BadDataCase> cases) {
    for (const BadDataCase& c : cases) {
      SCOPED_TRACE(c.name);
      StreamBuilder s;
      c.write(s);
      addTwoPointPolyline(s);
      // One draw serves all the cases of a test, so lines of the previous case would otherwise
      // fail the comparison.
      draw.lines.clear();
      const QvGrReplayOutcome outcome = replay(s.bytes);
      // Bad contents inside a record of correct size must not count as a framing error; the size
      // alone is enough to find the next record.
      EXPECT_TRUE(outcome.framingIntact);
      EXPECT_EQ(outcome.recordsDropped, c.dropped);
      // Comparing the whole list proves two things at once: the bad record left no line, and the
      // polyline after it was found and drawn.
      EXPECT_EQ(draw.lines, std::vector<std::string>{kTwoPointPolyline});
    }
  }
  // googletest builds a new fixture for each test, so traits and lines start fresh there, but they
  // persist between the cases looped over within one test.
  RecordingDraw draw;
  FixedReferences references;
};

struct GeometryCase {
  const char* name;
  void (*write)(StreamBuilder&);
  const char* drawn;
};

TEST_F(GraphicsStreamReplayTest, EachGeometryRecordReachesItsDrawingCall) {
  const GeometryCase cases[] = {
      {"extents", [](StreamBuilder& s) { s.open(1).point(0, 1, 2).point(3, 4, 5).close(); },
       "extents 0,1,2 3,4,5"},
      {"circle",
       [](StreamBuilder& s) { s.open(2).point(1, 1, 0).dbl(5).point(0, 0, 1).close(); },
       "circle 1,1,0 r5 0,0,1"},
      {"circle through three points",
       [](StreamBuilder& s) { s.open(3).point(1, 0, 0).point(0, 1, 0).point(-1, 0, 0).close(); },
       "circle3 1,0,0 0,1,0 -1,0,0"},
      {"arc",
       [](StreamBuilder& s) {
         // Centre, radius, normal, start direction, sweep and arc kind, in that order. The values
         // differ enough that most swapped fields would change the line.
         s.open(4).point(1, 1, 0).dbl(2).point(0, 0, 1).point(1, 0, 0).dbl(3).int32(2).close();
       },
       "arc 1,1,0 r2 0,0,1 1,0,0 s3 k2"},
      {"arc through three points",
       [](StreamBuilder& s) {
         s.open(5).point(1, 0, 0).point(0, 1, 0).point(-1, 0, 0).int32(1).close();
       },
       "arc3 1,0,0 0,1,0 -1,0,0 k1"},
      {"polyline", addTwoPointPolyline, kTwoPointPolyline},
      {"polygon",
       [](StreamBuilder& s) { s.open(7).int32(3).point(0, 0, 0).point(1, 0, 0).point(1, 1, 0).close(); },
       "polygon 0,0,0 1,0,0 1,1,0"},
      {"xline", [](StreamBuilder& s) { s.open(12).point(0, 0, 0).point(1, 1, 0).close(); },
       "xline 0,0,0 1,1,0"},
      {"ray", [](StreamBuilder& s) { s.open(13).point(2, 0, 0).point(3, 0, 0).close(); },
       "ray 2,0,0 3,0,0"},
      {"polyline with a normal",
       [](StreamBuilder& s) {
         // The layout of record 6 with the normal after the points; its negative z is kept and
         // appears after the n.
         s.open(32).int32(2).point(0, 0, 0).point(1, 0, 0).point(0, 0, -1).close();
       },
       "polyline 0,0,0 1,0,0 n0,0,-1"},
      {"pushed transform", [](StreamBuilder& s) { s.open(29).matrix(7).close(); }, "push 7"},
      {"transform by normal", [](StreamBuilder& s) { s.open(30).point(0, 1, 0).close(); },
       "push by 0,1,0"},
      {"popped transform", [](StreamBuilder& s) { s.open(31).close(); }, "pop"},
      {"clip boundary",
       [](StreamBuilder& s) {
         // The second point is the one recorded as the origin. The count of 2 is followed by four
         // doubles, so these boundary points have two coordinates each.
         s.open(27).point(0, 0, 1).point(4, 5, 0).int32(2).dbl(1).dbl(1).dbl(2).dbl(2);
         // The matrices differ in their translation, 0 and 9, so t9 shows that the second is taken
         // as the inverse block transform. The switches 1, 0 and 1 lie around the two distances,
         // and print together as f101.
         s.matrix(0).matrix(9).int32(1).int32(0).dbl(6).dbl(-6).int32(1).close();
       },
       "clip 4,5,0 2 f101 d6,-6 t9"},
      {"popped clip boundary", [](StreamBuilder& s) { s.open(28).close(); }, "unclip"},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBuilder s;
    c.write(s);
    draw.lines.clear();
    const QvGrReplayOutcome outcome = replay(s.bytes);
    EXPECT_TRUE(outcome.framingIntact);
    // Counting one drawn record as well as one line makes sure the record is reported in the
    // outcome too.
    EXPECT_EQ(outcome.recordsDrawn, 1);
    EXPECT_EQ(draw.lines, std::vector<std::string>{c.drawn});
  }
}

TEST_F(GraphicsStreamReplayTest, TraitRecordsSetTheirTraits) {
  StreamBuilder s;
  s.open(14).int32(5).close();
  // The trait record holds an index into the layer table, not a layer: 3 is looked up and comes
  // back as stub 30.
  s.open(16).int32(3).close();
  s.open(18).int32(0x18000 | 12).close();  // only the low 15 bits name the linetype
  s.open(19).int32(44).close();
  s.open(20).int32(1).close();
  s.open(23).int32(35).close();
  s.open(24).dbl(2.5).close();
  s.open(25).dbl(4).close();
  s.open(26).int32(2).int32(6).close();
  // The handle is stored as two words, low word first, so 0x7B followed by 0 is handle 0x7B.
  s.open(34).int32(0x7B).int32(0).close();
  // Six words come before the matrix. The third and fourth become the mapper's projection and
  // tiling, which is why they alone are not zero.
  s.open(35).int32(0).int32(0).int32(2).int32(3).int32(0).int32(0).matrix(5).close();
  ASSERT_TRUE(replay(s.bytes).framingIntact);
  EXPECT_EQ(draw.colorIndex(), 5);
  EXPECT_EQ(draw.layer(), FixedReferences::stub(30));
  EXPECT_EQ(draw.linetype(), FixedReferences::stub(12));
  EXPECT_EQ(draw.fillType(), 1u);
  EXPECT_EQ(draw.lineweight(), 35);
  EXPECT_EQ(draw.linetypeScale(), 2.5);
  EXPECT_EQ(draw.thickness(), 4.0);
  EXPECT_EQ(draw.plotStyleNameKind(), 2u);
  EXPECT_EQ(draw.plotStyleNameId(), FixedReferences::stub(6));
  EXPECT_EQ(draw.material(), FixedReferences::stub(0x7B));
  // An assertion rather than an expectation, because the lines below dereference the mapper.
  ASSERT_NE(draw.mapper(), nullptr);
  EXPECT_EQ(draw.mapper()->projection, 2);
  EXPECT_EQ(draw.mapper()->tiling, 3);
  EXPECT_EQ(draw.mapper()->autoTransform, 0);
  EXPECT_EQ(draw.mapper()->transform(0, 3), 5.0);
}

TEST_F(GraphicsStreamReplayTest, ALayerIndexOutsideTheTableLeavesTheLayer) {
  // Layer 8 is set first so that leaving it alone differs visibly from both a null layer and the
  // fallback to layer "0", stub 99. Meshes do fall back for the same index 40.
  draw.setLayer(FixedReferences::stub(8));
  StreamBuilder s;
  s.open(16).int32(40).close();
  replay(s.bytes);
  EXPECT_EQ(draw.layer(), FixedReferences::stub(8));
}

TEST_F(GraphicsStreamReplayTest, TrueColourRecordsActByTheirMethodByte) {
  auto word = [](std::uint8_t method, std::uint32_t rest) {
    // The method takes the top byte and the colour or index the 24 bits below it.
    return std::uint32_t(method) << 24 | rest;
  };
  // The colour in place before each case. It differs from the other expected results, so a record
  // that is ignored can be told from one that sets something.
  const std::uint32_t start = word(kQvColorByAci, 1);
  const struct {
    std::uint32_t stored;
    std::uint32_t set;
  } cases[] = {
      {word(kQvColorByLayer, 0x123456), word(kQvColorByLayer, 0)},
      {word(kQvColorByBlock, 0), word(kQvColorByBlock, 0)},
      {word(kQvColorForeground, 0), word(kQvColorByAci, 7)},
      {word(kQvColorByColor, 0x102030), word(kQvColorByColor, 0x102030)},
      {word(kQvColorByAci, 9), word(kQvColorByAci, 9)},
      {word(kQvColorNone, 9), start},
  };
  // By layer loses its low bits (0x123456 becomes 0), foreground turns into colour index 7, and a
  // method of none changes nothing, even with 9 in its low bits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Set again for each case; without it the last case would find the colour left by the one
    // before.
    draw.setTrueColor(start);
    StreamBuilder s;
    s.open(22).int32(std::int32_t(c.stored)).close();
    replay(s.bytes);
    EXPECT_EQ(draw.trueColor(), c.set);
  }
}

StreamBuilder& int16s(StreamBuilder& s, std::vector<std::int16_t> values) {
  // values is a copy, so padding it does not touch the caller's data. Seven values become eight
  // and fill 16 bytes, which keeps the stream aligned to four.
  if (values.size() % 2 != 0) values.push_back(0);
  // The first of each pair goes into the low half, so {1, 2} is written as 0x00020001, the same
  // bytes as two int16 in a row. The uint16 casts stop a negative first value from filling the
  // upper half with ones.
  for (std::size_t i = 0; i < values.size(); i += 2)
    s.int32(std::int32_t(std::uint16_t(values[i]) | std::uint32_t(std::uint16_t(values[i + 1])) << 16));
  return s;
}

// A 2 by 3 mesh has 7 edges (odd: its int16 arrays carry one padding value) and 2 faces; a
// layer index outside the table gives layer "0", a linetype outside it BYLAYER. The polyline
// after it shows the blocks were read to their end.
TEST_F(GraphicsStreamReplayTest, MeshesCarryTheirEdgeFaceAndVertexData) {
  StreamBuilder s;
  s.open(8).int32(2).int32(3);
  // Vertices go row by row: i = 4 gives x = 1, y = 1.
  for (int i = 0; i < 6; ++i) s.point(i % 3, i / 3, 0);
  // The edge flags announce four arrays, which follow in this order: colours, layers, linetypes
  // and visibility. Each has one entry per edge.
  s.int32(0x01 | 0x02 | 0x04 | 0x40);
  int16s(s, {1, 2, 3, 4, 5, 6, 7});
  // Index 40 is not in the layer table, so the third edge gets 99, the stub of layer "0".
  int16s(s, {3, 3, 40, 3, 3, 3, 3});
  // No linetype answers to 30000, so the third edge gets 32767 in its place.
  int16s(s, {1, 2, 30000, 4, 5, 6, 7});
  // Visibility takes a full word per edge, unlike the int16 arrays. 0x100 has a low byte of 0 and
  // must read as 0, which a test of the whole word for non-zero would get wrong.
  for (int i = 0; i < 7; ++i) s.int32(i % 2 ? 0x100 : 0x101);  // only the low byte counts
  // The face block: markers 11 and 12, then one normal for each of the two faces.
  s.int32(0x20 | 0x80).int32(11).int32(12).point(0, 0, 1).point(0, 0, -1);
  // Vertex flags of zero carry no data, and the draw receives a null pointer, printed as v-.
  s.int32(0).close();
  addTwoPointPolyline(s);
  ASSERT_TRUE(replay(s.bytes).framingIntact);
  // Stops the test here if the count is wrong, before lines[0] and lines[1] are read.
  ASSERT_EQ(draw.lines.size(), 2u);
  EXPECT_EQ(draw.lines[0],
            "mesh 2x3 0,0,0 1,0,0 2,0,0 0,1,0 1,1,0 2,1,0"
            " e: c1,2,3,4,5,6,7 l30,30,99,30,30,30,30 t1,2,32767,4,5,6,7 v1,0,1,0,1,0,1"
            " f: m11,12 n0,0,1 n0,0,-1 v-");
  EXPECT_EQ(draw.lines[1], kTwoPointPolyline);
}

// A face and its hole: 7 edges, 1 face. Blocks whose flags word would begin at the very end of
// the data read as absent.
TEST_F(GraphicsStreamReplayTest, ShellsCarryTheirFaceListAndData) {
  // Must be set before the replay, because the recorder reads both while the shell is being drawn.
  // 4 edges of the face and 3 of the hole make 7.
  draw.shellEdges = 7;
  draw.shellFaces = 1;
  StreamBuilder s;
  s.open(9).int32(7);
  for (int i = 0; i < 7; ++i) s.point(i, 0, 0);
  // The list length counts the loop sizes too: 1 + 4 entries for the face and 1 + 3 for the hole
  // make 9. A negative size marks a hole, so it adds its edges but no face.
  s.int32(9).int32(4).int32(0).int32(1).int32(2).int32(3).int32(-3).int32(4).int32(5).int32(6);
  s.int32(0x20);
  for (int i = 0; i < 7; ++i) s.int32(100 + i);
  // 3 sits in the low half and resolves to layer 30. The padding holds 40 instead of zero, so
  // reading it as a second layer would add a visible 99.
  s.int32(0x02).int32(3 | 40 << 16);  // one face, its int16 layer and the padding
  s.close();
  ASSERT_TRUE(replay(s.bytes).framingIntact);
  EXPECT_EQ(draw.lines, std::vector<std::string>{
                            "shell 0,0,0 1,0,0 2,0,0 3,0,0 4,0,0 5,0,0 6,0,0 | 4 0 1 2 3 -3 4 5 6"
                            " e: m100,101,102,103,104,105,106 f: l30 v-"});
}

TEST_F(GraphicsStreamReplayTest, MalformedMeshesAndShellsAreDropped) {
  // 0x10000 rows by 0x10000 columns is 2^32 vertices, which wraps to 0 in 32 bits and could pass
  // for an empty mesh.
  const BadDataCase cases[] = {
      {"a mesh of no rows", [](StreamBuilder& s) { s.open(8).int32(0).int32(3).close(); }},
      {"a mesh whose vertex count overflows",
       [](StreamBuilder& s) { s.open(8).int32(0x10000).int32(0x10000).close(); }},
      {"a mesh whose edge block is cut short",
       [](StreamBuilder& s) {
         // One row of two points has a single edge. The flags announce its marker, but the record
         // ends there; the next bytes belong to the polyline and must not be taken for it.
         s.open(8).int32(1).int32(2).point(0, 0, 0).point(1, 0, 0).int32(0x20).close();
       }},
      {"a shell loop naming a vertex outside the points",
       [](StreamBuilder& s) {
         // With one point, 0 is the only valid index, and the loop names 1.
         s.open(9).int32(1).point(0, 0, 0).int32(2).int32(1).int32(1).close();
       }},
      {"a shell loop running past its face list",
       [](StreamBuilder& s) {
         // The list has two entries, so after the loop size of 5 only one index is left.
         s.open(9).int32(1).point(0, 0, 0).int32(2).int32(5).int32(0).close();
       }},
      {"a shell loop of the most negative count",
       [](StreamBuilder& s) {
         // The size of a hole is found by negating its count, and this value has no positive
         // counterpart in 32 bits.
         s.open(9).int32(1).point(0, 0, 0).int32(1).int32(std::numeric_limits<std::int32_t>::min()).close();
       }},
  };
  expectEachDropped(cases);
}

// The strings' padding is passed over exactly: the polyline after each text is drawn.
TEST_F(GraphicsStreamReplayTest, TextRecordsDrawTheirStrings) {
  StreamBuilder s;
  // The normal has length 2 and the direction length 3, yet both are expected as unit vectors in
  // the drawn lines, so the replay has to normalise them.
  auto placement = [&s] { s.point(1, 2, 0).point(0, 0, 2).point(3, 0, 0); };
  // These give 4, 4 and 3 bytes of padding. The first two cover the case where the length is
  // already a multiple of four and a whole zero word follows.
  for (const char* text : {"", "abcd", "abcde"}) {
    s.open(10);
    placement();
    s.dbl(2).dbl(1).dbl(0).text8(text).close();
  }
  s.open(36);
  placement();
  s.dbl(2).dbl(1).dbl(0).text16(u"AB").close();
  s.open(11);
  placement();
  // The count of 2 limits "Hello" to "He". After it come the raw flag, the size 3 and the width
  // factor 2.
  s.text8("Hello").int32(2).int32(1).dbl(3).dbl(2).dbl(0).dbl(1);
  // Two of the five switches are on and come out as kBackward and kUnderlined; kByFileName is
  // expected as well, since this record names its font by file.
  s.int32(1).int32(0).int32(0).int32(1).int32(0).text8("txt.shx").text8("big.shx").close();
  s.open(38);
  placement();
  // The count of 99 is more than the string holds, so only "Hi" may be drawn. The width factor of
  // -1 cannot be used and becomes 1.
  s.text16(u"Hi").int32(99).int32(0).dbl(3).dbl(-1).dbl(0).dbl(1);
  s.int32(0).int32(0).int32(0).int32(0).int32(0);
  // The four words are packed into one font descriptor: the two switches become bits 24 and 25,
  // 0x80 moves up to bits 8 to 15 and 0x22 stays lowest, giving 0x03008022.
  s.int32(1).int32(1).int32(0x80).int32(0x22).text16(u"Arial").text16(u"").text16(u"").close();
  addTwoPointPolyline(s);
  ASSERT_TRUE(replay(s.bytes).framingIntact);
  // Shared by the expected lines, with the normal and direction already at unit length.
  const std::string at = " 1,2,0 0,0,1 1,0,0";
  EXPECT_EQ(draw.lines, (std::vector<std::string>{
                            "text" + at + " h2 w1 o0 ''",
                            "text" + at + " h2 w1 o0 'abcd'",
                            "text" + at + " h2 w1 o0 'abcde'",
                            "text" + at + " h2 w1 o0 'AB'",
                            "styled" + at + " 'He' raw1 size3 x2 flags" +
                                std::to_string(QvGiTextStyle::kBackward |
                                               QvGiTextStyle::kUnderlined |
                                               QvGiTextStyle::kByFileName) +
                                " font'txt.shx' big'big.shx' face'' d0",
                            "styled" + at + " 'Hi' raw0 size3 x1 flags0 font'' big'' face'Arial' d" +
                                std::to_string((1 << 25) | (1 << 24) | 0x8022),
                            kTwoPointPolyline}));
}

TEST_F(GraphicsStreamReplayTest, TextsWithoutDirectionOrTerminatorAreDropped) {
  const BadDataCase cases[] = {
      {"a zero direction",
       [](StreamBuilder& s) {
         // The zero vector is the last of the three points, the direction. It has no length to
         // divide by, so it cannot be normalised.
         s.open(10).point(0, 0, 0).point(0, 0, 1).point(0, 0, 0).dbl(1).dbl(1).dbl(0).text8("a").close();
       }},
      {"a zero normal",
       [](StreamBuilder& s) {
         s.open(36).point(0, 0, 0).point(0, 0, 0).point(1, 0, 0).dbl(1).dbl(1).dbl(0).text16(u"a").close();
       }},
      {"a string without its terminator in the record",
       [](StreamBuilder& s) {
         s.open(10).point(0, 0, 0).point(0, 0, 1).point(1, 0, 0).dbl(1).dbl(1).dbl(0);
         // Four letters and no zero byte. The next record begins with its size, 60, stored as 3C
         // 00 00 00, so a search that ran past this record would find a terminator there and
         // accept the text.
         s.int32(0x41414141).close();
       }},
  };
  expectEachDropped(cases);
}

struct FramingCase {
  const char* name;
  void (*write)(StreamBuilder&);
  // Kept apart from drawn, because a replay that ends with broken framing may already have drawn
  // the records before the break.
  bool intact;
  std::vector<std::string> drawn;
};

TEST_F(GraphicsStreamReplayTest, FramingErrorsStopTheReplayAndAreReported) {
  const FramingCase cases[] = {
      {"only the head", [](StreamBuilder&) {}, true, {}},
      {"types that stand for nothing are passed over",
       [](StreamBuilder& s) {
         // Their sizes are correct, so each can be stepped over although its type draws nothing;
         // negative and too large types are included.
         for (std::int32_t type : {40, -1, 21, 0, 15, 37}) s.open(type).int32(7).close();
         addTwoPointPolyline(s);
       },
       true, {kTwoPointPolyline}},
      {"a record size of zero",
       [](StreamBuilder& s) {
         // A step of zero would read the same head forever, so the replay must end here and the
         // polyline must not appear.
         s.open(31).closeWithSize(0);
         addTwoPointPolyline(s);
       },
       false, {}},
      {"a negative record size",
       [](StreamBuilder& s) {
         addTwoPointPolyline(s);
         // A size of -16 would lead back into data already read. The polyline before it stays
         // drawn and the one after it is never reached.
         s.open(31).closeWithSize(-16);
         addTwoPointPolyline(s);
       },
       false, {kTwoPointPolyline}},
      {"a record running past the data is drawn, then the replay stops",
       [](StreamBuilder& s) {
         // A pop needs no data, so it can still be carried out; only then does the claimed size of
         // 4000 end the replay.
         s.open(31).closeWithSize(4000);
       },
       false, {"pop"}},
      {"a record head cut short",
       [](StreamBuilder& s) {
         addTwoPointPolyline(s);
         // Four bytes are left, enough for a size but not for the type after it, so no record can
         // be read.
         s.int32(12);
       },
       false, {kTwoPointPolyline}},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBuilder s;
    c.write(s);
    draw.lines.clear();
    EXPECT_EQ(replay(s.bytes).framingIntact, c.intact);
    EXPECT_EQ(draw.lines, c.drawn);
  }
}

TEST_F(GraphicsStreamReplayTest, AnEmptyStreamIsCompleteAndAHeadCutShortIsNot) {
  std::vector<std::uint8_t> empty;
  // No bytes at all is a valid stream with nothing to draw, whereas four bytes are less than the
  // 8-byte head.
  EXPECT_TRUE(replay(empty).framingIntact);
  std::vector<std::uint8_t> cut = {8, 0, 0, 0};
  EXPECT_FALSE(replay(cut).framingIntact);
  EXPECT_TRUE(draw.lines.empty());
}

// Each record is dropped (or draws nothing) and the polyline after it is drawn.
TEST_F(GraphicsStreamReplayTest, BadDataDropsOneRecordAndTheReplayGoesOn) {
  // The count 178956971 times 24 bytes per point is 2^32 + 8, which wraps to 8 in 32 bits: exactly
  // the two words that follow. A bounds check done in 32 bits would accept it.
  const BadDataCase cases[] = {
      {"a million points in a short record",
       [](StreamBuilder& s) { s.open(6).int32(1000000).point(0, 0, 0).close(); }},
      {"a count whose byte size overflows 32 bits",
       [](StreamBuilder& s) { s.open(7).int32(178956971).int32(0).int32(0).close(); }},
      {"a negative count", [](StreamBuilder& s) { s.open(32).int32(-3).close(); }},
      {"a clip boundary of too many points",
       [](StreamBuilder& s) {
         // The count must be checked against the data that is left before room for the points is
         // made.
         s.open(27).point(0, 0, 1).point(0, 0, 0).int32(0x7FFFFFFF).close();
       }},
      {"a circle with a zero normal",
       [](StreamBuilder& s) { s.open(2).point(1, 1, 0).dbl(5).point(0, 0, 0).close(); }, 0},
      {"a matrix cut short by its record's data",
       [](StreamBuilder& s) { s.open(29).dbl(1).close(); }},
  };
  // The circle expects 0 drops, since its record is complete and merely draws nothing. The matrix
  // is dropped because only one of its 16 doubles is present.
  expectEachDropped(cases);
}

TEST_F(GraphicsStreamReplayTest, UnusableDoublesDrawAsZeroAndAreZeroedInTheStoredBytes) {
  StreamBuilder s;
  // The record's doubles start at byte 16, after the stream head and the record head. NaN,
  // negative zero, a denormal and infinity therefore lie at 16, 24, 32 and 40, followed by the
  // usable 2 and 3.
  s.open(12)
      .point(std::numeric_limits<double>::quiet_NaN(), -0.0, 1e-320)
      .point(std::numeric_limits<double>::infinity(), 2, 3)
      .close();
  replay(s.bytes);
  EXPECT_EQ(draw.lines, std::vector<std::string>{"xline 0,0,0 0,2,3"});
  // The drawn line alone is not enough, because rounded() prints negative zero and 1e-320 as 0
  // anyway. Only the bytes show that they were replaced: negative zero would keep 0x80 in its last
  // byte.
  for (std::size_t offset : {16u, 24u, 32u, 40u}) {
    SCOPED_TRACE(offset);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(s.bytes[offset + i], 0);
  }
}

}  // namespace
