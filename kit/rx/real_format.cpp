/*
 * Lays out doubles as fixed, exponential or general text from the digits and decpt that
 * qvRealDigits supplies. Each formatter checks the precision, fetches digits in the mode it needs,
 * lets startNumber write the sign and finish infinities and NaNs, and then places the point and
 * the zeros itself. qvFormatRealText picks the formatter by letter, and the QvString and buffer
 * versions pass through it. Bad precisions and letters raise an error and give no text.
 */
#include "kit/rx/real_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/real_digits.h"

namespace {

constexpr int kMaxPrecision = 400;

// The general format passes 1 as lowest because it computes precision - 1 as an unsigned length,
// which would wrap at 0.
void checkPrecision(int precision, int lowest) {
  if (precision < lowest || precision > kMaxPrecision) qvRaise(eQvInvalidInput);
}

// The sign, and for infinity and NaN their whole text; true when the text is complete.
bool startNumber(const QvRealDigits& digits, std::string& out) {
  if (digits.negative) out += '-';
  // No finite double comes near this decpt, so it alone marks infinity and NaN. The sign is
  // already written by then, which gives "-Infinity".
  if (digits.decpt != kQvSpecialDecpt) return false;
  out += digits.digits;
  return true;
}

// The exponent of a number whose first digit stands before the point: letter, sign, three
// digits.
void appendExponent(std::string& out, char letter, int decpt) {
  // decpt counts from a point before the first digit, so the written exponent is one less: 1234
  // has decpt 4 and ends in "e+003".
  const int power = decpt - 1;
  out += letter;
  out += power < 0 ? '-' : '+';
  const int magnitude = std::abs(power);
  out += char('0' + magnitude / 100 % 10);
  out += char('0' + magnitude / 10 % 10);
  out += char('0' + magnitude % 10);
}

// The integer places of a number with decpt > 0: its first digits, then zeros up to decpt
// places. Answers how many digits it used.
std::size_t appendIntegerPlaces(std::string& out, const std::string& digits, int decpt) {
  // Digits "12" with decpt 4 give "1200" and answer 2; digits "125" with decpt 2 give "12" and
  // leave the "5" for the fraction.
  const std::size_t used = std::min(digits.size(), std::size_t(decpt));
  out.append(digits, 0, used);
  out.append(std::size_t(decpt) - used, '0');
  return used;
}

// A single digit shows what the styles do: 1000000 at precision 6 becomes "1e+006" in style 0,
// "1.00000e+006" in style 1 and "1.0e+006" in style 2.
std::string generalExponential(const std::string& digits, char letter, int decpt, int precision,
                               int style) {
  std::string out(1, digits.empty() ? '0' : digits[0]);
  if (digits.size() <= 1) {
    if (style == 1) out += '.' + std::string(std::size_t(precision - 1), '0');
    if (style == 2) out += ".0";
  } else {
    std::string rest = digits.substr(1, std::size_t(precision - 1));
    if (style == 1) rest.resize(std::size_t(precision - 1), '0');
    out += '.' + rest;
  }
  appendExponent(out, letter == 'G' ? 'E' : 'e', decpt);
  return out;
}

std::string generalFixed(const std::string& digits, int decpt, int precision, int style) {
  std::string out;
  // No integer places: 0.00125 has digits "125" and decpt -2, so two zeros follow the point. Those
  // zeros do not count against the precision, which covers significant digits.
  if (decpt <= 0) {
    out = "0." + std::string(std::size_t(-decpt), '0');
    std::string shown = digits.substr(0, std::size_t(precision));
    if (style == 1) shown.resize(std::size_t(precision), '0');
    return out + shown;
  }
  const std::size_t used = appendIntegerPlaces(out, digits, decpt);
  const int places = std::max(0, precision - decpt);
  if (used < digits.size())
    out += '.' + digits.substr(used, std::size_t(places));
  else if (style == 1)
    out += '.' + std::string(std::size_t(places), '0');
  else if (style == 2)
    out += ".0";
  return out;
}

}  // namespace

