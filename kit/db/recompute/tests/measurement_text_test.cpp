// The measurement text: unit formats, precision, rounding, zero suppression, fractions,
// tolerances and limits, alternate units, DIMPOST and the text override, each case one row.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "kit/db/core/header/dimension_info.h"
#include "kit/db/recompute/measurement_text.h"

namespace {

// Each UTF-16 unit is cut to one char, which holds for ASCII only. The expected strings below are
// all ASCII, so they compare exactly, and gtest prints a mismatch as readable text.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// One row of either table below: value is a length for qvBuildMeasurementText and radians for
// qvBuildAngleText. The rows fill the members by position and omit the last two when the defaults
// do, so a new member belongs at the end.
struct TextCase {
  const char* name;
  double value;
  // Runs on a set fresh from imperial(), so a row names only the variables it changes and relies
  // on the defaults for the rest.
  std::function<void(QvDimensionInfo&)> set;
  const char* expected;
  // Empty shows the measurement itself. Any other text replaces it, with "<>" standing for the
  // measured value: u"L=<>" on 4.0 gives "L=4.0", u"X" just "X".
  const char16_t* override = u"";
  // Decides how a zero lower deviation is written: a blank before the 0.00 when true, a minus when
  // false. The two deviation rows differ in nothing else.
  bool metric = false;
};

// With DIMTOLJ left at 1 the expected strings would all have to begin with "\\A1;", as those of
// the DIMTOLJ rows do.
QvDimensionInfo imperial() {
  QvDimensionInfo vars;
  vars.resetDefaults(0);
  vars.dimtolj = 0;  // the imperial default aligns stacks; the rows that want it say so
  return vars;
}

// Rounding comes before formatting. 1.13 under DIMRND 0.25 is 4.52 steps, so 5 steps, 1.25. The
// alternate value is scaled first and then rounded by DIMALTRND: 1.0 x 25.4 is 50.8 steps of 0.5,
// so 51 steps, 25.50.
TEST(MeasurementTextTest, EachFormatWritesTheValueAsTheDimensionShowsIt) {
  // In fractional formats DIMDEC is a power of two: at 4 the step is 1/16, so 2.375 is 2 6/16,
  // reduced to 2 3/8, and 11.99 rounds to 192/16, which carries into 1'. Feet are split off at 12:
  // 62.5 is 5 x 12 + 2.5. Limits replace the value by 10 + 0.1 over 10 - 0.2, at height 2.5 x 0.7
  // = 1.75. In DIMZIN, 4 drops leading zeros, 8 trailing ones and 12 both.
  const TextCase cases[] = {
      {"decimal rounded to DIMRND", 1.13, [](auto& v) { v.dimdec = 2; v.dimrnd = 0.25; }, "1.25"},
      {"DIMRND with trailing zeros off", 1.13, [](auto& v) { v.dimdec = 2; v.dimrnd = 0.25; v.dimzin = 8; }, "1.25"},
      {"trailing zeros and the point go", 2.0, [](auto& v) { v.dimdec = 2; v.dimzin = 8; }, "2"},
      {"leading zero goes", 0.5, [](auto& v) { v.dimdec = 4; v.dimzin = 4; }, ".5000"},
      {"leading and trailing zeros go", 0.5, [](auto& v) { v.dimdec = 4; v.dimzin = 12; }, ".5"},
      {"decimal separator", 12.5, [](auto& v) { v.dimdec = 2; v.dimdsep = u','; }, "12,50"},
      {"precision 0", 12.4, [](auto& v) { v.dimdec = 0; }, "12"},
      {"precision 8", 1.0 / 3.0, [](auto& v) { v.dimdec = 8; }, "0.33333333"},
      {"negative precision counts as 0", 7.6, [](auto& v) { v.dimdec = -3; }, "8"},
      {"rounds up to the next unit", 9.996, [](auto& v) { v.dimdec = 2; }, "10.00"},
      {"scientific", 15.0, [](auto& v) { v.dimlunit = 1; v.dimdec = 2; }, "1.50E+01"},
      {"fraction stacked", 2.375, [](auto& v) { v.dimlunit = 5; v.dimdec = 4; v.dimfrac = 0; }, "2{\\H1.000000x;\\S3/8;}"},
      {"fraction diagonal", 2.375, [](auto& v) { v.dimlunit = 5; v.dimdec = 4; v.dimfrac = 1; }, "2{\\H1.000000x;\\S3#8;}"},
      {"fraction not stacked", 2.375, [](auto& v) { v.dimlunit = 5; v.dimdec = 4; v.dimfrac = 2; }, "2 3/8"},
      {"fraction rounds up to a whole", 0.99, [](auto& v) { v.dimlunit = 5; v.dimdec = 2; }, "1"},
      {"architectural", 62.5, [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 0; v.dimfrac = 2; }, "5'-2 1/2\""},
      {"architectural whole feet", 60.0, [](auto& v) { v.dimlunit = 4; v.dimzin = 0; }, "5'"},
      {"architectural whole feet, DIMZIN 2", 60.0, [](auto& v) { v.dimlunit = 4; v.dimzin = 2; }, "5'"},
      {"architectural zero inches kept", 60.0, [](auto& v) { v.dimlunit = 4; v.dimzin = 1; }, "5'-0\""},
      {"architectural inches alone", 6.0, [](auto& v) { v.dimlunit = 4; v.dimzin = 0; }, "6\""},
      {"architectural zero feet kept", 6.0, [](auto& v) { v.dimlunit = 4; v.dimzin = 1; }, "0'-6\""},
      {"architectural rounds up to a foot", 11.99, [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 0; }, "1'"},
      // Whole feet and a fraction of an inch: the zero inches are written before the fraction
      // whenever the feet are shown (r2000-sample.dwg's dimension 527 stores 4'-0 1/4" with
      // DIMZIN 8); the fraction stands alone only where the feet are left out too.
      {"feet and a fraction, zero feet suppressed", 48.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 0; v.dimfrac = 2; }, "4'-0 1/4\""},
      {"feet and a fraction, DIMZIN 3", 48.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 3; v.dimfrac = 2; }, "4'-0 1/4\""},
      {"feet and a diagonal fraction, DIMZIN 8", 48.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 2; v.dimzin = 8; v.dimfrac = 1; }, "4'-0{\\H1.000000x;\\S1#4;}\""},
      {"feet and a fraction, zero feet kept", 48.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 1; v.dimfrac = 2; }, "4'-0 1/4\""},
      {"feet and a fraction, DIMZIN 2", 48.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 2; v.dimfrac = 2; }, "4'-0 1/4\""},
      {"feet and a stacked fraction", 48.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 1; v.dimfrac = 0; }, "4'-0{\\H1.000000x;\\S1/4;}\""},
      {"a fraction alone", 0.25, [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 0; v.dimfrac = 2; }, "1/4\""},
      {"a fraction with zero feet kept", 0.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 1; v.dimfrac = 2; }, "0'-0 1/4\""},
      {"negative feet and a fraction", -48.25,
       [](auto& v) { v.dimlunit = 4; v.dimdec = 4; v.dimzin = 1; v.dimfrac = 2; }, "-4'-0 1/4\""},
      {"engineering", 30.5, [](auto& v) { v.dimlunit = 3; v.dimdec = 1; }, "2'-6.5\""},
      {"engineering inches alone", 6.5, [](auto& v) { v.dimlunit = 3; v.dimdec = 1; }, "6.5\""},
      {"engineering keeps the point", 30.5, [](auto& v) { v.dimlunit = 3; v.dimdec = 1; v.dimdsep = u','; }, "2'-6.5\""},
      {"symmetrical tolerance", 1.0,
       [](auto& v) { v.dimtol = 1; v.dimtp = v.dimtm = 0.1; v.dimtdec = 2; }, "1.0000%%p0.10"},
      {"deviation, metric zero", 1.0,
       [](auto& v) { v.dimtol = 1; v.dimtp = 0.1; v.dimtm = 0.0; v.dimtdec = 2; v.dimtzin = 0; },
       "1.0000\\S+0.10^ 0.00;", u"", true},
      {"deviation, imperial zero", 1.0,
       [](auto& v) { v.dimtol = 1; v.dimtp = 0.1; v.dimtm = 0.0; v.dimtdec = 2; v.dimtzin = 0; },
       "1.0000\\S+0.10^-0.00;"},
      {"limits", 10.0,
       [](auto& v) { v.dimlim = 1; v.dimtp = 0.1; v.dimtm = 0.2; v.dimtdec = 2; v.dimtfac = 0.7; v.dimtxt = 2.5; },
       "{\\H1.750000;\\S10.10^9.80;}"},
      {"suffix around the placeholder", 12.0, [](auto& v) { v.dimdec = 0; v.dimpost = u"<> mm"; }, "12 mm"},
      {"suffix without a placeholder", 12.0, [](auto& v) { v.dimdec = 0; v.dimpost = u"mm"; }, "12mm"},
      {"prefix and suffix", 12.0, [](auto& v) { v.dimdec = 0; v.dimpost = u"R<>!"; }, "R12!"},
      {"alternate units", 1.0, [](auto& v) { v.dimalt = 1; v.dimaltf = 25.4; v.dimdec = 2; v.dimaltd = 2; }, "1.00 [25.40]"},
      {"alternate units rounded", 1.0,
       [](auto& v) { v.dimalt = 1; v.dimaltf = 25.4; v.dimdec = 2; v.dimaltd = 2; v.dimaltrnd = 0.5; }, "1.00 [25.50]"},
      {"alternate architectural from DIMALTU 7", 30.0,
       [](auto& v) { v.dimalt = 1; v.dimaltf = 1.0; v.dimdec = 0; v.dimaltu = 7; v.dimaltz = 0; }, "30 [2'-6\"]"},
      {"override with the placeholder", 4.0, [](auto& v) { v.dimdec = 1; }, "L=4.0", u"L=<>"},
      {"override without the placeholder", 4.0, [](auto& v) { v.dimalt = 1; }, "X", u"X"},
      {"DIMTOLJ code", 4.0, [](auto& v) { v.dimdec = 0; v.dimtolj = 1; }, "\\A1;4"},
      {"DIMTOLJ code before an override", 4.0, [](auto& v) { v.dimtolj = 1; }, "\\A1;X", u"X"},
  };
  for (const TextCase& c : cases) {
    // All rows share one expectation, so the name is what tells which of them failed.
    SCOPED_TRACE(c.name);
    // Built anew for each row; otherwise a DIMALT or DIMPOST set by one row would show up in the
    // text of the next.
    QvDimensionInfo vars = imperial();
    c.set(vars);
    EXPECT_EQ(narrow(qvBuildMeasurementText(c.value, c.override, vars, c.metric)), c.expected);
  }
}

