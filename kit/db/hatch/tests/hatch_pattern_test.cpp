// Patterns assigned anew to a hatch of a database: the line families come from the pattern file
// the host services find (predefined ones from "acad.pat", custom ones from their own file),
// placed by the hatch's angle and scale; a pattern without a file keeps its name with no lines
// and one warning; refused lines of a file are warnings too.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/file_path.h"
#include "kit/rx/tests/kit_temp_folder.h"

namespace {

double patternRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Finds pattern files in one folder only.
class PatternServices : public RecordingServices {
 public:
  // Looks for name, extension included, directly under folder and ignores the other two arguments.
  // An empty string answers that there is no such file, which is how NOWHERE fails below. A call
  // dereferences folder, so SetUp sets it before any pattern is assigned.
  QvString locateFile(const QvString& name, const QvString&, int) override {
    const std::string path = folder->path() + "/" + qvPathToUtf8(name);
    return std::filesystem::exists(path) ? qvPathFromUtf8(path) : QvString();
  }
  const QvTestFolder* folder = nullptr;
};

// A family's offset is given in the frame of its own line: ANSI31's 0,.125 at 45 degrees becomes
// (-0.125 sin 45, 0.125 cos 45) in the hatch's plane.
const char kEnglishPatterns[] =
    "*ANSI31, ANSI Iron, Brick, Stone masonry\n"
    "45, 0,0, 0,.125\n"
    "*DASHED,Dashed lines\n"
    "0, 0,0, .125,.125, .125,-.125\n";

// The third line, counting the header as 1, has the offset 0,0 and is the refused one. The
// expected warning quotes that number, so a line added above it changes the text to compare with.
const char kCustomPatterns[] =
    "*MINE,Two families, one of them refused\n"
    "0, 1,0, 0,1, 2,-1\n"
    "90, 0,0, 0,0, 1\n"
    "90, 0,0, 0,1\n";

struct Family {
  double angle;  // degrees
  QvGePoint2d base;
  QvGeVector2d offset;
  std::vector<double> dashes;
};

void expectFamilies(const QvArray<QvHatchPatternLine>& lines, const std::vector<Family>& families) {
  // A failed ASSERT leaves only this helper, so the calling loop still runs its next case; the
  // check also keeps the indexing below within both lists.
  ASSERT_EQ(lines.length(), families.size());
  for (std::size_t i = 0; i < families.size(); ++i) {
    SCOPED_TRACE(i);
    const QvHatchPatternLine& line = lines[std::uint32_t(i)];
    // Angles, base points and offsets pass through sines and cosines and get a tolerance; dashes
    // are only scaled, so they are compared more tightly.
    EXPECT_NEAR(line.angle, patternRadians(families[i].angle), 1e-12);
    EXPECT_NEAR(line.basePoint.x, families[i].base.x, 1e-12);
    EXPECT_NEAR(line.basePoint.y, families[i].base.y, 1e-12);
    EXPECT_NEAR(line.offset.x, families[i].offset.x, 1e-12);
    EXPECT_NEAR(line.offset.y, families[i].offset.y, 1e-12);
    ASSERT_EQ(line.dashes.length(), families[i].dashes.size());
    for (std::size_t d = 0; d < families[i].dashes.size(); ++d)
      EXPECT_DOUBLE_EQ(line.dashes[std::uint32_t(d)], families[i].dashes[d]);
  }
}

}  // namespace

class HatchPatternTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    folder_.write("acad.pat", kEnglishPatterns);
    folder_.write("MINE.pat", kCustomPatterns);
    services_ = QvRxObjectImpl<PatternServices>::createObject();
    services_->folder = &folder_;
    database_ = qvCreateDatabase(services_.get(), false, 0);
  }
  void TearDown() override {
    // The database was created with a bare pointer to services_, so it goes first, while they are
    // still there.
    database_.release();
    services_.release();
    StartedDwgModule::TearDown();
  }
  QvSmartPtr<QvDbHatch> newHatch() {
    QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
    // Belonging to database_ links the hatch to services_, which find its pattern file and record
    // its warnings.
    database_->addObject(hatch.get());
    return hatch;
  }

  QvTestFolder folder_;
  QvSmartPtr<PatternServices> services_;
  QvDbDatabasePtr database_;
};

