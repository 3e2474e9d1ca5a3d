/*
 * Writes lengths and angles as text in the drawing's unit modes and reads them back. The feet,
 * fraction and degree forms round once to the precision's smallest step and then split the rounded
 * value, so that a carry reaches the larger unit. The readers share one cursor over a
 * null-terminated text: each consumes its part and leaves the cursor on the next character, and
 * the readers of a whole text end by requiring the terminator. Invalid text leaves through
 * invalidInput, which throws, so no partial result is returned. Nothing is kept between calls.
 */
#include "kit/db/core/database/units_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/real_format.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTurnsPerRadian = 0.15915494309189535;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerGrad = 0.015707963267948967;
// Fractions of an inch or a unit are never finer than this many halvings.
constexpr int kFinestFraction = 30;

[[noreturn]] void invalidInput() { qvRaise(eQvInvalidInput); }

std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
std::u16string wide(std::int64_t value) { return wide(std::to_string(value)); }
std::u16string wide(const QvString& text) { return std::u16string(text.c_str(), text.length()); }
QvString text(const std::u16string& units) { return QvString(units.c_str(), static_cast<int>(units.size())); }

std::u16string decimalText(double value, int precision, int zeroBits, char16_t separator) {
  precision = std::clamp(precision, 0, 400);
  std::u16string digits = wide(qvFormatFixedText(std::fabs(value), precision));
  // Precision 0 writes no point, and without that test the loop would turn 100 into 1.
  if ((zeroBits & kQvZeroTrailing) != 0 && precision > 0) {
    while (!digits.empty() && digits.back() == u'0') digits.pop_back();
    if (!digits.empty() && digits.back() == u'.') digits.pop_back();
  }
  // With both bits 0.50 becomes .5, while 0.00 has already shrunk to 0 and the size test keeps
  // that last digit.
  if ((zeroBits & kQvZeroLeading) != 0 && value < 1.0 && digits.size() >= 2 && digits[0] == u'0')
    digits.erase(0, 1);
  // The separator goes in after the trimming above, which looks for a plain point.
  if (separator != 0 && separator != u'.') std::replace(digits.begin(), digits.end(), u'.', separator);
  if (value < 0.0) digits.insert(digits.begin(), u'-');
  return digits;
}

// The value above which a linear unit mode gives way to scientific form.
double scientificThreshold(int unitMode, int precision) {
  // The limits of modes 3 to 5 keep whole feet and whole units within 2147483647: 25769803776 is
  // 12 * 2147483648. Mode 4 stops one fraction step below that, at 25769803775.9375 for precision
  // 4, which is 2147483647 feet and 11.9375 inches.
  switch (unitMode) {
    case 3: return 25769803775.0;
    case 4: return 25769803776.0 - 1.0 / std::ldexp(1.0, std::clamp(precision, 0, kFinestFraction));
    case 5: return 2147483647.0;
    default: return 9999999999999998.0;
  }
}

std::u16string scientificText(double value, int precision) {
  std::u16string digits = wide(qvFormatExponentText('E', value, std::clamp(precision, 0, 400)));
  // A three-digit exponent loses its leading zero, E+001 becoming E+01. In E+01 the third
  // character from the end is the sign, and in E+100 it is a 1, so both stay as they are.
  if (digits.size() >= 3 && digits[digits.size() - 3] == u'0') digits.erase(digits.size() - 3, 1);
  return digits;
}

// A value rounded to steps of 1/2^precision: the steps (a whole number, as a double).
double fractionSteps(double value, double denominator) { return std::trunc(value * denominator + 0.5); }

// The whole part and fraction of value (units or inches); step 6 of the length forms.
void appendFraction(std::u16string& out, double value, int precision, int unitModeFlag,
                    bool feetWritten, bool showZeroInches, bool architectural) {
  // Rounding comes before the split so that a carry reaches the whole part: 2.99 at precision 4 is
  // 48 sixteenths, hence 3 with no fraction.
  double denominator = std::ldexp(1.0, std::clamp(precision, 0, kFinestFraction));
  double rounded = fractionSteps(value, denominator) / denominator;
  double whole = std::floor(rounded);
  auto numerator = static_cast<std::int64_t>((rounded - whole) * denominator);
  auto divisor = static_cast<std::int64_t>(denominator);
  // The divisor is a power of two, so halving is enough to reach lowest terms: 8/16 becomes 1/2.
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    divisor /= 2;
  }
  // Returns before the hyphen and the inch mark are written, so 12 with zero inches suppressed
  // reads 1' alone.
  if (whole == 0.0 && numerator == 0 && !showZeroInches) return;
  if (unitModeFlag == 0 && feetWritten) out += u'-';
  out += wide(static_cast<std::int64_t>(whole));
  if (numerator != 0) {
    out += unitModeFlag == 0 ? u' ' : u'-';
    out += wide(numerator) + u'/' + wide(divisor);
  }
  if (architectural) out += u'"';
}

