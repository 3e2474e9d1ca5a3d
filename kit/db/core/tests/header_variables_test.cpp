/*
 * Checks the defaults of the header and dimension variable records against sampled values, and the
 * splitting of the legacy DIMFIT and DIMUNIT values into pairs of newer variables. Each sample
 * joins a name to a reader that turns one field into a double, so a single helper can compare the
 * imperial or metric column of either record type. The variable definition files are also expanded
 * through counting macros, which pin the number of variables and the undo codes of the dimension
 * ones. The legacy tests run tables of values through pointers to the store and read methods, each
 * on a fresh record.
 */
#include "kit/db/core/header/header_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "kit/db/core/header/dimension_info.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// One sampled variable: its value read as a double from a record, with both defaults.
template <class Record>
struct Sample {
  const char* name;
  // A plain function pointer is enough because the lambdas that fill it capture nothing.
  double (*read)(const Record&);
  double imperial;
  double metric;
};

using HeaderSample = Sample<QvDbHeaderVariables>;
using DimSample = Sample<QvDimensionInfo>;

// Expands to two initializers, the name as text and the reader, so a row only adds its two
// numbers. FIELD is only turned into text and need not be a valid identifier: 3DDWFPREC is read
// from dwfprec3d.
#define HEADER(FIELD, EXPR) \
  #FIELD, [](const QvDbHeaderVariables& h) { return double(h.EXPR); }
// EXPR can be any expression on the record, such as the call dimclrd.colorMethod(), as long as it
// converts to double.
#define DIM(FIELD, EXPR) #FIELD, [](const QvDimensionInfo& d) { return double(d.EXPR); }

const HeaderSample kHeaderSamples[] = {
    {HEADER(LIMMAX.x, limmax.x), 12, 420},
    {HEADER(LIMMAX.y, limmax.y), 9, 297},
    {HEADER(PLIMMAX.x, plimmax.x), 12, 420},
    {HEADER(TEXTSIZE, textsize), 0.2, 2.5},
    {HEADER(TRACEWID, tracewid), 0.05, 1},
    {HEADER(CHAMFERA, chamfera), 0.5, 10},
    {HEADER(CHAMFERC, chamferc), 1, 20},
    {HEADER(SKETCHINC, sketchinc), 0.1, 1},
    {HEADER(FILLETRAD, filletrad), 0.5, 10},
    {HEADER(CMLSCALE, cmlscale), 1, 20},
    {HEADER(PSOLWIDTH, psolwidth), 0.25, 5},
    {HEADER(PSOLHEIGHT, psolheight), 4, 80},
    {HEADER(MEASUREMENT, measurement), 0, 1},
    {HEADER(INSUNITS, insunits), 1, 4},
    {HEADER(EXTMIN.z, extmin.z), 1e20, 1e20},
    {HEADER(EXTMAX.x, extmax.x), -1e20, -1e20},
    {HEADER(TREEDEPTH, treedepth), 3020, 3020},
    {HEADER(CELWEIGHT, celweight), -1, -1},
    {HEADER(TIMEZONE, timezone), -8000, -8000},
    {HEADER(LOFTANG1, loftang1), 1.5707963267948966, 1.5707963267948966},
    {HEADER(LONGITUDE, longitude), -122.394, -122.394},
    {HEADER(INTERSECTIONCOLOR, intersectioncolor), 257, 257},
    {HEADER(UCSYDIR.y, ucsydir.y), 1, 1},
    {HEADER(3DDWFPREC, dwfprec3d), 2, 2},
    {HEADER(DRAWORDERCTL, draworderctl), 3, 3},
};

const DimSample kDimSamples[] = {
    {DIM(DIMALTD, dimaltd), 2, 3},
    {DIM(DIMALTF, dimaltf), 25.4, 0.03937007874016},
    {DIM(DIMASZ, dimasz), 0.18, 2.5},
    {DIM(DIMCEN, dimcen), 0.09, 2.5},
    {DIM(DIMDEC, dimdec), 4, 2},
    {DIM(DIMDLI, dimdli), 0.38, 3.75},
    {DIM(DIMDSEP, dimdsep), 46, 44},
    {DIM(DIMEXO, dimexo), 0.0625, 0.625},
    {DIM(DIMGAP, dimgap), 0.09, 0.625},
    {DIM(DIMLWD, dimlwd), -2, -2},
    {DIM(DIMTAD, dimtad), 0, 1},
    {DIM(DIMTIH, dimtih), 1, 0},
    {DIM(DIMTOFL, dimtofl), 0, 1},
    {DIM(DIMTOLJ, dimtolj), 1, 0},
    {DIM(DIMTZIN, dimtzin), 0, 8},
    {DIM(DIMZIN, dimzin), 0, 8},
    {DIM(DIMJOGANG, dimjogang), 0.7853981633974483, 0.7853981633974483},
    {DIM(DIMMZF, dimmzf), 100, 100},
    {DIM(DIMATFIT, dimatfit), 3, 3},
    {DIM(DIMCLRD, dimclrd.colorMethod()), 193, 193},
};

