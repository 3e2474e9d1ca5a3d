// The recorder: what is drawn into it and replayed gives the same drawing calls as drawing
// directly, for each record kind and each form a version asks for; traits are written only
// where they change, and the bytes of a small recording are those of the stream's layout.
#include "kit/db/proxy/graphics_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/clip_boundary.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/text_style.h"
#include "kit/rx/color_word.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/wide_string.h"

namespace {

using GraphicsRecorderTest = KitRunTime;

// One call of every record kind the recorder writes on its own, traits between them.
void drawEveryKind(QvGiWorldDraw& draw) {
  QvGiWorldGeometry& g = draw.geometry();
  QvGiSubEntityTraits& t = draw.subEntityTraits();
  const QvGePoint3d square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  g.setExtents({0, 0, 0}, {2, 2, 1});
  t.setColorIndex(3);
  g.drawCircle({1, 1, 0}, 5, {0, 0, 1});
  g.drawCircle3Points({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  t.setLineweight(30);
  g.drawArc({1, 1, 0}, 2, {0, 0, 1}, {1, 0, 0}, 3, 2);
  g.drawArc3Points({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 1);
  t.setThickness(2);
  t.setLinetypeScale(4);
  g.drawPolyline(3, square);
  g.drawPolygon(3, square);
  g.drawXline({0, 0, 0}, {1, 1, 0});
  g.drawRay({2, 0, 0}, {3, 0, 0});
  const QvGePoint3d meshPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const std::int32_t markers[] = {1, 2, 3, 4};
  const std::uint8_t visible[] = {1, 0, 1, 1};
  const std::uint16_t colors[] = {5};
  const QvGeVector3d up[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  QvGiEdgeAttributes edges;
  edges.selectionMarkers = markers;
  edges.visibility = visible;
  QvGiFaceAttributes faceData;
  faceData.colors = colors;
  faceData.normals = up;
  QvGiVertexAttributes vertexData;
  vertexData.normals = up;
  vertexData.orientation = 1;
  g.drawMesh(2, 2, meshPoints, &edges, &faceData, &vertexData);
  g.drawMesh(2, 2, meshPoints);
  const std::int32_t faces[] = {3, 0, 1, 2};
  g.drawShell(3, square, 4, faces, &edges, &faceData);
  g.drawShell(3, square, 4, faces);
  g.drawText({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, 2, 1, 0, QvString(u"Hi"));
  QvGiTextStyle style;
  style.setTextSize(4);
  g.drawTextStyled({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, u"Styled", 6, false, style);
  QvGiClipBoundary boundary;
  boundary.points = {{0, 0}, {5, 5}};
  boundary.frontClip = true;
  g.pushClipBoundary(boundary);
  g.popClipBoundary();
  t.setTrueColor(0xC2102030);
}

// A polyline with a normal under a pushed translation of 7 along x.
void drawUnderATransform(QvGiWorldDraw& draw) {
  QvGiWorldGeometry& g = draw.geometry();
  QvGeTransform3d shift;
  shift(0, 3) = 7;
  g.pushModelTransform(shift);
  const QvGePoint3d points[] = {{0, 0, 0}, {1, 0, 0}};
  const QvGeVector3d normal(0, 0, 1);
  g.drawPolyline(2, points, &normal);
  g.popModelTransform();
  g.drawPolyline(2, points, &normal);
}

std::vector<std::string> replayed(const QvArray<std::uint8_t>& stream, RecordingDraw& draw) {
  std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
  EXPECT_TRUE(qvReplayGraphicsStream(bytes, draw, QvGrStreamReferences()).framingIntact);
  return draw.lines;
}

TEST_F(GraphicsRecorderTest, ReplayGivesTheCallsThatWereRecorded) {
  for (const std::int32_t version : {22, 23, 27, 29}) {
    SCOPED_TRACE(version);
    RecordingDraw direct;
    direct.shellEdges = 3;
    direct.shellFaces = 1;
    drawEveryKind(direct);
    QvGrRecorder recorder(version, QvGrStreamReferences());
    drawEveryKind(recorder);
    RecordingDraw again;
    again.shellEdges = 3;
    again.shellFaces = 1;
    EXPECT_EQ(replayed(recorder.stream(), again), direct.lines);
    const QvGiSubEntityTraitsData& a = again.traitsData();
    const QvGiSubEntityTraitsData& b = direct.traitsData();
    EXPECT_EQ(a.lineweight, b.lineweight);
    EXPECT_EQ(a.thickness, b.thickness);
    EXPECT_EQ(a.linetypeScale, b.linetypeScale);
    EXPECT_NE(a.color, b.color) << "the last trait change is written before the next geometry only";
  }
}

// Which records a version holds: no transforms and no polyline normals up to 21, 8-bit texts
// up to 25 and UTF-16 ones from 26; an R2000 recording stays within types 1-32, all of which
// the older toolkit reads.
TEST_F(GraphicsRecorderTest, RecordTypesFollowTheTargetVersion) {
  const std::vector<std::int32_t> older = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 22, 23, 24, 25, 27, 28};
  std::vector<std::int32_t> r2000 = older;
  r2000.insert(r2000.end(), {29, 31, 32});
  std::vector<std::int32_t> unicode = r2000;
  std::replace(unicode.begin(), unicode.end(), 10, 36);
  std::replace(unicode.begin(), unicode.end(), 11, 38);
  std::sort(unicode.begin(), unicode.end());
  struct Case {
    std::int32_t version;
    std::vector<std::int32_t> types;
  };
  for (const Case& c : {Case{21, older}, Case{23, r2000}, Case{25, r2000}, Case{27, unicode}, Case{29, unicode}}) {
    SCOPED_TRACE(c.version);
    QvGrRecorder recorder(c.version, QvGrStreamReferences());
    drawEveryKind(recorder);
    drawUnderATransform(recorder);
    const QvArray<std::uint8_t> stream = recorder.stream();
    EXPECT_EQ(recordTypes(stream, std::size_t(stream.length())), c.types);
  }
}

TEST_F(GraphicsRecorderTest, OlderVersionsFoldTransformsAndDropPolylineNormals) {
  struct Case {
    std::int32_t version;
    std::vector<std::string> lines;
  };
  for (const Case& c : {
           Case{21, {"polyline 7,0,0 8,0,0", "polyline 0,0,0 1,0,0"}},
           Case{23, {"push 7", "polyline 0,0,0 1,0,0 n0,0,1", "pop", "polyline 0,0,0 1,0,0 n0,0,1"}},
       }) {
    SCOPED_TRACE(c.version);
    QvGrRecorder recorder(c.version, QvGrStreamReferences());
    drawUnderATransform(recorder);
    RecordingDraw again;
    EXPECT_EQ(replayed(recorder.stream(), again), c.lines);
  }
}

// A recorder that moves what is drawn folds its matrix into every coordinate, whatever the
// version: radii and text sizes scale with it, normals stay unit vectors, and polylines keep
// their normal where the version has them.
TEST_F(GraphicsRecorderTest, AMovingRecorderFoldsItsMatrixIntoWhatIsDrawn) {
  struct Case {
    std::int32_t version;
    std::vector<std::string> lines;
  };
  for (const Case& c : {
           Case{21, {"polyline 14,0,0 16,0,0", "polyline 0,0,0 2,0,0", "circle 2,0,0 r6 0,0,1",
                     "styled 2,0,0 0,0,1 1,0,0 'Hi' raw0 size8 x1 flags0"}},
           Case{23, {"polyline 14,0,0 16,0,0 n0,0,1", "polyline 0,0,0 2,0,0 n0,0,1", "circle 2,0,0 r6 0,0,1",
                     "styled 2,0,0 0,0,1 1,0,0 'Hi' raw0 size8 x1 flags0"}},
       }) {
    SCOPED_TRACE(c.version);
    QvGrRecorder recorder(c.version, QvGrStreamReferences(), QvGeTransform3d::uniformScaling(2.0));
    drawUnderATransform(recorder);
    recorder.drawCircle({1, 0, 0}, 3, {0, 0, 1});
    QvGiTextStyle style;
    style.setTextSize(4);
    recorder.drawTextStyled({1, 0, 0}, {0, 0, 1}, {1, 0, 0}, u"Hi", 2, false, style);
    RecordingDraw again;
    std::vector<std::string> lines = replayed(recorder.stream(), again);
    // The styled text's line goes on with its font; its size is what counts here.
    for (std::string& line : lines)
      if (const std::size_t flags = line.find(" flags0"); flags != std::string::npos) line.resize(flags + 7);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(GraphicsRecorderTest, TraitsAreWrittenOnlyWhereTheyChange) {
  const QvGePoint3d line[] = {{0, 0, 0}, {1, 0, 0}};
  struct Case {
    const char* name;
    void (*draw)(QvGrRecorder&, const QvGePoint3d*);
    std::vector<std::uint8_t> types;
  };
  for (const Case& c : {
           Case{"own traits", [](QvGrRecorder& r, const QvGePoint3d* p) { r.drawPolyline(2, p, nullptr, -1); }, {6}},
           Case{"true colour, two lines",
                [](QvGrRecorder& r, const QvGePoint3d* p) {
                  r.setTrueColor(0xC200FF00);
                  r.drawPolyline(2, p, nullptr, -1);
                  r.drawPolyline(2, p, nullptr, -1);
                },
                {14, 22, 6, 6}},
           Case{"palette colour", [](QvGrRecorder& r, const QvGePoint3d* p) {
                  r.setColorIndex(5);
                  r.drawPolyline(2, p, nullptr, -1);
                },
                {14, 6}},
       }) {
    SCOPED_TRACE(c.name);
    QvGrRecorder recorder(23, QvGrStreamReferences());
    recorder.setColorIndex(1);
    recorder.startFromCurrentTraits();
    c.draw(recorder, line);
    const QvArray<std::uint8_t> stream = recorder.stream();
    std::vector<std::uint8_t> types;
    for (std::uint32_t at = 8; at + 8 <= stream.length(); at += stream[at] | stream[at + 1] << 8)
      types.push_back(stream[at + 4]);
    EXPECT_EQ(types, c.types);
  }
}

// A plot style name and a mapper are traits too: each change gives its record before the next
// geometry, taking the mapper off writes the defaults, and the replay sets them again.
TEST_F(GraphicsRecorderTest, PlotStyleNamesAndMappersAreRecordedWhereTheyChange) {
  const QvGePoint3d line[] = {{0, 0, 0}, {1, 0, 0}};
  QvGiMappingSettings mapper;
  mapper.projection = 2;
  mapper.tiling = 3;
  mapper.autoTransform = 4;
  mapper.transform(0, 3) = 5;
  const QvGrStreamReferences references;
  QvGrRecorder recorder(23, references);
  recorder.startFromCurrentTraits();
  recorder.setPlotStyleName(kQvGiPlotStyleByLayer, nullptr);
  recorder.setMapper(&mapper);
  recorder.drawPolyline(2, line, nullptr, -1);
  recorder.drawPolyline(2, line, nullptr, -1);
  // Each record's type and size, in stream order.
  const auto records = [](const std::vector<std::uint8_t>& bytes) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t at = 8; at + 8 <= bytes.size(); at += bytes[at] | bytes[at + 1] << 8)
      out.emplace_back(bytes[at + 4], bytes[at] | bytes[at + 1] << 8);
    return out;
  };
  const QvArray<std::uint8_t> first = recorder.stream();
  std::vector<std::uint8_t> bytes(first.begin(), first.end());
  EXPECT_EQ(records(bytes), (std::vector<std::pair<int, int>>{{26, 16}, {35, 160}, {6, 60}, {6, 60}}));
  RecordingDraw again;
  EXPECT_TRUE(qvReplayGraphicsStream(bytes, again, QvGrStreamReferences()).framingIntact);
  const QvGiSubEntityTraitsData& replayed = again.traitsData();
  EXPECT_EQ(replayed.plotStyleNameKind, kQvGiPlotStyleByLayer);
  ASSERT_TRUE(replayed.mapperPresent);
  EXPECT_EQ(replayed.mapper.projection, 2);
  EXPECT_EQ(replayed.mapper.tiling, 3);
  EXPECT_EQ(replayed.mapper.autoTransform, 4);
  EXPECT_EQ(replayed.mapper.transform(0, 3), 5);

  recorder.setMapper(nullptr);
  recorder.drawPolyline(2, line, nullptr, -1);
  const QvArray<std::uint8_t> second = recorder.stream();
  std::vector<std::uint8_t> all(second.begin(), second.end());
  RecordingDraw last;
  EXPECT_TRUE(qvReplayGraphicsStream(all, last, QvGrStreamReferences()).framingIntact);
  EXPECT_EQ(records(all),
            (std::vector<std::pair<int, int>>{{26, 16}, {35, 160}, {6, 60}, {6, 60}, {35, 160}, {6, 60}}));
  EXPECT_EQ(last.traitsData().mapper.projection, 1) << "no mapper: the record carries the defaults";
}

TEST_F(GraphicsRecorderTest, AColourAndALineMakeTheEightyBytesOfTheLayout) {
  QvGrRecorder recorder(23, QvGrStreamReferences());
  recorder.startFromCurrentTraits();
  recorder.setColorIndex(1);
  const QvGePoint3d line[] = {{0, 0, 0}, {1, 0, 0}};
  recorder.drawPolyline(2, line, nullptr, -1);
  std::vector<std::uint8_t> expected = {0x50, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 14, 0, 0, 0, 1, 0, 0, 0,
                                        60, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0};
  expected.resize(expected.size() + 24, 0);
  expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  expected.resize(80, 0);
  const QvArray<std::uint8_t> stream = recorder.stream();
  EXPECT_EQ(std::vector<std::uint8_t>(stream.begin(), stream.end()), expected);
  EXPECT_EQ(recorder.recordCount(), 2);
}

// Curves the stream has no record for are broken down as a simplifier given no deviation does:
// an elliptical arc at pi/16 a segment (its given end points in place of its own), a sector
// closed over the centre, a sector or chord filled as a polygon and else closed, a NURBS curve
// into a polyline from end to end.
TEST_F(GraphicsRecorderTest, CurvesWithoutARecordAreSampledWithinTheDrawsDeviation) {
  const double pi = 3.141592653589793;
  const QvGeEllipArc3d whole({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 2);
  const QvGeEllipArc3d half({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 2, 0, pi);
  const QvGePoint3d ends[] = {{5, 0, 0}, {-5, 0, 0}};
  struct Case {
    const char* name;
    const QvGeEllipArc3d* arc;  // none: the whole ellipse as a NURBS curve
    const QvGePoint3d* endPoints;
    std::int32_t arcKind;
    bool filled;
    std::string kind, first, last;
    std::size_t points;  // 0: more than 8
  };
  const Case cases[] = {
      {"whole", &whole, nullptr, 0, false, "polyline", "4,0,0", "4,0,0", 33},
      {"sector", &half, nullptr, 1, true, "polygon", "4,0,0", "0,0,0", 18},
      {"chord", &half, nullptr, 2, false, "polyline", "4,0,0", "4,0,0", 18},
      {"open sector", &half, nullptr, 1, false, "polyline", "4,0,0", "4,0,0", 19},
      {"end points", &half, ends, 0, false, "polyline", "5,0,0", "-5,0,0", 17},
      {"no such kind", &half, nullptr, 3, false, "", "", "", 0},
      {"nurbs", nullptr, nullptr, 0, false, "polyline", "4,0,0", "", 0},  // ends within the knot tolerance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QvGrStreamReferences references;
    QvGrRecorder recorder(23, references);
    if (c.filled) recorder.subEntityTraits().setFillType(kQvGiFillAlways);
    if (c.arc != nullptr)
      recorder.geometry().drawEllipArc(*c.arc, c.endPoints, c.arcKind);
    else
      recorder.geometry().drawNurbs(QvGeNurbCurve3d(whole));
    RecordingDraw draw;
    std::vector<std::vector<std::string>> drawn;
    for (const std::string& line : replayed(recorder.stream(), draw)) {
      std::vector<std::string> words;
      std::istringstream in(line);
      for (std::string word; in >> word;) words.push_back(word);
      if (words[0] == "polyline" || words[0] == "polygon") drawn.push_back(words);
    }
    if (c.kind.empty()) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<std::string>& words = drawn[0];
    EXPECT_EQ(words[0], c.kind);
    EXPECT_EQ(words[1], c.first);
    if (!c.last.empty()) EXPECT_EQ(words.back(), c.last);
    if (c.points != 0) EXPECT_EQ(words.size() - 1, c.points);
    else EXPECT_GT(words.size() - 1, 8u);
  }
}

// A text's units, the lowest byte first, are followed by one to four zeros up to a multiple of
// four bytes, in 8-bit records (to 25) and UTF-16 ones alike; the record's size counts them.
TEST_F(GraphicsRecorderTest, TextsArePaddedWithZerosToWholeWords) {
  for (const std::int32_t version : {23, 27}) {
    const std::size_t unit = version >= 26 ? 2 : 1;
    for (const std::u16string text : {u"", u"a", u"abc", u"abcd", u"abcde"}) {
      SCOPED_TRACE(std::to_string(version) + " " + std::to_string(text.size()));
      QvGrRecorder recorder(version, QvGrStreamReferences());
      recorder.startFromCurrentTraits();
      recorder.drawText({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, 2, 1, 0, QvString(text.c_str()));
      const QvArray<std::uint8_t> stream = recorder.stream();
      const std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
      const std::size_t length = text.size() * unit;
      const std::size_t size = 8 + 96 + length + 4 - length % 4;
      ASSERT_EQ(bytes.size(), 8 + size);
      EXPECT_EQ(bytes[8] | bytes[9] << 8, int(size));
      std::vector<std::uint8_t> expected;
      for (const char16_t c : text) {
        expected.push_back(std::uint8_t(c));
        if (unit == 2) expected.push_back(std::uint8_t(c >> 8));
      }
      expected.resize(size - 8 - 96, 0);
      EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8 + 8 + 96, bytes.end()), expected);
    }
  }
}

// A styled text draws as many characters as its count asks, the whole text for a count below
// zero or past its end.
TEST_F(GraphicsRecorderTest, AStyledTextKeepsTheCharactersItsCountAsksFor) {
  const struct Case {
    std::int32_t count;
    const char* drawn;
  } cases[] = {{-1, "Styled"}, {0, ""}, {2, "St"}, {6, "Styled"}, {99, "Styled"}};
  for (const std::int32_t version : {23, 27}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(version) + " " + std::to_string(c.count));
      QvGrRecorder recorder(version, QvGrStreamReferences());
      recorder.drawTextStyled({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, u"Styled", c.count, false, QvGiTextStyle());
      RecordingDraw again;
      const std::vector<std::string> lines = replayed(recorder.stream(), again);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(std::string(" '") + c.drawn + "' raw"), std::string::npos) << lines[0];
    }
  }
}

// Texts that do not narrow on the stack (a character past ASCII, more characters than the stack
// room) keep the characters their count asks for too.
TEST_F(GraphicsRecorderTest, AStyledTextOfAnyCharactersKeepsItsCountedCharacters) {
  const struct Case {
    std::u16string text;
    std::int32_t count;
  } cases[] = {{u"\u00e9tyled", 2}, {std::u16string(300, u'a'), 280}};
  for (const std::int32_t version : {23, 27}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(version) + " " + std::to_string(c.count));
      RecordingDraw direct;
      direct.geometry().drawTextStyled({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, c.text.c_str(), c.count, false, QvGiTextStyle());
      QvGrRecorder recorder(version, QvGrStreamReferences());
      recorder.drawTextStyled({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, c.text.c_str(), c.count, false, QvGiTextStyle());
      RecordingDraw again;
      EXPECT_EQ(replayed(recorder.stream(), again), direct.lines);
    }
  }
}

// A styled 8-bit text record replayed into a recorder is recorded again as it was drawn: the
// characters its count asks for (short plain texts, long ones and those with a backslash
// alike), its style and its font names.
TEST_F(GraphicsRecorderTest, AStyledTextReplayedIntoARecorderIsRecordedAsDrawn) {
  const std::string longText(300, 'a');
  const struct Case {
    std::string text;
    std::int32_t count;
    std::string drawn;
  } cases[] = {{"Hello", 2, "He"},   {"Hello", -1, "Hello"},          {"Hello", 99, "Hello"},
               {"Hello", 0, ""},     {longText, 280, longText.substr(0, 280)}, {"a\\b\\c", 4, "a\\b\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 8) + " " + std::to_string(c.count));
    StreamBuilder s;
    s.open(11).point(1, 2, 0).point(0, 0, 1).point(1, 0, 0);
    s.text8(c.text).int32(c.count).int32(1).dbl(3).dbl(2).dbl(0).dbl(1);
    s.int32(1).int32(0).int32(0).int32(1).int32(0).text8("txt.shx").text8("big.shx").close();
    QvGrRecorder recorder(23, QvGrStreamReferences());
    ASSERT_TRUE(qvReplayGraphicsStream(s.bytes, recorder, QvGrStreamReferences()).framingIntact);
    RecordingDraw again;
    const std::vector<std::string> lines = replayed(recorder.stream(), again);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" '" + c.drawn + "' raw1 size3 x2"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" font'txt.shx' big'big.shx'"), std::string::npos) << lines[0];
  }
}

// A styled 8-bit text record names its font: the typeface of a font chosen by description,
// else the font file, also for a TrueType file loaded without a typeface (not a shape font).
TEST_F(GraphicsRecorderTest, AStyledTextRecordNamesTheFontItDrawsIn) {
  const auto styleOf = [](const char16_t* file, const char16_t* typeface, bool shape) {
    QvGiTextStyle style;
    if (file != nullptr) style.setFileName(file);
    if (typeface != nullptr) style.setFont(typeface, 0);
    style.setShxFont(shape);
    return style;
  };
  const struct Case {
    const char* name;
    QvGiTextStyle style;
    const char* font;
  } cases[] = {{"shape file", styleOf(u"txt.shx", nullptr, true), "txt.shx"},
               {"TrueType file alone", styleOf(u"DejaVuSans.ttf", nullptr, false), "DejaVuSans.ttf"},
               {"typeface", styleOf(nullptr, u"Arial", false), "Arial"}};
  for (const Case& c : cases) {
    QvGrRecorder recorder(23, QvGrStreamReferences());
    recorder.drawTextStyled({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, u"Hi", 2, false, c.style);
    RecordingDraw again;
    const std::vector<std::string> lines = replayed(recorder.stream(), again);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(std::string(" font'") + c.font + "'"), std::string::npos) << c.name << ": " << lines[0];
  }
}

TEST_F(GraphicsRecorderTest, NothingDrawnIsTheEightByteHead) {
  QvGrRecorder recorder(23, QvGrStreamReferences());
  const QvArray<std::uint8_t> stream = recorder.stream();
  EXPECT_EQ(std::vector<std::uint8_t>(stream.begin(), stream.end()),
            (std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