// Engineering (3) and architectural (4): feet, then the inches.
void appendFeetAndInches(std::u16string& out, double value, int unitMode, int precision,
                         int zeroBits, int unitModeFlag, char16_t separator) {
  double denominator = std::ldexp(1.0, std::clamp(precision, 0, kFinestFraction));
  double rounded = fractionSteps(value, denominator) / denominator;
  // Feet are taken from the rounded value: at precision 4 an architectural 11.99 rounds to 12 and
  // reads 1'-0", not 0'-12".
  double feet = std::trunc(rounded * 0.08333333333333333);
  double inches = rounded - 12.0 * feet;
  bool feetWritten = false;
  bool showZeroInches = true;
  // Zero inches may be dropped only once feet are written. When zero feet are left out,
  // showZeroInches stays true, so an architectural 0 with both bits set still reads 0".
  if (feet > 0.0 || (zeroBits & kQvZeroFeet) == 0) {
    out += wide(static_cast<std::int64_t>(feet)) + u'\'';
    feetWritten = true;
    showZeroInches = (zeroBits & kQvZeroInches) == 0;
  }
  if (unitMode == 3) {
    std::u16string digits = decimalText(inches, precision, zeroBits, separator);
    out += digits;
    if (!digits.empty()) out += u'"';
    return;
  }
  appendFraction(out, inches, precision, unitModeFlag, feetWritten, showZeroInches, true);
}

// The rounding steps per degree of the degree-based angle forms.
std::int64_t degreeSteps(int precision) {
  // Steps of a degree, a minute (60) and a second (3600), then one more decimal of a second for
  // each precision from 5 to 8. qvFormatDms shows the same number of decimals, so the two must
  // change together.
  static constexpr std::int64_t kStepsByPrecision[] = {1,     60,     60,      3600,   3600,
                                                        36000, 360000, 3600000, 36000000};
  return precision >= 0 && precision <= 8 ? kStepsByPrecision[precision] : 1;
}

// Degrees rounded to the precision's steps, as degrees, minutes and seconds. The rounding is
// done once in whole steps, so that minutes and seconds never come out as 60.
QvString dmsText(double degrees, int precision) {
  const std::int64_t steps = degreeSteps(precision);
  // At precision 4, 45.5125 is 163845 seconds: 45 degrees leave 1845, which is 30 minutes and 45
  // seconds. 45.9999 rounds to 165600 and comes out as 46d0'0".
  auto total = static_cast<std::int64_t>(std::floor(degrees * static_cast<double>(steps) + 0.5));
  std::int64_t whole = total / steps;
  std::int64_t rest = total % steps;
  std::int64_t minutes = rest * 60 / steps;
  double seconds = static_cast<double>(rest * 60 % steps) * 60.0 / static_cast<double>(steps);
  return qvFormatDms(whole, minutes, seconds, precision);
}

// Degrees rounded to the precision's steps (the value the bearings are told from).
double roundedDegrees(double degrees, int precision) {
  const auto steps = static_cast<double>(degreeSteps(precision));
  return std::floor(degrees * steps + 0.5) / steps;
}

void appendBearingPart(std::u16string& out, double degrees, int precision, bool spaced,
                       char16_t letter) {
  if (spaced) out += u' ';
  out += wide(dmsText(degrees, precision));
  if (spaced) out += u' ';
  out += letter;
}

// One half of the compass: its letter, the direction it names alone, and the letters of the
// side before that direction (counter-clockwise) and after it.
struct CompassHalf {
  char16_t letter;
  double centre;
  char16_t before;
  char16_t after;
};
constexpr CompassHalf kNorth{u'N', 90.0, u'E', u'W'};
constexpr CompassHalf kSouth{u'S', 270.0, u'W', u'E'};

