// The measurement text of a dimension: a measured value turned into the contents of the
// dimension's MText (rounding, unit formats, zero suppression, decimal separator, stacked
// fractions, limits and tolerances as stacks, alternate units in brackets, the prefix and
// suffix of DIMPOST, the DIMTOLJ alignment and the text override with its "<>"). Numbers are
// written with std::to_chars: the same text whatever the process locale.
#pragma once

#include <string>

class QvDimensionInfo;

// What a formatting met that it could not honour: a unit format outside 1-6 (measured in
// decimal instead) or a fraction format outside 0-2 (a horizontal stack instead).
struct QvDimTextFaults {
  bool unknownUnit = false;
  bool unknownFraction = false;
  int unit = 0;
  int fraction = 0;
};

// How one distance is written.
struct QvDistanceFormat {
  int unit = 2;            // 1 scientific, 2 decimal, 3 engineering, 4 architectural, 5 fractional, 6 desktop
  int precision = 4;       // decimal places, or the power of two of the fraction denominator
  double roundoff = 0.0;
  int zeroSuppression = 0; // DIMZIN bits
  char16_t separator = 0;  // 0 keeps '.'
  int fraction = 0;        // 0 horizontal stack, 1 diagonal stack, 2 not stacked
  bool escapedSlash = false;
  bool plainSlash = false;
  double stackHeight = 1.0;
};

std::u16string qvFormatDistance(double value, const QvDistanceFormat& format, QvDimTextFaults* faults = nullptr);

// How a value with its limits or tolerance and DIMPOST is written.
struct QvValueTextFormat {
  QvDistanceFormat distance;   // the main value (precision DIMDEC, zero suppression DIMZIN)
  bool limits = false;
  bool tolerance = false;
  double lower = 0.0;          // DIMTM
  double upper = 0.0;          // DIMTP
  int toleranceZeros = 0;      // DIMTZIN
  int tolerancePrecision = 2;  // DIMTDEC
  double toleranceFactor = 1.0;
  double textHeight = 0.18;    // DIMTXT x DIMSCALE
  std::u16string post;         // DIMPOST or DIMAPOST
  std::u16string prefix;       // the kind's sign before the value ("R"), left out when post holds "<>"
  bool metric = false;         // the drawing's MEASUREMENT is not 0
};

std::u16string qvFormatValueText(double value, const QvValueTextFormat& format, QvDimTextFaults* faults = nullptr);

// The whole text of a linear measurement under the variables vars (already effective; DIMTXT
// is scaled here by DIMSCALE), with the text override textOverride: the override alone when it
// holds no "<>", else the override with every "<>" standing for the formatted value. prefix
// goes before each value whose DIMPOST or DIMAPOST holds no "<>".
std::u16string qvBuildMeasurementText(double measurement, const std::u16string& textOverride,
                                      const QvDimensionInfo& vars, bool metric, QvDimTextFaults* faults = nullptr,
                                      const std::u16string& prefix = {});

// Round half up: floor(x) + 1 when the fraction is at least one half.
double qvRoundHalfUp(double x);
// A real fixed-point with digits decimals ("%.*f"), whatever the locale.
std::string qvFixedText(double value, int digits);
