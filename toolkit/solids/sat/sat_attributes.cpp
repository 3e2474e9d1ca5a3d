/*
 * Reads and prints attribute records, with the derived kinds building on the base's readData. The
 * base takes the shared pointers first, and a derived class then goes on with its own fields, so
 * this order must match the text.
 */
#include "toolkit/solids/sat/sat_attributes.h"

#include <ostream>

#include "toolkit/core/colour_palette.h"
#include "toolkit/solids/sat/sat_parser.h"

bool acis_Attrib::readData(satParser& parser) {
  return parser.readPointers(this, 100, 1) && parser.readPointers(this, 1200, 3);
}

bool acis_Attrib::setPointerField(int slot, acis_Entity* entity) {
  switch (slot) {
    case 1200: next = entity; return true;
    case 1201: previous = entity; return true;
    case 1202: owner = entity; return true;
    // Slot 100, the record's own attribute, is left to the base.
    default: return acis_Entity::setPointerField(slot, entity);
  }
}

void acis_Attrib::print(std::ostream& out) const {
  printPrefix(out);
  printPointer(out, next);
  printPointer(out, previous);
  printPointer(out, owner);
}

bool acis_IgnoredAttrib::readData(satParser& parser) {
  return acis_Attrib::readData(parser) && parser.skipToEndOfEntity();
}

void acis_ColourAttrib::print(std::ostream& out) const {
  acis_Attrib::print(out);
  out << " (r,g,b) = (" << rgb[0] << ", " << rgb[1] << ", " << rgb[2] << ")";
}

bool acis_RgbColorAttrib::readData(satParser& parser) {
  return acis_Attrib::readData(parser) && parser.readDoubles(rgb.data(), 3);
}

bool acis_IndexColourAttrib::readData(satParser& parser) {
  if (!acis_Attrib::readData(parser) || !parser.readInteger(colourIndex)) return false;
  // A negative index would give a negative remainder and miss the palette. Index 300 takes entry
  // 44 but is kept and printed as 300.
  colourIndex = std::max(colourIndex, 0);
  const uint32_t colour = kHctColourPalette[static_cast<size_t>(colourIndex % 256)];
  // Red is the lowest byte: 0x0080FF gives red 1, green 128 / 255 and blue 0.
  setRgb((colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
  return true;
}

void acis_IndexColourAttrib::print(std::ostream& out) const {
  acis_ColourAttrib::print(out);
  out << " index " << colourIndex;
}
