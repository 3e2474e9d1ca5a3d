/*
 * Checks how skipLawData and readInlineCurve consume data embedded in a spline surface's subtype.
 * Each test registers a probe reader under a subtype name before it parses a text using that name,
 * since the parse needs the reader. The probe keeps the outcome and the next word, so finding
 * "marker" there shows that reading stopped exactly at the end of the data.
 */
#include <gtest/gtest.h>

#include "toolkit/solids/sat/inline_records.h"
#include "toolkit/solids/sat/record_factories.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// A subtype that reads a law (or an inline curve) and then the word after it.
class InlineProbe : public acis_Subtype {
 public:
  std::string typeName() const override { return "spl_sur"; }
  void print(std::ostream& out) const override { out << after; }
  std::unique_ptr<acis_Curve> curve;
  bool read = false;
  std::string after;
};

// Returns the probe even if the law could not be read, so a failure shows in its read flag and not
// as a missing subtype.
std::unique_ptr<acis_Subtype> readLawProbe(satParser& parser) {
  auto probe = std::make_unique<InlineProbe>();
  probe->read = skipLawData(parser);
  parser.readWord(probe->after);
  return probe;
}

std::unique_ptr<acis_Subtype> readCurveProbe(satParser& parser) {
  auto probe = std::make_unique<InlineProbe>();
  probe->curve = readInlineCurve(parser);
  parser.readWord(probe->after);
  return probe;
}

// The probe of the one spline surface of a text whose subtype data is given.
InlineProbe* probeOf(ParsedSat& sat) {
  auto* spline = dynamic_cast<acis_Spline*>(sat.parser.entity(0));
  return spline == nullptr ? nullptr : dynamic_cast<InlineProbe*>(spline->splineSubtype);
}

std::string splineWith(const std::string& data) {
  return sat400("spline-surface $-1 forward { " + data + " } I I I I #\nbody $-1 $-1 $-1 $-1 #\n");
}

TEST(SatInlineRecordsTest, LawsAreReadPastItemByItem) {
  registerSatSubtype("lawprobe", readLawProbe);
  // A number before a word is its length, as 8 for null_law; the one after EXPR or LAW counts the
  // items, so the second text holds two, an EDGE and a PCURVE.
  const char* laws[] = {
      "8 null_law",
      "4 EXPR 2 4 EDGE straight 0 0 0 1 0 0 I I 1 2 6 PCURVE 1 fwd 0 0 3 4",
      "3 LAW 1 4 WIRE 2 straight 0 0 0 1 0 0 I I 0 1 I I null_curve 0 1 F 0 F 1",
      "3 LAW 1 4 SURF plane 0 0 0 0 0 1 1 0 0 forward_v I I I I I I I I",
      "3 LAW 1 5 TRANS 1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect no_shear",
      "3 LAW 1 3 ABC",
  };
  for (const char* law : laws) {
    SCOPED_TRACE(law);
    ParsedSat sat(splineWith(std::string("lawprobe ") + law + " marker"));
    InlineProbe* probe = probeOf(sat);
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->read);
    EXPECT_EQ(probe->after, "marker");
    EXPECT_TRUE(sat.diagnostics.lines.empty());
  }
  // The count promises two billion items but the data ends within the first, so reading has to
  // stop there and not run through the count.
  ParsedSat cut(splineWith("lawprobe 3 LAW 2000000000 4 EDGE"));  // ends promptly
  ASSERT_NE(probeOf(cut), nullptr);
  EXPECT_FALSE(probeOf(cut)->read);
}

TEST(SatInlineRecordsTest, InlineCurvesByWord) {
  registerSatSubtype("curveprobe", readCurveProbe);
  struct Case {
    const char* data;
    const char* type;  // null: no curve
  } cases[] = {{"straight 1 2 3 0 0 1 I I marker", "straight"},
               {"ellipse 0 0 0 0 0 1 2 0 0 0.5 F 0 F 1 marker", "ellipse"},
               {"null_curve marker", nullptr},
               {"banana marker", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ParsedSat sat(splineWith(std::string("curveprobe ") + c.data));
    InlineProbe* probe = probeOf(sat);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->after, "marker");
    // Both null_curve and an unknown word give no curve, yet the word itself is consumed, so
    // marker is still next.
    if (c.type == nullptr) {
      EXPECT_EQ(probe->curve, nullptr);
    } else {
      ASSERT_NE(probe->curve, nullptr);
      EXPECT_EQ(probe->curve->typeName(), c.type);
      EXPECT_EQ(probe->curve->sequence, -1);
    }
  }
}

}  // namespace
