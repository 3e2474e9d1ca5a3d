/*
 * Turns a value into display text by finding short "%" codes in its format and reading the number
 * behind each. A missing code takes a default or leaves the output as it was, depending on the
 * formatter. Reals and points share one distance formatter, fed with the numbers of several codes.
 * Dates are first broken into calendar parts. A format holding "%" is then walked conversion by
 * conversion, while any other is split into a date and a time picture; the first way borrows the
 * picture writer of the second for whole dates and times.
 */
#include "kit/db/fields/value_format.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "kit/db/core/header/distance_text.h"

namespace {

constexpr int kDefaultUnits = 2;
constexpr int kDefaultPrecision = 4;
constexpr int kDefaultSeparator = '.';
constexpr int kDefaultShown = 2;
constexpr int kDefaultListSeparator = ',';
constexpr int kCodeLength = 4;  // "%xx" and one digit: a code standing at the end of a format

// The fallback serves both when the code is absent and when no number follows it: "%pr" alone
// gives the same precision as no "%pr".
int codeOr(const QvString& format, const char16_t* code, int fallback) {
  int number = 0;
  return qvFormatCodeValue(format, code, number) ? number : fallback;
}

// Cuts the last four characters without looking at them, so the caller's code has to stand last
// with a one-digit number: "%.2f%by2" leaves "%.2f". A format of four characters or fewer leaves
// an empty one.
QvString withoutTrailingCode(const QvString& format) {
  return format.leftChars(format.length() > kCodeLength ? format.length() - kCodeLength : 0);
}

bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// ---- dates

constexpr std::array<const char16_t*, 12> kMonthNames = {u"January", u"February", u"March",     u"April",
                                                         u"May",     u"June",     u"July",      u"August",
                                                         u"September", u"October", u"November", u"December"};
// Indexed directly by the weekday number, so Sunday has to stay first.
constexpr std::array<const char16_t*, 7> kDayNames = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                      u"Thursday", u"Friday", u"Saturday"};

QvString shortName(const char16_t* name) { return QvString(name, 3); }

// The width is a minimum and does not count the sign: 7 in width 2 gives "07", -7 gives "-07", and
// 2024 stays whole.
QvString digits(int value, int width) {
  std::string text = std::to_string(value < 0 ? -value : value);
  while (int(text.size()) < width) text.insert(text.begin(), '0');
  if (value < 0) text.insert(text.begin(), '-');
  return QvString(text.c_str(), QvCodePageId(0));
}

// Month and day count from 1, while weekday (0 is Sunday) and dayOfYear count from 0; name lookups
// subtract 1 from the month only.
struct Moment {
  int year, month, day, weekday, hour, minute, second, dayOfYear;
};

Moment momentOf(const QvDateTime& date) {
  short month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  date.calendarDate(month, day, year);
  date.timeOfDay(hour, minute, second, millisecond);
  // The distance in days from 1 January of the same year is the day of the year: 0 for 1 January,
  // 31 for 1 February.
  QvDateTime first;
  first.setCalendarDate(1, 1, year);
  return {year, month, day, date.weekday(), hour, minute, second, int(date.dayNumber() - first.dayNumber())};
}

// Hours 0 and 12 both show as 12, and 13 shows as 1.
int twelveHour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

// A Windows picture in the English (United States) conventions: d dd ddd dddd, M MM MMM MMMM,
// y yy yyyy, g, h hh H HH, m mm, s ss, t tt; text between apostrophes is copied.
QvString pictureText(const Moment& m, const QvString& picture) {
  QvString out;
  const int length = picture.length();
  for (int i = 0; i < length;) {
    const char16_t c = picture.charAt(i);
    // Equal letters in a row form one field, and the length of the run picks its form: "dd" is a
    // padded day, "ddd" a short name.
    int run = 1;
    while (i + run < length && picture.charAt(i + run) == c) ++run;
    switch (c) {
      case u'd':
        out.append(run == 1 ? digits(m.day, 1) : run == 2 ? digits(m.day, 2)
                   : run == 3 ? shortName(kDayNames[std::size_t(m.weekday)]) : QvString(kDayNames[std::size_t(m.weekday)]));
        break;
      case u'M':
        out.append(run <= 2 ? digits(m.month, run) : run == 3 ? shortName(kMonthNames[std::size_t(m.month - 1)])
                                                              : QvString(kMonthNames[std::size_t(m.month - 1)]));
        break;
      // For 2005, "y" gives "5", "yy" gives "05" and three or more letters give "2005".
      case u'y': out.append(run <= 2 ? digits(m.year % 100, run) : digits(m.year, 1)); break;
      case u'g': out.appendWide(u"A.D."); break;
      case u'h': out.append(digits(twelveHour(m.hour), run >= 2 ? 2 : 1)); break;
      case u'H': out.append(digits(m.hour, run >= 2 ? 2 : 1)); break;
      case u'm': out.append(digits(m.minute, run >= 2 ? 2 : 1)); break;
      case u's': out.append(digits(m.second, run >= 2 ? 2 : 1)); break;
      case u't': out.appendWide(run == 1 ? (m.hour < 12 ? u"A" : u"P") : (m.hour < 12 ? u"AM" : u"PM")); break;
      // Quoted text sets the position itself, past the closing apostrophe, and so must skip the
      // step by run below. Without a closing apostrophe the rest of the picture is copied.
      case u'\'': {
        int end = i + 1;
        while (end < length && picture.charAt(end) != u'\'') out.appendChar(picture.charAt(end++));
        i = end + 1;
        continue;
      }
      // Separators and letters with no meaning here are copied as often as they stand.
      default: out.append(QvString(c, run)); break;
    }
    i += run;
  }
  return out;
}