std::u16string bearingText(double degrees, int precision, int unitModeFlag) {
  const double rounded = roundedDegrees(degrees, precision);
  // The rounded value lies on a step, so half a step of tolerance absorbs floating-point error
  // without reaching a neighbouring step. At precision 0, 89.7 has become 90 and reads N, while
  // 89.4 has become 89 and does not.
  const double tolerance = 0.5 / static_cast<double>(degreeSteps(precision));
  auto near = [&](double target) { return std::fabs(rounded - target) <= tolerance; };
  if (near(180.0)) return u"W";
  // 360 is tested as well because 359.8 rounds up to it at precision 0.
  if (near(0.0) || near(360.0)) return u"E";
  const CompassHalf& half = rounded < 180.0 ? kNorth : kSouth;
  std::u16string out(1, half.letter);
  if (near(half.centre)) return out;
  // The angle is told from the half's centre. At precision 0 and flag 0, 30 lies 60 before north's
  // 90 and gives N60dE; 240 lies 30 before south's 270 and gives S30dW.
  const bool before = rounded < half.centre;
  appendBearingPart(out, std::fabs(half.centre - rounded), precision, unitModeFlag != 0,
                    before ? half.before : half.after);
  return out;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAt(const char16_t* cursor, char16_t a, char16_t b) { return *cursor == a || *cursor == b; }
void skipOne(const char16_t*& cursor, char16_t a, char16_t b) {
  if (*cursor != 0 && isAt(cursor, a, b)) ++cursor;
}
void requireEnd(const char16_t* cursor) {
  if (*cursor != 0) invalidInput();
}

// numerator/denominator + whole after the "/" at cursor; a zero denominator is invalid input.
double fractionValue(double numerator, double whole, const char16_t*& cursor) {
  ++cursor;
  double denominator = qvParseDigits(cursor);
  // Digits give whole numbers, so the tolerance rejects only a zero denominator.
  if (std::fabs(denominator) <= 1e-10) invalidInput();
  return numerator / denominator + whole;
}

// The inches after feet, or after a whole number and its space: "2", "2 1/2", "2-1/2", "1/2".
double inchesValue(const char16_t*& cursor) {
  skipOne(cursor, u' ', u'-');
  double inches = qvParseNumber(cursor);
  double whole = 0.0;
  // A second separator makes the first number the whole inches: in 2-1/2 the 2 moves to whole and
  // the 1 becomes the numerator.
  if (isAt(cursor, u' ', u'-')) {
    ++cursor;
    whole = inches;
    inches = qvParseNumber(cursor);
  }
  return *cursor == u'/' ? fractionValue(inches, whole, cursor) : inches;
}

// A bearing after its "N" or "S": degrees from north or south toward east or west.
double bearingDegrees(const char16_t*& cursor, bool north) {
  if (*cursor == 0) return north ? 90.0 : 270.0;  // due north or south, as bearings are written
  skipOne(cursor, u' ', u' ');
  double angle = qvParseDms(cursor);
  skipOne(cursor, u'd', u'D');
  skipOne(cursor, u' ', u' ');
  const bool east = isAt(cursor, u'E', u'e');
  if (!east && !isAt(cursor, u'W', u'w')) invalidInput();
  ++cursor;
  // The inverse of bearingText: N30d0'0"E is 90 - 30 = 60 degrees and S30d0'0"W is 270 - 30 = 240.
  if (north) return east ? 90.0 - angle : 90.0 + angle;
  return east ? 270.0 + angle : 270.0 - angle;
}

// The unit mark after a value: degrees for none or "d", grads for "g", radians for "r".
double angleInRadians(double value, const char16_t*& cursor) {
  skipOne(cursor, u' ', u' ');
  double factor = kRadiansPerDegree;
  if (isAt(cursor, u'd', u'D')) {
    ++cursor;
  } else if (isAt(cursor, u'g', u'G')) {
    factor = kRadiansPerGrad;
    ++cursor;
  } else if (isAt(cursor, u'r', u'R')) {
    factor = 1.0;
    ++cursor;
  }
  requireEnd(cursor);
  return value * factor;
}

}  // namespace

QvString qvFormatDecimalText(double value, int precision, int zeroBits, char16_t separator) {
  return text(decimalText(value, precision, zeroBits, separator));
}

