// The measurement text of a dimension: a measured value turned into the contents of the
// dimension's MText (rounding, unit formats, zero suppression, decimal separator, stacked
// fractions, limits and tolerances as stacks, alternate units in brackets, the prefix and
// suffix of DIMPOST, the DIMTOLJ alignment and the text override with its "<>"). Numbers are
// written with std::to_chars: the same text whatever the process locale.
#pragma once

#include <string>

#include "kit/db/core/header/distance_text.h"

class QvDimensionInfo;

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
  int angleUnit = -1;          // DIMAUNIT when the values are angles in radians, else -1
};

// An angle (radians) in the angular unit: 0 decimal degrees, 1 degrees minutes seconds, 2
// grads, 3 radians, 4 surveyor's units (written as decimal degrees). Precision, zero
// suppression (bits 4 and 8) and separator come from format. Another unit is written in
// decimal degrees and recorded in faults.
std::u16string qvFormatAngle(double radians, int unit, const QvDistanceFormat& format,
                             QvDimTextFaults* faults = nullptr);

std::u16string qvFormatValueText(double value, const QvValueTextFormat& format, QvDimTextFaults* faults = nullptr);

// The whole text of a linear measurement under the variables vars (already effective; DIMTXT
// is scaled here by DIMSCALE), with the text override textOverride: the override alone when it
// holds no "<>", else the override with every "<>" standing for the formatted value. prefix
// goes before each value whose DIMPOST or DIMAPOST holds no "<>".
std::u16string qvBuildMeasurementText(double measurement, const std::u16string& textOverride,
                                      const QvDimensionInfo& vars, bool metric, QvDimTextFaults* faults = nullptr,
                                      const std::u16string& prefix = {});

// The whole text of an angular measurement (radians): DIMAUNIT, DIMADEC (-1: DIMDEC) and
// DIMAZIN for the value, DIMTM and DIMTP read in the angular unit, every "\X" of the override
// a paragraph break.
std::u16string qvBuildAngleText(double measurement, const std::u16string& textOverride, const QvDimensionInfo& vars,
                                bool metric, QvDimTextFaults* faults = nullptr);
