// SAT text of version 700 written at version 400 straight from the text: whatever the rewrite
// takes it writes as the model read from the same text writes itself, and what the model would
// refuse, mend or write otherwise it leaves to the model.
#include "kit/modeler/acis/acis_sat_rewrite.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "kit/modeler/acis/acis_sat_writer.h"
#include "kit/modeler/acis/acis_text_tokens.h"

#include "kit/modeler/acis/tests/acis_rewrite_test_support.h"

namespace {

using namespace ACIS;
using namespace AcisRewriteTest;

std::string coneSolid() { return fileText(testDataDir() + "/cone_solid_700.sat"); }

std::optional<std::string> rewritten(const std::string& text) { return rewrittenBy(rewriteSat700As400, text); }

void expectLeftOrAsModel(const std::string& text, const std::string& label) {
  AcisRewriteTest::expectLeftOrAsModel(rewriteSat700As400, text, label);
}

TEST(AcisSatRewriteTest, SolidsOfVersion700AreWrittenAsTheModelWritesThem) {
  const std::string texts[] = {coneSolid(), fileText(testDataDir() + "/torus_solid_700.sat"),
                               fileText(std::string(testSourceDir()) +
                                        "/kit/modeler/acis/fuzz/stream_seeds/analytic_700.sat")};
  for (const std::string& text : texts) {
    const std::optional<std::string> direct = rewritten(text);
    const std::optional<std::string> model = modelWrites(text);
    ASSERT_TRUE(direct) << text.substr(0, 200);
    ASSERT_TRUE(model);
    EXPECT_EQ(*direct, *model);
  }
}

TEST(AcisSatRewriteTest, EverySatTextOfTheFixturesIsLeftOrWrittenAsTheModelWritesIt) {
  const std::string source = testSourceDir();
  int texts = 0;
  for (const char* folder : {"/kit/modeler/acis/fuzz/stream_seeds", "/kit/modeler/acis/tests/data",
                             "/kit/modeler/render/tests/data", "/toolkit/solids/tests/data",
                             "/toolkit/solids/fuzz/sat_seeds"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(source + folder, error)) {
      if (entry.path().extension() != ".sat") continue;
      expectLeftOrAsModel(fileText(entry.path().string()), entry.path().string());
      ++texts;
    }
  }
  EXPECT_GT(texts, 20);
}

// Each change of the cone solid, the rewrite taking the text or leaving it to the model.
struct Change {
  const char* from;
  const char* to;
  bool taken;
};

const Change kChanges[] = {
    // Taken: the header's count when it is the records', fields left out whatever they hold,
    // blanks of any kind, the sides and intervals of every spelling the model writes.
    {"700 0 1 0", "700 29 1 0", true},
    {"body $1 -1 ", "body $1 5 ", true},
    {"forward @7 unknown", "forward @3 a#b", true},
    {"forward single", "forward double out", true},
    {"0.25 0 1 I I", "0.25 0 1 F 0 F 6.2831853071795862", true},
    {"$5 $0 #\n", "$5\t$0\r\n#\r\n", true},
    // Left: another version or count, numbered records, other records, text after the end.
    {"700 0 1 0", "600 0 1 0", false},
    {"700 0 1 0", "700 5 1 0", false},
    {"body $1", "-0 body $1", false},
    {"ellipse-curve", "intcurve-curve", false},
    {"ellipse-curve", "Ellipse-curve", false},
    {"End-of-ACIS-data", "End-of-ACIS-data x", false},
    {"vertex $-1 -1 $-1 $22 $28 #", "vertex $-1 -1 $-1 $22 $28 $1 #", false},
    // Left: what the model writes otherwise (a pointer past the records or before -1, words
    // and numbers not as it spells them, a refinement not in its order, a zero direction it
    // replaces, the containment it writes as "out").
    {"$5 $0 #", "$5 $29 #", false},
    {"$5 $0 #", "$5 $-2 #", false},
    {"$5 $0 #", "$5 $00 #", false},
    {"point $-1 -1 $-1 -1 0.25 0", "point $-1 -1 $-1 -1 0.250 0", false},
    {"point $-1 -1 $-1 -1 0.25 0", "point $-1 -1 $-1 -1.0 0.25 0", false},
    {"point $-1 -1 $-1 -1 0.25 0", "point $-1 -1 $-1 -0 0.25 0", false},
    {"0.125 forward", "0.125 Forward", false},
    {"forward single", "forward double in", false},
    {"@4 surf", "@4 SURF", false},
    {"@4 hmax 0 ", "", false},
    {"0 0 0 -1 0 forward_v", "0 0 0 0 0 forward_v", false},
    {"@7 unknown #", "@70 unknown #", false},
    // Left: what the model refuses or splits (a second body, an attribute chain back to
    // itself, a vertex on a curve, a face chain back to itself).
    {"point $-1 -1 $-1 0 0 0", "body $-1 -1 $-1 $-1 $-1 $-1", false},
    {"ptlist-eye-attrib $-1 -1 $-1", "ptlist-eye-attrib $-1 -1 $23", false},
    {"vertex $-1 -1 $-1 $21 $27", "vertex $-1 -1 $-1 $21 $25", false},
    {"face $8 -1 $-1 $9", "face $8 -1 $-1 $7", false},
};

TEST(AcisSatRewriteTest, ChangedSolidsAreTakenOnlyWhereTheModelWritesThemTheSame) {
  const std::string cone = coneSolid();
  for (const Change& change : kChanges) {
    const std::string text = replaced(cone, change.from, change.to);
    const std::string label = std::string(change.from) + " -> " + change.to;
    EXPECT_EQ(rewritten(text).has_value(), change.taken) << label;
    expectLeftOrAsModel(text, label);
  }
}

// Spellings of a number near the writer's: its own, its last digit one up and one down, a
// zero more at the end.
std::vector<std::string> spellingsNear(double value) {
  const std::string own = satDoubleText(value, 1e-10);
  std::vector<std::string> spellings{own, own + "0"};
  const std::size_t last = own.find_last_of("0123456789", own.find('e'));
  for (const int step : {-1, 1}) {
    std::string near = own;
    if (near[last] + step < '0' || near[last] + step > '9') continue;
    near[last] = char(near[last] + step);
    spellings.push_back(near);
  }
  return spellings;
}

// A number is taken only as the writer spells the value it reads as: fractions of every
// length of their digits and place of the point, values whose 18th digit is an exact tie
// (odd multiples of 2^-25), next to a power of ten, and so small or large as to be written
// with an exponent; whole numbers too long for a long; powers of ten spelled short, which some
// values just below them round to at 17 digits.
TEST(AcisSatRewriteTest, NumbersAreTakenOnlyInTheWritersSpelling) {
  std::vector<double> values = {0.1,   1.0 / 3, 2.0 / 3, 3.141592653589793, -0.24253562503633297, 0.5,
                                0.001 * (1 - 1e-16), 0.001, 9.999999999999999e-4, 1e-4, 1e-5, 1.5e-7,
                                123456789012.5, 4503599627370495.5, 12345678901.0, -98765432109.0, 1e16 + 2,
                                5e-300};
  for (int odd = 1; odd < 40; odd += 2) values.push_back(std::ldexp(double(odd), -25));
  for (int power = -8; power <= 16; ++power) values.push_back(1.2345678901234567 * std::pow(10.0, power));
  std::vector<std::string> spellings = {"1e-006", "1e-005", "1e-010", "0.001", "0.01", "0.1", "1e-020"};
  for (const double value : values) {
    for (const std::string& spelling : spellingsNear(value)) spellings.push_back(spelling);
  }
  const std::string cone = coneSolid();
  for (const std::string& spelling : spellings) {
    double read = 0.0;
    std::from_chars(spelling.data(), spelling.data() + spelling.size(), read);
    const std::string text = replaced(cone, "-1 0.25 0 #", "-1 " + spelling + " 0 #");
    EXPECT_EQ(rewritten(text).has_value(), satDoubleText(read, 1e-10) == spelling) << spelling;
    expectLeftOrAsModel(text, spelling);
  }
}

// A long (the body's history index, left out) and a pointer (the loop's next, written) are
// taken only as the writer spells them: within 32 bits, no leading zero, no "-0", up to
// their blank.
TEST(AcisSatRewriteTest, LongsAndPointersAreTakenOnlyInTheWritersSpelling) {
  const struct {
    const char* word;
    bool taken;
  } longs[] = {{"7", true},           {"-1", true},          {"-7", true},          {"10", true},
               {"2147483647", true},  {"-2147483648", true}, {"2147483648", false}, {"-2147483649", false},
               {"9999999999", false}, {"12345678901", false}, {"-0", false},        {"00", false},
               {"01", false},         {"-", false},           {"1x", false},        {"-1x", false}};
  const std::string cone = coneSolid();
  for (const auto& item : longs) {
    const std::string text = replaced(cone, "body $1 -1 ", std::string("body $1 ") + item.word + " ");
    EXPECT_EQ(rewritten(text).has_value(), item.taken) << item.word;
    expectLeftOrAsModel(text, item.word);
  }
  for (const char* pointer : {"$-1", "$-1x", "$-10", "$-2147483648", "$2147483648", "$1x", "$", "$$1"}) {
    const std::string text = replaced(cone, "loop $-1 -1 $-1 $16 ", std::string("loop $-1 -1 ") + pointer + " $16 ");
    EXPECT_EQ(rewritten(text).has_value(), std::string_view(pointer) == "$-1") << pointer;
    expectLeftOrAsModel(text, pointer);
  }
}

// The header's numbers are written as the writer writes their values, from words of any
// spelling the model reads: up to the longest word of a double it takes.
TEST(AcisSatRewriteTest, HeaderNumbersAreTakenUpToTheModelsLongestWord) {
  const std::string cone = coneSolid();
  for (const std::size_t length : {TextTokens::kRealWord, TextTokens::kRealWord + 1}) {
    const std::string tolerance = "0.0000000001" + std::string(length - 12, '0');
    const std::string text = replaced(cone, " 1e-010 ", " " + tolerance + " ");
    EXPECT_EQ(rewritten(text).has_value(), length == TextTokens::kRealWord) << tolerance;
    expectLeftOrAsModel(text, tolerance);
  }
}

TEST(AcisSatRewriteTest, TextsCutShortAreLeftOrWrittenAsTheModelWritesThem) {
  const std::string cone = coneSolid();
  for (std::size_t length = 0; length <= cone.size(); ++length)
    expectLeftOrAsModel(cone.substr(0, length), "cut at " + std::to_string(length));
}

}  // namespace