// The pictures of the C run time's default locale.
constexpr char16_t kShortDatePicture[] = u"M/d/yy";
constexpr char16_t kLongDatePicture[] = u"dddd, MMMM dd, yyyy";
constexpr char16_t kTimePicture[] = u"H:mm:ss";

// One C-library conversion; "#" (trimmed) drops the leading zeros of a number and chooses the
// long date of "%c" and "%x".
QvString conversionText(const Moment& m, char16_t letter, bool trimmed) {
  // Width 1 adds no zeros, so day 5 is "05" under "%d" and "5" under "%#d".
  auto number = [trimmed](int value, int width) { return digits(value, trimmed ? 1 : width); };
  switch (letter) {
    case u'a': return shortName(kDayNames[std::size_t(m.weekday)]);
    case u'A': return QvString(kDayNames[std::size_t(m.weekday)]);
    case u'b': return shortName(kMonthNames[std::size_t(m.month - 1)]);
    case u'B': return QvString(kMonthNames[std::size_t(m.month - 1)]);
    case u'c': {
      QvString text = pictureText(m, trimmed ? kLongDatePicture : kShortDatePicture);
      return text.appendChar(u' ').append(pictureText(m, kTimePicture));
    }
    case u'x': return pictureText(m, trimmed ? kLongDatePicture : kShortDatePicture);
    case u'X': return pictureText(m, kTimePicture);
    case u'd': return number(m.day, 2);
    case u'H': return number(m.hour, 2);
    case u'I': return number(twelveHour(m.hour), 2);
    // The stored day counts from 0 and the shown one from 1: 1 February is stored as 31 and
    // written "032".
    case u'j': return number(m.dayOfYear + 1, 3);
    case u'm': return number(m.month, 2);
    case u'M': return number(m.minute, 2);
    case u'p': return QvString(m.hour < 12 ? u"AM" : u"PM");
    case u'S': return number(m.second, 2);
    case u'w': return digits(m.weekday, 1);
    case u'y': return number(m.year % 100, 2);
    case u'Y': return digits(m.year, 1);
    case u'%': return QvString(u"%");
    // An unknown letter writes nothing, so its whole conversion vanishes from the text.
    default: return QvString();
  }
}

QvString cLibraryText(const Moment& m, const QvString& format) {
  QvString out;
  const int length = format.length();
  for (int i = 0; i < length; ++i) {
    const char16_t c = format.charAt(i);
    // A "%" at the very end has no letter to convert and is copied as it is.
    if (c != u'%' || i + 1 >= length) {
      out.appendChar(c);
      continue;
    }
    const bool trimmed = format.charAt(i + 1) == u'#';
    if (trimmed && i + 2 >= length) break;
    // Moves onto the conversion letter, past a "#" if there is one; the loop's own step then
    // leaves the letter behind.
    i += trimmed ? 2 : 1;
    out.append(conversionText(m, format.charAt(i), trimmed));
  }
  return out;
}

}  // namespace

// Sets number only on success, so a caller's earlier value survives a false return.
bool qvFormatCodeValue(const QvString& format, const char16_t* code, int& number) {
  const int at = format.findText(code);
  if (at < 0) return false;
  int i = at + int(std::char_traits<char16_t>::length(code));
  const int length = format.length();
  while (i < length && isBlank(format.charAt(i))) ++i;
  bool negative = false;
  if (i < length && (format.charAt(i) == u'-' || format.charAt(i) == u'+')) negative = format.charAt(i++) == u'-';
  if (i >= length || format.charAt(i) < u'0' || format.charAt(i) > u'9') return false;
  long long value = 0;
  // Digits past the limit are still consumed but no longer added, which keeps value far inside 64
  // bits however long the number is. The clamp below then brings it to 2147483647, or to its
  // negative after a minus sign.
  for (; i < length && format.charAt(i) >= u'0' && format.charAt(i) <= u'9'; ++i)
    if (value < 0x7fffffff) value = value * 10 + (format.charAt(i) - u'0');
  if (value > 0x7fffffff) value = 0x7fffffff;
  number = int(negative ? -value : value);
  return true;
}

