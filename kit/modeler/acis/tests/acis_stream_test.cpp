// The SAT and SAB tokens: how doubles, strings, identifiers and logicals are written and read
// in both forms, text blocks, the value lists that keep unknown tails, and bad tokens refused
// with their codes.
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "kit/modeler/acis/acis_sat_writer.h"
#include "kit/modeler/acis/tests/acis_test_support.h"
#include "kit/rx/real_format.h"

namespace {

using namespace ACIS;

// An exception thrown by the callback passes straight through to the caller, which is how the
// tests of refused tokens get their codes. The writer is held by pointer so that it can be
// destroyed before the stream's bytes are taken.
std::string satOf(std::int32_t version, const std::function<void(StreamOut&)>& write, double tolerance = 1e-7) {
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  std::unique_ptr<StreamOut> writer = newSatWriter(*out, version, tolerance);
  write(*writer);
  writer.reset();  // what it gathered goes to the stream
  return bytesOf(*out);
}

// Tokens of every kind: integers and reals of every magnitude and sign, counted strings short and
// longer than the writer's piece, pointers, record numbers, subtypes and nested lines.
void writeMixedTokens(StreamOut& out, int records) {
  const std::int32_t longs[] = {0, 1, -1, 9, -10, 123456, INT32_MAX, INT32_MIN};
  const double reals[] = {0.0, -0.0, 1.0, -2.5, 1e-300, -1e300, 0.1, 12345678901234567.0, 1e-7, 3.0e20};
  // Only records 0, 50, 100 and so on carry this string, so a run of 400 records holds eight of
  // them, 72000 bytes, between many short tokens.
  const std::string long_text(9000, 'x');
  for (int record = 0; record < records; ++record) {
    out.writeRecordNumber(record).writeIdentifier("vertex");
    for (std::int32_t value : longs) out.writeLong(value);
    // Scaling by the record gives new digits each time. The largest product in these tests, -1e300
    // * 400, is still finite.
    for (double value : reals) out.writeDouble(value * (record + 1));
    // Record 0 points to -1, so a negative pointer is covered. The second factor makes the
    // pointers grow in width, up to 3159681 at record 399.
    out.writePointer(Pointer::unresolved(record - 1)).writePointer(Pointer::unresolved(record * 7919));
    out.openSubtype().newLine().writeCountedString(record % 50 == 0 ? long_text : "a b$c").closeSubtype();
    out.writeLiteral("lit ").writeVector({double(record), -0.5, 1e10}).endRecord();
  }
}

// Unlike satOf, this takes the bytes while the writer is still alive, so the SAB tokens must have
// reached the stream by the time the callback returns.
std::string sabOf(std::int32_t version, const std::function<void(StreamOut&)>& write) {
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  const std::unique_ptr<StreamOut> writer = newSabWriter(*out, version, 1e-7);
  write(*writer);
  return bytesOf(*out);
}

TEST(AcisStreamTest, SatDoublesAreIntegersWithinTheToleranceElseSeventeenDigits) {
  struct Row {
    double value, tolerance;
    const char* text;
  };
  // A value goes out as an integer when it is whole and its magnitude times the tolerance is below
  // 1: 2 * 1e-7 passes. For 1e8 the test fails, but 17 significant digits print the same text, so
  // that row reads alike in both forms.
  const Row rows[] = {{2.0, 1e-7, "2"},
                      {-7.0, 1e-7, "-7"},
                      {0.5, 1e-7, "0.5"},
                      {1e-10, 1e-7, "1e-010"},
                      {1e-6, 1e-7, "9.9999999999999995e-007"},
                      {1e8, 1e-7, "100000000"},    // 1e8 * 1e-7 = 10: not an integer
                      {0.1, 1e-7, "0.10000000000000001"}};
  for (const Row& row : rows) EXPECT_EQ(satDoubleText(row.value, row.tolerance), row.text) << row.value;
  // A blank follows each token, the last one included.
  EXPECT_EQ(satOf(400, [](StreamOut& out) { out.writeDouble(2.0).writeDouble(0.5); }), "2 0.5 ");
}

// The writer's digits against the general form they stand for: whole numbers within the
// tolerance by their digits, the rest "%.17g" with a three-digit exponent, for the ends of the
// fixed form, values that need all 17 digits, subnormals, the largest values, non-finite values
// and seeded values of every magnitude, to the byte.
TEST(AcisStreamTest, SatDoublesAreTheGeneralFormOfSeventeenDigits) {
  // The reference rule. The 9e18 limit keeps the cast within long long, which ends near 9.22e18;
  // the tolerance alone would not, since 9.5e18 * 1e-20 is 0.095. Negative zero passes as whole
  // and becomes "0", without its sign.
  const auto plain = [](double value, double tolerance) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) * tolerance < 1.0 &&
        std::fabs(value) < 9e18)
      return std::to_string(static_cast<long long>(value));
    return qvFormatGeneralText('g', value, 17, 0);
  };
  // Several values sit on either side of a change of form: "%g" turns to an exponent below 1e-4,
  // and with 17 digits again from 1e17. 9e18 itself is already outside the whole-number rule,
  // while 8.9999999999999e18 is inside it at the smallest tolerance.
  std::vector<double> values = {0.0, -0.0, 1e-4, 9.9999999999999991e-5, 1e-5, 0.001, 12345678901234567.0,
                                123456789012345678.0, 1e17, 1e18, 8.9999999999999e18, 9e18, 9.5e18, -1e19,
                                0.1, 0.2, 1.0 / 3, -2.0 / 3, 5e-324, -2.2250738585072014e-308,
                                1.7976931348623157e308, -1.7976931348623157e308, 1e100, 1e-100, 123.456,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), std::nextafter(1.0, 2.0),
                                std::nextafter(1.0, 0.0), 0.30000000000000004, 1e16 + 2, 4503599627370497.5};
  // The fixed seed gives the same bit patterns on every run, so a failure can be repeated.
  std::mt19937_64 seeded(71);
  for (int i = 0; i < 4000; ++i) {
    // Taking 64 random bits as a double spreads the values over all exponents. Patterns that are
    // infinite or not a number are dropped here, as the list above already holds those.
    const double bits = std::bit_cast<double>(seeded());
    if (std::isfinite(bits)) values.push_back(bits);
    // Quotients of everyday size, from -1000000 to 1000000, which random bits would seldom give.
    // Some divide evenly and so take the whole-number form.
    values.push_back(double(std::int64_t(seeded() % 2000001) - 1000000) / double(1 + seeded() % 100000));
  }
  for (const double value : values) {
    // The tolerances move the border of the integer form: 1e-7 allows whole numbers below 1e7,
    // 1e-20 leaves only the 9e18 limit, and 1.0 allows nothing but zero.
    for (const double tolerance : {1e-7, 1e-20, 1.0}) {
      ASSERT_EQ(satDoubleText(value, tolerance), plain(value, tolerance)) << value << " tolerance " << tolerance;
    }
  }
}