// Taking the array by reference lets the compiler deduce N, so a new row in a table is checked
// without further changes.
template <class Record, std::size_t N>
void expectColumn(const Record& record, const Sample<Record> (&samples)[N], bool metric) {
  // The comparison is exact, with no tolerance, so a sample must carry the default at full
  // precision, as 0.03937007874016 does for metric DIMALTF.
  for (const Sample<Record>& sample : samples)
    EXPECT_EQ(sample.read(record), metric ? sample.metric : sample.imperial) << sample.name;
}

// The tests that construct a QvDbHeaderVariables run in this fixture; those that need only a
// QvDimensionInfo are plain tests.
class HeaderVariables : public KitRunTime {};

}  // namespace

TEST(HeaderVariableTables, HoldEveryVariableOnceWithItsSetterAndUndoCode) {
  int general = 0, withSetter = 0, dims = 0;
  int lastUndo = 0;
// The comparison binds tighter than +=, so each variable adds 1 when its SETTER is zero or more
// and 0 when it is negative. With 206 variables and 193 setters, 13 have none.
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, SETTER, ...) \
  ++general;                                                                         \
  withSetter += SETTER >= 0;
#include "kit/db/core/header/header_vars.def"
// Undo codes must follow the order of the definition file without gaps, starting at 257. A row
// inserted in the middle shifts the expected code of each row after it.
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, ...) \
  EXPECT_EQ(UNDO, 257 + dims++) << #NAME;                                \
  lastUndo = UNDO;
#include "kit/db/core/header/dim_vars.def"
  EXPECT_EQ(general, 206);
  EXPECT_EQ(withSetter, 193);
  EXPECT_EQ(dims, 78);
  // The last of 78 consecutive codes from 257 is 257 + 77 = 334.
  EXPECT_EQ(lastUndo, 334);
}

TEST_F(HeaderVariables, NewRecordHoldsImperialDefaultsAndCodePageZero) {
  QvDbHeaderVariables header;
  expectColumn(header, kHeaderSamples, false);
  // Only construction leaves the code page at 0; setDefaults puts 30 there, whichever measurement
  // it is given.
  EXPECT_EQ(header.dwgcodepage, 0);
  EXPECT_TRUE(header.cecolor.isByLayer());
  EXPECT_TRUE(header.textstyle.isNull());
  EXPECT_EQ(qvText(header.menuname), u".");
  EXPECT_EQ(header.tducreate.dayNumber(), 0u);
}

TEST_F(HeaderVariables, SetDefaultsSwitchesBetweenMeasurementsAndSetsCodePage30) {
  QvDbHeaderVariables header;
  header.setDefaults(1);
  expectColumn(header, kHeaderSamples, true);
  EXPECT_EQ(header.dwgcodepage, 30);
  // A changed value shows that setDefaults overwrites what is there: TEXTSIZE must come back as
  // 0.2.
  header.textsize = 99;
  header.setDefaults(0);
  expectColumn(header, kHeaderSamples, false);
  EXPECT_EQ(header.dwgcodepage, 30);
}

TEST_F(HeaderVariables, EachRecordGetsItsOwnFingerprintAndTheFixedVersionGuid) {
  QvDbHeaderVariables first, second;
  // The braced form has 32 hex digits, 4 hyphens and 2 braces, 38 characters in all.
  EXPECT_EQ(first.fingerprintguid.length(), 38);
  EXPECT_NE(qvText(first.fingerprintguid), qvText(second.fingerprintguid));
  EXPECT_EQ(qvText(first.versionguid), u"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}");
  EXPECT_EQ(qvText(first.versionguid), qvText(second.versionguid));
}

