/*
 * Reads the data of one spline surface block by its kind word and answers geometric questions from
 * the parts it kept. readData picks a reader for the kind; the net, skin and sweep readers step
 * over their own fields to reach the common data, where the NURBS surface is made. Only the
 * revolution reader fills profile and revolution, and these serve the isoline, meridian and
 * parallel queries. Values are taken purely by position, so every skip must match the block's
 * version exactly or all later values are misread.
 */
#include "toolkit/solids/sat/spl_sur_subtype.h"

#include <ostream>

#include "toolkit/solids/sat/nurbs_readers.h"
#include "toolkit/solids/sat/subtype_reader.h"

void acis_spl_sur::print(std::ostream& out) const { out << "spl_sur"; }

bool acis_spl_sur::surfacePointAt(double u, double v, aPoint& out) const {
  // The domain test runs before the evaluation, and out keeps its old value when the answer is
  // false.
  if (nurbs == nullptr || !nurbs->paramsValid(u, v)) return false;
  out = nurbs->getPointAt(u, v);
  return true;
}

aVector acis_spl_sur::normalAt(const aPoint& p) const {
  // A rotsur from version 500 on can hold both surfaces; the surface of revolution then wins over
  // its approximation.
  if (revolution != nullptr) return revolution->normalAt(p);
  return nurbs != nullptr ? nurbs->normalAt(p) : aVector();
}

int acis_spl_sur::isolines(int count, CurveList& out) const {
  return revolution != nullptr ? revolution->isolines(count, out) : 0;
}

std::unique_ptr<c_Curve> acis_spl_sur::meridianAt(double angle) const {
  return revolution != nullptr ? revolution->meridianAt(angle) : nullptr;
}

std::unique_ptr<c_Circle> acis_spl_sur::parallelThrough(const aPoint& p) const {
  return revolution != nullptr ? revolution->parallelThrough(p) : nullptr;
}

bool acis_spl_sur::readData(satParser& parser) {
  // The reader's stopped state lives for this one call, and kind becomes the prefix of its
  // warnings.
  SubtypeReader reader(parser, kind);
  if (kind == "exactsur") return readCommonData(reader);
  if (kind == "netsur") return readNetData(reader);
  if (kind == "rbblnsur") return readBlendData(reader);
  if (kind == "rotsur") return readRevolutionData(reader);
  if (kind == "skinsur") return readSkinData(reader);
  if (kind == "sweepsur") return readSweepData(reader);
  return true;  // offsur, pipesur, sumsur, vertexblendsur: the block is skipped
}

bool acis_spl_sur::readCommonData(SubtypeReader& reader) {
  // Older blocks have no leading word, so asking for one below version 500 would hit the surface
  // data itself.
  if (reader.version() >= 500) {
    std::string word;
    if (!reader.word(word)) return false;
    if (word != "full") return true;  // summary data: no surface
  }
  // Success comes from the reader's state and not from the pointer, so users of nurbs must still
  // test it for null.
  nurbs = readSplineSurfaceData(reader);
  return reader.good();
}

namespace {

// count times a number and a curve.
bool skipNumberedCurves(SubtypeReader& reader, int count) {
  for (int i = 0; i < count; ++i) {
    if (!reader.skipNumbers(1) || !reader.skipCurve()) return false;
  }
  return true;
}

// A blend support: a counted word and, by it, the surface, curve and parameter curve it
// follows.
bool skipBlendSupport(SubtypeReader& reader) {
  std::string kind;
  if (!reader.countedString(kind)) return false;
  if (kind == "blendsupsur") {
    // The comma expression drops the parameter curve and takes good() as its value, so a refusal
    // inside readBSplineCurve ends the chain before the three numbers.
    return reader.skipSurface() && reader.skipCurve() && (readBSplineCurve(reader, 2), reader.good()) &&
           reader.skipNumbers(3);
  }
  if (kind == "blendsupcur" || kind == "blendsupzro") return reader.skipCurve();
  return true;
}

// count times an integer k and 3 k numbers.
bool skipCountedTriples(SubtypeReader& reader, int count) {
  for (int i = 0; i < count; ++i) {
    int k = 0;
    // Dividing the limit by 3 keeps 3 * k within kMaxCount: the largest k is 1398101, which gives
    // 4194303 numbers.
    if (!reader.count(k, SubtypeReader::kMaxCount / 3) || !reader.skipNumbers(3 * k)) return false;
  }
  return true;
}

}  // namespace

