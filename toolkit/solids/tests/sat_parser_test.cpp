/*
 * Parses SAT texts, taken from fixtures or written in place, and checks the result, the records
 * kept, the pointers between them and the diagnostics in their order. Tests of whole texts build a
 * ParsedSat and then look records up by sequence number or by type. The integer and real tests
 * drive a satParser directly on bare text, without a header. Several tests feed one text in chunks
 * of different sizes and demand equal outcomes, since where a chunk ends must never show in the
 * result.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/record_factories.h"
#include "toolkit/solids/sat/sat_attributes.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// The accepted versions are probed at their ends: 102 and 601 are refused, 103 and 600 parse.
// Version 103 goes straight from its first line to the records, while 200 needs its header strings
// and fails without them. Two points parse as records but give kSatNoBody.
TEST(SatParserTest, ResultsByHeaderAndContent) {
  struct Case {
    const char* what;
    std::string text;
    int result;
  } cases[] = {
      {"empty", "", kSatUnsupportedVersion},
      {"102", "102 0 1 0\nbody $-1 $-1 $-1 $-1 #\n", kSatUnsupportedVersion},
      {"601", "601 0 1 0\n", kSatUnsupportedVersion},
      {"700", "700 0 1 0\n@7 unknown @12 ACIS 32.0 NT @1 x\n1 1e-06 1e-10\n", kSatUnsupportedVersion},
      {"20800", "20800 0 1 0\n", kSatUnsupportedVersion},
      {"strings missing", "200 0 1 0\nx", kSatHeaderUnreadable},
      {"only points", sat400("point $-1 1 2 3 #\npoint $-1 4 5 6 #\n"), kSatNoBody},
      {"103 body", "103 0 1 0\nbody $-1 $-1 $-1 $-1 #\n", kSatParsed},
      {"600 body", "600 0 1 0\n0 0 0\n1 1e-06 1e-10\nbody $-1 $-1 $-1 $-1 #\n", kSatParsed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParsedSat sat(c.text);
    EXPECT_EQ(sat.result, c.result);
    // A text refused at its header must leave no records behind. kSatNoBody is left out because
    // its records were read.
    if (c.result != kSatParsed && c.result != kSatNoBody) {
      EXPECT_TRUE(sat.parser.records().empty());
    }
  }
}

TEST(SatParserTest, FixturesParseWithTheirRecordCounts) {
  struct Case {
    const char* file;
    int records;
  } cases[] = {{"square_400.sat", 26}, {"square_106.sat", 26}, {"cylinder_400.sat", 25},
               {"sphere_400.sat", 5},  {"torus_400.sat", 6},   {"spline_400.sat", 5},
               {"wire_400.sat", 11},   {"box_400.sat", 85},    {"box_600.sat", 85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ParsedSat sat(satFixture(c.file));
    EXPECT_EQ(sat.result, kSatParsed);
    EXPECT_EQ(static_cast<int>(sat.parser.records().size()), c.records);
    // In these fixtures every record stepped over is also kept, so the two counts agree.
    EXPECT_EQ(sat.parser.recordsStepped(), c.records);
    EXPECT_EQ(sat.diagnostics.lines, std::vector<std::string>{});
  }
}

// The coedges of a loop's ring, or an empty list when it does not close within limit steps.
std::vector<acis_CoEdge*> ring(const acis_Loop* loop, size_t limit = 100) {
  // Returns the coedges once next leads back to the first; a coedge that is its own next gives a
  // list of one. A null next, or a chain still open after limit steps, gives the empty list, so a
  // ring that never meets its first coedge cannot loop forever.
  std::vector<acis_CoEdge*> coedges;
  for (acis_CoEdge* c = loop->coEdge; c != nullptr && coedges.size() < limit; c = c->next) {
    coedges.push_back(c);
    if (c->next == loop->coEdge) return coedges;
  }
  return {};
}

// Both versions of the text must build the same objects, so every check runs unchanged on each.
TEST(SatParserTest, SquareSheetIsTheSameInVersions400And106) {
  for (const char* file : {"square_400.sat", "square_106.sat"}) {
    SCOPED_TRACE(file);
    ParsedSat sat(satFixture(file));
    acis_Body* body = sat.parser.firstBody();
    ASSERT_NE(body, nullptr);
    // The walk over the bodies has moved past the only one, so the next call gives null.
    EXPECT_EQ(sat.parser.nextBody(), nullptr);
    ASSERT_NE(body->lump, nullptr);
    acis_Shell* shell = body->lump->shell;
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->lump, body->lump);
    acis_Face* face = shell->face;
    ASSERT_NE(face, nullptr);
    // 0, 0 and 2 are also what the words "forward single" give in the word test further down.
    EXPECT_EQ(face->sense, 0);
    EXPECT_EQ(face->sides, 0);
    EXPECT_EQ(face->containment, 2);
    auto* plane = dynamic_cast<acis_Plane*>(face->surface);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->sense, 0);
    EXPECT_EQ(plane->normal.z, 1);
    const std::vector<acis_CoEdge*> coedges = ring(face->loop);
    ASSERT_EQ(coedges.size(), 4u);
    // The corners in ring order. Every coedge and edge has sense 0, so edge i starts at corner i
    // and its line has its root there.
    const aPoint corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (int i = 0; i < 4; ++i) {
      const acis_Edge* edge = coedges[static_cast<size_t>(i)]->edge;
      ASSERT_NE(edge, nullptr);
      EXPECT_EQ(coedges[static_cast<size_t>(i)]->sense, 0);
      EXPECT_EQ(edge->sense, 0);
      EXPECT_EQ(edge->startVertex->position().x, corners[i].x);
      EXPECT_EQ(edge->startVertex->position().y, corners[i].y);
      const auto* line = dynamic_cast<const acis_Straight*>(edge->curve);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->root.x, corners[i].x);
      EXPECT_FALSE(line->range.lowFinite);
    }
  }
}

TEST(SatParserTest, BoxTopologyClosesAndPairs) {
  for (const char* file : {"box_400.sat", "box_600.sat"}) {
    SCOPED_TRACE(file);
    ParsedSat sat(satFixture(file));
    ASSERT_EQ(sat.result, kSatParsed);
    const auto faces = sat.all<acis_Face>();
    EXPECT_EQ(faces.size(), 6u);
    // Sets, because each edge is met from two faces and each corner many times: 6 faces with 4
    // coedges make 24 visits, which must come down to 12 edges and 8 corners.
    std::set<acis_Edge*> edges;
    std::set<std::tuple<double, double, double>> corners;
    for (acis_Face* face : faces) {
      const auto coedges = ring(face->loop);
      ASSERT_EQ(coedges.size(), 4u);
      for (acis_CoEdge* c : coedges) {
        ASSERT_NE(c->partner, nullptr);
        // Partners have to name each other and share one edge, which is how two faces meet along
        // it.
        EXPECT_EQ(c->partner->partner, c);
        EXPECT_EQ(c->partner->edge, c->edge);
        EXPECT_EQ(c->loop, face->loop);
        edges.insert(c->edge);
        for (const acis_Vertex* v : {c->edge->startVertex, c->edge->endVertex}) {
          const aPoint p = v->position();
          // Corners count as one when their coordinates are equal exactly; a rounding difference
          // in reading would make more than 8.
          corners.insert({p.x, p.y, p.z});
        }
      }
    }
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(corners.size(), 8u);
    for (const auto& [x, y, z] : corners) {
      EXPECT_EQ(std::abs(x), 0.5);
      EXPECT_EQ(std::abs(y), 0.5);
      EXPECT_EQ(std::abs(z), 0.5);
    }
  }
  ParsedSat with600(satFixture("box_600.sat"));
  const auto edges = with600.all<acis_Edge>();
  ASSERT_FALSE(edges.empty());
  EXPECT_EQ(edges[0]->endParameter, 1);  // vertex parameters are read from version 500
}

TEST(SatParserTest, CylinderSphereTorusAndColour) {
  ParsedSat cylinder(satFixture("cylinder_400.sat"));
  const auto cones = cylinder.all<acis_Cone>();
  ASSERT_EQ(cones.size(), 1u);
  ASSERT_NE(cones[0]->base, nullptr);
  EXPECT_EQ(cones[0]->base->majorAxis.x, 5);
  EXPECT_EQ(cones[0]->base->ratio, 1);
  // Sine 0 and cosine 1 mean a half angle of zero: the cylinder is stored as a cone that does not
  // narrow.
  EXPECT_EQ(cones[0]->sine, 0);
  EXPECT_EQ(cones[0]->cosine, 1);
  EXPECT_EQ(cones[0]->uScale, 5);
  EXPECT_EQ(cones[0]->sense, 0);
  // Relies on the fixture listing the lateral face before the caps.
  const auto lateral = cylinder.all<acis_Face>()[0];
  ASSERT_NE(lateral->loop, nullptr);
  ASSERT_NE(lateral->loop->next, nullptr);
  // The lateral face has two loops, one for each rim. Each is a single coedge that is its own
  // next, on a closed edge that starts and ends at the same vertex.
  for (const acis_Loop* loop : {lateral->loop, lateral->loop->next}) {
    const auto coedges = ring(loop);
    ASSERT_EQ(coedges.size(), 1u);
    const acis_Edge* edge = coedges[0]->edge;
    EXPECT_EQ(edge->startVertex, edge->endVertex);
    EXPECT_NE(dynamic_cast<acis_Ellipse*>(edge->curve), nullptr);
    EXPECT_EQ(coedges[0]->partner->partner, coedges[0]);
  }
  // The second loop is the upper rim, at the cylinder's height of 10.
  EXPECT_EQ(lateral->loop->next->coEdge->edge->startVertex->position().z, 10);

  ParsedSat sphere(satFixture("sphere_400.sat"));
  const auto spheres = sphere.all<acis_Sphere>();
  ASSERT_EQ(spheres.size(), 1u);
  EXPECT_EQ(spheres[0]->radius, 10);
  EXPECT_EQ(spheres[0]->pole.z, 1);
  // A whole sphere has no boundary, so its face has no loop. Code that walks loops has to accept
  // null here.
  EXPECT_EQ(sphere.all<acis_Face>()[0]->loop, nullptr);

  ParsedSat torus(satFixture("torus_400.sat"));
  const auto tori = torus.all<acis_Torus>();
  ASSERT_EQ(tori.size(), 1u);
  EXPECT_EQ(tori[0]->majorRadius, 10);
  EXPECT_EQ(tori[0]->minorRadius, 2);
  acis_Face* face = torus.all<acis_Face>()[0];
  // The colour is reached through the face's attribute pointer, and owner must lead back to the
  // same face.
  auto* colour = dynamic_cast<acis_AdeskColorAttrib*>(face->attribute);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->owner, face);
  EXPECT_EQ(colour->colourIndex, 1);
  EXPECT_EQ(colour->rgb, (std::array<double, 3>{1, 0, 0}));  // palette entry 1 is red
}

// The index is stored as read while the palette is entered modulo 256: 259 stays 259 and takes
// entry 3, green. A negative index is stored as 0 and gives black.
TEST(SatParserTest, ColourIndexAttributesUseThePaletteModulo256) {
  struct Case {
    const char* word;
    int index, stored;
    std::array<double, 3> rgb;
  } cases[] = {{"colour-tsl-attrib", 5, 5, {0, 0, 1}},
               {"color-adesk-attrib", 256 + 3, 259, {0, 1, 0}},
               {"color-adesk-attrib", -4, 0, {0, 0, 0}},
               {"color-adesk-attrib", 250, 250, {84 / 255.0, 84 / 255.0, 84 / 255.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The text has a single attribute and no body. The record can still be looked up, so the
    // result code is not checked here.
    ParsedSat sat(sat400(std::string(c.word) + " $-1 $-1 $-1 $-1 " + std::to_string(c.index) + " #\n"));
    auto* colour = dynamic_cast<acis_IndexColourAttrib*>(sat.parser.entity(0));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->typeName(), c.word);
    EXPECT_EQ(colour->colourIndex, c.stored);
    EXPECT_EQ(colour->rgb, c.rgb);
  }
  ParsedSat rgb(sat400("rgb_color-st-attrib $-1 $-1 $-1 $-1 0.25 0.5 1 #\nname_attrib-gen-attrib $-1 $-1 $0 $-1 7 x y #\n"));
  EXPECT_EQ(dynamic_cast<acis_RgbColorAttrib*>(rgb.parser.entity(0))->rgb, (std::array<double, 3>{0.25, 0.5, 1}));
  // The words after the pointers of an ignored attribute are dropped, but its links are kept, so a
  // chain of attributes running through it stays whole.
  auto* ignored = dynamic_cast<acis_IgnoredAttrib*>(rgb.parser.entity(1));
  ASSERT_NE(ignored, nullptr);
  EXPECT_EQ(ignored->previous, rgb.parser.entity(0));
  EXPECT_TRUE(rgb.diagnostics.lines.empty());
  // A record that was never read prints <*> in place of its number and ---NULL--- for each empty
  // pointer.
  std::ostringstream unset;
  acis_RgbColorAttrib().print(unset);
  EXPECT_EQ(unset.str(), "<*> rgb_color-st-attrib ---NULL--- ---NULL--- ---NULL--- ---NULL--- (r,g,b) = (0, 0, 0)");
}

TEST(SatParserTest, OldPcurvesWithUnreadableExppcDataArePassedOver) {
  ParsedSat sat("104 0 1 0\npcurve $-1 0 forward nubs 2 open 3 0 1 1 1 2 1 0 0 1 1 2 0 #\n"
                "pcurve $-1 1 forward 2.5 3 #\nbody $-1 $-1 $-1 $-1 #\n");
  EXPECT_EQ(sat.result, kSatParsed);
  auto* skipped = dynamic_cast<acis_Pcurve*>(sat.parser.entity(0));
  // The record itself is kept with an empty subtype, and reading goes on with the next one: a
  // curve that cannot be used costs a warning, not the text.
  ASSERT_NE(skipped, nullptr);
  EXPECT_EQ(skipped->subtype, nullptr);
  auto* plain = dynamic_cast<acis_Pcurve*>(sat.parser.entity(1));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->offsets[1], 3);
  // Its curve, of degree 2 over two control points, has no span to evaluate.
  EXPECT_EQ(sat.diagnostics.lines,
            std::vector<std::string>{"W: int_cur exppc: the NURBS curve cannot be evaluated; its data is skipped"});
}

TEST(SatParserTest, ChunkSizesGiveTheSameRecords) {
  for (const char* file : {"box_600.sat", "cylinder_400.sat", "spline_400.sat"}) {
    SCOPED_TRACE(file);
    // The reference is read with the default chunk size and then compared with one character at a
    // time, seven at a time and the whole text in memory.
    const std::string whole = ParsedSat(satFixture(file)).printed();
    EXPECT_FALSE(whole.empty());
    for (size_t chunk : {size_t(1), size_t(7), ParsedSat::kInMemory})
      EXPECT_EQ(ParsedSat(satFixture(file), chunk).printed(), whole);
  }
}

// The rest of a record passed over is taken from the characters read ahead at once, else one
// character at a time: a text read one character per chunk (nothing ahead) gives the same
// records, diagnostics and counts as one read in larger chunks or whole in memory, for whole,
// damaged and cut texts alike.
TEST(SatParserTest, ReadAheadAndCharacterWiseReadsAgree) {
  const std::string body = "body $-1 $-1 $-1 $-1 #\n";
  const std::string attribs =
      body + "vertex $3 $-1 $-1 #\nname_attrib-gen-attrib $-1 $4 $-1 $1 keep keep 5 a#b{c #\n" +
      "eye-attrib $-1 $-1 $3 $1 { spline { ref 0 } x } { } 12 #\n" +
      "unclosed-attrib $-1 $-1 $-1 $1 { exactcur 3 4 #\npoint $-1 1 2 3 #\n" +
      // Words of 15 to 17 and 31 to 33 characters, and one holding the bytes on either side of
      // the white ones (not white themselves): records 6 to 12, chained from a vertex, so that
      // a word cut short drops a record and empties the pointer naming it.
      "fifteen--attrib $-1 $7 $-1 $13 #\nsixteen---attrib $-1 $8 $6 $13 #\nseventeen--attrib $-1 $9 $7 $13 #\n" +
      std::string(25, 'a') + "attrib $-1 $10 $8 $13 #\n" + std::string(26, 'b') + "attrib $-1 $11 $9 $13 #\n" +
      std::string(27, 'c') + "attrib $-1 $12 $10 $13 #\nnot\x08white\x0e\x1f!\x7f\xa0" "bytes-attrib $-1 $-1 $11 $13 #\n" +
      "vertex $6 $-1 $-1 #\n";
  // The overlong number (65 characters) fails the text, so it comes last.
  const std::string numbers = body + "point $-1 1 2 3 #\nvertex $-1 $" + std::string(63, '7') + " $-" +
                              std::string(63, '8') + " #\n-7 vertex $-1 $0 $1x #\n-00009 point $-1 -0 +5 7 #\n" +
                              "body $-1 $-1 $-1 $-1#\n-12point $-1 1 2 3 #\n-" + std::string(18, '9') +
                              " point $-1 1 2 3 #\nvertex $-1 $" + std::string(18, '9') + " $ 5 #\nvertex $-" +
                              std::string(19, '1') + " $0012 $" + std::string(19, '2') + " #\nvertex $-1 $+12 $" +
                              std::string(65, '9') + " #\nvertex $-10 $123456789 $1234567890 #\n" +
                              "vertex $-1#\n";
  // Each text is paired with a name for the failure trace. The texts cut in the middle of a field
  // matter because the last read then finds fewer characters than it could use.
  std::vector<std::pair<std::string, std::string>> texts = {
      {"box", satFixture("box_600.sat")},          {"cylinder", satFixture("cylinder_400.sat")},
      {"spline", satFixture("spline_400.sat")},    {"square 106", satFixture("square_106.sat")},
      {"attributes", sat400(attribs)},             {"numbers", sat400(numbers)},
      {"attribute cut", sat400(body + "x-attrib $-1 $-1 $-1 $0 7 8")},
      {"number at the end", sat400(body + "point $-1 1 2 3 #\npoint $-1 4 5 6")},
      // The characters on either side of the white ones end a number and fail the text.
      {"no white before a TAB", sat400(body + "point $-1 1 2 3 #\npoint $-1 \x08" "4 5 6 #\n")},
      {"no white after a CR", sat400(body + "point $-1 1 2 3 #\npoint $-1 \x0e" "4 5 6 #\n")},
  };
  // Rests passed over of 0 to 33 characters, about the sixteen looked at together, before
  // their "#", before a subtype, and cut by the text's end.
  for (const size_t length : {0, 1, 15, 16, 17, 31, 32, 33}) {
    // The run of r characters is what the parser passes over. The lengths sit at 16 and 32 and one
    // to either side, where a step of sixteen characters is exactly used up, falls short or leaves
    // a remainder.
    const std::string rest = body + "x-attrib $-1 $-1 $-1 $0 " + std::string(length, 'r');
    const std::string n = std::to_string(length);
    texts.emplace_back("rest of " + n, sat400(rest + "#\n" + body));
    texts.emplace_back("rest of " + n + " and a subtype", sat400(rest + "{ exactcur 3 } #\n" + body));
    texts.emplace_back("rest of " + n + " at the end", sat400(rest));
  }
  // White space of every kind, in seeded random runs between the records' fields.
  std::mt19937 random(80);
  // A space becomes one to three white characters, so fields are still separated but rarely by a
  // plain space. The header is added afterwards by sat400 and keeps its own spacing.
  for (const std::string& records : {attribs, numbers}) {
    std::string white;
    for (const char c : records) {
      if (c != ' ') {
        white.push_back(c);
        continue;
      }
      for (unsigned n = 1 + random() % 3; n != 0; --n) white.push_back(" \t\n\r\v\f"[random() % 6]);
    }
    texts.emplace_back("random white " + std::to_string(texts.size()), sat400(white));
  }
  // Loops over a copy, because the body appends to texts. Growing the vector would invalidate the
  // loop's iterators, and the cut texts would be cut again.
  for (const auto& [what, text] : std::vector(texts)) {
    // The cuts fall at two thirds of the text and 9 and 2 characters before its end. The
    // subtractions are unsigned, so every text here has to be longer than 9 characters.
    for (const size_t cut : {text.size() * 2 / 3, text.size() - 9, text.size() - 2})
      texts.emplace_back(what + " cut at " + std::to_string(cut), text.substr(0, cut));
  }
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    // One character per chunk is the reference, since nothing is ever read ahead with it.
    const ParsedSat simple(text, 1);
    // Guards against agreement over nothing: each text must reach at least one record.
    EXPECT_GT(simple.parser.recordsStepped(), 0);
    for (const size_t chunk : {size_t(2), size_t(7), size_t(512), ParsedSat::kInMemory}) {
      const ParsedSat sat(text, chunk);
      EXPECT_EQ(sat.result, simple.result) << chunk;
      EXPECT_EQ(sat.printed(), simple.printed()) << chunk;
      EXPECT_EQ(sat.diagnostics.lines, simple.diagnostics.lines) << chunk;
      EXPECT_EQ(sat.parser.recordsStepped(), simple.parser.recordsStepped()) << chunk;
      EXPECT_EQ(sat.parser.subtypeCount(), simple.parser.subtypeCount()) << chunk;
    }
  }
}

TEST(SatParserTest, PrintFormNamesRecordsBySequenceNumber) {
  ParsedSat sat(satFixture("square_400.sat"));
  std::ostringstream out;
  // The records are picked out of order on purpose: printing one must not depend on those printed
  // before it. Pointers appear as $ and the target's number, senses and sides as their stored
  // integers.
  for (int n : {0, 3, 6, 10, 22, 5}) {
    sat.parser.entity(n)->print(out);
    out << '\n';
  }
  EXPECT_EQ(out.str(),
            "-0 body ---NULL--- $1 ---NULL--- ---NULL---\n"
            "-3 face ---NULL--- ---NULL--- $4 $2 ---NULL--- $5 0 0 2\n"
            "-6 coedge ---NULL--- $7 $9 ---NULL--- $10 0 $4 ---NULL---\n"
            "-10 edge ---NULL--- $14 $15 $6 $22 0\n"
            "-22 straight ---NULL--- I I (0,0,0)(1,0,0)\n"
            "-5 plane ---NULL--- I I I I (0,0,0)(0,0,1)(1,0,0) 0\n");
}

// A subtype of the tests: keeps the word after its kind word.
class NamedSubtype : public acis_Subtype {
 public:
  std::string typeName() const override { return "spl_sur"; }
  void print(std::ostream& out) const override { out << name; }
  std::string name;
};

// Reads one word and leaves the rest of the braces to the parser. For "testsub third { testsub
// fourth }" it takes "third", and the inner subtype is still opened and counted.
std::unique_ptr<acis_Subtype> readNamedSubtype(satParser& parser) {
  auto made = std::make_unique<NamedSubtype>();
  parser.readWord(made->name);
  return made;
}

TEST(SatParserTest, SubtypeReferencesCountEverySubtypeOpened) {
  // The kind has to be registered before the parse, which otherwise passes over testsub as it does
  // oddkind.
  registerSatSubtype("testsub", readNamedSubtype);
  ParsedSat sat(sat400(
      "mystery $-1 { testsub first } 1 2 #\n"
      "spline-surface $-1 forward { oddkind 1 2 } I I I I #\n"
      "spline-surface $-1 forward { testsub third { testsub fourth } } I I I I #\n"
      "spline-surface $-1 forward { ref 3 } I I I I #\n"
      "spline-surface $-1 forward { ref 9 } I I I I #\n"
      "spline-surface $-1 forward oops I I I I #\n"
      "body $-1 $-1 $-1 $-1 #\n"));
  EXPECT_EQ(sat.result, kSatParsed);
  // Subtypes are numbered from 0 as their braces open: first 0, oddkind 1, third 2, fourth 3.
  // Those in an unknown record or of an unknown kind count as well, or later references would miss
  // their target. A ref opens no new number.
  EXPECT_EQ(sat.parser.subtypeCount(), 4);  // first, oddkind, third, fourth
  EXPECT_EQ(sat.parser.entity(0), nullptr);  // the unknown record keeps its number empty
  auto spline = [&](int n) { return dynamic_cast<acis_Spline*>(sat.parser.entity(n)); };
  EXPECT_EQ(spline(1)->splineSubtype, nullptr);
  ASSERT_NE(spline(3)->splineSubtype, nullptr);
  // { ref 3 } therefore finds "fourth". The static cast holds because every subtype registered as
  // testsub is made by readNamedSubtype.
  EXPECT_EQ(static_cast<NamedSubtype*>(spline(3)->splineSubtype)->name, "fourth");
  // { ref 9 } points past the four subtypes; the field stays empty and no diagnostic is given.
  EXPECT_EQ(spline(4)->splineSubtype, nullptr);
  EXPECT_FALSE(spline(3)->vRange.highFinite);
  EXPECT_EQ(sat.diagnostics.lines, (std::vector<std::string>{"W: Unknown subtype oddkind skipped",
                                                              "E: Syntax error at sequence number 5: Expected '{'"}));
  // The body after the record with the syntax error is still read, so the error ends with its own
  // record.
  EXPECT_NE(sat.parser.entity(6), nullptr);
}

TEST(SatParserTest, WordsMapToValuesWithTheirDiagnostics) {
  // A word that is not known is stored as 3. For the orientation this also gives a diagnostic, for
  // the sides it does not. Without a containment word the value is 2.
  struct Case {
    const char* what;
    std::string text;
    int sense, sides, containment;
    std::vector<std::string> diagnostics;
  } cases[] = {
      {"104 integer 7", "104 0 1 0\nface $-1 $-1 $-1 $-1 $-1 $-1 7 #\n", 3, 0, 2,
       {"E: Bad face orientation int: 7"}},
      {"double both", sat400("face $-1 $-1 $-1 $-1 $-1 $-1 reversed double both #\n"), 1, 1, 4, {}},
      {"double in", sat400("face $-1 $-1 $-1 $-1 $-1 $-1 forward double in #\n"), 0, 1, 1, {}},
      {"odd words", sat400("face $-1 $-1 $-1 $-1 $-1 $-1 sideways triple #\n"), 3, 3, 2,
       {"E: Bad face orientation string: sideways"}},
      {"extra number", sat400("face $-1 $-1 $-1 $-1 $-1 $-1 forward single 5 #\n"), 0, 0, 2,
       {"E: Syntax error at sequence number 0: Expected '#'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParsedSat sat(c.text);
    auto* face = dynamic_cast<acis_Face*>(sat.parser.entity(0));
    // The face is there in every case, even after a bad word or an extra field: what was read
    // before the error is kept.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->sense, c.sense);
    EXPECT_EQ(face->sides, c.sides);
    EXPECT_EQ(face->containment, c.containment);
    EXPECT_EQ(sat.diagnostics.lines, c.diagnostics);
  }
  // A bad direction is stored as -1 in a coedge, with a diagnostic, and as 3 in an edge, without
  // one.
  ParsedSat coedge(sat400("coedge $-1 $-1 $-1 $-1 $-1 2 $-1 $-1 #\nedge $-1 $-1 $-1 $-1 $-1 backwards #\n"));
  EXPECT_EQ(dynamic_cast<acis_CoEdge*>(coedge.parser.entity(0))->sense, -1);
  EXPECT_EQ(dynamic_cast<acis_Edge*>(coedge.parser.entity(1))->sense, 3);
  EXPECT_EQ(coedge.diagnostics.lines, std::vector<std::string>{"E: Bad edge direction enum: 2"});
}

TEST(SatParserTest, SurfaceSensesAndIntervalsByVersion) {
  struct Case {
    std::string text;
    int sense;
    bool lowFinite;
    double low;
  } cases[] = {
      {sat400("plane-surface $-1 0 0 0 0 0 1 1 0 0 reverse_v F -1 I F 0 F 6.2831853 #\n"), 1, true, -1},
      {sat400("plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"), 0, false, 0},
      {sat400("plane-surface $-1 0 0 0 0 0 1 1 0 0 inside I I I I #\n"), 3, false, 0},
      {"150 0 1 0\nplane-surface $-1 0 0 0 0 0 1 1 0 0 2 F 2 I I I #\n", 3, true, 2},
      {"105 0 1 0\nplane-surface $-1 0 0 0 0 0 1 1 0 0 1 #\n", 1, false, 0},  // no intervals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedSat sat(c.text);
    auto* plane = dynamic_cast<acis_Plane*>(sat.parser.entity(0));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->sense, c.sense);
    // Starts at a value no case expects, so the check fails if getLow leaves its argument
    // untouched for an open range.
    double low = 99;
    EXPECT_EQ(plane->uRange.getLow(low), c.lowFinite);
    EXPECT_EQ(low, c.low);
    EXPECT_TRUE(sat.diagnostics.lines.empty());
  }
  ParsedSat bounded(cases[0].text);
  std::ostringstream out;
  dynamic_cast<acis_Plane*>(bounded.parser.entity(0))->vRange.print(out);
  // The stream's default precision gives six digits, and a space follows every value.
  EXPECT_EQ(out.str(), "F 0 F 6.28319 ");
}

TEST(SatParserTest, PointersResolveForwardAndAreTypeChecked) {
  // A record without a number takes the one after the record before it: the coedge after -5 is 6,
  // the point after -2 is 3, the body after -7 is 8. The record given as -3 then meets a number
  // already in use.
  ParsedSat sat(sat400(
      "-5 vertex $-1 $-1 $7 #\n"
      "coedge $-1 $-1 $-1 $-1 $5 forward $-1 $-1 #\n"
      "-2 point $-1 1 2 3 #\n"
      "point $-1 7 8 9 #\n"
      "-3 point $-1 0 0 0 #\n"
      "-7 point $-1 4 5 6 #\n"
      "body $-1 $-1 $-1 $-1 #\n"
      "vertex $-1 $-1 $9999999 #\n"));  // far ahead but below the cap: waits, then dropped
  auto* vertex = dynamic_cast<acis_Vertex*>(sat.parser.entity(5));
  ASSERT_NE(vertex, nullptr);
  // The vertex names record 7, which comes five records later, so its pointer can be filled only
  // when that record is known.
  EXPECT_EQ(vertex->position().x, 4);  // filled after the last record
  auto* coedge = dynamic_cast<acis_CoEdge*>(sat.parser.entity(6));
  ASSERT_NE(coedge, nullptr);
  EXPECT_EQ(coedge->edge, nullptr);  // $5 is a vertex
  EXPECT_EQ(dynamic_cast<acis_Point*>(sat.parser.entity(3))->position.x, 7);  // the first record 3 stays
  // No record was given number 4. Asking for such a gap yields null.
  EXPECT_EQ(sat.parser.entity(4), nullptr);
  EXPECT_EQ(sat.parser.entity(8)->typeName(), "body");
  EXPECT_EQ(sat.diagnostics.lines,
            (std::vector<std::string>{"E: Pointer field 803 of record 6 (coedge) names a vertex; left empty",
                                      "E: Duplicate sequence number 3; the first record is kept"}));
  const SolidPointBox box = copyPointBox();
  // The smallest x, 0, belongs to the second point numbered 3, whose record was not kept: the box
  // takes in its position all the same.
  EXPECT_EQ(box.minX, 0);
  EXPECT_EQ(box.maxZ, 9);
}

// Fields naming records not read yet are set after the last record: by record number, and the
// fields naming one record from the last read to the first, as the order of their diagnostics
// shows.
TEST(SatParserTest, ForwardPointersResolveByRecordThenLastReadFirst) {
  // Record 4 is a point named by coedges 1 and 2, record 5 a vertex named by coedge 0. Going by
  // target, 4 comes before 5, and within 4 the coedge read last comes first: 2, 1, 0. Coedge 3
  // names record 9, which never appears, and its field is dropped without a message.
  ParsedSat sat(sat400(
      "coedge $-1 $-1 $-1 $-1 $5 forward $-1 $-1 #\n"
      "coedge $-1 $-1 $-1 $-1 $4 forward $-1 $-1 #\n"
      "coedge $-1 $-1 $-1 $-1 $4 forward $-1 $-1 #\n"
      "coedge $-1 $-1 $-1 $-1 $9 forward $-1 $-1 #\n"
      "point $-1 1 2 3 #\n"
      "vertex $-1 $-1 $-1 #\n"
      "body $-1 $-1 $-1 $-1 #\n"));
  EXPECT_EQ(sat.diagnostics.lines,
            (std::vector<std::string>{"E: Pointer field 803 of record 2 (coedge) names a point; left empty",
                                      "E: Pointer field 803 of record 1 (coedge) names a point; left empty",
                                      "E: Pointer field 803 of record 0 (coedge) names a vertex; left empty"}));
}

TEST(SatParserTest, CountedStringsOfLengthZeroAreEmpty) {
  // The third string has length 0 and nothing after the count but white space. Taking the next
  // word for it would eat the "1" that starts the following line.
  ParsedSat sat("400 0 1 0\n7 mireval 8 ACIS 4.0 0 \n1 9.9999999999999995e-007 1e-010\nbody $-1 $-1 $-1 $-1 #\n");
  EXPECT_EQ(sat.result, kSatParsed);
  // All three strings are empty here. From version 500 the edge also carries a parameter after
  // each vertex, and this one ends in a counted string.
  ParsedSat edge("500 0 1 0\n0 0 0 \n1 1e-06 1e-10\nedge $-1 $-1 0 $-1 2.5 $-1 $-1 forward 7 unknown #\nbody $-1 $-1 $-1 $-1 #\n");
  EXPECT_EQ(edge.result, kSatParsed);
  EXPECT_EQ(dynamic_cast<acis_Edge*>(edge.parser.entity(0))->endParameter, 2.5);
  EXPECT_TRUE(edge.diagnostics.lines.empty());
}

TEST(SatParserTest, EndMarkersWithoutCaseAndTextsWithoutOne) {
  // The marker is recognized in any mix of cases and ends the reading, so the point behind it is
  // not counted.
  ParsedSat marked(sat400("body $-1 $-1 $-1 $-1 #\nend-of-acis-DATA\npoint $-1 1 1 1 #\n"));
  EXPECT_EQ(marked.parser.records().size(), 1u);
  ParsedSat unmarked(sat400("body $-1 $-1 $-1 $-1 #"));
  EXPECT_EQ(unmarked.result, kSatParsed);
  EXPECT_TRUE(unmarked.diagnostics.lines.empty());
  // The text ends inside the point's third coordinate. A body was read before that, so the result
  // is still kSatParsed.
  ParsedSat cut(sat400("body $-1 $-1 $-1 $-1 #\npoint $-1 1 2"));
  EXPECT_EQ(cut.result, kSatParsed);
  EXPECT_EQ(cut.parser.records().size(), 2u);  // the cut point stays
}

// Integers taken a character at a time as they come, against the collected number text read
// by from_chars: the same values (held at the ends of 64 bits, refused beyond 32), the same
// failures and diagnostics and the same next character, whatever the chunks of the text.
int64_t collectedInteger(SatInput& input, bool& read, std::vector<std::string>& lines) {
  std::string text;
  input.skipWhiteAndPeek();
  // A sign counts only as the first character. In "5-" the minus ends the number, and in "+-5" it
  // ends a number that has no digits yet.
  bool sign = true, digits = false;
  int c;
  while ((c = input.get()) >= 0) {
    const bool signHere = sign && (c == '-' || c == '+');
    sign = false;
    if (!signHere && !(c >= '0' && c <= '9')) break;
    digits = digits || !signHere;
    // The limit covers the sign: 64 digits pass, 65 fail, and so does a minus followed by 64
    // digits. The check comes before the character is added.
    if (text.size() == 64) {
      lines.push_back("E: Number longer than 64 characters");
      input.fail();
      break;
    }
    text.push_back(char(c));
  }
  // Gives back the character that ended the number, so the next read sees it: after "12a" the next
  // character is the a.
  if (!input.failed()) input.unget();
  // A lone sign, or no number at all, fails the input for good. Later reads fail as well, as the
  // comparison with the parser expects.
  read = digits && !input.failed();
  if (!read) {
    input.fail();
    return 0;
  }
  int64_t value = 0;
  // from_chars accepts a leading minus but not a plus. text[0] exists here, because read is true
  // only after a digit.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  // from_chars leaves value unchanged when the number does not fit, so it is set to the nearer end
  // of the 64-bit range. The next check then refuses it, as it does 2147483648, which fits in 64
  // bits but not in an int.
  if (std::from_chars(first, text.data() + text.size(), value).ec == std::errc::result_out_of_range)
    value = text[0] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    input.fail();
    read = false;
  }
  return value;
}

TEST(SatParserTest, IntegersReadAsTheCollectedNumberTextsDid) {
  const std::string texts[] = {
      "0 -0 +0 7 -7 +7 007 -2147483648 2147483647",
      "2147483648 -2147483649",
      "9223372036854775807 9223372036854775808 -9223372036854775808 -9223372036854775809 "
      "99999999999999999999999",
      "-" + std::string(63, '9') + " 1",
      std::string(64, '1') + " 2",
      std::string(65, '1') + " 3",
      "-" + std::string(64, '1'),
      "12a 3", "- 4", "+", "-", "+-5", "--5", "5-", "$12", "1.5", "  \n\t 42", "", "   ", "#",
  };
  for (const std::string& text : texts) {
    for (const size_t chunk : {size_t(1), size_t(3), size_t(512)}) {
      SCOPED_TRACE(testing::Message() << "\"" << text << "\" chunk " << chunk);
      RecordedDiagnostics diagnostics;
      satParser parser(satTextReader(text, chunk), &diagnostics);
      // A second reader over the same text, so that the parser and the reference each advance on
      // their own.
      SatInput input(satTextReader(text, chunk));
      std::vector<std::string> lines;
      // Twelve reads are more than the longest list holds, nine integers, so reading on after the
      // end or after a failure is compared too.
      for (int n = 0; n < 12; ++n) {
        bool expectedRead = false;
        const int64_t expected = collectedInteger(input, expectedRead, lines);
        int value = 0;
        ASSERT_EQ(parser.readInteger(value), expectedRead) << n;
        if (expectedRead) EXPECT_EQ(value, expected) << n;
        // After every read both sides must agree on having failed and on the next character, which
        // shows that neither consumed more than the other.
        ASSERT_EQ(parser.failed(), input.failed()) << n;
        EXPECT_EQ(parser.peek(), input.skipWhiteAndPeek()) << n;
      }
      EXPECT_EQ(diagnostics.lines, lines);
    }
  }
}

// Reals: a sign and digits, then a point, digits and an exponent as far as they form one; the
// text so taken must be one number whole. The same whatever the chunks of the text.
TEST(SatParserTest, RealsTakeTheLongestNumberFormAndMustParseWhole) {
  struct Case {
    std::string text;
    bool read;
    double value;
    int next;  // the character peeked after the real (-1 once the text failed)
  };
  const std::string longest(64, '1');
  // The form is taken greedily and then has to parse whole. "1.2.3" stops before the second point
  // and reads 1.2, and "1e5e6" stops at the second e. "1e" takes the e as the start of an exponent
  // that never comes, so it fails instead of reading 1.
  const Case cases[] = {
      {"1.5", true, 1.5, '4'},        {"-2.25e1", true, -22.5, '4'},   {"+.5", true, 0.5, '4'},
      {"5.", true, 5.0, '4'},         {"1E+2", true, 100.0, '4'},      {"1e-2", true, 0.01, '4'},
      {"12x", true, 12.0, 'x'},       {"1.2.3", true, 1.2, '.'},       {"1e5e6", true, 1e5, 'e'},
      {"1.5e3.2", true, 1500.0, '.'}, {"-7#", true, -7.0, '#'},        {"1e", false, 0, -1},
      {"1e+-2", false, 0, -1},        {"e5", false, 0, -1},            {"--1", false, 0, -1},
      {".e5", false, 0, -1},          {"-", false, 0, -1},             {"x", false, 0, -1},
      {longest, true, std::strtod(longest.c_str(), nullptr), '4'},      {longest + "1", false, 0, -1},
      // Plain decimals past 2^53 in their digits or 22 places, and zeros padding to 64 and 65.
      {"9007199254740993", true, 9007199254740992.0, '4'},
      {"-0.58123819371909646", true, -0.58123819371909646, '4'},
      {"0.00000000000000000000001", true, 1e-23, '4'},
      {std::string(63, '0') + "7", true, 7.0, '4'},
      {std::string(64, '0') + "7", false, 0, -1},
  };
  for (const Case& c : cases) {
    // White space in front has to be skipped, and the 4 behind is what peek finds when the number
    // was taken exactly.
    const std::string text = "  " + c.text + " 4";
    for (const size_t chunk : {size_t(1), size_t(3), size_t(512)}) {
      SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" chunk " << chunk);
      RecordedDiagnostics diagnostics;
      satParser parser(satTextReader(text, chunk), &diagnostics);
      double value = 0;
      ASSERT_EQ(parser.readDouble(value), c.read);
      EXPECT_EQ(parser.failed(), !c.read);
      if (c.read) EXPECT_EQ(value, c.value);
      EXPECT_EQ(parser.peek(), c.next);
      // One diagnostic is given for a number longer than 64 characters. The other malformed
      // numbers fail the parser without a line.
      EXPECT_EQ(diagnostics.lines.size(), c.text.size() > 64 ? 1u : 0u);
    }
  }
}

TEST(SatParserTest, NumbersIgnoreTheLocale) {
  // Copied into a string at once, as the buffer setlocale returns may be overwritten by the next
  // call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // German writes a comma as the decimal point, so a reader that followed the locale would stop at
  // the point in "1.5". The test needs this locale to be installed.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  std::locale::global(std::locale("de_DE.UTF-8"));
  ParsedSat sat(sat400("point $-1 1.5 -2.25e1 3 #\n"));
  // Both locales go back before the first check, so a failing check cannot leave the German one to
  // later tests. std::locale::global also sets the C locale, so the saved name is restored after
  // it, not before.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, previous.c_str());
  auto* point = dynamic_cast<acis_Point*>(sat.parser.entity(0));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->position.x, 1.5);
  EXPECT_EQ(point->position.y, -22.5);
}

TEST(SatParserTest, HostileTextsEndPromptlyWithWhatWasRead) {
  const std::string body = "body $-1 $-1 $-1 $-1 #\n";
  std::string nested;
  // One hundred thousand open braces: a reader that recursed for each without a limit could run
  // out of stack. The parser stops at a depth of 256.
  for (int i = 0; i < 100000; ++i) nested += "{ ";
  struct Case {
    const char* what;
    std::string text;
    // The records kept, counting one that was begun before the error. The overlong word names no
    // record and leaves just the body, and the huge counted string fails in the header and leaves
    // none.
    size_t records;
    const char* firstDiagnostic;
  } cases[] = {
      {"1 MiB word", sat400(body + std::string(satParser::kMaxTokenBytes + 10, 'w')), 1,
       "E: Word longer than 1048576 bytes"},
      {"huge pointer", sat400(body + "vertex $-1 $2000000000 $-1 #\n"), 2, "E: Pointer $2000000000 refused"},
      {"pointer beyond 32 bits", sat400(body + "vertex $-1 $1000000000000000001 $-1 #\n"), 2,
       "E: Pointer $1000000000000000001 refused"},
      {"pointer at the end of 64 bits", sat400(body + "vertex $-1 $9223372036854775807 $-1 #\n"), 2,
       "E: Pointer $9223372036854775807 refused"},
      {"pointer beyond 64 bits", sat400(body + "vertex $-1 $99999999999999999999 $-1 #\n"), 2,
       "E: Pointer $9223372036854775807 refused"},
      {"sequence beyond 64 bits", sat400(body + "-99999999999999999999 body $-1 $-1 $-1 $-1 #\n" + body), 2,
       "E: Sequence number 9223372036854775807 refused"},
      {"huge sequence", sat400(body + "-3000000000 body $-1 $-1 $-1 $-1 #\n" + body), 2,
       "E: Sequence number 3000000000 refused"},
      {"nested braces", sat400(body + "spline-surface $-1 forward " + nested + " #\n"), 2,
       "E: Subtypes nested deeper than 256"},
      {"huge counted string", "400 0 1 0\n2000000000 x", 0, "E: Counted string longer than 1048576 bytes"},
      {"overlong number", sat400(body + "point $-1 " + std::string(100, '1') + " 0 0 #\n"), 2,
       "E: Number longer than 64 characters"},
      {"coedge naming a face", sat400(body + "face $-1 $-1 $-1 $-1 $-1 $-1 forward single #\ncoedge $-1 $-1 $-1 $-1 $1 0 $-1 $-1 #\n"),
       3, "E: Pointer field 803 of record 2 (coedge) names a face; left empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    ParsedSat sat(c.text);
    // A generous bound: it is there to catch a reader that allocates or loops by a number taken
    // from the text, such as 2000000000.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(sat.parser.records().size(), c.records);
    ASSERT_FALSE(sat.diagnostics.lines.empty());
    // Only the first line is compared, since an error may bring others after it. Numbers beyond 64
    // bits appear as 9223372036854775807, where the reading of digits stops growing.
    EXPECT_EQ(sat.diagnostics.lines[0], c.firstDiagnostic);
  }
}

TEST(SatParserTest, DiagnosticsStopAfterTenWithACount) {
  std::string records;
  // Each record has one bad direction word and so gives one diagnostic, 25 in all.
  for (int i = 0; i < 25; ++i) records += "coedge $-1 $-1 $-1 $-1 $-1 up $-1 $-1 #\n";
  ParsedSat sat(sat400(records));
  // Ten lines are passed on and one line sums up the other 15, while diagnosticCount still gives
  // all 25. This keeps a badly damaged text from flooding whoever receives the diagnostics.
  ASSERT_EQ(sat.diagnostics.lines.size(), 11u);
  EXPECT_EQ(sat.diagnostics.lines[9], "E: Bad edge direction enum: up");
  EXPECT_EQ(sat.diagnostics.lines[10], "W: 15 more diagnostics of this SAT text not shown");
  EXPECT_EQ(sat.parser.diagnosticCount(), 25);
}

}  // namespace
