/*
 * Checks how the loft, revolve and sweep option records start out, copy themselves and pass
 * through DWG and DXF. The sweep tests fill a record with changedSweep, send it through a filer
 * and hold the result against the source with expectSameFiled. RecordingDxfFiler stands at both
 * ends of the DXF path: a record writes its groups into the filer's item list, and a second record
 * reads the same list. Between the two a test can insert, shorten or hand-build the list, which is
 * how foreign groups and short runs are made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/modeler/surface_options.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace {

// Passing over a group makes a result buffer, a class of the started module.
class SurfaceOptionsTest : public StartedDwgModule {};

// Half of pi as a double. The tests compare it with EXPECT_EQ, so a default that differs in its
// last bit already fails.
constexpr double kRightAngle = 1.5707963267948966;

// The comparison is exact, with no tolerance, so this suits matrices set to literal ones and zeros
// and not the rounded result of a calculation.
bool isIdentity(const QvGeTransform3d& matrix) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (matrix.entry[i][j] != (i == j ? 1.0 : 0.0)) return false;
  return true;
}

// Sweep options with every filed value away from its default.
QvSweepOptions changedSweep() {
  QvSweepOptions options;
  QvSweepOptionsData& data = options.data();
  data.draftAngle = 0.1;
  data.startDraftDistance = 2.0;
  data.endDraftDistance = 3.0;
  data.twistAngle = 0.4;
  data.scaleFactor = 5.0;
  data.alignAngle = 0.6;
  data.alignOption = 2;
  data.option71 = 3;
  data.twistReference = {1.0, 2.0, 3.0};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Each entry names its own place: row 2, column 3 holds 23. A reader that swapped rows and
      // columns would put 32 there and fail.
      data.sweepEntityTransform.entry[i][j] = 10.0 * i + j;
      // The negative sign tells the two matrices apart, so a reader that filled them in the wrong
      // order fails. Entry [0][0] is the one place where they agree, since -0.0 equals 0.0.
      data.pathEntityTransform.entry[i][j] = -(10.0 * i + j);
    }
  // A new record has alignStart true, so false is the value that shows whether the flag was really
  // carried over.
  data.alignStart = false;
  data.bank = true;
  data.basePointSet = true;
  data.sweepTransformComputed = true;
  data.pathTransformComputed = true;
  data.solid = true;
  return options;
}

// Fields are compared one by one with EXPECT, so one run reports each field that differs. The kept
// members (keptInt, keptValues, keptFlagA, keptFlagB) are left out because the hand-written DWG
// sequence below has no items for them. A new filed value needs a line here and in changedSweep,
// or its loss goes unnoticed.
void expectSameFiled(const QvSweepOptionsData& read, const QvSweepOptionsData& written) {
  EXPECT_EQ(read.draftAngle, written.draftAngle);
  EXPECT_EQ(read.startDraftDistance, written.startDraftDistance);
  EXPECT_EQ(read.endDraftDistance, written.endDraftDistance);
  EXPECT_EQ(read.twistAngle, written.twistAngle);
  EXPECT_EQ(read.scaleFactor, written.scaleFactor);
  EXPECT_EQ(read.alignAngle, written.alignAngle);
  EXPECT_EQ(read.alignOption, written.alignOption);
  EXPECT_EQ(read.option71, written.option71);
  EXPECT_EQ(read.twistReference, written.twistReference);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(read.sweepEntityTransform.entry[i][j], written.sweepEntityTransform.entry[i][j]);
      EXPECT_EQ(read.pathEntityTransform.entry[i][j], written.pathEntityTransform.entry[i][j]);
    }
  EXPECT_EQ(read.alignStart, written.alignStart);
  EXPECT_EQ(read.bank, written.bank);
  EXPECT_EQ(read.basePointSet, written.basePointSet);
  EXPECT_EQ(read.sweepTransformComputed, written.sweepTransformComputed);
  EXPECT_EQ(read.pathTransformComputed, written.pathTransformComputed);
  EXPECT_EQ(read.solid, written.solid);
}

RecordedItem realItem(int code, double real) {
  RecordedItem item;
  item.code = code;
  item.real = real;
  return item;
}

// A code appears as often as it was written, so a whole matrix shows up as sixteen equal codes in
// a row.
std::vector<int> codesOf(const RecordingDxfFiler& filer) {
  std::vector<int> codes;
  for (const RecordedItem& item : filer.items) codes.push_back(item.code);
  return codes;
}

TEST_F(SurfaceOptionsTest, NewRecordsHoldTheirDefaults) {
  const QvLoftOptions loft;
  ASSERT_TRUE(loft.hasData());
  EXPECT_EQ(loft.normalOption(), 0);
  EXPECT_EQ(loft.startDraftAngle(), kRightAngle);
  EXPECT_EQ(loft.endDraftAngle(), kRightAngle);
  EXPECT_EQ(loft.startDraftMagnitude(), 0.0);
  EXPECT_EQ(loft.endDraftMagnitude(), 0.0);
  // One array lets a single comparison cover all seven flags; the expected list below follows the
  // same order, so both must change together.
  const bool flags[] = {loft.arcLengthParam(), loft.noTwist(),      loft.alignDirection(), loft.simpleSurfaces(),
                        loft.closedSurface(),  loft.ruledSurface(), loft.virtualGuide()};
  EXPECT_EQ(std::vector<bool>(std::begin(flags), std::end(flags)),
            (std::vector<bool>{false, true, true, true, false, false, true}));

  const QvRevolveOptions revolve;
  EXPECT_EQ(revolve.draftAngle(), 0.0);
  EXPECT_EQ(revolve.twistAngle(), 0.0);
  EXPECT_FALSE(revolve.closeToAxis());

  // The record has a name so that it outlives the reference taken to its data on the next line.
  const QvSweepOptions newSweep;
  const QvSweepOptionsData& sweep = newSweep.data();
  EXPECT_EQ(sweep.scaleFactor, 1.0);
  EXPECT_EQ(sweep.option71, 1);
  EXPECT_EQ(sweep.keptInt, 1);
  EXPECT_TRUE(sweep.alignStart);
  EXPECT_TRUE(sweep.keptFlagB);
  EXPECT_TRUE(isIdentity(sweep.sweepEntityTransform));
  EXPECT_TRUE(isIdentity(sweep.pathEntityTransform));
}

TEST_F(SurfaceOptionsTest, CopiesTakeEveryValueIntoTheirOwnData) {
  QvSweepOptions sweep = changedSweep();
  // changedSweep leaves the kept members alone, so they are set here; a copy has to carry them
  // although the filers do not.
  sweep.data().keptInt = 7;
  sweep.data().keptValues[2] = 8.0;
  sweep.data().keptFlagA = true;
  sweep.data().keptFlagB = false;
  QvSweepOptions copy;
  // Assignment onto a record that already has data, the same path the revolve options take below.
  // The loft options go through the copy constructor instead.
  copy = sweep;
  expectSameFiled(copy.data(), sweep.data());
  EXPECT_EQ(copy.data().keptInt, 7);
  EXPECT_EQ(copy.data().keptValues[2], 8.0);
  EXPECT_TRUE(copy.data().keptFlagA);
  EXPECT_FALSE(copy.data().keptFlagB);
  // Equal values would also result from two records sharing one data block. The addresses rule
  // that out, and so does the next step: 9 written to the copy must leave 5 in the source.
  EXPECT_NE(&copy.data(), &sweep.data());
  copy.data().scaleFactor = 9.0;
  EXPECT_EQ(sweep.data().scaleFactor, 5.0);

  QvLoftOptions loft;
  loft.setNormalOption(3);
  loft.setEndDraftMagnitude(2.5);
  loft.setVirtualGuide(false);
  // The source list gets one null pointer, and the copy's list is expected to be empty: a null
  // entry does not travel.
  loft.objects().append(QvRxObjectPtr());
  QvLoftOptions loftCopy(loft);
  EXPECT_EQ(loftCopy.normalOption(), 3);
  EXPECT_EQ(loftCopy.endDraftMagnitude(), 2.5);
  EXPECT_FALSE(loftCopy.virtualGuide());
  EXPECT_TRUE(loftCopy.objects().isEmpty());
  loftCopy.setNormalOption(4);
  EXPECT_EQ(loft.normalOption(), 3);

  QvRevolveOptions revolve;
  revolve.setTwistAngle(0.25);
  revolve.setCloseToAxis(true);
  QvRevolveOptions revolveCopy;
  revolveCopy = revolve;
  EXPECT_EQ(revolveCopy.twistAngle(), 0.25);
  EXPECT_TRUE(revolveCopy.closeToAxis());
}

TEST_F(SurfaceOptionsTest, NewSweepOptionsWriteTheirGroupsInOrder) {
  RecordingDxfFiler filer;
  ASSERT_EQ(QvSweepOptions().writeDxf(&filer), eQvOk);
  // The list has 47 codes: six single reals, sixteen for each matrix, then nine more. The item
  // indexes used below follow from these counts.
  std::vector<int> expected = {42, 43, 44, 45, 48, 49};
  // The arguments are count, then code: sixteen times 46 at items 6 to 21, then sixteen times 47
  // at items 22 to 37.
  expected.insert(expected.end(), 16, 46);
  expected.insert(expected.end(), 16, 47);
  expected.insert(expected.end(), {290, 70, 71, 292, 293, 294, 295, 296, 11});
  ASSERT_EQ(codesOf(filer), expected);
  EXPECT_EQ(filer.items[4].real, 1.0);                  // scale factor
  for (int k = 0; k < 16; ++k) {
    // In a 4 by 4 matrix written row by row the diagonal falls on k = 0, 5, 10 and 15, which are
    // the multiples of 5.
    EXPECT_EQ(filer.items[6 + k].real, k % 5 == 0 ? 1.0 : 0.0);
    EXPECT_EQ(filer.items[22 + k].real, k % 5 == 0 ? 1.0 : 0.0);
  }
  EXPECT_EQ(filer.items[40].integer, 1);  // option 71
  EXPECT_EQ(filer.items[41].integer, 1);  // align start
}

TEST_F(SurfaceOptionsTest, SweepOptionsComeBackThroughDwgAndDxf) {
  const QvSweepOptions written = changedSweep();
  {
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvFileFiler, 27);
    bits.attachBuffer(&buffer);
    ASSERT_EQ(written.writeDwg(&bits), eQvOk);
    // The same ModelerBits object writes and then reads, so it must be set back to the start of
    // the buffer in between.
    bits.rewindFor(&buffer);
    QvSweepOptions read;
    ASSERT_EQ(read.readDwg(&bits), eQvOk);
    expectSameFiled(read.data(), written.data());
  }
  {
    // The DWG items in their order, written one by one.
    const QvSweepOptionsData& data = written.data();
    // The round trip above would pass even if writer and reader shared a wrong order. Building the
    // bits by hand fixes the order itself, so moving an item in the reader fails here.
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvFileFiler, 27);
    bits.attachBuffer(&buffer);
    for (double value : {data.draftAngle, data.startDraftDistance, data.endDraftDistance, data.twistAngle,
                         data.scaleFactor, data.alignAngle})
      bits.writeDouble(value);
    bits.writeBoolean(data.solid);
    // Both options travel as 16-bit integers, so a value outside that range would not come back as
    // it was.
    bits.writeInt16(std::int16_t(data.alignOption));
    bits.writeInt16(std::int16_t(data.option71));
    for (bool flag : {data.alignStart, data.bank, data.basePointSet}) bits.writeBoolean(flag);
    bits.writeVector3d(data.twistReference);
    bits.writeBoolean(data.sweepTransformComputed);
    bits.writeBoolean(data.pathTransformComputed);
    // The sweep matrix comes before the path matrix, each row by row, 32 doubles in all.
    for (const QvGeTransform3d* matrix : {&data.sweepEntityTransform, &data.pathEntityTransform})
      for (const auto& row : matrix->entry)
        for (double value : row) bits.writeDouble(value);
    bits.rewindFor(&buffer);
    QvSweepOptions read;
    ASSERT_EQ(read.readDwg(&bits), eQvOk);
    expectSameFiled(read.data(), written.data());
  }
  RecordingDxfFiler filer;
  written.writeDxf(&filer);
  // Index 5 lies between the scale factor's 48 and the 49 after it. The reader must step over the
  // extra group, still return eQvOk and take the groups that follow.
  filer.items.insert(filer.items.begin() + 5, realItem(40, 0.0));  // a group of no field
  QvSweepOptions read;
  EXPECT_EQ(read.readDxf(&filer), eQvOk);
  expectSameFiled(read.data(), written.data());
}

// A new loft record writes its defaults in the lofted surface's order with the surface's own
// flag where it stands; loft and revolve records read back what they wrote and refuse groups
// that are not theirs, for their surface to take.
TEST_F(SurfaceOptionsTest, LoftAndRevolveOptionsFileTheirGroupsForTheirSurfaces) {
  RecordingDxfFiler fresh;
  // The callback stands in for the surface: the loft record calls it between its own 294 and 296,
  // so that group 295 lands in its place in the sequence.
  ASSERT_EQ(QvLoftOptions().writeDxf(&fresh, [](QvDbDxfFiler* filer) { filer->writeBool(295, true); }), eQvOk);
  ASSERT_EQ(codesOf(fresh), (std::vector<int>{70, 41, 42, 43, 44, 290, 291, 292, 293, 294, 295, 296, 297}));
  EXPECT_EQ(fresh.items[0].integer, 0);
  EXPECT_EQ(fresh.items[1].real, kRightAngle);
  EXPECT_EQ(fresh.items[2].real, kRightAngle);
  std::vector<std::int64_t> flags;
  // Items 0 to 4 are the option and the four draft values, so the flags start at item 5. The sixth
  // flag, 295, comes from the callback and not from the record.
  for (std::size_t i = 5; i < fresh.items.size(); ++i) flags.push_back(fresh.items[i].integer);
  EXPECT_EQ(flags, (std::vector<std::int64_t>{0, 1, 1, 1, 0, 1, 0, 1}));

  QvLoftOptions loft;
  loft.setNormalOption(2);
  loft.setStartDraftAngle(0.5);
  loft.setEndDraftMagnitude(3.0);
  loft.setArcLengthParam(true);
  loft.setNoTwist(false);
  loft.setRuledSurface(true);
  loft.setVirtualGuide(false);
  RecordingDxfFiler written;
  ASSERT_EQ(loft.writeDxf(&written, [](QvDbDxfFiler* filer) { filer->writeBool(295, true); }), eQvOk);
  QvLoftOptions read;
  std::vector<int> others;
  while (written.itemsLeft() > 0) {
    const int code = written.nextGroupCode();
    // A false return means the group is not the record's own, and the caller has to skip it.
    // Without the skip the loop would not get past 295.
    if (!read.readDxfGroup(&written, code)) {
      others.push_back(code);
      qvSkipDxfGroup(&written);
    }
  }
  EXPECT_EQ(others, std::vector<int>{295});
  EXPECT_EQ(read.normalOption(), 2);
  EXPECT_EQ(read.startDraftAngle(), 0.5);
  // This value was not set on the source, so it shows that an unchanged default is also written
  // and read.
  EXPECT_EQ(read.endDraftAngle(), kRightAngle);
  EXPECT_EQ(read.endDraftMagnitude(), 3.0);
  EXPECT_TRUE(read.arcLengthParam());
  EXPECT_FALSE(read.noTwist());
  EXPECT_TRUE(read.ruledSurface());
  EXPECT_FALSE(read.virtualGuide());

  QvRevolveOptions revolve;
  revolve.setDraftAngle(0.125);
  revolve.setTwistAngle(-0.5);
  revolve.setCloseToAxis(true);
  RecordingDxfFiler turned;
  ASSERT_EQ(revolve.writeDxf(&turned), eQvOk);
  ASSERT_EQ(codesOf(turned), (std::vector<int>{43, 46, 291}));
  // Code 42 is one the loft options write but the revolve options do not, so the record must
  // refuse it and still read its own three groups afterwards.
  turned.items.insert(turned.items.begin(), realItem(42, 9.0));
  QvRevolveOptions back;
  EXPECT_FALSE(back.readDxfGroup(&turned, turned.nextGroupCode()));
  qvSkipDxfGroup(&turned);
  while (turned.itemsLeft() > 0) ASSERT_TRUE(back.readDxfGroup(&turned, turned.nextGroupCode()));
  EXPECT_EQ(back.draftAngle(), 0.125);
  EXPECT_EQ(back.twistAngle(), -0.5);
  EXPECT_TRUE(back.closeToAxis());
}

TEST_F(SurfaceOptionsTest, AShortMatrixRunKeepsTheRestAndLeavesTheNextGroupToItsReader) {
  RecordingDxfFiler filer;
  // Fifteen values fill the matrix row by row up to entry [3][2], as k = 14 is row 3, column 2.
  // Entry [3][3] gets nothing.
  for (int k = 0; k < 15; ++k) filer.items.push_back(realItem(46, 2.0));
  // Value k belongs at row k / 4, column k % 4, so 6 lands in [1][2]. Had the short run swallowed
  // the first 47, each value would sit one place too early.
  for (int k = 0; k < 16; ++k) filer.items.push_back(realItem(47, k));
  // A group after both matrices shows that the reader goes back to plain single groups.
  filer.items.push_back(realItem(48, 4.0));
  QvSweepOptions read;
  ASSERT_EQ(read.readDxf(&filer), eQvOk);
  const QvSweepOptionsData& data = read.data();
  EXPECT_EQ(data.sweepEntityTransform.entry[3][2], 2.0);
  EXPECT_EQ(data.sweepEntityTransform.entry[3][3], 1.0);  // as it was
  // The 47 that cut the short run opens the path matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(data.pathEntityTransform.entry[i][j], 4.0 * i + j);
  EXPECT_EQ(data.scaleFactor, 4.0);

  RecordingDxfFiler ended;  // at the end of the object's data: nothing is read
  // Group code 0 opens the next object in DXF, so it must stay in the filer for whoever reads that
  // object.
  ended.items.push_back(realItem(0, 0.0));
  QvSweepOptions untouched;
  EXPECT_EQ(untouched.readDxf(&ended), eQvOk);
  EXPECT_EQ(ended.itemsLeft(), 1u);
}

}  // namespace
