// SAB with an asmheader written as SAT text of version 400 straight from the bytes: whatever
// the rewrite takes it writes as the model read from the same bytes writes itself, and what
// the model would refuse, mend or write otherwise it leaves to the model.
#include "kit/modeler/acis/acis_sab_rewrite.h"

#include <filesystem>
#include <limits>
#include <optional>

#include "kit/modeler/acis/tests/acis_rewrite_test_support.h"

namespace {

using namespace ACIS;
using namespace AcisRewriteTest;

std::optional<std::string> rewritten(const std::string& bytes) { return rewrittenBy(rewriteSabAsSat400, bytes); }

void expectLeftOrAsModel(const std::string& bytes, const std::string& label) {
  AcisRewriteTest::expectLeftOrAsModel(rewriteSabAsSat400, bytes, label);
}

// A region of one face and a box whose faces carry history attributes, with a transform each,
// and a body of every surface and curve type taken as SAT text.
std::string region() { return fileText(testDataDir() + "/region_20800.sab"); }
std::string box() { return fileText(testDataDir() + "/box_history_20800.sab"); }
std::string analytic() {
  return fileText(std::string(testSourceDir()) + "/kit/modeler/acis/fuzz/stream_seeds/analytic_700.sat");
}

// The model read from the bytes written as SAB of that version.
std::string asSab(const std::string& bytes, std::uint32_t version) {
  File file;
  EXPECT_TRUE(readModel(file, bytes));
  return written(file, kQvAcisSab | version);
}

std::string tagged(char tag, std::int32_t value) { return std::string(1, tag) + le32(value); }
std::string pointer(std::int32_t index) { return tagged('\x0c', index); }
std::string sabLong(std::int32_t value) { return tagged('\x04', value); }
std::string name(const std::string& last) { return std::string(1, '\x0d') + char(last.size()) + last; }
// A name of twelve parts of 255 bytes each.
std::string longName() {
  std::string parts;
  for (int i = 0; i < 12; ++i) parts += std::string(1, i < 11 ? '\x0e' : '\x0d') + '\xff' + std::string(255, 'b');
  return parts;
}

// The region and the box as read and as the model writes them in each version, and a body of
// every surface and curve type taken, written by the model from SAT text.
TEST(AcisSabRewriteTest, SolidsOfEveryVersionAreWrittenAsTheModelWritesThem) {
  for (const std::string& bytes : {region(), box(), analytic()}) {
    for (const std::uint32_t version : {20800u, 21200u, 21500u}) {
      const std::string sab = bytes.starts_with("ACIS") && version == 20800 ? bytes : asSab(bytes, version);
      const std::optional<std::string> direct = rewritten(sab);
      const std::optional<std::string> model = modelWrites(sab);
      ASSERT_TRUE(direct) << version;
      ASSERT_TRUE(model) << version;
      EXPECT_EQ(*direct, *model) << version;
    }
  }
}

TEST(AcisSabRewriteTest, EverySabFixtureIsLeftOrWrittenAsTheModelWritesIt) {
  const std::string source = testSourceDir();
  int files = 0;
  for (const char* folder : {"/kit/modeler/acis/fuzz/stream_seeds", "/kit/modeler/acis/tests/data",
                             "/kit/modeler/render/tests/data", "/toolkit/solids/tests/data",
                             "/toolkit/solids/fuzz/sat_seeds"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(source + folder, error)) {
      if (entry.path().extension() != ".sab") continue;
      expectLeftOrAsModel(fileText(entry.path().string()), entry.path().string());
      ++files;
    }
  }
  EXPECT_GT(files, 5);
}

// Each change of a solid, the rewrite taking the bytes or leaving them to the model; from is
// looked for after the anchor.
enum class Solid { kRegion, kBox, kAnalytic };
struct Change {
  std::string label;
  std::string anchor;
  std::string from;
  std::string to;
  bool taken;
  Solid solid = Solid::kRegion;
};

std::vector<Change> changes() {
  const std::string face = name("face"), plane = "\x05plane", line = "\x08straight", vertex = name("vertex");
  const std::string faceEnd = "\x0b\x0a\x0b\x11";  // forward, double-sided, out
  const std::string xAxis = "\x14" + sabDouble(1).substr(1) + sabDouble(0).substr(1) + sabDouble(0).substr(1);
  const std::string signature = "BinaryFile";
  return {
      // Taken: the sides, senses and interval ends of either value, fields left out whatever
      // they hold, a string of two bytes' length, a position token for a vector, numbers the
      // model reads as 0, a pointer to the last record.
      {"containment in", face, faceEnd, "\x0b\x0a\x0a\x11", true},
      {"single-sided", face, faceEnd, "\x0b\x0b\x11", true},
      {"reversed", face, faceEnd, "\x0a\x0a\x0b\x11", true},
      {"infinite start", line, "\x0a" + sabDouble(0), "\x0b", true},
      {"history index", name("body"), pointer(-1) + sabLong(-1), pointer(-1) + sabLong(7), true},
      {"convexity", name("edge"), "\x07\x07unknown", std::string("\x08\x03\x00", 3) + "abc", true},
      {"position token", plane, xAxis, "\x13" + xAxis.substr(1), true},
      {"scale subnormal", name("transform"), sabDouble(1),
       sabDouble(std::numeric_limits<double>::denorm_min()), true},
      {"units not a number", "", sabDouble(25.4), sabDouble(std::numeric_limits<double>::quiet_NaN()), true},
      {"pointer to the last record", name("body"), pointer(3) + "\x11", pointer(42) + "\x11", true},
      // Left: another signature or version, a header's record count, no asmheader or one with
      // an attribute, other record types and spellings.
      {"signature", "", signature, "BinaryFilf", false},
      {"version 700", "", signature + le32(20800), signature + le32(700), false},
      {"version 21000", "", signature + le32(20800), signature + le32(21000), false},
      {"record count", "", le32(20800) + le32(0), le32(20800) + le32(43), false},
      {"no asmheader", "", name("asmheader"), name("asmheaders"), false},
      {"asmheader attribute", name("asmheader"), pointer(-1), pointer(1), false},
      {"capital", "", plane, "\x05PLANE", false},
      {"long name", "", name("body"), longName(), false},
      // Left: tokens of other tags than the writer's (a logical as a long, a vector as
      // doubles), a token more in a record, bytes after the end.
      {"logical as long", face, faceEnd, sabLong(0) + "\x0a\x0b\x11", false},
      {"vector as doubles", plane, xAxis, sabDouble(1) + sabDouble(0) + sabDouble(0), false},
      {"token more", face, faceEnd, "\x0b\x0a\x0b" + sabLong(1) + "\x11", false},
      {"after the end", "", "\x0d\x04" "data", std::string("\x0d\x04" "data\x11", 7), false},
      // Left: what the model refuses or mends (pointers to the asmheader, past the records or
      // before -1, zero reference directions, a vertex on a curve, a loop after itself, an
      // attribute chain back to itself).
      {"pointer to the asmheader", name("body"), pointer(3) + "\x11", pointer(0) + "\x11", false},
      {"pointer past the records", name("body"), pointer(3) + "\x11", pointer(43) + "\x11", false},
      {"pointer before -1", name("body"), pointer(3) + "\x11", pointer(-2) + "\x11", false},
      {"zero plane reference", plane, xAxis, "\x14" + std::string(24, '\0'), false},
      {"vertex on a curve", vertex, pointer(27) + "\x11", pointer(18) + "\x11", false},
      {"loop after itself", name("loop"), pointer(-1) + pointer(-1) + pointer(8),
       pointer(-1) + pointer(6) + pointer(8), false},
      {"attribute after itself", "\x10" "acadSolidHistory", pointer(-1) + pointer(-1) + pointer(5),
       pointer(6) + pointer(-1) + pointer(5), false, Solid::kBox},
      {"zero torus reference", "\x05torus", xAxis, "\x14" + std::string(24, '\0'), false, Solid::kAnalytic},
  };
}

TEST(AcisSabRewriteTest, ChangedSolidsAreTakenOnlyWhereTheModelWritesThemTheSame) {
  const std::string solids[] = {region(), box(), asSab(analytic(), 21500)};
  for (const Change& change : changes()) {
    const std::string bytes = replaced(solids[int(change.solid)], change.from, change.to, change.anchor);
    EXPECT_EQ(rewritten(bytes).has_value(), change.taken) << change.label;
    expectLeftOrAsModel(bytes, change.label);
  }
}

// Transforms of numbers of 17 digits write more bytes than they read: records added to the
// region so that the text outgrows the room first made for it (as many bytes as read).
TEST(AcisSabRewriteTest, RecordsThatWriteMoreThanTheyReadAreWrittenWhole) {
  std::string axes;
  for (int i = 0; i < 4; ++i)
    axes += "\x14" + sabDouble(1.0 / (3 + i)).substr(1) + sabDouble(-2.0 / 7).substr(1) + sabDouble(0.1).substr(1);
  const std::string transform = name("transform") + pointer(-1) + sabLong(-1) + axes + sabDouble(1.0 / 9) + "\x0a\x0b\x0a\x11";
  std::string transforms;
  for (int i = 0; i < 40; ++i) transforms += transform;
  const std::string end = "\x0e\x03" "End";
  const std::string bytes = replaced(region(), end, transforms + end);
  const std::optional<std::string> direct = rewritten(bytes);
  const std::optional<std::string> model = modelWrites(bytes);
  ASSERT_TRUE(direct);
  ASSERT_TRUE(model);
  EXPECT_EQ(*direct, *model);
  EXPECT_GT(direct->size(), bytes.size());
}

TEST(AcisSabRewriteTest, BytesCutShortAreLeftOrWrittenAsTheModelWritesThem) {
  const std::string bytes = region();
  for (std::size_t length = 0; length <= bytes.size(); ++length)
    expectLeftOrAsModel(bytes.substr(0, length), "cut at " + std::to_string(length));
}

}  // namespace
