// DIESEL: the functions on tables of expressions and their results, the error marks and where
// an error stops the evaluation, the limits on length, arguments and nesting, and the
// functions that read the clock, the host's variables and the drawing's system variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/fields/diesel.h"
#include "kit/db/fields/field_clock.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/host_app_services.h"
#include "tests/support/fixed_time_zone.h"

namespace {

struct Case {
  const char16_t* source;
  const char16_t* result;
  std::int32_t status;
};

std::u16string repeated(char16_t c, std::size_t count) { return std::u16string(count, c); }
std::u16string times(const std::u16string& text, int count) {
  std::u16string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::u16string evaluated(const std::u16string& source, std::int32_t* status = nullptr, QvRxObject* context = nullptr) {
  QvString out;
  const std::int32_t answer = qvDieselEvaluate(QvString(source.c_str(), int(source.size())), out, context);
  if (status != nullptr) *status = answer;
  return std::u16string(out.c_str(), std::size_t(out.length()));
}

void expectTable(std::initializer_list<Case> cases, QvRxObject* context = nullptr) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.source).narrowForm(QvCodePageId(0)).c_str()));
    std::int32_t status = -2;
    EXPECT_EQ(evaluated(c.source, &status, context), std::u16string(c.result));
    EXPECT_EQ(status, c.status);
  }
}

TEST(Diesel, TextsAndArithmetic) {
  expectTable({
      {u"abc", u"abc", 0},
      {u"", u"", 0},
      {u"$5 (a,b)", u"$5 (a,b)", 0},
      {u"$(+,1,2)$(+,3,4)", u"37", 0},
      {u"$(+)", u"0", 0},
      {u"$(*)", u"1", 0},
      {u"$(-,5)", u"5", 0},
      {u"$(-,5,1,1.5)", u"2.5", 0},
      {u"$(/,1,3)", u"0.333333333333", 0},
      {u"$(*,-1,0)", u"-0", 0},
      {u"$(+, 1, 2)", u"3", 0},
      {u"$(+,1e3,0x10)", u"1016", 0},
      {u"$(+,1,2,3,4,5,6,7,8,9)", u"45", 0},
      {u"$(/,1e300,1e-300)", u"inf", 0},
  });
}

TEST(Diesel, ComparisonsAndBits) {
  expectTable({
      {u"$(=,1,1.00000000001)", u"1", 0},
      {u"$(<,1,1.00000000001)", u"1", 0},
      {u"$(!=,1,1.1)", u"1", 0},
      {u"$(>,2,1)$(<=,2,2)$(>=,1,2)", u"110", 0},
      {u"$(eq,a,A)$(eq,ab,ab)", u"01", 0},
      {u"$(and,6,3)", u"2", 0},
      {u"$(or,0x10,1)", u"17", 0},
      {u"$(xor,5,1)", u"4", 0},
      {u"$(and)$(or)$(xor)", u"100", 0},
      {u"$(fix,-2.7)", u"-2", 0},
      {u"$(fix,4294967301)", u"5", 0},
  });
}

TEST(Diesel, StringsAndConditions) {
  expectTable({
      {u"$(upper,abc)", u"ABC", 0},
      {u"$(if,1,yes,no)", u"yes", 0},
      {u"$(if,0,yes)", u"", 0},
      {u"$(if,0,$(foo),no)", u"no", 0},  // only the chosen branch runs
      {u"$(index,1,a)", u"", 0},
      {u"$(index,1,\"a,b,c\")", u"b", 0},
      {u"$(nth,1,a,b,c)", u"b", 0},
      {u"$(substr,abcdef,2,3)", u"bcd", 0},
      {u"$(substr,abcdef,4)", u"def", 0},
      {u"$(substr,abc,5)$(substr,abc,0)$(substr,abc,1,0)", u"", 0},
      {u"$(strfill,ab,3)", u"ababab", 0},
      {u"$(strfill,ab,0)", u"", 0},
      {u"$(strlen,\"a,b\")", u"3", 0},
      {u"$(strlen,\"\"\"\")", u" $(STRLEN,\?\?) ", 14},  // the value is an open quotation mark
      {u"\"$(+,1,2)\" and \"\"", u"$(+,1,2) and ", 0},
      {u"$(eval,$(strfill,x,2))", u"xx", 0},
      {u"$(eval,\"\"\"$(+,1,2)\"\"\")", u"3", 0},
      {u"$(strlen,\"\"\"$(+,1,2)\"\"\")", u"8", 0},
      {u"$($(upper,u)pper,x)", u"X", 0},
  });
}