QvString qvFormatLength(double value, int unitMode, int precision, int zeroBits, int unitModeFlag,
                        char16_t separator, int /*spare*/) {
  std::u16string out;
  // The sign is written first and the rest works on the magnitude, which the limits and the
  // truncating splits rely on.
  if (value < 0.0) {
    out += u'-';
    value = -value;
  }
  // NaN compares false with every limit, so it is sent to the decimal form, away from the integer
  // conversions of the feet and fraction forms.
  if (std::isnan(value)) unitMode = 2;
  if (unitMode < 1 || unitMode > 5) unitMode = 2;
  // The limit depends on the mode, so the mode must be settled by now. Infinity exceeds each limit
  // and is written in scientific form.
  if (value > scientificThreshold(unitMode, precision)) unitMode = 1;
  switch (unitMode) {
    case 1: out += scientificText(value, precision); break;
    case 3:
    case 4: appendFeetAndInches(out, value, unitMode, precision, zeroBits, unitModeFlag, separator); break;
    case 5: appendFraction(out, value, precision, unitModeFlag, false, true, false); break;
    default: out += decimalText(value, precision, zeroBits, separator); break;
  }
  return text(out);
}

QvString qvFormatAngleText(double value, int unitMode, int precision, int zeroBits,
                           int unitModeFlag, char16_t separator) {
  if (!std::isfinite(value)) value = 0.0;
  double turns = value * kTurnsPerRadian;
  // trunc drops whole turns and keeps the sign: 450 degrees becomes 90 and -450 becomes -90.
  double fraction = turns - std::trunc(turns);
  std::u16string out;
  if (fraction < 0.0) {
    // A bearing has no sign, so -90 degrees turns into 270 and is written S; the other modes keep
    // the minus.
    if (unitMode == 4) {
      fraction += 1.0;
    } else {
      out += u'-';
      fraction = -fraction;
    }
  }
  switch (unitMode) {
    case 0: out += decimalText(fraction * 360.0, precision, zeroBits, separator); break;
    case 1: out += wide(dmsText(fraction * 360.0, precision)); break;
    case 2: out += decimalText(fraction * 400.0, precision, zeroBits, separator) + u'g'; break;
    case 3: out += decimalText(fraction * kTwoPi, precision, zeroBits, separator) + u'r'; break;
    case 4: out += bearingText(fraction * 360.0, precision, unitModeFlag); break;
    default: break;
  }
  return text(out);
}

QvString qvFormatDms(std::int64_t degrees, std::int64_t minutes, double seconds, int precision) {
  std::u16string out = wide(degrees) + u'd';
  if (precision >= 1) out += wide(minutes) + u'\'';
  if (precision >= 3) {
    // Precisions 3 and 4 both show whole seconds, and 5 adds the first decimal. The parts must
    // arrive already rounded to this precision, as dmsText passes them, or 59.99 seconds at
    // precision 4 would print as 60.
    const int secondDigits = std::min(std::max(precision, 4) - 4, 400);
    out += wide(qvFormatFixedText(seconds, secondDigits)) + u'"';
  }
  return text(out);
}

double qvParseDigits(const char16_t*& cursor) {
  if (!isDigit(*cursor)) invalidInput();
  double value = 0.0;
  while (isDigit(*cursor)) value = value * 10.0 + (*cursor++ - u'0');
  return value;
}

double qvParseNumber(const char16_t*& cursor) {
  double value = *cursor == u'.' ? 0.0 : qvParseDigits(cursor);
  if (*cursor == u'.') {
    ++cursor;
    double scale = 0.1;
    for (; isDigit(*cursor); ++cursor, scale /= 10.0) value += (*cursor - u'0') * scale;
  }
  if (isAt(cursor, u'e', u'E')) {
    ++cursor;
    if (*cursor == 0) return value;
    const int sign = qvParseSign(cursor);
    value *= std::pow(10.0, sign * qvParseDigits(cursor));
  }
  return value;
}

int qvParseSign(const char16_t*& cursor) {
  if (*cursor == u'-') {
    ++cursor;
    return -1;
  }
  if (*cursor == u'+') ++cursor;
  return 1;
}

