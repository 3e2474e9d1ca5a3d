/*
 * Reads the geometry records of a SAT text into their members and prints them. Except for the
 * point, each readData takes the record's leading pointers and leaves the rest to readFields,
 * which can therefore also read fields embedded in another record, as the cone does with its base
 * ellipse. Values are consumed strictly in the order of the text, and the first failure returns
 * false with the earlier members already filled. The analytic curves and surfaces build their
 * geometry objects on the way, as soon as the values these need are in.
 */
#include "toolkit/solids/sat/geometry_records.h"

#include <ostream>

#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/int_cur_subtype.h"
#include "toolkit/solids/sat/record_factories.h"
#include "toolkit/solids/sat/sat_parser.h"

namespace {

// p is assigned only after all three numbers were read, so a failure leaves it as it was;
// readVector works the same way.
bool readPoint(satParser& parser, aPoint& p) {
  double xyz[3];
  if (!parser.readDoubles(xyz, 3)) return false;
  p = aPoint(xyz[0], xyz[1], xyz[2]);
  return true;
}

bool readVector(satParser& parser, aVector& v) {
  double xyz[3];
  if (!parser.readDoubles(xyz, 3)) return false;
  v = aVector(xyz);
  return true;
}

// A negative number from the parser means failure, and sense has taken that value by then.
bool readSense(satParser& parser, int& sense) {
  sense = parser.readSense();
  return sense >= 0;
}

// "{" and a subtype, kept when its type name is family. Null otherwise; a word other than
// "{" is a syntax error that skips the record, and so does (quietly: the parser has warned)
// a subtype that the record's end cuts off before its "}".
bool readSubtype(satParser& parser, const char* family, acis_Subtype*& kept) {
  std::string word;
  if (!parser.readWord(word)) return false;
  if (word != "{") {
    parser.syntaxError("Expected '{'");
    return false;
  }
  acis_Subtype* subtype = parser.parseSubtype();
  // The test comes before kept is set, so a cut-off subtype is never handed on. The "&& false"
  // runs the skip but makes the answer false whatever the skip returns.
  if (parser.subtypeUnclosed()) return parser.skipToEndOfEntity() && false;
  // A subtype of another family is no failure: kept becomes null, the answer is still true and the
  // caller reads on behind the subtype. Just the int_cur family reports the mismatch.
  kept = subtype != nullptr && subtype->typeName() == family ? subtype : nullptr;
  if (subtype != nullptr && kept == nullptr && std::string(family) == "int_cur") {
    parser.error("acis_Intcurve::readData: expected int_cur; found " + subtype->typeName());
  }
  return true;
}

// Goes through aPoint so that vectors and points print in one form.
void printVector(std::ostream& out, const aVector& v) { aPoint(v).print(out); }

}  // namespace

bool acis_Point::readData(satParser& parser) {
  if (!parser.readPointers(this, 100, 1) || !readPoint(parser, position)) return false;
  // Reached only with a completely read position, so a broken record doesn't touch the box.
  widenPointBox(position);
  return true;
}

void acis_Point::print(std::ostream& out) const {
  printPrefix(out);
  out << ' ';
  position.print(out);
}

bool acis_Transform::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

// Takes thirteen numbers: four rows of three, then matrix[3][3]. The fourth entries of the first
// three rows are not in the text and keep the values they had.
bool acis_Transform::readFields(satParser& parser) {
  for (int row = 0; row < 4; ++row) {
    if (!parser.readDoubles(matrix[row], 3)) return false;
  }
  if (!parser.readDouble(matrix[3][3])) return false;
  bool* switches[3] = {&rotate, &reflect, &shear};
  const char* words[3] = {"rotate", "reflect", "shear"};
  // The plain word or "1" turns a switch on; anything else, such as "no_rotate" or "0", turns it
  // off without an error.
  for (int i = 0; i < 3; ++i) {
    std::string word;
    if (!parser.readWord(word)) return false;
    *switches[i] = word == words[i] || word == "1";
  }
  return true;
}

void acis_Transform::print(std::ostream& out) const {
  printPrefix(out);
  for (const auto& row : matrix) out << ' ' << row[0] << ' ' << row[1] << ' ' << row[2] << ' ' << row[3];
  out << (rotate ? " rotate" : " no_rotate") << (reflect ? " reflect" : " no_reflect")
      << (shear ? " shear" : " no_shear");
}

bool acis_Straight::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Straight::readFields(satParser& parser) {
  if (!readPoint(parser, root) || !readVector(parser, direction)) return false;
  line = c_Line(root, direction);
  return readIntervals(parser);
}

void acis_Straight::print(std::ostream& out) const {
  acis_Curve::print(out);
  root.print(out);
  printVector(out, direction);
}

bool acis_Ellipse::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Ellipse::readFields(satParser& parser) {
  if (!readPoint(parser, centre) || !readVector(parser, normal) || !readVector(parser, majorAxis) ||
      !parser.readDouble(ratio)) {
    return false;
  }
  // The major radius is the length of the axis vector and the ratio scales it to the minor one:
  // (3, 0, 4) with ratio 0.5 gives radii 5 and 2.5.
  const double a = majorAxis.length();
  ellipse = c_Ellipse(centre, majorAxis, normal, a, ratio * a);
  return readIntervals(parser);
}

void acis_Ellipse::print(std::ostream& out) const {
  acis_Curve::print(out);
  centre.print(out);
  printVector(out, normal);
  printVector(out, majorAxis);
  out << ' ' << ratio;
}

