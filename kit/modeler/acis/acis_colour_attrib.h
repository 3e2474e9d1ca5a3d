// The colour and material attributes of faces and edges: the drawing program's index colour,
// true colour, material and material mapper ("adesk" family) and the RGB colour of the "st"
// family; and the operations that find, set and remove an entity's colours through its chain.
#pragma once

#include <cstdint>

#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_attrib.h"

namespace ACIS {

class AttribST_attached_rgb_color : public Attrib {
 public:
  using Attrib::Attrib;
  // Each component the byte of 0xRRGGBB times 1/255.
  AttribST_attached_rgb_color(File& file, std::int32_t packed) : Attrib(file) { setPackedRgb(packed); }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "rgb_color-st-" + Attrib::typeName(version); }

  const QvGeVector3d& rgb() const { return rgb_; }
  void setPackedRgb(std::int32_t packed);
  void setRgb(double red, double green, double blue) { rgb_ = {red, green, blue}; }

 private:
  QvGeVector3d rgb_;
};

class Adesk : public Attrib {
 public:
  using Attrib::Attrib;
  std::string typeName(std::int32_t version) const override { return "adesk-" + Attrib::typeName(version); }
};

class Adesk_attached_color : public Adesk {
 public:
  using Adesk::Adesk;
  Adesk_attached_color(File& file, std::int16_t index) : Adesk(file), colorIndex_(index) {}
  // The low 16 bits of the long read; written sign-extended.
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "color-" + Adesk::typeName(version); }
  std::int16_t colorIndex() const { return colorIndex_; }
  void setColorIndex(std::int16_t index) { colorIndex_ = index; }

 private:
  std::int16_t colorIndex_ = 0;
};

class Adesk_attached_truecolor : public Adesk {
 public:
  using Adesk::Adesk;
  Adesk_attached_truecolor(File& file, std::int32_t color) : Adesk(file), trueColor_(color) {}
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "truecolor-" + Adesk::typeName(version); }
  std::int32_t trueColor() const { return trueColor_; }
  void setTrueColor(std::int32_t color) { trueColor_ = color; }

 private:
  std::int32_t trueColor_ = 0;
};

class Adesk_material : public Adesk {
 public:
  using Adesk::Adesk;
  Adesk_material(File& file, std::int32_t material) : Adesk(file), material_(material) {}
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "material-" + Adesk::typeName(version); }
  std::int32_t material() const { return material_; }

 private:
  std::int32_t material_ = 0;
  std::int32_t materialExtra_ = 0;
};

class Adesk_MaterialMapper : public Adesk {
 public:
  using Adesk::Adesk;
  Adesk_MaterialMapper(File& file, const QvGeTransform3d& matrix, const std::int32_t (&codes)[3])
      : Adesk(file), codes_{codes[0], codes[1], codes[2]}, matrix_(matrix) {}
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "materialmapper-" + Adesk::typeName(version); }
  const QvGeTransform3d& mapperMatrix() const { return matrix_; }
  std::int32_t mapCode(int i) const { return codes_[i]; }

 private:
  std::int32_t codes_[3] = {0, 0, 0};
  QvGeTransform3d matrix_;
};

// The colour kinds of a kinds mask.
enum ColourKind : unsigned { kIndexColour = 1, kTrueColour = 2, kRgbColour = 4 };

// The value of the first colour attribute of that kind in the entity's chain; false, the
// output unchanged, when there is none.
bool colorIndexOf(const Entity& entity, std::int16_t& index);
bool trueColorOf(const Entity& entity, std::int32_t& color);
bool rgbColorOf(const Entity& entity, QvGeVector3d& rgb);
bool hasColor(const Entity& entity, unsigned kinds);
// Sets the first attribute of each kind in kinds (the true colour, the index, or the true
// colour as packed RGB), removes the further ones with removeDuplicates, and attaches a new
// attribute for each kind the chain lacks. With onlyIfNone nothing changes when the chain
// holds an index or a true colour. True when an attribute was removed.
bool setColor(Entity& entity, std::int32_t trueColor, std::int16_t index, bool removeDuplicates, bool onlyIfNone,
              unsigned kinds);
// Removes every colour attribute of those kinds; true when one was removed.
bool removeColor(Entity& entity, unsigned kinds);

// Deletes every colour attribute (index, true and RGB colour) of the model, every material
// attribute, respectively every material mapper.
void removeColors(File& file);
void removeMaterials(File& file);
void removeMaterialMappers(File& file);

// The material of the first material attribute of a face's chain; false when none.
bool materialOf(const Entity& face, std::int32_t& material);
// The first material mapper of a face's chain; null when none.
const Adesk_MaterialMapper* materialMapperOf(const Entity& face);
// Replaces the face's material attributes by one of that material.
void setMaterial(Entity& face, std::int32_t material);
// Replaces the face's material mapper attributes by one of that matrix and those codes.
void setMaterialMapper(Entity& face, const QvGeTransform3d& matrix, const std::int32_t (&codes)[3]);

}  // namespace ACIS
