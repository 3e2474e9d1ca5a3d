// A distance written in the drawing's linear units: scientific, decimal, engineering,
// architectural and fractional, with zero suppression, decimal separator and the forms of a
// fraction. Numbers are written with std::to_chars: the same text whatever the process locale.
// Dimensions write their measurements with it, values of fields and table cells their reals
// and points.
#pragma once

#include <string>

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


// Round half up: floor(x) + 1 when the fraction is at least one half.
double qvRoundHalfUp(double x);
// ASCII text as UTF-16.
std::u16string qvAsciiWide(const std::string& text);
// Fixed notation with digits decimals; "0" for a value that is no finite number.
std::string qvFixedText(double value, int digits);