// Each error leaves its mark, and the evaluation stops there: the rest of the source is lost.
TEST(Diesel, ErrorsLeaveTheirMarkAndStop) {
  expectTable({
      {u"$(foo)rest", u" $(FOO)?? ", 6},
      {u"$()", u" $()?? ", 3},
      {u"$( + ,1)", u" $( + )?? ", 8},
      {u"a$(+,x,1)b", u"a $(+,\?\?) ", 9},
      {u"$(+,$(foo),1)", u" $(+,\?\?) ", 13},
      {u"$(+,1,2", u"$?", 7},
      {u"$(+,1,2,3,4,5,6,7,8,9,10)tail", u"$?", 29},
      {u"$(if,x,yes)", u" $(IF,\?\?) ", 11},
      {u"$(nth,3,a,b,c)", u" $(NTH,\?\?) ", 14},
      {u"$(substr,abc,x)", u" $(SUBSTR,\?\?) ", 15},
      {u"$(index,-1,a)", u" $(INDEX,\?\?) ", 13},
      {u"$(=,1)", u" $(=,\?\?) ", 6},
      {u"$(upper,\"abc)", u"$?", 13},
      {u"$(time,1)", u" $(TIME,\?\?) ", 9},
      {u"$(edtime,x,D)", u" $(EDTIME,\?\?) ", 13},
      {u"$(getvar,dimscale)", u" $(GETVAR,\?\?) ", 18},  // no drawing to ask
      {u"ab\"cd", u"abcd", -1},
  });
}

// Texts stay within 236 characters: a longer literal, a call result that would pass the limit,
// a call whose text is longer, a fill reaching it. Nesting to the limit of a call's text and
// EVAL feeding itself end bounded.
TEST(Diesel, LimitsAreBounded) {
  std::int32_t status = -2;
  EXPECT_EQ(evaluated(repeated(u'x', 300), &status), repeated(u'x', 237) + u" $(++)");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(evaluated(repeated(u'y', 230) + u"$(strfill,ab,5)z", &status), repeated(u'y', 230) + u" $(++)");
  EXPECT_EQ(status, 245);
  EXPECT_EQ(evaluated(u"$(strlen," + repeated(u'q', 240) + u")after", &status), u"$?");
  EXPECT_EQ(status, 255);
  EXPECT_EQ(evaluated(u"$(strfill,abcd,58)", &status), times(u"abcd", 58));
  EXPECT_EQ(evaluated(u"$(strfill,abcd,59)rest", &status), u" $(++)");
  EXPECT_EQ(status, 18);
  // Nesting is bounded by the length of the outermost call's text.
  std::u16string deep = u"1";
  for (int i = 0; i < 30; ++i) deep = u"$(+," + deep + u",1)";
  EXPECT_EQ(evaluated(deep, &status), u"31");
  std::u16string tooDeep = u"1";
  for (int i = 0; i < 2000; ++i) tooDeep = u"$(+," + tooDeep + u",1)";
  EXPECT_EQ(evaluated(tooDeep, &status), u"$?");
  // A text that evaluates to itself under EVAL stops at the nesting limit.
  const std::u16string loop = u"$(eval,$(strfill,\"$(eval,\"\"x\"\")\",1))";
  EXPECT_NO_THROW(evaluated(loop, &status));
  std::u16string nested = u"x";
  for (int i = 0; i < 25; ++i) nested = u"$(eval," + nested + u")";
  EXPECT_EQ(evaluated(nested), u"x");
}

std::int64_t fixedNow() { return 1205485507; }  // Friday 14 March 2008, 09:05:07 universal time

