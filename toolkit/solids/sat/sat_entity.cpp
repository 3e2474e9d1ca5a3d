/*
 * Holds the behaviour that SAT records share: their text form, the attribute pointer and the
 * parameter ranges. Derived records call readIntervals from their own readData and start their
 * printed line with printPrefix.
 */
#include "toolkit/solids/sat/sat_entity.h"

#include <ostream>

#include "toolkit/solids/sat/sat_parser.h"

void printPointer(std::ostream& out, const acis_Entity* entity) {
  if (entity == nullptr) out << " ---NULL---";
  else out << " $" << entity->sequence;
}

void acis_Entity::printPrefix(std::ostream& out) const {
  if (sequence >= 0) out << '-' << sequence << ' ';
  else out << "<*> ";
  out << typeName();
  printPointer(out, attribute);
}

void acis_Entity::print(std::ostream& out) const { printPrefix(out); }

bool acis_Entity::setPointerField(int slot, acis_Entity* entity) {
  if (slot == 100) attribute = entity;
  // Slots unknown here also answer true, as false is kept for a record of the wrong kind.
  return true;
}

bool acis_Interval::read(satParser& parser) {
  for (int bound = 0; bound < 2; ++bound) {
    std::string word;
    double value = 0;
    if (!parser.readWord(word)) return false;
    // "F" (or "1" in texts of R13) and then the bound; "I" (or "0") for none.
    const bool finite = (!word.empty() && word[0] == 'F') || word == "1";
    // An infinite bound has no number after it, so none may be read; its value is stored as 0.
    if (finite && !parser.readDouble(value)) return false;
    (bound == 0 ? lowFinite : highFinite) = finite;
    (bound == 0 ? low : high) = value;
  }
  return true;
}

void acis_Interval::print(std::ostream& out) const {
  if (lowFinite) out << "F " << low << ' ';
  else out << "I ";
  if (highFinite) out << "F " << high << ' ';
  else out << "I ";
}

// Writes value even for an infinite bound, so callers must test the answer before using it.
bool acis_Interval::getLow(double& value) const {
  value = low;
  return lowFinite;
}

bool acis_Interval::getHigh(double& value) const {
  value = high;
  return highFinite;
}

bool acis_Curve::readIntervals(satParser& parser) {
  // Older texts carry no range: nothing is read, and both bounds stay infinite.
  return parser.version() < 106 || range.read(parser);
}

void acis_Curve::print(std::ostream& out) const {
  printPrefix(out);
  out << ' ';
  range.print(out);
}

bool acis_Surface::readIntervals(satParser& parser) {
  return parser.version() < 106 || (uRange.read(parser) && vRange.read(parser));
}

void acis_Surface::print(std::ostream& out) const {
  printPrefix(out);
  out << ' ';
  uRange.print(out);
  vRange.print(out);
}

bool acis_Surface::getPointAt(double u, double v, aPoint& out) const {
  out = aPoint(u, v, 0);
  return false;
}
