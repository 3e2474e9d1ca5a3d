// Curves, surfaces, parameter curves and laws written inline in subtype data: introduced by a
// word instead of a pointer and followed by the fields of the matching record.
#pragma once

#include <memory>
#include <string>

#include "toolkit/solids/sat/geometry_records.h"

// "straight", "ellipse" or "intcurve" and that record's fields (without the attribute
// pointer); "null_curve" has none. Null for "null_curve", for any other word (which reads
// nothing more) and when the text failed. word (when given) receives the word read.
std::unique_ptr<acis_Curve> readInlineCurve(satParser& parser, std::string* word = nullptr);
// "cone", "plane", "sphere", "spline" or "torus" and that record's fields; "null_surface"
// has none. Null as for curves.
std::unique_ptr<acis_Surface> readInlineSurface(satParser& parser, std::string* word = nullptr);
// A pcurve record's fields.
std::unique_ptr<acis_Pcurve> readInlinePcurve(satParser& parser);

// Reads past a law: a counted string, "null_law" alone, else an integer n and n law items.
// False once the text failed.
bool skipLawData(satParser& parser);
// Reads past one law item: a counted string and, by it, "TRANS" a transform's fields, "WIRE"
// m times a curve, two numbers and an interval, "EDGE" a curve and two numbers, "SURF" a
// surface and two intervals, "PCURVE" a pcurve's fields and two numbers; any other text
// nothing more.
bool skipLawDataItem(satParser& parser);