// Numbers from 128 to 255 do not map to the same code unit: 44 gives ",", but 200 becomes -56 and
// so 0xFFC8.
char16_t qvFormatCodeChar(int number) { return char16_t(std::int16_t(std::int8_t(std::uint8_t(number & 0xff)))); }

// Leaves out untouched when the code is missing or its number is not 1, 2 or 3. As an example,
// 1536 under "%.1f%by2" is divided by 1024 and gives "1.5".
void qvFormatBytes(const QvString& format, std::int32_t value, QvString& out) {
  int n = 0;
  if (!qvFormatCodeValue(format, u"%by", n)) return;
  const QvString printf = withoutTrailingCode(format);
  if (n == 1) out.format(printf.c_str(), value);
  else if (n == 2) out.format(printf.c_str(), double(value) / 1024.0);
  else if (n == 3) out.format(printf.c_str(), double(value) / 1048576.0);
}

void qvFormatBoolean(const QvString& format, std::int32_t value, QvString& out) {
  int n = 0;
  if (!qvFormatCodeValue(format, u"%bl", n)) return;
  static constexpr const char16_t* kWords[][2] = {{u"1", u"0"},    {u"True", u"False"}, {u"Yes", u"No"},
                                                  {u"On", u"Off"}, {u"Enabled", u"Disabled"}};
  // Numbers outside 1 to 4 fall back to the first pair, "1" and "0".
  const auto pair = std::size_t(n >= 1 && n <= 4 ? n : 0);
  out = QvString(kWords[pair][value != 0 ? 0 : 1]);
  // A case code standing before the word code still applies: "%tc1%bl2" with a nonzero value gives
  // "YES".
  qvApplyTextCase(out, withoutTrailingCode(format));
}

// Takes the path in out and cuts it down in place. The number is a set of bits: 4 keeps the
// extension, 2 the name, 1 the folder. For "C:\a\b.dwg", 2 gives "b", 6 gives "b.dwg", 1 gives
// "C:\a" and 7 the whole path.
void qvFormatFileName(QvString& out, const QvString& format) {
  int n = 0;
  if (!qvFormatCodeValue(format, u"%fn", n)) return;
  // The extension is taken to be the last four characters, a dot and three letters. It goes before
  // the separator is searched, so that p fits the shortened text.
  if ((n & 4) == 0) out = out.leftChars(out.length() > 4 ? out.length() - 4 : 0);
  const int p = std::max(out.findLastChar(u'\\'), out.findLastChar(u'/'));
  // Without a folder there is nothing more to cut, whatever bits 1 and 2 say.
  if (p < 0) return;
  if ((n & 2) == 0) out = out.leftChars(p);
  else if ((n & 1) == 0) out = out.substringFrom(p + 1);
}

void qvApplyTextCase(QvString& out, const QvString& format) {
  int n = 0;
  if (!qvFormatCodeValue(format, u"%tc", n)) return;
  if (n == 1) out.makeUpper();
  else if (n == 2) out.makeLower();
  else if (n == 3 && !out.isEmpty()) {
    // Only the first character changes; the rest keeps the case it had.
    QvString first = out.leftChars(1);
    first.makeUpper();
    out.setCharAt(0, first.charAt(0));
  }
}

// For "%ps[about ,mm]" the prefix is "about " and the suffix "mm", blanks kept. The first comma
// ends the prefix, so a prefix cannot hold one.
bool qvFormatPrefixSuffix(const QvString& format, QvString& prefix, QvString& suffix) {
  const int at = format.findText(u"%ps");
  if (at < 0) return false;
  const int start = at + 4;  // the code and the "[" after it
  const int comma = format.findCharFrom(u',', start);
  // Without a comma everything after the bracket is prefix, and suffix keeps what the caller had
  // in it. The min covers a format that ends right at the code.
  if (comma < 0) {
    prefix = format.substringFrom(std::min(start, format.length()));
    return true;
  }
  prefix = format.substring(start, comma - start);
  const int close = format.findCharFrom(u']', comma + 1);
  suffix = close < 0 ? format.substringFrom(comma + 1) : format.substring(comma + 1, close - comma - 1);
  return true;
}

double qvFormatConversionFactor(const QvString& format) {
  int n = 0;
  if (!qvFormatCodeValue(format, u"%ct", n)) return 1.0;
  if (n == 2) return 12.0;
  if (n == 3 || n == 4) return 0.0;
  if (n != 8 && n != 9) return 1.0;
  // The search starts at the code itself, so the bracket of a "%ps[" standing earlier is not
  // mistaken for the factor's: "%ct8[25.4]" gives 25.4.
  const int open = format.findCharFrom(u'[', format.findText(u"%ct"));
  const int close = open < 0 ? -1 : format.findCharFrom(u']', open);
  if (close < 0) return 1.0;
  const QvString factor = format.substring(open + 1, close - open - 1);
  const QvAnsiString narrow = factor.narrowForm(QvCodePageId(0));
  return std::strtod(narrow.c_str(), nullptr);
}