std::string qvFormatFixedText(double value, int precision) {
  checkPrecision(precision, 0);
  const QvRealDigits digits = qvRealDigits(value, 5, precision);
  std::string out;
  if (startNumber(digits, out)) return out;
  std::size_t used = 0;
  int places = precision;
  if (digits.decpt <= 0) {
    out += '0';
    if (precision > 0) out += '.';
    // 0.05 at precision 4 has digits "5" and decpt -1: one zero here, then "5", then two filling
    // zeros make "0.0500". A value rounded away has decpt -precision, so the zeros use up all the
    // places.
    const int zeros = std::min(-digits.decpt, precision);
    out.append(std::size_t(zeros), '0');
    places -= zeros;
  } else {
    used = appendIntegerPlaces(out, digits.digits, digits.decpt);
    if (precision > 0) out += '.';
  }
  const std::string rest = digits.digits.substr(used, std::size_t(places));
  out += rest;
  out.append(std::size_t(places) - rest.size(), '0');
  return out;
}

std::string qvFormatExponentText(char letter, double value, int precision) {
  checkPrecision(precision, 0);
  // One digit more than precision, for the place before the point. Trailing zeros come back
  // stripped and are restored by the resize below: 12.5 at precision 3 gives "1.250e+001".
  const QvRealDigits digits = qvRealDigits(value, 2, precision + 1);
  std::string out;
  if (startNumber(digits, out)) return out;
  std::string fraction = digits.digits.substr(1);
  fraction.resize(std::size_t(precision), '0');
  out += digits.digits[0];
  out += '.' + fraction;
  appendExponent(out, letter, digits.decpt);
  return out;
}

std::string qvFormatGeneralText(char letter, double value, int precision, int style) {
  checkPrecision(precision, 1);
  QvRealDigits digits = qvRealDigits(value, 2, precision);
  std::string out;
  if (startNumber(digits, out)) return out;
  // For zero this strips the only digit. The helpers allow for that: with decpt 1 the integer
  // place is filled with "0" again.
  if (style != 1)
    while (!digits.digits.empty() && digits.digits.back() == '0') digits.digits.pop_back();
  // Since decpt is the exponent plus one, 0.0001 (decpt -3) stays fixed, while 0.00001 (decpt -4)
  // becomes "1e-005".
  if (digits.decpt < -3 || digits.decpt > precision)
    return out + generalExponential(digits.digits, letter, digits.decpt, precision, style);
  return out + generalFixed(digits.digits, digits.decpt, precision, style);
}

std::string qvFormatRealText(char letter, double value, int precision, int style) {
  switch (letter) {
    case 'f': return qvFormatFixedText(value, precision);
    case 'e':
    case 'E': return qvFormatExponentText(letter, value, precision);
    case 'g':
    case 'G': return qvFormatGeneralText(letter, value, precision, style);
    default: qvRaise(eQvInvalidInput);
  }
}

QvString qvFormatReal(char letter, double value, int precision, int style) {
  return QvString(qvFormatRealText(letter, value, precision, style).c_str(), kQvCodePageUndefined);
}

QvString qvFormatFixed(double value, int precision) { return qvFormatReal('f', value, precision, 0); }

QvString qvFormatExponent(char letter, double value, int precision) {
  // qvFormatReal would take any of the letters, so the restriction to this form has to be made
  // here.
  if (letter != 'e' && letter != 'E') qvRaise(eQvInvalidInput);
  return qvFormatReal(letter, value, precision, 0);
}

QvString qvFormatGeneral(char letter, double value, int precision, int style) {
  if (letter != 'g' && letter != 'G') qvRaise(eQvInvalidInput);
  return qvFormatReal(letter, value, precision, style);
}

std::size_t qvFormatRealChars(char* buffer, std::size_t size, char letter, double value,
                              int precision, int style) {
  if (buffer == nullptr || size == 0) qvRaise(eQvInvalidInput);
  // Emptied before anything can fail, so a bad letter or precision also leaves an empty text
  // behind.
  buffer[0] = 0;
  const std::string text = qvFormatRealText(letter, value, precision, style);
  // Equal sizes fail too, because the final 0 needs a byte: "12.50" needs a buffer of 6.
  if (text.size() >= size) qvRaise(eQvInvalidInput);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return text.size();
}
