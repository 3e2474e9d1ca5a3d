/*
 * Turns a distance into text by unit format: qvFormatDistance picks a formatter, which rounds the
 * value first to the roundoff step and then to the requested precision. The fractional and
 * architectural forms share fractionOf, which splits a value into whole part and reduced fraction,
 * and then stacked or slashed, which write it. Nothing is kept between calls; an unknown unit or
 * fraction format is noted in the caller's faults, when given, and a default form is written.
 */
#include "kit/db/core/header/distance_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "kit/rx/plain_ascii.h"

namespace {

constexpr char16_t kInchMark = u'"';
constexpr int kMostDigits = 16;
// Caps the denominator at 65536 and keeps the shift in fractionOf valid for whatever precision the
// caller passes.
constexpr int kMostFractionPower = 16;

std::u16string wide(const std::string& text) { return qvAsciiWide(text); }
std::u16string number(long long value) { return wide(std::to_string(value)); }
std::u16string height(double value) { return wide(qvFixedText(value, 6)); }

// The step must not be zero; callers skip the rounding when the roundoff is 1e-10 or less. With
// step 0.25, 2.6 gives 10.4, then 10, then 2.5.
double roundTo(double value, double step) { return step * qvRoundHalfUp(value / step); }

std::u16string formatDecimal(bool suppressLeading, bool suppressTrailing, int precision, double value,
                             double roundoff, char16_t separator) {
  precision = std::clamp(precision, 0, kMostDigits);
  roundoff = std::abs(roundoff);
  // The 1e-11 bias sends exact halves down: 0.125 with roundoff 0.25 becomes 0, not 0.25.
  if (roundoff > 1e-10) value = roundoff * qvRoundHalfUp((value - 1e-11) / roundoff);
  const double step = std::pow(0.1, precision);
  // The bias here works upwards, for decimals stored slightly below a half: 1.005 at precision 2
  // becomes 1.01, where std::to_chars alone would write 1.00. A roundoff at least as coarse as the
  // last decimal makes this pass unnecessary.
  if (precision > 0 && step > roundoff) value = step * qvRoundHalfUp((value + 1e-10) / step);
  std::string text = qvFixedText(value, precision);
  if (suppressLeading) {
    std::size_t zeros = 0;
    while (zeros < text.size() && text[zeros] == '0') ++zeros;
    text.erase(0, zeros);
  }
  // Requiring a decimal point protects the zeros of whole numbers such as 100.
  if (suppressTrailing && precision > 0 && text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // Suppressing both ends reduces "0.00" to nothing, and leading suppression alone does the same
  // to "0"; a zero distance must still show a digit.
  if (text.empty()) text.push_back('0');
  std::u16string out = wide(text);
  if (separator != 0) std::replace(out.begin(), out.end(), u'.', separator);
  return out;
}

std::u16string formatScientific(int precision, double value, double roundoff) {
  precision = std::clamp(precision, 0, kMostDigits);
  if (std::abs(roundoff) > 1e-10) value = roundTo(value, roundoff);
  char buffer[64];
  // The error code can go unchecked: with at most 16 decimals, sign, digits and exponent fit
  // easily in 64 characters.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision).ptr;
  std::string text(buffer, end);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return wide(text);
}

// The whole part, numerator and denominator of |value| in steps of 1 / 2^precision, the
// fraction reduced; the sign rides on the whole part.
struct Fraction {
  long long whole = 0;
  long long numerator = 0;
  long long denominator = 1;
};

Fraction fractionOf(double value, int precision, double roundoff) {
  if (std::abs(roundoff) > 1e-10) value = roundTo(value, roundoff);
  // Whole numbers beyond 2^62 (and values that are no number) have no fraction to show.
  if (!std::isfinite(value) || std::abs(value) >= 4.6e18) value = 0.0;
  const bool negative = value < 0.0;
  Fraction f;
  f.denominator = 1LL << std::clamp(precision, 0, kMostFractionPower);
  const double d = double(f.denominator);
  // Rounding to the grid before splitting lets a fraction carry into the whole part. At precision
  // 3, 2.71 gives 22/8, so whole 2 and 6/8, reduced to 3/4; 2.97 gives 24/8, so whole 3 and no
  // fraction.
  const double x = qvRoundHalfUp(std::abs(value) * d) / d;
  const double whole = std::floor(x);
  f.whole = static_cast<long long>(whole);
  f.numerator = static_cast<long long>(qvRoundHalfUp((x - whole) * d));
  // The denominator is a power of two, so the fraction is fully reduced once the numerator is odd.
  // A zero numerator must be excluded or the loop would never end.
  while (f.numerator != 0 && f.numerator % 2 == 0) {
    f.numerator /= 2;
    f.denominator /= 2;
  }
  if (negative) f.whole = -f.whole;
  return f;
}

// Stacks use MText codes: 2 3/4 with fraction 1 and height 1 becomes 2{\H1.000000x;\S3#4;}, while
// fraction 2 gives plain "2 3/4".
std::u16string stacked(const Fraction& f, int fraction, double stackHeight, bool withWhole) {
  const std::u16string bar = fraction == 1 ? u"#" : u"/";
  std::u16string out = withWhole ? number(f.whole) : std::u16string();
  if (fraction == 2) {
    if (withWhole) out += u" ";
    return out + number(f.numerator) + u"/" + number(f.denominator);
  }
  return out + u"{\\H" + height(stackHeight) + u"x;\\S" + number(f.numerator) + bar + number(f.denominator) + u";}";
}

// The whole part is passed separately because architectural text shows only the inches left over
// after the feet, not f.whole.
std::u16string slashed(const Fraction& f, long long whole, bool escaped, bool withWhole) {
  const std::u16string slash = escaped ? u"\\/" : u"/";
  std::u16string out = withWhole ? number(whole) + u" " : std::u16string();
  return out + number(f.numerator) + slash + number(f.denominator);
}

// Reached only when a nonzero fraction is written without a slash flag, so a bad fraction format
// goes unreported for other values.
int knownFraction(int fraction, QvDimTextFaults* faults) {
  if (fraction >= 0 && fraction <= 2) return fraction;
  if (faults != nullptr) {
    faults->unknownFraction = true;
    faults->fraction = fraction;
  }
  return 0;
}

std::u16string formatFractional(double value, const QvDistanceFormat& format, QvDimTextFaults* faults) {
  const Fraction f = fractionOf(value, format.precision, format.roundoff);
  if (f.numerator == 0) return number(f.whole);
  if (format.escapedSlash || format.plainSlash) return slashed(f, f.whole, format.escapedSlash, f.whole != 0);
  return stacked(f, knownFraction(format.fraction, faults), format.stackHeight, f.whole != 0);
}

std::u16string formatArchitectural(double value, const QvDistanceFormat& format, QvDimTextFaults* faults) {
  // The low two bits select which zeros are dropped: 0 both, 1 neither, 2 inches only, 3 feet
  // only. So 48 is written 4' for 0 and 2 but 4'-0" for 1 and 3, and 6 is written 6" for 0 and 3
  // but 0'-6" for 1 and 2.
  const int zeros = format.zeroSuppression & 3;
  const bool suppressFeet = zeros == 0 || zeros == 3;
  const bool suppressInches = zeros == 0 || zeros == 2;
  const Fraction f = fractionOf(value, format.precision, format.roundoff);
  const long long feet = f.whole / 12, inches = f.whole % 12;
  std::u16string inchPart;
  if (f.numerator != 0) {
    // The fraction stands alone only where the feet are left out too: "4'-0 1/4"", not "4'-1/4"".
    const bool alone = suppressFeet && feet == 0 && inches == 0;
    if (format.escapedSlash || format.plainSlash) {
      // Slash forms keep a zero inch count, so a quarter inch with feet suppressed reads 0 1/4",
      // where the stacked forms show the fraction alone.
      inchPart = slashed(f, inches, format.escapedSlash, true);
    } else {
      Fraction part = f;
      part.whole = inches;
      inchPart = stacked(part, knownFraction(format.fraction, faults), format.stackHeight, !alone);
    }
    inchPart += kInchMark;
  } else if (!(inches == 0 && suppressInches)) {
    inchPart = number(inches) + kInchMark;
  }
  std::u16string out = inchPart;
  if (!(feet == 0 && suppressFeet)) {
    out = number(feet) + u"'";
    if (!inchPart.empty()) out += u"-" + inchPart;
  }
  // Dropping both zero feet and zero inches leaves no text for a zero distance. The slash forms
  // then write 0", while the other forms return the empty text.
  if ((format.escapedSlash || format.plainSlash) && out.empty()) out = std::u16string(u"0") + kInchMark;
  return out;
}

std::u16string formatEngineering(double value, const QvDistanceFormat& format) {
  const double feetValue = std::floor(value / 12.0);
  // Converting a double outside the range of long long is undefined, so such feet count as 0; a
  // NaN fails the comparison and ends there too.
  const long long feet = std::abs(feetValue) < 4.6e18 ? static_cast<long long>(feetValue) : 0;
  // The separator argument 0 keeps the '.', so format.separator has no effect on engineering text.
  // With precision 2, 55.25 gives 4'-7.25".
  const std::u16string inches = formatDecimal((format.zeroSuppression & 4) != 0, (format.zeroSuppression & 8) != 0,
                                              format.precision, std::fmod(value, 12.0), format.roundoff, 0);
  return feet != 0 ? number(feet) + u"'-" + inches + kInchMark : inches + kInchMark;
}

}  // namespace

std::u16string qvAsciiWide(const std::string& text) {
  std::u16string out(text.size(), u'\0');
  qvWidenToUnits(text.data(), text.size(), out.data());
  return out;
}

double qvRoundHalfUp(double x) {
  const double whole = std::floor(x);
  // Comparing the remainder avoids floor(x + 0.5), whose addition can itself round up for values
  // just below a half. Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
  return x - whole >= 0.5 ? whole + 1.0 : whole;
}

std::string qvFixedText(double value, int digits) {
  if (!std::isfinite(value)) return "0";
  // The largest double has 309 integer digits, so 400 characters leave ample room for 16 decimals;
  // a digits value that overflows the buffer returns "0".
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::u16string qvFormatDistance(double value, const QvDistanceFormat& format, QvDimTextFaults* faults) {
  const bool leading = (format.zeroSuppression & 4) != 0, trailing = (format.zeroSuppression & 8) != 0;
  switch (format.unit) {
    case 1: return formatScientific(format.precision, value, format.roundoff);
    case 3: return formatEngineering(value, format);
    case 4: return formatArchitectural(value, format, faults);
    case 5: return formatFractional(value, format, faults);
    case 2:
    case 6: break;  // the desktop format is decimal with the kit's separator
    default:
      if (faults != nullptr) {
        faults->unknownUnit = true;
        faults->unit = format.unit;
      }
  }
  // Unknown units arrive here as well and use format.separator; unit 6 passes 0 and so keeps the
  // '.'.
  return formatDecimal(leading, trailing, format.precision, value, format.roundoff,
                       format.unit == 6 ? char16_t(0) : format.separator);
}

