/*
 * Fills the topology records from the text, stores their pointers by slot number and prints them.
 * readData names the slots in the order their pointers stand in the text, and setPointerField maps
 * the same numbers to members, so the two must be changed together. Each class has its own hundred
 * of slots; other numbers, such as the attribute's slot 100, go on to acis_Entity through the
 * default case. Several fields exist only in some versions, and reading one too many or too few
 * shifts everything after it. A false answer from readData means the record was not read to its
 * end.
 */
#include "toolkit/solids/sat/topology_records.h"

#include <ostream>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/sat_parser.h"

namespace {

// The record's attribute pointer and then count pointers from slot first.
bool readLinks(satParser& parser, acis_Entity* record, int first, int count) {
  // The attribute comes first in the text. The slots run upward from first: 200 with a count of 3
  // fills 200, 201 and 202.
  return parser.readPointers(record, 100, 1) && parser.readPointers(record, first, count);
}

// 0 or 1 for the two words or for "0" and "1" (the form texts of R13 write), else otherwise.
int wordValue(const std::string& word, const char* zero, const char* one, int otherwise) {
  // With "forward" and "reversed", both "reversed" and "1" give 1, and "left" gives the value of
  // otherwise. The caller picks that value so that it differs from 0 and 1.
  if (word == zero || word == "0") return 0;
  if (word == one || word == "1") return 1;
  return otherwise;
}

}  // namespace

bool acis_Body::readData(satParser& parser) { return readLinks(parser, this, 200, 3); }

bool acis_Body::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    // storePointer gets the typed member together with a plain acis_Entity pointer, so the
    // conversion is left to it and its answer is passed on.
    case 200: return storePointer(lump, entity);
    case 201: return storePointer(wire, entity);
    case 202: return storePointer(transform, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Body::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, lump);
  printPointer(out, wire);
  printPointer(out, transform);
}

bool acis_Lump::readData(satParser& parser) { return readLinks(parser, this, 300, 3); }

bool acis_Lump::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 300: return storePointer(next, entity);
    case 301: return storePointer(shell, entity);
    case 302: return storePointer(body, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Lump::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, next);
  printPointer(out, shell);
  printPointer(out, body);
}

bool acis_Shell::readData(satParser& parser) {
  if (!readLinks(parser, this, 400, 3)) return false;
  // Before version 107 there is no wire pointer, so slot 403 is left out and its member stays
  // null. Asking for two pointers there would take the lump as the wire.
  return parser.version() < 107 ? parser.readPointers(this, 404, 1) : parser.readPointers(this, 403, 2);
}

bool acis_Shell::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 400: return storePointer(next, entity);
    case 401: return storePointer(subshell, entity);
    case 402: return storePointer(face, entity);
    // This slot is reached only from version 107 on, while print writes the wire in every case.
    case 403: return storePointer(wire, entity);
    case 404: return storePointer(lump, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Shell::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, next);
  printPointer(out, subshell);
  printPointer(out, face);
  printPointer(out, wire);
  printPointer(out, lump);
}

// Five pointers are read although four are kept, because the wire has to be consumed with the
// others.
bool acis_Subshell::readData(satParser& parser) { return readLinks(parser, this, 500, 5); }

bool acis_Subshell::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 500: return storePointer(parent, entity);
    case 501: return storePointer(next, entity);
    case 502: return storePointer(child, entity);
    case 503: return storePointer(face, entity);
    // Answering true accepts the slot; without this case the wire would go to acis_Entity as a
    // slot of its own.
    case 504: return true;  // the subshell's wire is not kept
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Subshell::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, parent);
  printPointer(out, next);
  printPointer(out, child);
  printPointer(out, face);
}

bool acis_Face::readData(satParser& parser) {
  if (!readLinks(parser, this, 600, 5)) return false;
  // Old texts give one integer and nothing about sides, so the face becomes single-sided with no
  // containment. Returning here keeps the word reading below from running past the record's
  // fields.
  if (parser.version() < 105) {
    int value = 0;
    if (!parser.readInteger(value)) return false;
    sense = value == 0 || value == 1 ? value : 3;
    // The error is reported and the reading goes on, with sense 3 marking the face.
    if (sense == 3) parser.error("Bad face orientation int: " + std::to_string(value));
    sides = 0;
    containment = 2;
    return true;
  }
  std::string word;
  if (!parser.readWord(word)) return false;
  // "forward single" ends as 0, 0, 2 and "reversed double in" as 1, 1, 1 for sense, sides and
  // containment.
  sense = wordValue(word, "forward", "reversed", 3);
  if (sense == 3) parser.error("Bad face orientation string: " + word);
  if (!parser.readWord(word)) return false;
  sides = wordValue(word, "single", "double", 3);
  containment = 2;
  // Only a double-sided face has a containment word. For a single-sided one, or an unrecognised
  // word, asking for another would take what follows the face's data.
  if (sides != 1) return true;
  if (!parser.readWord(word)) return false;
  // An unrecognised word is stored as 4 without an error, unlike a bad orientation.
  containment = wordValue(word, "out", "in", 4);
  return true;
}

