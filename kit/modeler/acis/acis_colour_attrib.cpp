/*
 * Reads and writes the fields of colour and material attributes, and finds, sets and removes such
 * attributes through an entity's chain. Each import and export calls its base first and then
 * handles the same values in the same order, so the two must change together. Lookups answer from
 * the first match in the chain. Setters either update attributes in place or replace them with a
 * record made in the entity's own file. Code that removes attributes loops over a list collected
 * beforehand, because removal changes the chain; the whole-model removals instead hand the file a
 * test on the record's type.
 */
#include "kit/modeler/acis/acis_colour_attrib.h"

#include <vector>

#include "kit/modeler/acis/acis_file.h"

namespace ACIS {

// ---- the records

void AttribST_attached_rgb_color::setPackedRgb(std::int32_t packed) {
  // Unsigned, so that shifting a negative value brings in no sign bits. The masks drop the top
  // byte: 0x00FF8000 gives 255, 128 and 0, stored as 1.0, about 0.502 and 0.0.
  const auto bits = std::uint32_t(packed);
  constexpr double kByte = 1.0 / 255.0;
  rgb_ = {double(bits >> 16 & 0xFF) * kByte, double(bits >> 8 & 0xFF) * kByte, double(bits & 0xFF) * kByte};
}

void AttribST_attached_rgb_color::importFields(StreamIn& in) {
  Attrib::importFields(in);
  rgb_ = in.readVector();
}

void AttribST_attached_rgb_color::exportFields(StreamOut& out) {
  Attrib::exportFields(out);
  if (out.isBinary()) out.beginTextBlock();
  out.writeVector(rgb_);
}

void Adesk_attached_color::importFields(StreamIn& in) {
  Adesk::importFields(in);
  // Going through unsigned types keeps exactly the low 16 bits before the sign is applied: 65537
  // becomes 1, and 65535 becomes -1.
  colorIndex_ = std::int16_t(std::uint16_t(std::uint32_t(in.readLong()) & 0xFFFF));
}

void Adesk_attached_color::exportFields(StreamOut& out) {
  Adesk::exportFields(out);
  out.writeLong(colorIndex_);
}

void Adesk_attached_truecolor::importFields(StreamIn& in) {
  Adesk::importFields(in);
  trueColor_ = in.readLong();
}

void Adesk_attached_truecolor::exportFields(StreamOut& out) {
  Adesk::exportFields(out);
  out.writeLong(trueColor_);
}

void Adesk_material::importFields(StreamIn& in) {
  Adesk::importFields(in);
  material_ = in.readLong();
  // The second long has no accessor; it is kept so that a record read from a file writes it back.
  // A material made by setMaterial has 0 here.
  materialExtra_ = in.readLong();
}

void Adesk_material::exportFields(StreamOut& out) {
  Adesk::exportFields(out);
  out.writeLong(material_).writeLong(materialExtra_);
}

void Adesk_MaterialMapper::importFields(StreamIn& in) {
  Adesk::importFields(in);
  // The three codes come before the matrix, which follows row by row; exportFields relies on the
  // same order.
  for (std::int32_t& code : codes_) code = in.readLong();
  for (auto& row : matrix_.entry) {
    for (double& value : row) value = in.readDouble();
  }
}

void Adesk_MaterialMapper::exportFields(StreamOut& out) {
  Adesk::exportFields(out);
  for (const std::int32_t code : codes_) out.writeLong(code);
  for (const auto& row : matrix_.entry) {
    for (const double value : row) out.writeDouble(value);
  }
}

// ---- an entity's colours

namespace {

// The chain's attributes of class T, in order.
template <class T>
std::vector<T*> attributesOf(const Entity& entity) {
  // The pointers are collected before anything is changed, so a caller may remove attributes while
  // looping over the result without following next() from a removed one.
  std::vector<T*> found;
  for (Attrib* at = entity.firstAttribute(); at != nullptr; at = at->next()) {
    if (auto* attribute = dynamic_cast<T*>(at)) found.push_back(attribute);
  }
  return found;
}

template <class T>
T* firstOf(const Entity& entity) {
  for (Attrib* at = entity.firstAttribute(); at != nullptr; at = at->next()) {
    if (auto* attribute = dynamic_cast<T*>(at)) return attribute;
  }
  return nullptr;
}

// Gives one bit of ColourKind, or 0 for a record that is no colour, so the result can be tested
// directly against a kinds mask.
unsigned kindOf(const Entity* record) {
  if (dynamic_cast<const Adesk_attached_color*>(record) != nullptr) return kIndexColour;
  if (dynamic_cast<const Adesk_attached_truecolor*>(record) != nullptr) return kTrueColour;
  if (dynamic_cast<const AttribST_attached_rgb_color*>(record) != nullptr) return kRgbColour;
  return 0;
}

// Out of the chain and out of the model.
void removeAttribute(Entity& owner, Attrib* attribute) {
  // The owner's chain lets go first, so that it does not lead to a record the model no longer has.
  // The attribute must not be used after this call.
  owner.detachAttribute(attribute);
  owner.owningFile()->removeEntity(attribute);
}

}  // namespace

bool colorIndexOf(const Entity& entity, std::int16_t& index) {
  const auto* found = firstOf<Adesk_attached_color>(entity);
  if (found != nullptr) index = found->colorIndex();
  return found != nullptr;
}

bool trueColorOf(const Entity& entity, std::int32_t& color) {
  const auto* found = firstOf<Adesk_attached_truecolor>(entity);
  if (found != nullptr) color = found->trueColor();
  return found != nullptr;
}

bool rgbColorOf(const Entity& entity, QvGeVector3d& rgb) {
  const auto* found = firstOf<AttribST_attached_rgb_color>(entity);
  if (found != nullptr) rgb = found->rgb();
  return found != nullptr;
}

bool hasColor(const Entity& entity, unsigned kinds) {
  for (Attrib* attribute : attributesOf<Attrib>(entity)) {
    if ((kindOf(attribute) & kinds) != 0) return true;
  }
  return false;
}

bool setColor(Entity& entity, std::int32_t trueColor, std::int16_t index, bool removeDuplicates, bool onlyIfNone,
              unsigned kinds) {
  // Only an index or a true colour stops the call, whatever kinds asks for; an RGB colour alone
  // does not.
  if (onlyIfNone && hasColor(entity, kIndexColour | kTrueColour)) return false;
  // Starts with the kinds not asked for, so that no value is set and no attribute attached for
  // them: kinds 3 gives ~3 & 7 = 4, the RGB bit.
  unsigned done = ~kinds & 7u;
  bool removed = false;
  for (Attrib* attribute : attributesOf<Attrib>(entity)) {
    const unsigned kind = kindOf(attribute);
    if (kind == 0) continue;
    if ((done & kind) == 0) {
      if (auto* colour = dynamic_cast<Adesk_attached_color*>(attribute)) colour->setColorIndex(index);
      if (auto* colour = dynamic_cast<Adesk_attached_truecolor*>(attribute)) colour->setTrueColor(trueColor);
      if (auto* colour = dynamic_cast<AttribST_attached_rgb_color*>(attribute)) colour->setPackedRgb(trueColor);
      done |= kind;
    } else if (removeDuplicates) {
      removeAttribute(entity, attribute);
      removed = true;
    }
  }
  File& file = *entity.owningFile();
  // A bit still clear means the loop met no attribute of that kind. With kinds 7 and a chain
  // holding just an index colour, done is 1 here, so a true colour and an RGB colour are attached.
  if ((done & kIndexColour) == 0) entity.attachAttribute(file.make<Adesk_attached_color>(index));
  if ((done & kTrueColour) == 0) entity.attachAttribute(file.make<Adesk_attached_truecolor>(trueColor));
  if ((done & kRgbColour) == 0) entity.attachAttribute(file.make<AttribST_attached_rgb_color>(trueColor));
  return removed;
}

bool removeColor(Entity& entity, unsigned kinds) {
  bool removed = false;
  for (Attrib* attribute : attributesOf<Attrib>(entity)) {
    if ((kindOf(attribute) & kinds) == 0) continue;
    removeAttribute(entity, attribute);
    removed = true;
  }
  return removed;
}

void removeColors(File& file) {
  file.removeRecords([](const Entity& entity) { return kindOf(&entity) != 0; });
}

void removeMaterials(File& file) {
  file.removeRecords([](const Entity& entity) { return dynamic_cast<const Adesk_material*>(&entity) != nullptr; });
}

void removeMaterialMappers(File& file) {
  file.removeRecords(
      [](const Entity& entity) { return dynamic_cast<const Adesk_MaterialMapper*>(&entity) != nullptr; });
}

bool materialOf(const Entity& face, std::int32_t& material) {
  const auto* found = firstOf<Adesk_material>(face);
  if (found != nullptr) material = found->material();
  return found != nullptr;
}

const Adesk_MaterialMapper* materialMapperOf(const Entity& face) { return firstOf<Adesk_MaterialMapper>(face); }

void setMaterial(Entity& face, std::int32_t material) {
  // The old materials go before the new one is attached; in the other order the loop would collect
  // and remove the new one as well.
  for (Adesk_material* old : attributesOf<Adesk_material>(face)) removeAttribute(face, old);
  face.attachAttribute(face.owningFile()->make<Adesk_material>(material));
}

void setMaterialMapper(Entity& face, const QvGeTransform3d& matrix, const std::int32_t (&codes)[3]) {
  // The matrix and codes are used after this loop, so they must not be references into a mapper of
  // the same face.
  for (Adesk_MaterialMapper* old : attributesOf<Adesk_MaterialMapper>(face)) removeAttribute(face, old);
  face.attachAttribute(face.owningFile()->make<Adesk_MaterialMapper>(matrix, codes));
}

}  // namespace ACIS