TEST(DimensionInfo, DefaultsFollowTheMeasurementAndKeepTheLeadingByte) {
  QvDimensionInfo dims;
  expectColumn(dims, kDimSamples, false);
  // This byte lies outside the defaults: it must survive the metric resets as well as the imperial
  // one.
  dims.leadingByte = 7;
  // Both 1 and 2 select the metric column, so the argument is not limited to 0 and 1.
  for (int metric : {1, 2}) {
    dims.resetDefaults(metric);
    expectColumn(dims, kDimSamples, true);
  }
  dims.resetDefaults(0);
  expectColumn(dims, kDimSamples, false);
  EXPECT_EQ(dims.leadingByte, 7);
}

// A legacy value given, the pair it leaves (written first, then second), and the value read
// back from that pair.
struct LegacyCase {
  int given, first, second, readBack;
};

// Store and Read are pointers to members of QvDimensionInfo, while Pair is a callable that returns
// the two resulting fields in the order the table lists them.
template <class Store, class Pair, class Read>
void expectLegacySplits(std::initializer_list<LegacyCase> cases, Store store, Pair pair,
                        Read read) {
  for (const LegacyCase& c : cases) {
    QvDimensionInfo dims;
    (dims.*store)(c.given);
    const auto [first, second] = pair(dims);
    EXPECT_EQ(first, c.first) << c.given;
    EXPECT_EQ(second, c.second) << c.given;
    EXPECT_EQ((dims.*read)(), c.readBack) << c.given;
  }
}

// Values 0 to 3 go to DIMATFIT with DIMTMOVE 0. Values 4 and 5 become DIMATFIT 3 with DIMTMOVE 1
// or 2. Anything else, such as 9 or -1, is stored as 3.
TEST(DimensionInfo, LegacyDimfitSplitsIntoAndReadsFromItsPair) {
  // DIMTMOVE, then DIMATFIT
  expectLegacySplits({{0, 0, 0, 0}, {1, 0, 1, 1}, {2, 0, 2, 2}, {3, 0, 3, 3}, {4, 1, 3, 4},
                      {5, 2, 3, 5}, {9, 0, 3, 3}, {-1, 0, 3, 3}},
                     &QvDimensionInfo::storeLegacyDimfit,
                     [](const QvDimensionInfo& d) {
                       return std::pair<int, int>(d.dimtmove, d.dimatfit);
                     },
                     &QvDimensionInfo::legacyDimfit);
  // These pairs are ones that storing does not leave. DIMTMOVE 1 decides the answer 4 even beside
  // DIMATFIT 2, but a value out of range in either field, DIMATFIT 7 or DIMTMOVE 3, gives 3.
  QvDimensionInfo dims;
  dims.dimatfit = 2;
  dims.dimtmove = 1;
  EXPECT_EQ(dims.legacyDimfit(), 4);
  dims.dimatfit = 7;
  EXPECT_EQ(dims.legacyDimfit(), 3);
  dims.dimatfit = 1;
  dims.dimtmove = 3;
  EXPECT_EQ(dims.legacyDimfit(), 3);
}

// Values 1 to 5 go straight to DIMLUNIT with DIMFRAC 0. Values 6 and 7 become DIMLUNIT 4 and 5
// with DIMFRAC 2, and 8 becomes DIMLUNIT 6. Values outside 1 to 8 leave 2 in both fields and read
// back as 2.
TEST(DimensionInfo, LegacyDimunitSplitsIntoAndReadsFromItsPair) {
  // DIMFRAC, then DIMLUNIT
  expectLegacySplits({{1, 0, 1, 1}, {2, 0, 2, 2}, {3, 0, 3, 3}, {4, 0, 4, 4}, {5, 0, 5, 5},
                      {6, 2, 4, 6}, {7, 2, 5, 7}, {8, 0, 6, 8}, {0, 2, 2, 2}, {9, 2, 2, 2}},
                     &QvDimensionInfo::storeLegacyDimunit,
                     [](const QvDimensionInfo& d) {
                       return std::pair<int, int>(d.dimfrac, d.dimlunit);
                     },
                     &QvDimensionInfo::legacyDimunit);
  // DIMLUNIT 6 reads as 8 even with DIMFRAC 1. DIMLUNIT 7 or DIMFRAC -1 is out of range and makes
  // the answer 2.
  QvDimensionInfo dims;
  dims.dimlunit = 6;
  dims.dimfrac = 1;
  EXPECT_EQ(dims.legacyDimunit(), 8);
  dims.dimlunit = 7;
  EXPECT_EQ(dims.legacyDimunit(), 2);
  dims.dimlunit = 3;
  dims.dimfrac = -1;
  EXPECT_EQ(dims.legacyDimunit(), 2);
}