// Whole numbers, pointers and record numbers: the mark, the decimal digits with the sign, and
// one blank, at every width up to the ends of 32 bits.
TEST(AcisStreamTest, SatNumberWordsAreTheirMarkDigitsAndABlank) {
  struct Row {
    std::int32_t value;
    const char* digits;
  };
  // INT32_MIN is the delicate row: its magnitude does not fit a signed 32-bit integer, so digits
  // made by negating the value first would overflow.
  const Row rows[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {123456, "123456"},
                      {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const Row& row : rows) {
    const std::string digits = row.digits;
    EXPECT_EQ(satOf(700, [&](StreamOut& out) { out.writeLong(row.value); }), digits + " ");
    // The mark stands before the sign, so -1 becomes "$-1 " as a pointer and "--1 " as a record
    // number.
    EXPECT_EQ(satOf(700, [&](StreamOut& out) { out.writePointer(Pointer::unresolved(row.value)); }), "$" + digits + " ");
    EXPECT_EQ(satOf(700, [&](StreamOut& out) { out.writeRecordNumber(row.value); }), "-" + digits + " ");
    EXPECT_EQ(satOf(700, [&](StreamOut& out) { out.writeLong(row.value).writeIdentifier("edge"); }), digits + " edge ");
  }
}

TEST(AcisStreamTest, SatIntoAStreamIsWhatTheTextFormWritesWhereverTheWriteEnds) {
  // Zero records leaves the end marker alone in the output; the larger counts run to many times
  // the length of the 9000-byte string.
  for (int records : {0, 1, 3, 40, 400}) {
    std::string text;
    SatStreamOut intoText(text, 700, 1e-7);
    writeMixedTokens(intoText, records);
    intoText.writeEndMarker();
    QvMemoryStreamPtr stream = QvMemoryStream::newStream();
    const std::unique_ptr<StreamOut> intoStream = newSatWriter(*stream, 700, 1e-7);
    writeMixedTokens(*intoStream, records);
    intoStream->writeEndMarker();
    EXPECT_EQ(bytesOf(*stream), text) << records;  // all of it there at the end marker
    // A write refused midway leaves in the stream every token before the refused one.
    std::string before;
    SatStreamOut textBefore(before, 700, 1e-7);
    writeMixedTokens(textBefore, records);
    QvMemoryStreamPtr cut = QvMemoryStream::newStream();
    {
      // No end marker is written in this run. The writer's scope ends before the comparison below,
      // so whatever it still holds must be in the stream by then.
      const std::unique_ptr<StreamOut> writer = newSatWriter(*cut, 700, 1e-7);
      writeMixedTokens(*writer, records);
      // The blank makes this two words. The identifier has to be refused whole: a stray "two" in
      // the stream would make it differ from the text written without it.
      EXPECT_EQ(acisCodeOf([&] { writer->writeIdentifier("two words"); }), int(ErrorCode::kCannotInterpret));
    }
    EXPECT_EQ(bytesOf(*cut), before) << records;
  }
}

TEST(AcisStreamTest, SabCountedStringsTakeTheNarrowestLengthAndIdentifiersSplitAtDashes) {
  // 300 is too long for a one-byte length and 70000 for a two-byte one, whose limit is 65535, so
  // these reach the two wider forms.
  const std::string s300(300, 'a'), s70000(70000, 'b');
  // The literal is split because a hex escape takes as many hex digits as follow it: "\x02ab"
  // would be read as one number.
  EXPECT_EQ(sabOf(400, [&](StreamOut& out) { out.writeCountedString("ab"); }), std::string("\x07\x02" "ab"));
  // The length is stored low byte first: 300 is 0x012c, hence 2c 01.
  EXPECT_EQ(sabOf(400, [&](StreamOut& out) { out.writeCountedString(s300); }).substr(0, 3), std::string("\x08\x2c\x01"));
  EXPECT_EQ(sabOf(400, [&](StreamOut& out) { out.writeCountedString(s70000); }).substr(0, 5), "\x09" + le32(70000));
  // The dash is not stored. Tag 0e marks a part with more to follow and 0d the last part, each
  // with a one-byte length: 5 for plane, 7 for surface.
  EXPECT_EQ(sabOf(400, [](StreamOut& out) { out.writeIdentifier("plane-surface"); }),
            std::string("\x0e\x05plane\x0d\x07surface"));
  EXPECT_EQ(sabOf(400, [](StreamOut& out) { out.writeIdentifier("body"); }), std::string("\x0d\x04" "body"));
}

TEST(AcisStreamTest, SatCountedStringsKeepTheirBlanksAndTheAtSignIsOptional) {
  // The count of 5 takes in the inner blanks, so the string is cut by length and not at the next
  // blank. One reader version accepts both spellings; when writing, the version decides about the
  // at sign.
  for (const char* text : {"@5 a b c #", "5 a b c #"}) {
    QvMemoryStreamPtr in = streamOf(text);
    EXPECT_EQ(newSatReader(*in, 700)->readCountedString(), "a b c") << text;
  }
  EXPECT_EQ(satOf(700, [](StreamOut& out) { out.writeCountedString("a b"); }), "@3 a b ");
  EXPECT_EQ(satOf(400, [](StreamOut& out) { out.writeCountedString("a b"); }), "3 a b ");
}

TEST(AcisStreamTest, LogicalsAndEnumsFollowTheVersion) {
  Logical tf(Logical::kTF, true);
  Enum::Bs_BigForm closed(1);
  // Enums and logicals change form at different versions: at 106 the enum already goes out by name
  // while the logical is still a digit, and at 105 both are numbers.
  EXPECT_EQ(satOf(400, [&](StreamOut& out) { out.writeLogical(tf).writeEnum(closed); }), "T CLOSED ");
  EXPECT_EQ(satOf(106, [&](StreamOut& out) { out.writeLogical(tf).writeEnum(closed); }), "1 CLOSED ");
  EXPECT_EQ(satOf(105, [&](StreamOut& out) { out.writeLogical(tf).writeEnum(closed); }), "1 1 ");
  // "1" and "0" read as true and false whatever the keywords; an unknown word is code 2.
  QvMemoryStreamPtr in = streamOf("1 f I x ");
  const std::unique_ptr<StreamIn> reader = newSatReader(*in, 400);
  Logical value(Logical::kFiniteInterval);
  reader->readLogical(value);
  EXPECT_TRUE(value.value());
  // Starts as true, so the false read from "f" is seen to be a change.
  Logical flag(Logical::kTF, true);
  reader->readLogical(flag);
  EXPECT_FALSE(flag.value());
  reader->readLogical(value);
  EXPECT_FALSE(value.value());
  EXPECT_EQ(acisCodeOf([&] { reader->readLogical(value); }), 2);
}

TEST(AcisStreamTest, SabReadsTaggedValuesTextBlocksAndNonFiniteDoublesAsZero) {
  // The text block's length of 8 covers "7 @2 ab " with its final blank. The position has one tag,
  // 13, before three bare doubles, so substr(1) strips the tag each sabDouble brings.
  const std::string bytes = sabDouble(std::numeric_limits<double>::infinity()) + sabDouble(1.5) +
                            "\x12" + le32(8) + "7 @2 ab " + std::string("\x13") + sabDouble(1).substr(1) +
                            sabDouble(2).substr(1) + sabDouble(3).substr(1) + "\x0a";
  QvMemoryStreamPtr in = streamOf(bytes);
  const std::unique_ptr<StreamIn> reader = newSabReader(*in);
  // These bytes hold no header from which a version could be read, so it is set by hand.
  reader->setVersion(700);
  EXPECT_EQ(reader->readDouble(), 0.0);
  EXPECT_EQ(reader->readDouble(), 1.5);
  // The long is found as text inside the block, not under a tag of its own. The next read goes on
  // in the same block, and the position after it must be read as binary again.
  EXPECT_EQ(reader->readLong(), 7);              // a text block opens
  EXPECT_EQ(reader->readCountedString(), "ab");  // and ends with its last byte
  const QvGePoint3d point = reader->readPosition();
  EXPECT_EQ(point.x + point.y + point.z, 6.0);
  Logical logical;
  reader->readLogical(logical);
  EXPECT_TRUE(logical.value());
}

TEST(AcisStreamTest, SabValueListsGatherLiteralsIntoOneTextBlock) {
  const std::string tail = "\x04" + le32(3) + "\x0a" + "\x12" + le32(3) + "abc" + "\x12" + le32(2) + "de" + "\x0c" +
                           le32(-1) + "\x11";
  QvMemoryStreamPtr in = streamOf(tail);
  ValueList items;
  newSabReader(*in)->readValueList(items);
  // Numbers are kept as their decimal text. The closing 11 tag ends the list and does not become
  // an item.
  const ValueList expected = {{kTagLong, "3"}, {kTagTrue, "True"}, {kTagLiteral, "abc"}, {kTagLiteral, "de"},
                              {kTagPointer, "-1"}};
  EXPECT_EQ(items, expected);
  // Writing does not give back the bytes that were read: the two neighbouring literals share one
  // block, each followed by a blank, so its length is 3 + 1 + 2 + 1 = 7.
  EXPECT_EQ(sabOf(400, [&](StreamOut& out) { out.writeValueList(items).endRecord(); }),
            "\x04" + le32(3) + "\x0a" + "\x12" + le32(7) + "abc de " + "\x0c" + le32(-1) + "\x11");
}

TEST(AcisStreamTest, SatRefusesTypeNamesThatAreNotOneWord) {
  // Names longer than sixteen bytes too, with the blank or 127 past the sixteenth.
  for (const char* name : {"", "a b", "face\x01", "const_round-ffblend-blend-sys attrib", "truecolor-adesk-attrib\x7F"})
    EXPECT_EQ(acisCodeOf([&] { satOf(400, [&](StreamOut& out) { out.writeIdentifier(name); }); }), 3) << name;
  // In SAT a dash is an ordinary character of the word; only SAB splits the name there.
  EXPECT_EQ(satOf(400, [](StreamOut& out) { out.writeIdentifier("plane-surface"); }), "plane-surface ");
  // Bytes above 127 are no blanks, among the first sixteen too.
  const std::string wide = "rh_\xE9\x80\xFFmaterial-rh_entity-name";
  // Where char is signed these bytes are negative, so a check for blanks that compared them as
  // signed values would refuse them.
  EXPECT_EQ(satOf(400, [&](StreamOut& out) { out.writeIdentifier(wide); }), wide + " ");
}

TEST(AcisStreamTest, HeaderFlagsFollowTheVersion) {
  EXPECT_EQ(satOf(700, [](StreamOut& out) { out.writeHeader(3, 1); }), "700 3 1 0 ");
  EXPECT_EQ(satOf(21200, [](StreamOut& out) { out.writeHeader(3, 1); }), "21200 3 1 26 ");
  EXPECT_EQ(satOf(21500, [](StreamOut& out) { out.writeHeader(3, 1); }), "21500 3 1 24 ");
  // The SAB header has 0 where the SAT header carries the 3 passed in; the other fields agree with
  // the SAT form of the same version.
  EXPECT_EQ(sabOf(21500, [](StreamOut& out) { out.writeHeader(3, 1); }), le32(21500) + le32(0) + le32(1) + le32(24));
}

TEST(AcisStreamTest, SatNumbersReadInTheFormsWritersUse) {
  struct Row {
    const char* text;
    double value;
  };
  const Row rows[] = {{"-12", -12}, {"+7", 7}, {"1e-010", 1e-10}, {"-.5", -0.5},
                      {"9.9999999999999995e-007", 9.9999999999999995e-7}, {"3.", 3}};
  for (const Row& row : rows) {
    // The 42 behind the number shows that reading the double uses up its own word and nothing of
    // the next one.
    QvMemoryStreamPtr in = streamOf(std::string(row.text) + " 42 ");
    const std::unique_ptr<StreamIn> reader = newSatReader(*in, 700);
    EXPECT_EQ(reader->readDouble(), row.value) << row.text;
    EXPECT_EQ(reader->readLong(), 42) << row.text;
  }
}

TEST(AcisStreamTest, BadTokensFailWithTheirCodes) {
  struct Row {
    const char* what;
    std::string bytes;
    bool binary;
    std::function<void(StreamIn&)> read;
    int code;
  };
  const auto readLong = [](StreamIn& in) { in.readLong(); };
  const auto readDouble = [](StreamIn& in) { in.readDouble(); };
  // Code 3 goes with counts that cannot be met, either negative or longer than the data left. The
  // other rows, with a malformed word or a tag of the wrong kind, give 2.
  const Row rows[] = {
      {"an integer of 30 digits", std::string(30, '1') + " ", false, readLong, 2},
      {"a double of 60 characters", std::string(60, '2') + " ", false, readDouble, 2},
      {"an integer with letters after its digits", "12abc ", false, readLong, 2},
      {"an integer written as a real", "2.0 ", false, readLong, 2},
      {"a lone sign for an integer", "- ", false, readLong, 2},
      {"no integer before the end", "  ", false, readLong, 2},
      {"a real with two points", "1.2.3 ", false, readDouble, 2},
      {"a real with a tail", "0.5x ", false, readDouble, 2},
      {"a real that is a word", "nan ", false, readDouble, 2},
      {"a real beyond every double", "1e999 ", false, readDouble, 2},
      {"a SAB text block with a malformed integer", "\x12" + le32(3) + "4q ", true, readLong, 2},
      {"a pointer without its $", "12 ", false, [](StreamIn& in) { in.readPointer(); }, 2},
      {"a closing brace missing", "x ", false, [](StreamIn& in) { in.closeSubtype(); }, 2},
      {"a string longer than the data", "@99 abc ", false, [](StreamIn& in) { in.readCountedString(); }, 3},
      {"a negative string length", "-4 abc ", false, [](StreamIn& in) { in.readCountedString(); }, 3},
      {"an enum name not in the table", "SIDEWAYS ", false,
       [](StreamIn& in) {
         Enum::Bs_BigForm form;
         in.readEnum(form);
       },
       2},
      {"a SAB double where a long stands", sabDouble(1), true, readLong, 2},
      {"a SAB text block longer than the data", "\x12" + le32(50) + "1 ", true, readLong, 3},
      {"a SAB string longer than the data", "\x09" + le32(1 << 30) + "x", true,
       [](StreamIn& in) { in.readCountedString(); }, 3},
      {"a SAB value list with a tag out of place", std::string("\x03\x11"), true,
       [](StreamIn& in) {
         ValueList items;
         in.readValueList(items);
       },
       2},
      {"a SAB identifier part of another tag", std::string("\x0e\x01" "a\x04"), true,
       [](StreamIn& in) { in.readIdentifier(); }, 2},
  };
  for (const Row& row : rows) {
    QvMemoryStreamPtr in = streamOf(row.bytes);
    const std::unique_ptr<StreamIn> reader = row.binary ? newSabReader(*in) : newSatReader(*in, 700);
    // newSabReader takes no version, so it is set here for both kinds of reader.
    reader->setVersion(700);
    EXPECT_EQ(acisCodeOf([&] { row.read(*reader); }), row.code) << row.what;
  }
}

TEST(AcisEnumTest, NamesAndNumbersWithinTheTable) {
  struct Row {
    const char* text;
    int value;  // -1: refused with code 2
  };
  // Names match in any case, but numbers must be in their plain form: "02" and "+1" are refused
  // although 2 and 1 are in the table. 3 is the last number accepted, so "4" is the first one past
  // it.
  const Row rows[] = {{"closed", 1}, {"CLOSED", 1}, {"Periodic", 2}, {"2", 2},  {"0", 0},
                      {"4", -1},     {"-1", -1},    {"02", -1},      {"+1", -1}, {"open_ish", -1}};
  for (const Row& row : rows) {
    // None of the accepted rows gives 3, so finding 3 afterwards proves that a refused name left
    // the value alone.
    Enum::Bs_BigForm form(3);
    const int code = acisCodeOf([&] { form.setByName(row.text); });
    EXPECT_EQ(code, row.value < 0 ? 2 : 0) << row.text;
    EXPECT_EQ(form.value(), row.value < 0 ? 3 : row.value) << row.text;
  }
  // A number outside the table given to the constructor falls back to 0, unlike setByName, which
  // refuses it with a code.
  EXPECT_EQ(Enum::Bs_BigSing(7).value(), 0);
  EXPECT_EQ(Enum::Bs_BigSing(7).name(), "NON_SINGULAR");
  EXPECT_EQ(Enum::Bs_BigSing(3).name(), "SINGULAR_BOTH");
  // This one takes a word without checking it against names and gives it back unchanged.
  Enum::Unknown unknown;
  unknown.setByName("SOMETHING");
  EXPECT_EQ(unknown.name(), "SOMETHING");
}

}  // namespace