bool acis_spl_sur::readNetData(SubtypeReader& reader) {
  int n = 0, m = 0;
  if (!reader.count(n) || !skipNumberedCurves(reader, n)) return false;
  if (!reader.count(m) || !skipNumberedCurves(reader, m)) return false;
  for (int i = 0; i < n; ++i) {
    // Each of the n first-direction curves has a pair of numbers for each of the m others: n = 3
    // and m = 4 skip 3 times 8, so 24 numbers.
    if (!reader.skipNumbers(2 * m)) return false;
  }
  return readCommonData(reader);
}

bool acis_spl_sur::readBlendData(SubtypeReader& reader) {
  std::string radius;
  if (!skipBlendSupport(reader) || !skipBlendSupport(reader) || !reader.skipCurve() || !reader.skipNumbers(2) ||
      !reader.word(radius)) {
    return false;
  }
  if (radius == "one_radius" && !(reader.skipNumbers(1) && reader.skipCurve())) return false;
  if (radius == "two_radii" && !(reader.skipNumbers(2) && reader.skipCurve())) return false;
  const int version = reader.version();
  // Version 400 takes three intervals and two numbers here, then one interval and four numbers
  // below; version 600 takes one interval and then the same last group.
  if (version >= 500 ? !reader.skipIntervals(1) : !(reader.skipIntervals(3) && reader.skipNumbers(2))) return false;
  if (version >= 201) {
    if (!reader.skipIntervals(1) || !reader.skipNumbers(4)) return false;
  }
  // Before version 500 the reading ends here with success and nurbs stays null.
  return version >= 500 ? readCommonData(reader) : true;
}

bool acis_spl_sur::readRevolutionData(SubtypeReader& reader) {
  bool ok = false;
  profile = reader.curve(ok);
  double axis[6];
  // Both results matter: a "null_curve" gives a null profile with ok true, and the axis still has
  // to be read past.
  if (!ok || !reader.numbers(axis, 6)) return false;
  if (profile != nullptr) {
    // The surface of revolution gets a clone, so profile keeps its own curve. The first three axis
    // numbers are a point and the last three a direction: 0 0 0 0 0 1 is the z axis through the
    // origin.
    const c_Curve* curve = profile->glentCurve();
    revolution = std::make_unique<RevolutionSurface>(curve != nullptr ? curve->clone() : nullptr, profile->minParam(),
                                                     profile->maxParam(), aPoint(axis[0], axis[1], axis[2]),
                                                     aVector(axis[3], axis[4], axis[5]));
  }
  // The surface of revolution already exists at this point, so a failure further down makes
  // readData answer false but leaves it usable.
  if (reader.version() >= 500) return readCommonData(reader);
  if (!reader.skipIntervals(2)) return false;
  return reader.version() < 300 || skipCountedTriples(reader, 2);
}

bool acis_spl_sur::readSkinData(SubtypeReader& reader) {
  const int version = reader.version();
  int n = 0;
  if ((version >= 202 && !reader.skipWords(3)) || !reader.count(n)) return false;
  for (int i = 0; i < n; ++i) {
    if (!reader.skipNumbers(5) || !reader.skipCurve() || !reader.skipNumbers(3) || !reader.skipSurface() ||
        !reader.skipNumbers(1)) {
      return false;
    }
    // These fields close each section's entry, so they are read inside the loop: a law from
    // version 400 on and one more word from 600 on.
    if ((version >= 400 && !reader.skipLaw()) || (version >= 600 && !reader.skipWords(1))) return false;
  }
  if (version >= 400) {
    int k = 0;
    if (!reader.count(k)) return false;
    for (int i = 0; i < k; ++i) {
      if (!reader.skipCurve()) return false;
    }
  }
  return readCommonData(reader);
}

bool acis_spl_sur::readSweepData(SubtypeReader& reader) {
  const int version = reader.version();
  if (!reader.skipWords(1) || !reader.skipCurve() || !reader.skipCurve() || !reader.skipWords(1)) return false;
  // That makes 19 numbers from version 500 on and 21 before it.
  if (!reader.skipNumbers(15) || !reader.skipNumbers(version >= 500 ? 2 : 4) || !reader.skipNumbers(2)) return false;
  if (version >= 202) {
    for (int i = 0; i < 3; ++i) {
      if (!reader.skipLaw()) return false;
    }
  }
  return readCommonData(reader);
}