bool acis_Face::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 600: return storePointer(next, entity);
    case 601: return storePointer(loop, entity);
    case 602: return storePointer(shell, entity);
    case 603: return storePointer(subshell, entity);
    case 604: return storePointer(surface, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Face::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, next);
  printPointer(out, loop);
  printPointer(out, shell);
  printPointer(out, subshell);
  printPointer(out, surface);
  // The mapped numbers are written and not the words of the text, so 3 or 4 shows a word that was
  // not recognised.
  out << ' ' << sense << ' ' << sides << ' ' << containment;
}

bool acis_Loop::readData(satParser& parser) { return readLinks(parser, this, 700, 3); }

bool acis_Loop::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 700: return storePointer(next, entity);
    case 701: return storePointer(coEdge, entity);
    case 702: return storePointer(face, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Loop::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, next);
  printPointer(out, coEdge);
  printPointer(out, face);
}

bool acis_CoEdge::readData(satParser& parser) {
  // The sense word stands between the edge and the loop pointers, so the six pointers are read as
  // four and then two.
  if (!readLinks(parser, this, 800, 4)) return false;
  std::string word;
  if (!parser.readWord(word)) return false;
  // An unknown word leaves sense at its initial -1 and does not use 3 as faces and edges do;
  // sameSenseAsCurve then counts it as reversed.
  if (word == "1" || word == "reversed") sense = 1;
  else if (word == "0" || word == "forward") sense = 0;
  else parser.error("Bad edge direction enum: " + word);
  return parser.readPointers(this, 804, 2);
}

bool acis_CoEdge::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 800: return storePointer(next, entity);
    case 801: return storePointer(previous, entity);
    case 802: return storePointer(partner, entity);
    case 803: return storePointer(edge, entity);
    case 804: return storePointer(loop, entity);
    case 805: return storePointer(pcurve, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_CoEdge::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, next);
  printPointer(out, previous);
  printPointer(out, partner);
  printPointer(out, edge);
  // The sense is written between edge and loop, in the place it has in the text.
  out << ' ' << sense;
  printPointer(out, loop);
  printPointer(out, pcurve);
}

bool acis_Edge::readData(satParser& parser) {
  // readLinks does not fit here because from version 500 on the pointers are interleaved with
  // numbers.
  if (!parser.readPointers(this, 100, 1)) return false;
  if (parser.version() >= 500) {
    // The order is start vertex, its parameter, end vertex, its parameter, coedge, curve. Older
    // texts give the same four pointers in a row, and both parameters then stay 0.
    if (!parser.readPointers(this, 900, 1) || !parser.readDouble(startParameter) ||
        !parser.readPointers(this, 901, 1) || !parser.readDouble(endParameter) ||
        !parser.readPointers(this, 902, 2)) {
      return false;
    }
  } else if (!parser.readPointers(this, 900, 4)) {
    return false;
  }
  if (parser.version() < 200) {
    int value = 0;
    if (!parser.readInteger(value)) return false;
    // A value other than 0 and 1 becomes 3 with no error reported, and the reading goes on.
    sense = value == 0 || value == 1 ? value : 3;
  } else {
    std::string word;
    if (!parser.readWord(word)) return false;
    sense = wordValue(word, "forward", "reversed", 3);
  }
  std::string convexity;
  // The convexity string follows the sense from version 500 on. It is read to get past it and then
  // dropped, but a failure to read it still fails the record.
  return parser.version() < 500 || parser.readCountedString(convexity);
}

bool acis_Edge::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 900: return storePointer(startVertex, entity);
    case 901: return storePointer(endVertex, entity);
    case 902: return storePointer(coEdge, entity);
    case 903: return storePointer(curve, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Edge::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, startVertex);
  printPointer(out, endVertex);
  printPointer(out, coEdge);
  printPointer(out, curve);
  // The two vertex parameters are kept in the record but not printed.
  out << ' ' << sense;
}

bool acis_Vertex::readData(satParser& parser) { return readLinks(parser, this, 1000, 2); }

bool acis_Vertex::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 1000: return storePointer(edge, entity);
    case 1001: return storePointer(point, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Vertex::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, edge);
  printPointer(out, point);
}

// A vertex without a point looks the same as one at the origin, so a caller that must tell them
// apart has to test point itself.
aPoint acis_Vertex::position() const { return point != nullptr ? point->position : kOrigin; }

bool acis_Wire::readData(satParser& parser) {
  if (!readLinks(parser, this, 1100, 3)) return false;
  // Before version 107 the record ends with the owner; containment then keeps its initial 1 (out)
  // and subshell stays null.
  if (parser.version() < 107) return true;
  std::string side;
  if (!parser.readPointers(this, 1103, 1) || !parser.readWord(side)) return false;
  // Any word other than "out" counts as in. The numbers differ from the face's, where 0 is out and
  // 1 is in, so the two fields cannot be compared directly.
  containment = side == "out" ? 1 : 2;
  return true;
}

bool acis_Wire::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 1100: return storePointer(next, entity);
    case 1101: return storePointer(coEdge, entity);
    // The owner may be a record of any type, so it is assigned without a conversion and the slot
    // always succeeds.
    case 1102: owner = entity; return true;
    case 1103: return storePointer(subshell, entity);
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Wire::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, next);
  printPointer(out, coEdge);
  printPointer(out, owner);
  printPointer(out, subshell);
  // Written as words, unlike the face's numbers; the last text covers values other than 1 and 2,
  // which readData does not produce.
  out << (containment == 1 ? " out" : containment == 2 ? " in" : " unknown-in-out");
}
