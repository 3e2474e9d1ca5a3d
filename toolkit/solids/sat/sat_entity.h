// The bases of the SAT model's records: every record (acis_Entity), the parameter interval
// of curves and surfaces, and the curve, surface and subtype bases.
#pragma once

#include <iosfwd>
#include <string>
#include <typeinfo>

#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/sat/record_arena.h"

class satParser;
class acis_Attrib;
class acis_Body;
class acis_ColourAttrib;
class c_Curve;
class c_NURBSSurface;
class c_Plane;
class c_Surface;

// Base of every record read from a SAT text. The parser owns every record; records point at
// each other without owning.
class acis_Entity {
 public:
  acis_Entity() = default;
  virtual ~acis_Entity() = default;
  acis_Entity(const acis_Entity&) = delete;
  acis_Entity& operator=(const acis_Entity&) = delete;
  // Records made while a parse runs take their memory from the parser's arena.
  static void* operator new(size_t size) { return SatRecordArena::allocate(size); }
  static void operator delete(void* record) { SatRecordArena::release(record); }

  // The record's one-line text form: the sequence prefix, the record word, the attribute and
  // the record's own fields; pointers are written as " $n" (the sequence number they name)
  // or " ---NULL---".
  virtual void print(std::ostream& out) const;
  // Reads the record's own fields after its word; false once the text failed.
  virtual bool readData(satParser& parser) = 0;
  // Stores a resolved pointer of a slot. False when the record is of the wrong kind for the
  // slot (the slot then stays null). The base takes slot 100 (the attribute); other slots
  // are ignored.
  virtual bool setPointerField(int slot, acis_Entity* entity);
  // The record word ("body", "straight", "-surface", ...).
  virtual std::string typeName() const = 0;
  // The record as a body, or null when it is none.
  virtual acis_Body* asBody() { return nullptr; }
  // The record as an attribute, respectively a colour attribute, or null when it is none.
  virtual const acis_Attrib* asAttrib() const { return nullptr; }
  virtual const acis_ColourAttrib* asColourAttrib() const { return nullptr; }

  int sequence = -1;
  acis_Entity* attribute = nullptr;

 protected:
  // "-n " (or "<*> " without a number), the record word and the attribute pointer.
  void printPrefix(std::ostream& out) const;
};

// Writes " $n" for the record's sequence number, or " ---NULL---".
void printPointer(std::ostream& out, const acis_Entity* entity);

// Stores entity in member when it is of the member's kind (or null); false otherwise.
template <class T>
bool storePointer(T*& member, acis_Entity* entity) {
  // A record of exactly the member's class is taken without a search of the class tree.
  member = entity != nullptr && typeid(*entity) == typeid(T) ? static_cast<T*>(entity) : dynamic_cast<T*>(entity);
  return entity == nullptr || member != nullptr;
}

// A parameter range of two bounds, each finite with a value or infinite.
class acis_Interval {
 public:
  acis_Interval() = default;
  virtual ~acis_Interval() = default;
  acis_Interval(const acis_Interval&) = default;
  acis_Interval& operator=(const acis_Interval&) = default;

  // Reads the two bounds: a word starting with "F" (or the word "1") and then a number, or
  // any other word ("I", "0") for no bound.
  bool read(satParser& parser);
  // "F value " or "I " per bound.
  virtual void print(std::ostream& out) const;
  bool getLow(double& value) const;
  bool getHigh(double& value) const;

  bool lowFinite = false, highFinite = false;
  double low = 0, high = 0;
};

// Base of the subtype objects of spline surfaces and intersection curves.
class acis_Subtype {
 public:
  virtual ~acis_Subtype() = default;
  virtual std::string typeName() const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// Base of the curve records: their parameter range (read from version 106 on) and what the
// renderer and the face classification ask of a curve. Every answer is about the curve
// record's own geometry; a record without usable geometry answers the neutral values.
class acis_Curve : public acis_Entity {
 public:
  std::string typeName() const override { return "-curve"; }
  void print(std::ostream& out) const override;

  // A plane that contains the curve, written to plane; the base answers getPlane.
  virtual bool fitPlane(c_Plane& plane) const { return getPlane(plane); }
  virtual bool isClosed() const { return false; }
  // The curve's own plane (conics), written to plane; false for curves without one.
  virtual bool getPlane(c_Plane&) const { return false; }
  // Whether p lies on the curve.
  virtual bool contains(const aPoint& p) const = 0;
  // The curve object that carries the geometry, or null.
  virtual const c_Curve* glentCurve() const = 0;
  virtual double getParameterOf(const aPoint& p) const = 0;
  // The point at parameter t; false (out untouched) when the curve cannot evaluate there.
  virtual bool getPointAt(double t, aPoint& out) const = 0;
  virtual bool isStraight() const { return false; }
  virtual double maxParam() const = 0;
  virtual double minParam() const = 0;
  // Whether t lies in the curve's run from t0 to t1 (forward: along the curve's direction).
  virtual bool paramInInterval(double t, double t0, double t1, bool forward) const = 0;
  // The curve's direction at p.
  virtual aVector tangentAt(const aPoint& p) const = 0;

  acis_Interval range;

 protected:
  bool readIntervals(satParser& parser);
};

// Base of the surface records: their u and v ranges (read from version 106 on) and what
// the renderer and the face classification ask of a surface.
class acis_Surface : public acis_Entity {
 public:
  std::string typeName() const override { return "-surface"; }
  void print(std::ostream& out) const override;

  // The surface object that carries the geometry, or null.
  virtual const c_Surface* glentSurface() const { return nullptr; }
  // The point at (u, v): the base writes (u, v, 0) and answers false.
  virtual bool getPointAt(double u, double v, aPoint& out) const;
  // Whether the surface is a surface of revolution made from a profile curve.
  virtual bool isRotSur() const { return false; }
  virtual const c_NURBSSurface* getNURBSSurface() const { return nullptr; }
  // The surface normal at p; (0, 0, 0) from a record without geometry.
  virtual aVector normalAt(const aPoint&) const { return {}; }

  acis_Interval uRange, vRange;

 protected:
  bool readIntervals(satParser& parser);
};