// A damaged drawing's unknown unit format still shows its measurement (in decimal), and an
// unknown fraction format a horizontal stack; both are reported to the caller.
TEST(MeasurementTextTest, UnknownFormatsFallBackAndAreReported) {
  // One value below and two above the formats 1 to 6. The 7 matters because DIMALTU accepts it, as
  // the alternate architectural row shows, while DIMLUNIT does not.
  for (int unit : {0, 7, 99}) {
    SCOPED_TRACE(unit);
    QvDimensionInfo vars = imperial();
    vars.dimlunit = std::int16_t(unit);
    vars.dimdec = 2;
    // Declared inside the loop so that a flag raised for one unit cannot satisfy the check for the
    // next.
    QvDimTextFaults faults;
    // The fallback still obeys DIMDEC: two places, "3.50".
    EXPECT_EQ(narrow(qvBuildMeasurementText(3.5, u"", vars, false, &faults)), "3.50");
    EXPECT_TRUE(faults.unknownUnit);
    // The number comes back as stored, not as the format used in its place.
    EXPECT_EQ(faults.unit, unit);
  }
  QvDimensionInfo vars = imperial();
  // A valid unit, so that DIMFRAC is the only thing left to report. With DIMDEC 1 the step is 1/2
  // and 1.5 splits into 1 and 1/2.
  vars.dimlunit = 5;
  vars.dimdec = 1;
  vars.dimfrac = 9;
  QvDimTextFaults faults;
  EXPECT_EQ(narrow(qvBuildMeasurementText(1.5, u"", vars, false, &faults)), "1{\\H1.000000x;\\S1/2;}");
  EXPECT_TRUE(faults.unknownFraction);
  // The two faults are flagged independently of each other.
  EXPECT_FALSE(faults.unknownUnit);
}