bool acis_Intcurve::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Intcurve::readFields(satParser& parser) {
  std::string word;
  if (!parser.readWord(word)) return false;
  reversed = word == "reversed" || word == "1";
  // An unknown word is reported but doesn't end the read; the curve then counts as forward.
  if (!reversed && word != "forward" && word != "0") {
    parser.error("Bad direction flag in acis_Intcurve::readData (" + word + ")");
  }
  return readSubtype(parser, "int_cur", mIntCurve) && readIntervals(parser);
}

void acis_Intcurve::print(std::ostream& out) const {
  acis_Curve::print(out);
  out << (reversed ? "reversed " : "forward ");
  if (mIntCurve != nullptr) mIntCurve->print(out);
  else out << "(no int_cur)";
}

bool acis_Pcurve::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Pcurve::readFields(satParser& parser) {
  std::string word;
  if (!parser.readInteger(form) || !parser.readWord(word)) return false;
  // Form 0 carries a curve, in braces from version 105 on and bare before that; other forms go
  // straight to the two offsets.
  if (form == 0 && parser.version() >= 105 && !readSubtype(parser, "int_cur", subtype)) return false;
  if (form == 0 && parser.version() < 105) {
    // Unbraced data: when it cannot be read the rest of the record is passed over.
    auto exppc = std::make_unique<acis_int_cur>("exppc");
    if (!exppc->readData(parser)) return parser.skipToEndOfEntity() && false;
    // ownedSubtype keeps the curve alive, while subtype is the plain pointer that is used
    // whichever branch filled it.
    ownedSubtype = std::move(exppc);
    subtype = ownedSubtype.get();
  }
  return parser.readDoubles(offsets, 2);
}

void acis_Pcurve::print(std::ostream& out) const {
  printPrefix(out);
  out << ' ' << form << (subtype != nullptr ? " int_cur " : " (no int_cur) ") << offsets[0] << ' ' << offsets[1];
}

bool acis_Plane::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Plane::readFields(satParser& parser) {
  if (!readPoint(parser, root) || !readVector(parser, normal)) return false;
  // Root and normal are enough for the plane; uDirection comes later in the text and is kept
  // beside it.
  plane = c_Plane(root, normal);
  return readVector(parser, uDirection) && readSense(parser, sense) && readIntervals(parser);
}

void acis_Plane::print(std::ostream& out) const {
  acis_Surface::print(out);
  root.print(out);
  printVector(out, normal);
  printVector(out, uDirection);
  out << ' ' << sense;
}

bool acis_Cone::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Cone::readFields(satParser& parser) {
  // The ellipse stands inside the cone's record without leading pointers, hence readFields and not
  // readData. It also consumes the ellipse's own intervals, which come before the sine; the cone's
  // intervals follow at the end.
  base = std::make_unique<acis_Ellipse>();
  if (!base->readFields(parser) || !parser.readDouble(sine) || !parser.readDouble(cosine)) return false;
  // Must come after base, sine and cosine. uScale has no part in the shape, so it may follow, and
  // texts below version 400 leave it at its earlier value.
  buildSurface();
  if (parser.version() >= 400 && !parser.readDouble(uScale)) return false;
  return readSense(parser, sense) && readIntervals(parser);
}

void acis_Cone::print(std::ostream& out) const {
  acis_Surface::print(out);
  // base is created by readFields, so a cone that was never read prints the marker instead.
  if (base != nullptr) {
    out << '[';
    base->print(out);
    out << "] ";
  } else {
    out << "** NULL ELLIPSE ** ";
  }
  out << sine << ' ' << cosine << ' ' << uScale << ' ' << sense;
}

bool acis_Sphere::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Sphere::readFields(satParser& parser) {
  if (!readPoint(parser, centre) || !parser.readDouble(radius)) return false;
  // Centre and radius define the sphere; the two directions that follow are stored separately.
  sphere = c_Sphere(centre, radius);
  return readVector(parser, uDirection) && readVector(parser, pole) && readSense(parser, sense) &&
         readIntervals(parser);
}

void acis_Sphere::print(std::ostream& out) const {
  acis_Surface::print(out);
  centre.print(out);
  out << ' ' << radius << ' ';
  printVector(out, uDirection);
  printVector(out, pole);
  out << ' ' << sense;
}

bool acis_Torus::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Torus::readFields(satParser& parser) {
  if (!readPoint(parser, centre) || !readVector(parser, normal)) return false;
  double radii[2];
  if (!parser.readDoubles(radii, 2)) return false;
  majorRadius = radii[0], minorRadius = radii[1];
  if (!readVector(parser, uDirection)) return false;
  // Has to wait for uDirection, which follows the radii in the text. The radii go in with their
  // signs, on which c_Torus bases its kind and volume: major -1 with minor 2 is a lemon.
  torus = c_Torus(centre, uDirection, normal, majorRadius, minorRadius);
  return readSense(parser, sense) && readIntervals(parser);
}

void acis_Torus::print(std::ostream& out) const {
  acis_Surface::print(out);
  centre.print(out);
  printVector(out, normal);
  out << ' ' << majorRadius << ' ' << minorRadius << ' ';
  printVector(out, uDirection);
  out << ' ' << sense;
}

bool acis_Spline::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && readFields(parser);
}

bool acis_Spline::readFields(satParser& parser) {
  std::string sense;
  // A subtype that is not a spl_sur leaves splineSubtype null and the read still succeeds, so
  // users of the record must expect a spline without a surface.
  return parser.readWord(sense) && readSubtype(parser, "spl_sur", splineSubtype) &&
         readIntervals(parser);
}

void acis_Spline::print(std::ostream& out) const {
  acis_Surface::print(out);
  out << " (Not saving spline data) ";
}