QvString qvDistanceToText(double value, int units, int precision, int zeroSuppression, char16_t separator) {
  QvDistanceFormat format;
  // Unit numbers outside 1 to 5 are written as decimal.
  format.unit = units >= 1 && units <= 5 ? units : kDefaultUnits;
  format.precision = precision;
  format.zeroSuppression = zeroSuppression;
  // A point reaches the formatter as 0; other separators go through unchanged.
  format.separator = separator == u'.' ? char16_t(0) : separator;
  format.plainSlash = true;
  const std::u16string text = qvFormatDistance(value, format);
  return QvString(text.c_str(), int(text.size()));
}

bool qvFormatDistanceValue(const QvString& format, QvString& out, double value) {
  QvString prefix, suffix;
  // With a prefix code the prefix replaces what out held; without one the number is appended to it
  // and the suffix stays empty.
  if (qvFormatPrefixSuffix(format, prefix, suffix)) out = prefix;
  out.append(qvDistanceToText(value * qvFormatConversionFactor(format), codeOr(format, u"%lu", kDefaultUnits),
                              codeOr(format, u"%pr", kDefaultPrecision), codeOr(format, u"%zs", 0),
                              qvFormatCodeChar(codeOr(format, u"%ds", kDefaultSeparator))));
  out.append(suffix);
  return true;
}

bool qvFormatPointValue(QvString& out, const QvString& format, const QvGePoint3d& point) {
  const int units = codeOr(format, u"%lu", kDefaultUnits), precision = codeOr(format, u"%pr", kDefaultPrecision);
  const int zeros = codeOr(format, u"%zs", 0), shown = codeOr(format, u"%pt", kDefaultShown);
  const char16_t decimal = qvFormatCodeChar(codeOr(format, u"%ds", kDefaultSeparator));
  const char16_t separator = qvFormatCodeChar(codeOr(format, u"%ls", kDefaultListSeparator));
  const double coordinates[] = {point.x, point.y, point.z};
  // Bits 1, 2 and 4 of the "%pt" number show x, y and z, so 3 shows x and y, and 7 all three.
  for (int axis = 0; axis < 3; ++axis) {
    if ((shown & (1 << axis)) == 0) continue;
    out.append(qvDistanceToText(coordinates[axis], units, precision, zeros, decimal));
    // The mask drops this axis and those before it, leaving the shown axes still to come, so no
    // separator trails. With 3, after x the result is 2 and a separator follows; after y it is 0.
    const bool more = (shown & 6 & ~((2 << axis) - 1)) != 0;
    if (separator != 0 && more) out.appendChar(separator);
  }
  return true;
}

void qvSplitDateTimePicture(const QvString& picture, QvString& datePicture, QvString& timePicture) {
  // Case tells the parts apart: "M" is a month and belongs to the date, "m" is a minute and
  // belongs to the time.
  const int t = picture.findOneOf(u"hHmst");
  const int d = picture.findOneOf(u"dMyg");
  // Both results are cleared before picture is copied from, so neither may be the same object as
  // picture.
  datePicture.makeEmpty();
  timePicture.makeEmpty();
  if (t < 0) datePicture = picture;
  else if (d < 0) timePicture = picture;
  else if (t < d) {
    // One character between the parts is dropped: "H:mm M/d" has its first date letter at 5,
    // giving "M/d" and the four characters "H:mm".
    datePicture = picture.substringFrom(d);
    timePicture = picture.leftChars(std::max(d - 1, 0));
  } else {
    timePicture = picture.substringFrom(t);
    datePicture = picture.leftChars(std::max(t - 1, 0));
  }
}

void qvFormatDateTime(const QvDateTime& date, const QvString& format, QvString& out) {
  const Moment m = momentOf(date);
  // A single "%" anywhere makes the whole format a C-library one; picture letters in it are then
  // plain text.
  if (format.findChar(u'%') >= 0) {
    const QvString text = cLibraryText(m, format);
    if (!text.isEmpty()) out = text;
    return;
  }
  QvString datePicture, timePicture;
  qvSplitDateTimePicture(format, datePicture, timePicture);
  if (!datePicture.isEmpty()) out = pictureText(m, datePicture);
  if (timePicture.isEmpty()) return;
  // The date goes first even where the picture had the time first: "H:mm M/d" shows as date,
  // blank, time.
  const QvString time = pictureText(m, timePicture);
  if (out.isEmpty()) out = time;
  else out.appendChar(u' ').append(time);
}