// Angles (radians in) in each angular unit, with precision, zero suppression and separator,
// tolerances read in the unit, and the override's "<>" and "\\X".
TEST(MeasurementTextTest, AnglesAreWrittenInTheirUnit) {
  // Turns the degrees the rows are written in into the radians the builder takes.
  const double deg = std::numbers::pi / 180.0;
  // DIMAZIN has its own codes: 1 drops the leading zero, 2 the trailing ones. In degrees, minutes
  // and seconds DIMADEC picks the parts: 45.9 degrees is 45 at 0 and, as 0.9 x 60 = 54, 45 and 54'
  // at 2. At 5 the seconds get one decimal, 30.25 becoming 30.3. In the last row "<>" sits inside
  // "<<>>": the value and "\\Pb" go between the outer brackets, and the original "\\Xb" stays at
  // the end.
  const TextCase cases[] = {
      {"decimal degrees", 45.5 * deg, [](auto& v) { v.dimadec = 1; }, "45.5%%d"},
      {"DIMADEC -1 takes DIMDEC", 45.5 * deg, [](auto& v) { v.dimadec = -1; v.dimdec = 2; }, "45.50%%d"},
      {"trailing zeros go (DIMAZIN 2)", 45.0 * deg, [](auto& v) { v.dimadec = 2; v.dimazin = 2; }, "45%%d"},
      {"leading zero goes (DIMAZIN 1)", 0.5 * deg, [](auto& v) { v.dimadec = 2; v.dimazin = 1; }, ".50%%d"},
      {"separator", 12.5 * deg, [](auto& v) { v.dimadec = 1; v.dimdsep = u','; }, "12,5%%d"},
      {"degrees only, cut not rounded", 45.9 * deg, [](auto& v) { v.dimaunit = 1; v.dimadec = 0; }, "45%%d"},
      {"degrees and minutes", 45.9 * deg, [](auto& v) { v.dimaunit = 1; v.dimadec = 2; }, "45%%d54'"},
      {"whole seconds", (45.0 + 54.0 / 60.0 + 30.4 / 3600.0) * deg, [](auto& v) { v.dimaunit = 1; v.dimadec = 4; },
       "45%%d54'30\""},
      {"seconds with a decimal", (10.0 + 30.25 / 3600.0) * deg, [](auto& v) { v.dimaunit = 1; v.dimadec = 5; },
       "10%%d0'30.3\""},
      {"seconds beyond 8 places: the sign alone", 10.0 * deg, [](auto& v) { v.dimaunit = 1; v.dimadec = 9; },
       "10%%d0'\""},
      {"grads", std::numbers::pi / 2.0, [](auto& v) { v.dimaunit = 2; v.dimadec = 0; }, "100g"},
      {"radians", 1.25, [](auto& v) { v.dimaunit = 3; v.dimadec = 2; }, "1.25r"},
      {"surveyor's units as degrees", 30.0 * deg, [](auto& v) { v.dimaunit = 4; v.dimadec = 0; }, "30%%d"},
      {"symmetric tolerance in degrees", 30.0 * deg,
       [](auto& v) { v.dimadec = 0; v.dimtol = 1; v.dimtp = v.dimtm = 0.5; v.dimtdec = 1; }, "30%%d%%p0.5%%d"},
      {"DIMTOLJ code", 30.0 * deg, [](auto& v) { v.dimadec = 0; v.dimtolj = 1; }, "\\A1;30%%d"},
      {"override with the placeholder", 30.0 * deg, [](auto& v) { v.dimadec = 0; }, "a=30%%d", u"a=<>"},
      {"override without it: every \\X a break", 30.0 * deg, [](auto& v) { v.dimadec = 0; }, "a\\Pb\\Pc",
       u"a\\Xb\\Xc"},
      {"override with both: the part after \\X follows the value", 30.0 * deg, [](auto& v) { v.dimadec = 0; },
       "<30%%d\\Pb>\\Xb", u"<<>>\\Xb"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    QvDimensionInfo vars = imperial();
    c.set(vars);
    EXPECT_EQ(narrow(qvBuildAngleText(c.value, c.override, vars, c.metric)), c.expected);
  }
}

// An angular unit outside the listed ones (a damaged file) is written in decimal degrees and reported.
TEST(MeasurementTextTest, UnknownAngularUnitIsWrittenInDegreesAndReported) {
  QvDimensionInfo vars = imperial();
  vars.dimaunit = 7;
  vars.dimadec = 1;
  QvDimTextFaults faults;
  // The fallback keeps DIMADEC, so pi / 4 is written with one decimal.
  EXPECT_EQ(narrow(qvBuildAngleText(std::numbers::pi / 4.0, u"", vars, false, &faults)), "45.0%%d");
  EXPECT_TRUE(faults.unknownUnit);
  // The same field serves both builders; here it holds the DIMAUNIT value.
  EXPECT_EQ(faults.unit, 7);
}

// Values no drawing means (from damaged files) still give a text, in every format.
TEST(MeasurementTextTest, ValuesOutOfRangeStillGiveAText) {
  // None of these fits an integer type, so splitting off whole feet or degrees by a plain cast
  // would be undefined, and NaN fails every ordered comparison.
  for (double value : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
    for (int unit = 1; unit <= 6; ++unit) {
      SCOPED_TRACE(std::to_string(value) + " unit " + std::to_string(unit));
      QvDimensionInfo vars = imperial();
      vars.dimlunit = std::int16_t(unit);
      // The largest 16-bit precision, far beyond the digits of a double; as a power of two for the
      // fractional formats it would overflow.
      vars.dimdec = 32767;
      vars.dimalt = 1;
      // Makes the alternate value overflow to infinity even where the main value is finite: 1e300
      // x 1e300.
      vars.dimaltf = 1e300;
      // Only that some text comes back is required; its wording for such values is left open.
      EXPECT_FALSE(qvBuildMeasurementText(value, u"", vars, false).empty());
    }
  }
}

// The numbers never take the process locale's separator.
TEST(MeasurementTextTest, NumbersIgnoreTheProcessLocale) {
  EXPECT_EQ(qvFixedText(1234.5, 2), "1234.50");
  // The sign survives although the digits round to zero.
  EXPECT_EQ(qvFixedText(-0.004, 2), "-0.00");
  EXPECT_DOUBLE_EQ(qvRoundHalfUp(2.5), 3.0);
  // Halves go towards positive infinity, not away from zero: std::round would give -3 here.
  EXPECT_DOUBLE_EQ(qvRoundHalfUp(-2.5), -2.0);
}

}  // namespace
