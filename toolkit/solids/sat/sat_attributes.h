// Attribute records: the chain base, the colour attributes and the kinds kept without data.
#pragma once

#include <array>

#include "toolkit/solids/sat/sat_entity.h"

// Base of the attributes: next, previous and owner (slots 1200 .. 1202).
class acis_Attrib : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  const acis_Attrib* asAttrib() const override { return this; }

  acis_Entity* next = nullptr;
  acis_Entity* previous = nullptr;
  acis_Entity* owner = nullptr;
};

// Any attribute word this library does not read; its data is skipped.
class acis_IgnoredAttrib : public acis_Attrib {
 public:
  bool readData(satParser& parser) override;
  std::string typeName() const override { return "IGNORED-attrib"; }
};

// Base of the colour attributes: a red, green, blue triple of 0 .. 1.
class acis_ColourAttrib : public acis_Attrib {
 public:
  void print(std::ostream& out) const override;
  const acis_ColourAttrib* asColourAttrib() const override { return this; }
  void setRgb(double red, double green, double blue) { rgb = {red, green, blue}; }

  std::array<double, 3> rgb{};
};

// "rgb_color-st-attrib": the colour as three doubles.
class acis_RgbColorAttrib : public acis_ColourAttrib {
 public:
  bool readData(satParser& parser) override;
  std::string typeName() const override { return "rgb_color-st-attrib"; }
};

// Base of the colour-index attributes: an index (negative read as 0) and its palette colour.
class acis_IndexColourAttrib : public acis_ColourAttrib {
 public:
  bool readData(satParser& parser) override;
  void print(std::ostream& out) const override;

  int colourIndex = 0;
};

class acis_TslColourAttrib : public acis_IndexColourAttrib {
 public:
  std::string typeName() const override { return "colour-tsl-attrib"; }
};

class acis_AdeskColorAttrib : public acis_IndexColourAttrib {
 public:
  std::string typeName() const override { return "color-adesk-attrib"; }
};
