// kitdump's HEADER section: the header table's names and groups, the shared value spellings,
// texts as the narrow bytes of the drawing's code page, the variable list filter.
#include "kit/tools/header_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/host/kit_entry_points.h"

namespace {

// Sets header variables on a new database and compares the lines the dump makes of them with exact
// text. Each test gets its own session and database from the fixture, writes through header() or
// the database's implementation object, and reads back through qvHeaderDumpLines or qvDumpHeader.
// A null variable list means no filter.
class KittoolHeaderDump : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.start();
    QvRxObjectPtr made = session_.hostServices()->createDatabase(false, 0);
    database_ = QvSmartPtr<QvDbDatabase>::cast(made.get());
    ASSERT_FALSE(database_.isNull());
  }
  void TearDown() override {
    // The database was made by the session's host services, so its reference is dropped while the
    // session still runs.
    database_.release();
    session_.stop();
  }
  QvDbHeaderVariables& header() { return database_->databaseImpl()->header; }
  bool hasLine(const std::string& line, const std::set<std::string>* only = nullptr) {
    // A match needs the whole line, so group code, spacing and number of decimals all count.
    const std::vector<std::string> lines = qvHeaderDumpLines(*database_, only);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  QvKitHostSession session_;
  QvSmartPtr<QvDbDatabase> database_;
};

TEST_F(KittoolHeaderDump, ValuesOfEveryKindInTheCanonicalSpelling) {
  header().ltscale = 2.5;
  // The negative zero must come out as 0.000000000, without a sign.
  header().insbase = QvGePoint3d(1, -0.0, 3);
  header().limmax = QvGePoint2d(420, 297);
  header().menuname = u"M\u00C4\"n";  // in code page 1252 the A with diaeresis is the byte C4
  header().dwgcodepage = 30;
  // Day and milliseconds print as two integers; 34767000 ms is 09:39:27.
  header().tdindwg.setDayAndMilliseconds(2, 34767000);
  // Unlike the others, this value sits outside the header struct, yet is dumped among them.
  database_->databaseImpl()->dimtxt = 0.125;
  const char* expected[] = {
      "$LTSCALE 40 2.500000000",
      "$INSBASE 10 1.000000000 0.000000000 3.000000000",
      "$LIMMAX 10 420.000000000 297.000000000",
      "$MENU 1 \"M\\xC4\\x22n\"",
      "$DWGCODEPAGE 3 ansi_1252",
      "$ATTMODE 70 1",
      "$TDINDWG 40 2 34767000",
      "$DIMTXT 40 0.125000000",
  };
  for (const char* line : expected) EXPECT_TRUE(hasLine(line)) << line;
  const std::vector<std::string> lines = qvHeaderDumpLines(*database_, nullptr);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

TEST_F(KittoolHeaderDump, TheVariableListKeepsOnlyTheNamedVariables) {
  // The blank line adds no name, and $NOSUCH stays in the set but yields no dump line.
  std::istringstream list("$LTSCALE 40 real\n\n$ATTMODE 70 int16\n$NOSUCH 70 int16\n");
  const std::set<std::string> only = qvReadHeaderVariableList(list);
  EXPECT_EQ(only, (std::set<std::string>{"$LTSCALE", "$ATTMODE", "$NOSUCH"}));
  EXPECT_EQ(qvHeaderDumpLines(*database_, &only),
            (std::vector<std::string>{"$ATTMODE 70 1", "$LTSCALE 40 1.000000000"}));
  std::ostringstream out;
  qvDumpHeader(*database_, &only, out);
  const std::string header = "SECTION HEADER\n$ATTMODE 70 1\n$LTSCALE 40 1.000000000\nENDSEC\n";
  // Only the start is compared, since another section follows ENDSEC.
  EXPECT_EQ(out.str().substr(0, header.size()), header);
  EXPECT_EQ(out.str().substr(header.size()).rfind("SECTION HEADER-INTERNAL\n", 0), 0u)
      << "the list restricts the named variables only";
}

}  // namespace