TEST_F(HatchPatternTest, PatternsAssignedAnewArePlacedByTheHatchsAngleAndScale) {
  const double s45 = std::sin(patternRadians(45)), s30 = std::sin(patternRadians(30)), c30 = std::cos(patternRadians(30));
  struct Case {
    const char* what;
    std::int32_t kind;
    const char16_t* name;
    double scale, angle;  // angle in degrees
    bool crossed;
    std::vector<Family> families;
  };
  // MINE shows the whole placement at scale 2 and 90 degrees: base (1,0) doubles to (2,0) and
  // turns to (0,2), offset (0,1) becomes (-2,0), and dashes 2,-1 become 4,-2. Its last family,
  // already at 90, ends at 180 with offset (0,-2). The user-defined pattern needs no file: its
  // scale is the spacing, and crossing adds the same family turned by another 90 degrees.
  const std::vector<Case> cases = {
      {"ANSI31 in lower case", QvDbHatchImpl::kPredefined, u"ansi31", 1.0, 0.0, false,
       {{45, {0, 0}, {-0.125 * s45, 0.125 * s45}, {}}}},
      {"ANSI31 twice the size, turned", QvDbHatchImpl::kPredefined, u"ANSI31", 2.0, 45.0, false,
       {{90, {0, 0}, {-0.25, 0}, {}}}},
      {"dashes scale", QvDbHatchImpl::kPredefined, u"DASHED", 4.0, 0.0, false,
       {{0, {0, 0}, {0.5, 0.5}, {0.5, -0.5}}}},
      {"custom, its refused line left out", QvDbHatchImpl::kCustomDefined, u"MINE", 2.0, 90.0, false,
       {{90, {0, 2}, {-2, 0}, {4, -2}}, {180, {0, 0}, {0, -2}, {}}}},
      {"user-defined, spacing 2 at 30 degrees, crossed", QvDbHatchImpl::kUserDefined, u"_USER", 2.0, 30.0, true,
       {{30, {0, 0}, {-2 * s30, 2 * c30}, {}}, {120, {0, 0}, {-2 * c30, -2 * s30}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvDbHatch> hatch = newHatch();
    // Scale and angle are set first, so that the lines are built with them; crossing comes after
    // the pattern and must still add its second family.
    hatch->assignPatternScale(c.scale);
    hatch->assignPatternAngle(patternRadians(c.angle));
    hatch->assignPattern(c.kind, c.name);
    if (c.crossed) hatch->assignPatternCrossed(true);
    expectFamilies(hatch->patternLines(), c.families);
  }
  // The custom file's refused line (an offset of zero) was a warning naming its line.
  ASSERT_EQ(services_->warnings.size(), 1u);
  // One warning for all five cases also proves that the user-defined pattern, which has no file in
  // the folder, does not complain.
  EXPECT_EQ(services_->warnings[0], u"MINE.pat(3): Invalid input");
}

TEST_F(HatchPatternTest, APatternWithoutAFileKeepsItsNameWithoutLinesAndOneWarning) {
  QvSmartPtr<QvDbHatch> hatch = newHatch();
  hatch->assignPattern(QvDbHatchImpl::kCustomDefined, u"NOWHERE");
  EXPECT_EQ(hatch->patternName().compare(u"NOWHERE"), 0);
  EXPECT_TRUE(hatch->patternLines().isEmpty());
  ASSERT_EQ(services_->warnings.size(), 1u);
  EXPECT_EQ(services_->warnings[0], u"NOWHERE: Bad name for hatch pattern");
}