// The field clock at a fixed time, read in universal time.
class FixedClock {
 public:
  FixedClock() : previous_(qvSetFieldClock(fixedNow)) {}
  ~FixedClock() { qvSetFieldClock(previous_); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  FixedTimeZone zone_{"UTC0"};
  QvFieldClock previous_;
};

// EDTIME's pictures for a fixed time; TIME the clock's seconds.
TEST(Diesel, DatesByPicture) {
  FixedClock clock;
  expectTable({
      {u"$(edtime,0,YYYY)", u"2008", 0},
      {u"$(edtime,0,DD.MO.YYYY)", u"14.03.2008", 0},
      {u"$(edtime,0,H:MM am/pm)", u"9:05 am", 0},
      {u"$(edtime,0,HH:MM:SS AM/PM)", u"09:05:07 AM", 0},
      {u"$(edtime,0,Month Mon DDDD DDD mon)", u"March Mar Friday Fri Mar", 0},
      {u"$(edtime,0,D M YY A/P)", u"14 3 08 A", 0},
      {u"$(edtime,2454540.5,DD/MO/YYYY H Am/Pm)", u"14/03/2008 12 Pm", 0},
      {u"$(time)", u"1205485507", 0},
  });
  EXPECT_EQ(evaluated(u"$(edtime,0," + times(u"DDDD", 39) + u")"), times(u"Friday", 39));
  EXPECT_EQ(evaluated(u"$(edtime,0," + times(u"DDDD", 45) + u")"), u" $(++)");
}

// TIME follows the clock: later calls never answer less.
TEST(Diesel, TimeFollowsTheSystemClock) {
  const std::u16string first = evaluated(u"$(time)");
  const std::u16string second = evaluated(u"$(time)");
  EXPECT_LE(std::stoll(std::string(first.begin(), first.end())), std::stoll(std::string(second.begin(), second.end())));
  EXPECT_GT(std::stoll(std::string(first.begin(), first.end())), 1700000000LL);
}

class OfferingHost : public QvDbHostAppServices {
 public:
  bool environmentVariable(const QvString& name, QvString& value) override {
    QvString upper = name;
    if (upper.makeUpper() != QvString(u"OFFERED")) return false;
    value = offered;
    return true;
  }
  QvString offered = QvString(u"from the host");
};

class DieselDrawingTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(&host_, true, 0);
  }
  void TearDown() override {
    database_.release();
    StartedDwgModule::TearDown();
  }
  QvStaticRxObject<OfferingHost> host_;
  QvDbDatabasePtr database_;
};

// GETVAR reads the drawing's variables: reals in its units, names of records, flags; an
// unknown name fails.
TEST_F(DieselDrawingTest, GetVarReadsTheDrawing) {
  expectTable({{u"$(getvar,dimscale)", u"1.0000", 0},
               {u"$(getvar,' DimScale ')", u"1.0000", 0},
               {u"$(getvar,clayer)", u"0", 0},
               {u"$(getvar,lunits)", u"2", 0},
               {u"$(getvar,nosuch)", u" $(GETVAR,\?\?) ", 16}},
              database_.get());
  database_->assignLUPREC(2);
  expectTable({{u"$(getvar,dimscale)", u"1.00", 0}}, database_.get());
  // A text longer than a result gives the overflow mark and stops the evaluation.
  database_->assignPROJECTNAME(QvString(repeated(u'p', 240).c_str()));
  expectTable({{u"a$(getvar,projectname)b", u"a $(++)", 22}}, database_.get());
}

// GETENV answers only what the host offers: the process environment stays unread.
TEST_F(DieselDrawingTest, GetEnvAsksTheHostNeverTheProcess) {
  setenv("MIREVAL_DIESEL_SECRET", "token", 1);
  expectTable({{u"$(getenv,offered)", u"from the host", 0},
               {u"$(getenv,MIREVAL_DIESEL_SECRET)", u"", 0},
               {u"$(getenv,path)", u"", 0},
               {u"$(getenv)", u" $(GETENV,\?\?) ", 9}},
              database_.get());
  expectTable({{u"$(getenv,MIREVAL_DIESEL_SECRET)", u"", 0}});
  host_.offered = QvString(repeated(u'v', 236).c_str());
  expectTable({{u"a$(getenv,offered)b", u"a $(++)", 18}}, database_.get());
  unsetenv("MIREVAL_DIESEL_SECRET");
}

}  // namespace