double qvParseDms(const char16_t*& cursor) {
  double degrees = qvParseNumber(cursor);
  if (!isAt(cursor, u'd', u'D') || cursor[1] == 0) return degrees;
  ++cursor;
  double minutes = qvParseNumber(cursor);
  if (*cursor == u'\'') {
    ++cursor;
    if (*cursor == 0) return degrees + minutes / 60.0;
    double seconds = qvParseNumber(cursor);
    if (*cursor != u'"') invalidInput();
    ++cursor;
    return degrees + minutes / 60.0 + seconds / 3600.0;
  }
  // A second mark on the first number after the degrees makes it seconds: 45d30" is 45 + 30/3600.
  if (*cursor == u'"') {
    ++cursor;
    return degrees + minutes / 3600.0;
  }
  // Minutes without their mark still count.
  return degrees + minutes / 60.0;
}

double qvParseLength(const QvString& source) {
  const char16_t* cursor = source.c_str();
  while (*cursor == u' ') ++cursor;
  // The sign covers the whole length and is applied last: -1'-2" is -(12 + 2) = -14, the inner
  // hyphen being only a separator.
  const bool negative = *cursor == u'-';
  qvParseSign(cursor);
  double length = qvParseNumber(cursor);
  if (*cursor == u'/') {
    length = fractionValue(length, 0.0, cursor);  // "3/4"
  } else if (*cursor != 0 && *cursor != u'"') {
    // Without a foot mark the first number stays in plain units: 1 1/2 is 1 + 0.5, while 1'-2 1/2"
    // is 12 + 2.5.
    if (*cursor == u'\'') {
      length *= 12.0;
      ++cursor;
    }
    length += inchesValue(cursor);
  }
  skipOne(cursor, u'"', u'"');
  requireEnd(cursor);
  return negative ? -length : length;
}

double qvParseAngle(const QvString& source) {
  const char16_t* cursor = source.c_str();
  bool negative = false;
  // Signs and spaces may be repeated and mixed; each minus flips the result.
  for (; *cursor == u' ' || *cursor == u'+' || *cursor == u'-'; ++cursor)
    if (*cursor == u'-') negative = !negative;
  double radians = 0.0;
  if (isAt(cursor, u'E', u'e') || isAt(cursor, u'W', u'w')) {
    radians = isAt(cursor, u'E', u'e') ? 0.0 : 180.0 * kRadiansPerDegree;
    ++cursor;
    requireEnd(cursor);
  } else if (isAt(cursor, u'N', u'n') || isAt(cursor, u'S', u's')) {
    const bool north = isAt(cursor, u'N', u'n');
    ++cursor;
    radians = bearingDegrees(cursor, north) * kRadiansPerDegree;
    requireEnd(cursor);
  } else {
    double value = qvParseDms(cursor);
    radians = angleInRadians(value, cursor);
  }
  double turns = radians / kTwoPi;
  double reduced = (turns - std::trunc(turns)) * kTwoPi;
  if (reduced < 0.0) reduced += kTwoPi;  // a bearing past north the other way ("N100dE")
  // In degrees, -90 comes back as 270. A negated zero comes back as a full turn, the closed end of
  // the range.
  return negative ? kTwoPi - reduced : reduced;
}

QvString qvSplitToken(QvString& source, const char16_t* separators) {
  QvString token = source.leadingCharsNotIn(separators);
  if (token.length() >= source.length()) {
    source.makeEmpty();
    return token;
  }
  // Just one separator is skipped, so "1,,3" yields 1, an empty token and 3.
  source = source.substringFrom(token.length() + 1);
  return token;
}

long qvParseIntInRange(const QvString& source, long minimum, long maximum) {
  const char16_t* cursor = source.c_str();
  bool negative = false;
  for (; *cursor == u'+' || *cursor == u'-'; ++cursor)
    if (*cursor == u'-') negative = !negative;
  if (!isDigit(*cursor)) invalidInput();
  long value = 0;
  for (; isDigit(*cursor); ++cursor) {
    const long digit = *cursor - u'0';
    // Tested before multiplying, since signed overflow is undefined: with a 32-bit long, 214748364
    // may take a further 7 but not an 8.
    if (value > (std::numeric_limits<long>::max() - digit) / 10) invalidInput();
    value = value * 10 + digit;
  }
  requireEnd(cursor);
  if (negative) value = -value;
  if (value < minimum || value > maximum) invalidInput();
  return value;
}
