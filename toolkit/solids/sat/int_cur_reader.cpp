// Reading an int_cur subtype: the 3D NURBS curve (full data) or the summary knots, then the
// surfaces the curve lies on and its parameter curves.
#include "toolkit/solids/sat/int_cur_subtype.h"
#include "toolkit/solids/sat/nurbs_readers.h"

namespace {

// From version 500 (not for "exppc") a word says what follows: "full" the curve, "summary"
// the knots; answers whether the curve data follows.
bool readDataKind(SubtypeReader& reader, std::vector<double>& summary, bool& full) {
  std::string word;
  full = false;
  if (!reader.word(word)) return false;
  if (word == "full") return full = true;
  if (word != "summary") return reader.interval() && reader.skipWords(1);
  int count = 0;
  if (!reader.count(count)) return false;
  for (int i = 0; i < count; ++i) {
    double knot = 0;
    if (!reader.number(knot)) return false;
    summary.push_back(knot);
  }
  return reader.skipNumbers(1) && reader.skipWords(1);
}

}  // namespace

bool acis_int_cur::readData(satParser& parser) {
  SubtypeReader reader(parser, "int_cur " + kind);
  const bool exppc = kind == "exppc";
  bool full = true, ok = false;
  if (parser.version() >= 500 && !exppc && !readDataKind(reader, summary, full)) return false;
  if (full) {
    curve = readBSplineCurve(reader, exppc ? 2 : 3);
    if (!reader.skipNumbers(1)) return false;  // the fit tolerance
  }
  surfaces[0] = reader.surface(ok);
  if (!ok || exppc) return ok;
  surfaces[1] = reader.surface(ok);
  if (!ok) return false;
  parameterCurves[0] = readBSplineCurve(reader, 2);
  parameterCurves[1] = readBSplineCurve(reader, 2);
  if (parser.version() >= 107) reader.interval();
  return reader.good();
}
