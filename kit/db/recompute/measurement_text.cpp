/*
 * Turns a measured length or angle into MText markup. The two builders, one for lengths and one
 * for angles, settle the text override, copy the dimension variables into a QvValueTextFormat and
 * pass it to qvFormatValueText, which writes the value, its limits or tolerance and the
 * surrounding DIMPOST text. Below that, a non-negative angleUnit sends numbers to qvFormatAngle
 * and a negative one to qvFormatDistance. No state is kept between calls; a unit that
 * qvFormatAngle does not know is reported through the optional faults pointer.
 */
#include "kit/db/recompute/measurement_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "kit/db/core/header/dimension_info.h"

namespace {

std::u16string number(long long value) { return qvAsciiWide(std::to_string(value)); }
std::u16string height(double value) { return qvAsciiWide(qvFixedText(value, 6)); }
std::u16string toWide(const QvString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

// Only precision, zero suppression and slash handling are replaced; unit, roundoff and separator
// stay those of the main value. The stack height is 1 because sized() scales a whole stack at
// once, and a second factor here would shrink its fractions twice.
std::u16string toleranceValue(double value, const QvValueTextFormat& format, bool escaped, bool plain,
                              QvDimTextFaults* faults) {
  QvDistanceFormat f = format.distance;
  f.precision = format.tolerancePrecision;
  f.zeroSuppression = format.toleranceZeros;
  f.escapedSlash = escaped;
  f.plainSlash = plain;
  f.stackHeight = 1.0;
  return format.angleUnit >= 0 ? qvFormatAngle(value, format.angleUnit, f, faults) : qvFormatDistance(value, f, faults);
}

// The braces confine the height change to the stack, so text after it returns to the normal size.
// A factor of 0.5 on a height of 0.18 writes height 0.09; a factor of 1 adds no markup.
std::u16string sized(const QvValueTextFormat& format, const std::u16string& text) {
  if (std::abs(format.toleranceFactor - 1.0) <= 1e-10) return text;
  return u"{\\H" + height(format.toleranceFactor * format.textHeight) + u";" + text + u"}";
}

// Equal deviations collapse to one plus-minus value, unstacked and at full size. Otherwise the two
// are stacked with the signs written by hand around absolute values.
std::u16string toleranceText(const QvValueTextFormat& format, QvDimTextFaults* faults) {
  if (std::abs(format.lower - format.upper) < 1e-11)
    return u"%%p" + toleranceValue(format.lower, format, false, true, faults);
  const std::u16string up = toleranceValue(std::abs(format.upper), format, true, false, faults);
  const std::u16string low = toleranceValue(std::abs(format.lower), format, true, false, faults);
  std::u16string t = u"\\S";
  // The lower deviation is stored as an amount to subtract, so its sign reads the other way round:
  // upper 0.2 and lower 0.1 give + over -, while a lower of -0.1 gives +. In a metric drawing a
  // zero deviation gets a space, which keeps the digits aligned with the signed row.
  t += std::abs(format.upper) <= 1e-11 && format.metric ? u" " : format.upper >= 0.0 ? u"+" : u"-";
  t += up + u"^";
  t += std::abs(format.lower) <= 1e-11 && format.metric ? u" " : format.lower >= 0.0 ? u"-" : u"+";
  return sized(format, t + low + u";");
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// string is not expanded again and the loop ends.
void replaceAll(std::u16string& text, const std::u16string& what, const std::u16string& with) {
  for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Degrees and minutes are cut off, not rounded; a value a rounding error short of a whole
// minute (45.9 degrees read back from radians) still counts as that minute.
std::u16string degreesMinutesSeconds(double degrees, int precision) {
  constexpr double kCut = 1e-9;
  // When kCut lifts a value to the next whole number the remainder turns slightly negative, and
  // max() brings it back to 0: 45.9999999999 degrees gives 46 degrees and 0 minutes, not a
  // negative minute.
  const double d = std::floor(degrees + kCut), r = std::max((degrees - d) * 60.0, 0.0);
  const double m = std::floor(r + kCut), s = std::max((r - m) * 60.0, 0.0);
  std::u16string text = number((long long)d) + u"%%d";
  // Precision selects how many parts appear: 0 degrees only, 1 and 2 add minutes, 3 and 4 add
  // whole seconds, 5 to 8 add seconds with one to four decimals.
  if (precision <= 0) return text;
  text += number((long long)m) + u"'";
  if (precision <= 2) return text;
  if (precision <= 8) text += qvAsciiWide(qvFixedText(s, precision <= 4 ? 0 : precision - 4));
  return text + u"\"";
}

}  // namespace

std::u16string qvFormatAngle(double radians, int unit, const QvDistanceFormat& format, QvDimTextFaults* faults) {
  QvDistanceFormat decimal = format;
  decimal.unit = 2;
  // A rounding step meant for lengths must not be applied to an angle, so it is cleared in the
  // copy.
  decimal.roundoff = 0.0;
  const double degrees = radians * 57.29577951308232;
  switch (unit) {
    case 1: return degreesMinutesSeconds(degrees, format.precision);
    case 2: return qvFormatDistance(radians * 63.66197723675814, decimal) + u"g";
    case 3: return qvFormatDistance(radians, decimal) + u"r";
    case 0:
    case 4: break;
    default:
      if (faults != nullptr) {
        faults->unknownUnit = true;
        faults->unit = unit;
      }
      break;
  }
  return qvFormatDistance(degrees, decimal) + u"%%d";
}

std::u16string qvFormatValueText(double value, const QvValueTextFormat& format, QvDimTextFaults* faults) {
  std::u16string out;
  // Limits take precedence: the tolerance flag is then not looked at and the nominal value is not
  // written. A value of 10 with upper 0.2 and lower 0.1 shows 10.2 over 9.9.
  if (format.limits) {
    const std::u16string upper = toleranceValue(value + format.upper, format, true, false, faults);
    const std::u16string lower = toleranceValue(value - format.lower, format, true, false, faults);
    out = sized(format, u"\\S" + upper + u"^" + lower + u";");
  } else {
    QvDistanceFormat main = format.distance;
    main.escapedSlash = main.plainSlash = false;
    main.stackHeight = format.toleranceFactor;
    out = format.angleUnit >= 0 ? qvFormatAngle(value, format.angleUnit, main, faults)
                                : qvFormatDistance(value, main, faults);
    if (format.tolerance) out += toleranceText(format, faults);
  }
  // Only the first "<>" is filled in. A post of "~<> mm" wraps the value on both sides, while "
  // mm" is simply a suffix.
  const std::size_t placeholder = format.post.find(u"<>");
  if (placeholder == std::u16string::npos) return format.prefix + out + format.post;
  return format.post.substr(0, placeholder) + out + format.post.substr(placeholder + 2);
}

std::u16string qvBuildMeasurementText(double measurement, const std::u16string& textOverride,
                                      const QvDimensionInfo& vars, bool metric, QvDimTextFaults* faults,
                                      const std::u16string& prefix) {
  const bool placeholder = textOverride.find(u"<>") != std::u16string::npos;
  std::u16string text;
  if (!textOverride.empty() && !placeholder) {
    text = textOverride;
  } else {
    QvValueTextFormat format;
    format.limits = vars.dimlim != 0;
    format.tolerance = vars.dimtol != 0;
    format.lower = vars.dimtm;
    format.upper = vars.dimtp;
    format.toleranceZeros = vars.dimtzin;
    format.toleranceFactor = vars.dimtfac;
    format.tolerancePrecision = vars.dimtdec;
    format.textHeight = vars.dimtxt * vars.dimscale;
    format.metric = metric;
    format.distance.unit = vars.dimlunit;
    format.distance.precision = std::max<int>(vars.dimdec, 0);
    format.distance.roundoff = vars.dimrnd;
    format.distance.zeroSuppression = vars.dimzin;
    format.distance.separator = char16_t(vars.dimdsep);
    format.distance.fraction = vars.dimfrac;
    format.post = toWide(vars.dimpost);
    format.prefix = prefix;
    text = qvFormatValueText(measurement, format, faults);
    if (vars.dimalt != 0) {
      const double f = vars.dimaltf;
      const int altUnit = vars.dimaltu;
      // Codes 4 and 5 pass through unchanged but force the fraction style to 1; 6 and 7 become 4
      // and keep DIMFRAC; higher codes drop by two, so 8 becomes 6.
      const bool stackedUnit = altUnit == 4 || altUnit == 5;
      // Starting from a copy keeps the separator, prefix, metric flag, limits and tolerance
      // switches and text height the same in both values.
      QvValueTextFormat alt = format;
      alt.distance.unit = altUnit > 5 ? (altUnit <= 7 ? 4 : altUnit - 2) : altUnit;
      alt.distance.fraction = stackedUnit ? 1 : vars.dimfrac;
      alt.distance.precision = vars.dimaltd;
      alt.distance.roundoff = vars.dimaltrnd;
      alt.distance.zeroSuppression = vars.dimaltz;
      alt.lower = vars.dimtm * f;
      alt.upper = vars.dimtp * f;
      alt.toleranceZeros = vars.dimalttz;
      alt.tolerancePrecision = vars.dimalttd;
      alt.post = toWide(vars.dimapost);
      // The brackets grow only when they enclose a two-row stack. Equal deviations are written on
      // one row and keep normal brackets. With DIMTFAC 1 and a text height of 0.18 the tall ones
      // are 0.432 high.
      const bool tall = format.limits || (format.tolerance && std::abs(vars.dimtm - vars.dimtp) > 1e-10);
      const std::u16string size = height(vars.dimtfac * format.textHeight * 2.4);
      const std::u16string open = tall ? u"{\\o\\l\\H" + size + u";[}" : u"[";
      const std::u16string close = tall ? u"{\\o\\l\\H" + size + u";]}" : u"]";
      text += u" " + open + qvFormatValueText(measurement * f, alt, faults) + close;
    }
  }
  // This applies to a fixed override as well. With "<>" the code is part of the replacement, so it
  // is repeated at each placeholder.
  if (vars.dimtolj != 0) text = u"\\A" + number(vars.dimtolj) + u";" + text;
  if (placeholder) {
    std::u16string out = textOverride;
    replaceAll(out, u"<>", text);
    return out;
  }
  return text;
}

std::u16string qvBuildAngleText(double measurement, const std::u16string& textOverride, const QvDimensionInfo& vars,
                                bool metric, QvDimTextFaults* faults) {
  std::u16string text;
  const std::size_t split = textOverride.find(u"\\X");
  // A fixed override returns here, before any variable is read, so unlike in the linear builder no
  // DIMTOLJ code is put before it.
  if (!textOverride.empty() && textOverride.find(u"<>") == std::u16string::npos) {
    text = textOverride;
    replaceAll(text, u"\\X", u"\\P");
    return text;
  }
  const int unit = vars.dimaunit;
  // The measurement is already in radians, so the deviations are brought to radians too before
  // they are added to it: a DIMTP of 0.5 degrees becomes about 0.0087.
  const double toRadians = unit == 0 || unit == 1 ? 0.017453292519943295 : unit == 2 ? 0.015707963267948967 : 1.0;
  QvValueTextFormat format;
  format.angleUnit = unit;
  format.limits = vars.dimlim != 0;
  format.tolerance = vars.dimtol != 0;
  format.lower = vars.dimtm * toRadians;
  format.upper = vars.dimtp * toRadians;
  format.toleranceZeros = vars.dimtzin;
  format.toleranceFactor = vars.dimtfac;
  format.tolerancePrecision = vars.dimtdec;
  format.textHeight = vars.dimtxt * vars.dimscale;
  format.metric = metric;
  format.distance.precision = std::max<int>(vars.dimadec == -1 ? vars.dimdec : vars.dimadec, 0);
  // DIMAZIN's bit 0 drops leading zeros, bit 1 trailing ones.
  format.distance.zeroSuppression = ((vars.dimazin & 1) != 0 ? 4 : 0) | ((vars.dimazin & 2) != 0 ? 8 : 0);
  format.distance.separator = char16_t(vars.dimdsep);
  format.post = toWide(vars.dimpost);
  text = qvFormatValueText(measurement, format, faults);
  if (vars.dimtolj != 0) text = u"\\A" + number(vars.dimtolj) + u";" + text;
  if (split != std::u16string::npos) text += u"\\P" + textOverride.substr(split + 2);
  // Past the early return the override is either empty or holds "<>", so this returns the bare
  // value for an empty override.
  if (textOverride.find(u"<>") == std::u16string::npos) return text;
  std::u16string out = textOverride;
  replaceAll(out, u"<>", text);
  return out;
}