namespace {

TEST(AcisStreamTest, IntervalsCarryFiniteFlagsFrom106AndMatricesFourVectors) {
  struct Row {
    std::int32_t version;
    double lower, upper;
    bool boundedBelow, boundedAbove;
    const char* text;
  };
  const Row rows[] = {{105, 0, 1.5, true, true, "0 1.5 "},
                      {106, 0, 1.5, true, true, "1 0 1 1.5 "},  // logicals as numbers below 200
                      {200, 0, 1.5, true, true, "F 0 F 1.5 "},
                      {400, 0, 2.5, false, true, "I F 2.5 "},
                      {400, 0, 0, false, false, "I I "}};
  for (const Row& row : rows) {
    // A new interval is unbounded at both ends, so a bound that is not set below stays infinite
    // and is written as "I" with no number after it.
    QvGeInterval interval;
    if (row.boundedBelow) interval.setLower(row.lower);
    if (row.boundedAbove) interval.setUpper(row.upper);
    const std::string text = satOf(row.version, [&](StreamOut& out) { out.writeInterval(interval); });
    EXPECT_EQ(text, row.text) << row.text;
    QvMemoryStreamPtr in = streamOf(text + "#");
    QvGeInterval read;
    // The reader needs the version the text was written with: read as 106, the "0 1.5 " of version
    // 105 would have its 0 taken for a flag.
    newSatReader(*in, row.version)->readInterval(read);
    EXPECT_EQ(read.isBoundedBelow(), row.boundedBelow) << row.text;
    EXPECT_EQ(read.isBoundedAbove(), row.boundedAbove) << row.text;
    EXPECT_EQ(read.upperBound(), row.upper) << row.text;
  }
  QvGeTransform3d matrix;
  // The origin is given first but written last, after the x, y and z axes. The frame is a quarter
  // turn about z with a shift, so the four vectors all differ and a wrong order shows in the text.
  matrix.setFromFrame({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  const std::string text = satOf(400, [&](StreamOut& out) { out.writeMatrix(matrix); });
  EXPECT_EQ(text, "0 1 0 -1 0 0 0 0 1 1 2 3 ");
  QvMemoryStreamPtr in = streamOf(sabOf(400, [&](StreamOut& out) { out.writeMatrix(matrix); }));
  const QvGeTransform3d read = newSabReader(*in)->readMatrix();
  EXPECT_EQ(read.translationPart().y, 2.0);
  // The sign tells rows from columns: a transposed matrix would have +1 here.
  EXPECT_EQ(read.axisY().x, -1.0);
}

}  // namespace
