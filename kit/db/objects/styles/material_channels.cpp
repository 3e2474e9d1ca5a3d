/*
 * Files a material channel's colour, map and procedural texture and reads them back, as a
 * positional DWG stream and as DXF groups. In DWG each writer has a reader that takes the same
 * fields in the same order, and the map's source value decides whether a file name or a texture
 * comes last. In DXF the wood and marble textures go through tables of rows that give codes, types
 * and order for both directions, while a generic texture's parameters are a recursive variant with
 * groups of its own. The kind of filer shapes the data as well: a copy carries the v tiling, a
 * channel mark and the generic parameters. Since DWG data does not name its fields, a change to a
 * writer needs the same change in its reader.
 */
#include "kit/db/objects/styles/material_channels.h"

#include <utility>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/rx/error.h"

namespace {

// The colour method under which a colour word follows the factor in DWG; under another method no
// word is filed.
constexpr std::int32_t kOwnColor = 1;
// The two map sources with something filed after them: 1 a file name, 2 a procedural texture. A
// DWG map of another source ends with its source byte.
constexpr std::int32_t kImageFile = 1;
constexpr std::int32_t kProcedural = 2;
// Filed in place of a texture's kind when there is no texture to file.
constexpr std::int16_t kNoTexture = -1;

// A filer of another kind than kQvFileFiler counts as a copy. The answer must be the same for
// writing and reading, since it decides which extra values stand in the data.
bool inCopy(const QvDbFiler* filer) { return filer->filerKind() != kQvFileFiler; }

// ---- the groups of the textures: a colour is three rows (method, factor, colour word), the
// values follow the colours.

#define QV_TEXTURE_COLOR_ROWS(COLOR, METHOD_TYPE, METHOD, FACTOR, WORD)                                   \
  {.member = #COLOR ".method",                                                                           \
   .get = [](QvFieldRowImpl& t) { return QvFieldValue::of(std::int32_t(t.COLOR.method)); },               \
   .set = [](QvFieldContext<QvFieldRowImpl>& c, QvFieldValue v, const QvDbFiler*) { c.impl.COLOR.method = std::uint32_t(v.integer); }, \
   .type = QvFieldType::METHOD_TYPE, .dxf = METHOD},                                                      \
  {.member = #COLOR ".factor", .get = [](QvFieldRowImpl& t) { return QvFieldValue::of(t.COLOR.factor); },  \
   .set = [](QvFieldContext<QvFieldRowImpl>& c, QvFieldValue v, const QvDbFiler*) { c.impl.COLOR.factor = v.real; }, \
   .type = QvFieldType::kReal, .dxf = FACTOR},                                                            \
  {.member = #COLOR ".color",                                                                            \
   .get = [](QvFieldRowImpl& t) { return QvFieldValue::of(std::int32_t(t.COLOR.color)); },                \
   .set = [](QvFieldContext<QvFieldRowImpl>& c, QvFieldValue v, const QvDbFiler*) { c.impl.COLOR.color = std::uint32_t(v.integer); }, \
   .type = QvFieldType::kInt32, .dxf = WORD}

namespace record_wood {
// The rows stand in the order they are written, and the colour rows have to stay first: readGroup
// takes them in threes and looks for single values only after them.
QV_FIELD_ROWS_BEGIN(QvGiWoodTexture)
QV_TEXTURE_COLOR_ROWS(firstColor, kInt16, 278, 460, 95),
QV_TEXTURE_COLOR_ROWS(secondColor, kInt16, 279, 461, 96),
{QV_MEMBER(noiseAmount), .type = QvFieldType::kReal, .dxf = 462},
{QV_MEMBER(ringDensity), .type = QvFieldType::kReal, .dxf = 463},
{QV_MEMBER(ringSpacing), .type = QvFieldType::kReal, .dxf = 464},
QV_FIELD_ROWS_END(kWoodRows)
}  // namespace record_wood
namespace record_marble {
// Group 466 stands here twice, as the second colour's factor and as the turbulence amount.
// Position tells them apart: when colours are read, readGroup takes the factor within the run
// begun by 281, and a 466 met on its own matches the value row.
QV_FIELD_ROWS_BEGIN(QvGiMarbleTexture)
QV_TEXTURE_COLOR_ROWS(firstColor, kUInt8, 280, 465, 97),
QV_TEXTURE_COLOR_ROWS(secondColor, kUInt8, 281, 466, 98),
{QV_MEMBER(turbulenceAmount), .type = QvFieldType::kReal, .dxf = 466},
{QV_MEMBER(turbulenceScale), .type = QvFieldType::kReal, .dxf = 467},
QV_FIELD_ROWS_END(kMarbleRows)
}  // namespace record_marble

namespace section_wood {
// The members and their order are those of record_wood; the reals use 140 to 144 in place of 460
// to 464, and the method and colour word groups are the same.
QV_FIELD_ROWS_BEGIN(QvGiWoodTexture)
QV_TEXTURE_COLOR_ROWS(firstColor, kInt16, 278, 140, 95),
QV_TEXTURE_COLOR_ROWS(secondColor, kInt16, 279, 141, 96),
{QV_MEMBER(noiseAmount), .type = QvFieldType::kReal, .dxf = 142},
{QV_MEMBER(ringDensity), .type = QvFieldType::kReal, .dxf = 143},
{QV_MEMBER(ringSpacing), .type = QvFieldType::kReal, .dxf = 144},
QV_FIELD_ROWS_END(kWoodRows)
}  // namespace section_wood
namespace section_marble {
// The reals run from 145 to 148 here, so no code stands twice in this table.
QV_FIELD_ROWS_BEGIN(QvGiMarbleTexture)
QV_TEXTURE_COLOR_ROWS(firstColor, kUInt8, 280, 145, 97),
QV_TEXTURE_COLOR_ROWS(secondColor, kUInt8, 281, 146, 98),
{QV_MEMBER(turbulenceAmount), .type = QvFieldType::kReal, .dxf = 147},
{QV_MEMBER(turbulenceScale), .type = QvFieldType::kReal, .dxf = 148},
QV_FIELD_ROWS_END(kMarbleRows)
}  // namespace section_marble

#undef QV_TEXTURE_COLOR_ROWS

// The kind of a texture and a copy's channel mark.
struct Marks {
  // Used twice while a copy is written: first for the channel number, then for the texture's kind,
  // both under group 277.
  std::int32_t kind = 0;
  bool channelMark = true;
};
namespace marks {
// The mark has to come before the kind: a copy's reader recognises the run by 292 and then takes
// the 277 after it as the channel.
QV_FIELD_ROWS_BEGIN(Marks)
{QV_MEMBER(channelMark), .type = QvFieldType::kBool, .dxf = 292},
{QV_MEMBER(kind), .type = QvFieldType::kInt16, .dxf = 277},
QV_FIELD_ROWS_END(kMarkRows)
}  // namespace marks
using marks::kMarkRows;

// Two colours of three rows each, so the indexes 0 and 3 visited by readGroup are the method rows.
constexpr std::size_t kColorRows = 6;  // the two colours' rows come first

// Writes a group for each row with no test for defaults, which is what readRowsInOrder counts on.
template <class Texture>
void writeRows(QvDbDxfFiler* filer, const QvFieldRows<Texture>& rows, const Texture& texture) {
  // The getters take a non-const texture, so the const is cast away; only get is called on the
  // rows here, and no value is set.
  const QvFieldContext<Texture> context{const_cast<Texture&>(texture), nullptr, false};
  for (const auto& row : rows.rows()) qvWriteFieldDxf(row.form(), row.get(context.impl), filer);
}

// Advances to one group for each row and takes it as that row's value, without comparing the code
// met with the row's own. It therefore needs data written by writeRows from the same table.
template <class Texture>
void readRowsInOrder(QvDbDxfFiler* filer, const QvFieldRows<Texture>& rows, Texture& texture) {
  QvFieldContext<Texture> context{texture, nullptr, false};
  for (const auto& row : rows.rows()) {
    // Data that ends early leaves the remaining members with the values they had.
    if (filer->atSubclassDataEnd()) return;
    filer->nextGroupCode();
    row.set(context, qvReadFieldDxf(row.form(), filer, QvDbObjectId()), filer);
  }
}

// A colour's three groups from its method group (current) on, or a value's group. Files before
// 2007 carry no texture colours: their colour groups are passed over one by one.
template <class Texture>
bool readGroup(QvDbDxfFiler* filer, const QvFieldRows<Texture>& rows, Texture& texture, int code) {
  QvFieldContext<Texture> context{texture, nullptr, false};
  const auto& all = rows.rows();
  // With record_wood, code 279 matches at i = 3, so rows 3, 4 and 5 take the groups 279, 461 and
  // 96 in turn.
  for (std::size_t i = 0; i < kColorRows; i += 3) {
    if (all[i].dxf != code) continue;
    // False tells the caller that the group was not taken; the texture is unchanged.
    if (filer->dwgVersion() < kQvDwgVersionR2007Early) return false;
    for (std::size_t j = i; j < i + 3; ++j) {
      // The method's group is already current, so only the factor and the colour word are advanced
      // to.
      if (j > i) {
        // True even for a colour cut short, because its first group has been consumed.
        if (filer->atSubclassDataEnd()) return true;
        filer->nextGroupCode();
      }
      all[j].set(context, qvReadFieldDxf(all[j].form(), filer, QvDbObjectId()), filer);
    }
    return true;
  }
  // Value rows are matched one at a time, so their groups may be absent or come in another order
  // than the table's.
  for (std::size_t i = kColorRows; i < all.size(); ++i) {
    if (all[i].dxf != code) continue;
    all[i].set(context, qvReadFieldDxf(all[i].form(), filer, QvDbObjectId()), filer);
    return true;
  }
  return false;
}

// ---- a generic texture's parameters: a variant's groups by its type, a table's elements each
// named before it and the table closed by its end mark.

struct VariantGroups {
  QvCmColor color;
  // Holds a boolean's value and is also written after a colour, where it stays false.
  bool flag = false;
  std::int32_t integer = 0;
  double real = 0.0;
  QvString text;
  QvString name;
  // The group alone closes a table; its value is not looked at.
  bool tableEnd = false;
};
namespace variant_groups {
// Each type has a code of its own, so the code is all the reader needs to know which type to
// restore.
QV_FIELD_ROWS_BEGIN(VariantGroups)
{QV_MEMBER(color), .type = QvFieldType::kColour, .dxf = 62},
{QV_MEMBER(flag), .type = QvFieldType::kBool, .dxf = 291},
{QV_MEMBER(integer), .type = QvFieldType::kInt16, .dxf = 271},
{QV_MEMBER(real), .type = QvFieldType::kReal, .dxf = 469},
{QV_MEMBER(text), .type = QvFieldType::kText, .dxf = 301},
{QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 300},
{QV_MEMBER(tableEnd), .type = QvFieldType::kBool, .dxf = 292},
QV_FIELD_ROWS_END(kVariantRows)
}  // namespace variant_groups
using variant_groups::kVariantRows;

// Tables nest no deeper than this: deeper data is damaged (and would exhaust the stack).
constexpr int kDeepestTable = 32;

// The outermost variant is at depth 0, so 32 is accepted and 33 throws. Both variant readers call
// this before they take anything at that level.
void requireDepth(int depth) {
  if (depth > kDeepestTable) throw QvError(eQvInvalidInput);
}

// Whether a variant carries a value once read back: an empty one does not, nor a table whose
// elements all carry none (it reads back as an empty variant, at any depth).
bool carriesValue(const QvGiVariant& variant) {
  if (variant.type() == QvGiVariant::variantEmpty) return false;
  if (variant.type() != QvGiVariant::variantTable) return true;
  // One element with a value is enough, so the search stops there. A table holding only an empty
  // variant and a table of empties gives false; a single integer at the innermost level turns
  // every table around it to true.
  for (std::int32_t i = 0; i < variant.elementCount(); ++i) {
    QvString name;
    const QvGiVariantPtr element = variant.elementAt(i, name);
    if (element && carriesValue(*element)) return true;
  }
  return false;
}

// The elements of a table that are written: those that carry a value.
std::vector<std::pair<QvString, QvGiVariantPtr>> writtenElements(const QvGiVariant& table) {
  std::vector<std::pair<QvString, QvGiVariantPtr>> elements;
  for (std::int32_t i = 0; i < table.elementCount(); ++i) {
    QvString name;
    QvGiVariantPtr element = table.elementAt(i, name);
    // An empty element has no DXF group of its own: its name would stand alone, and the reader
    // would take the groups after it as its value.
    if (element && carriesValue(*element)) elements.emplace_back(name, element);
  }
  return elements;
}

// Files the type and then the value in that type's form; a table adds its count and, for each
// element, a name and a nested variant. A table with the integer 3 under the name a gives the
// table type, 1, a, the integer type and 3.
void writeDwgVariant(const QvGiVariant& variant, QvDbDwgFiler* filer) {
  // A table of empty elements alone reads back as an empty variant: it is written as one.
  if (variant.type() == QvGiVariant::variantTable && !carriesValue(variant)) {
    filer->writeInt16(std::int16_t(QvGiVariant::variantEmpty));
    return;
  }
  filer->writeInt16(std::int16_t(variant.type()));
  switch (variant.type()) {
    case QvGiVariant::variantBool: filer->writeBoolean(variant.asBool()); break;
    case QvGiVariant::variantInt: filer->writeInt16(std::int16_t(variant.asInt())); break;
    case QvGiVariant::variantDouble: filer->writeDouble(variant.asDouble()); break;
    case QvGiVariant::variantColor: {
      QvCmColor color;
      color.setEntityColor(variant.asColor());
      color.writeDwg(filer);
      break;
    }
    case QvGiVariant::variantString: filer->writeString(variant.asString()); break;
    case QvGiVariant::variantTable: {
      const auto elements = writtenElements(variant);
      // The count is of the elements written, not elementCount: of three elements with one empty,
      // 2 is filed. A larger count would send the reader into the data after the table.
      filer->writeInt16(std::int16_t(elements.size()));
      for (const auto& [name, element] : elements) {
        filer->writeString(name);
        writeDwgVariant(*element, filer);
      }
      break;
    }
    default: break;
  }
}

// The colour word read for a colour entry. A word of a method no colour holds (damage) would
// fail the entry's writing at the next save: it is refused here, as the rest of a damaged entry.
std::uint32_t heldColorWord(const QvCmColor& color) {
  // The temporary colour is there for the check that setEntityColor makes; the word returned is
  // the one that was read.
  QvCmColor().setEntityColor(color.entityColor());
  return color.entityColor();
}

// Takes what writeDwgVariant filed, with the type choosing the next read. An unknown type takes
// nothing more and leaves the variant as it was passed in.
void readDwgVariant(QvGiVariant& variant, QvDbDwgFiler* filer, int depth) {
  requireDepth(depth);
  switch (filer->readInt16()) {
    case QvGiVariant::variantBool: variant.setBool(filer->readBoolean()); break;
    case QvGiVariant::variantInt: variant.setInt(filer->readInt16()); break;
    case QvGiVariant::variantDouble: variant.setDouble(filer->readDouble()); break;
    case QvGiVariant::variantColor: {
      QvCmColor color;
      color.readDwg(filer);
      variant.setColor(heldColorWord(color));
      break;
    }
    case QvGiVariant::variantString: variant.setString(filer->readString()); break;
    case QvGiVariant::variantTable: {
      // A count of zero or less adds no element.
      const std::int16_t count = filer->readInt16();
      for (std::int16_t i = 0; i < count; ++i) {
        const QvString name = filer->readString();
        QvGiVariantPtr element = QvGiVariant::newInstance();
        readDwgVariant(*element, filer, depth + 1);
        variant.setElement(name, *element);
      }
      break;
    }
    default: break;
  }
}

// Writes only the rows named in members, out of the table that readDxfVariant reads with, so the
// codes agree in both directions.
void writeDxfVariantGroups(QvDbDxfFiler* filer, VariantGroups& groups, std::initializer_list<const char*> members) {
  kVariantRows.writeDxfRows(QvFieldContext<VariantGroups>{groups, nullptr, false}, filer, members);
}

// Reads until one variant is complete: a value group ends a plain one, while a table goes on from
// name to name until its end mark. For the groups 300 a, 271 3 and 292, the name starts a nested
// call that takes the 271 and returns, and the 292 closes the table.
void readDxfVariant(QvGiVariant& variant, QvDbDxfFiler* filer, int depth) {
  requireDepth(depth);
  const auto codeOf = [](const char* member) { return qvRowGroupOf(kVariantRows, member); };
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    // Made anew for each group, so that nothing is left over from the one before.
    VariantGroups groups;
    QvFieldContext<VariantGroups> context{groups, nullptr, false};
    if (!kVariantRows.readDxf(context, filer, code)) {
      // An unknown group is passed over together with its value, so the next pass starts at a
      // group code again.
      qvSkipDxfGroup(filer);
      continue;
    }
    if (code == codeOf("name")) {
      QvGiVariantPtr element = QvGiVariant::newInstance();
      // The groups after a name belong to the element; when the nested call returns, this loop
      // goes on with the next name or the end mark.
      readDxfVariant(*element, filer, depth + 1);
      variant.setElement(groups.name, *element);
      continue;
    }
    // The table has accepted the code by now, so one that is neither a value below, a name nor the
    // end mark must be the colour. The end mark sets nothing, so a table without elements stays an
    // empty variant.
    if (code == codeOf("flag")) variant.setBool(groups.flag);
    else if (code == codeOf("integer")) variant.setInt(groups.integer);
    else if (code == codeOf("real")) variant.setDouble(groups.real);
    else if (code == codeOf("text")) variant.setString(groups.text);
    else if (code != codeOf("tableEnd")) {
      // A colour, and the mark written after it.
      variant.setColor(heldColorWord(groups.color));
      // Left in place, the flag after a colour would reach the enclosing table's loop, which would
      // take it as a boolean value and end the table early.
      if (!filer->atSubclassDataEnd()) {
        filer->nextGroupCode();
        qvSkipDxfGroup(filer);
      }
    }
    return;
  }
}

// Null when the map's texture is no procedural one, so callers have to test the result.
QvGiProceduralTexturePtr proceduralOf(const QvGiMaterialChannelMap& map) {
  return QvGiProceduralTexturePtr::cast(map.texture.get());
}

// A texture of kind; a generic one only where its parameters travel with it (in copies).
QvGiProceduralTexturePtr newTexture(int kind, bool withGeneric = false) {
  // The class made here decides what the callers read next. An unknown kind, or a generic one
  // without withGeneric, gives null.
  if (kind == QvGiProceduralTexture::kWood) return QvGiProceduralTexturePtr(QvGiWoodTexture::newInstance().get());
  if (kind == QvGiProceduralTexture::kMarble) return QvGiProceduralTexturePtr(QvGiMarbleTexture::newInstance().get());
  if (kind == QvGiProceduralTexture::kGeneric && withGeneric)
    return QvGiProceduralTexturePtr(QvGiGenericTexture::newInstance().get());
  return {};
}

// Whether a copy carries the texture's parameters: a generic texture's only go into copies (a
// file's go into the channel's container before it is written).
bool filesTexture(const QvGiProceduralTexture& texture, const QvDbFiler* filer) {
  return texture.proceduralKind() != QvGiProceduralTexture::kGeneric || inCopy(filer);
}

// ---- DWG

void writeDwgTexture(const QvGiMaterialChannelMap& map, QvDbDwgFiler* filer) {
  const QvGiProceduralTexturePtr texture = proceduralOf(map);
  // A map of source 2 whose texture is no procedural one, or a generic texture in a file, is
  // filed as no texture, so the reader stays in step.
  if (!texture || !filesTexture(*texture, filer)) {
    // The kind is written even without a texture, because readDwgTexture takes one in every case.
    filer->writeInt16(kNoTexture);
    return;
  }
  filer->writeInt16(texture->proceduralKind());
  // A generic texture comes this far only in a copy; for a file the test above has already
  // returned.
  if (const auto generic = QvGiGenericTexturePtr::cast(texture.get())) writeDwgVariant(*generic->parametersCopy(), filer);
  if (const auto wood = QvGiWoodTexturePtr::cast(texture.get())) {
    qvWriteDwgChannelColor(wood->firstColor, filer);
    qvWriteDwgChannelColor(wood->secondColor, filer);
    filer->writeDouble(wood->noiseAmount);
    filer->writeDouble(wood->ringDensity);
    filer->writeDouble(wood->ringSpacing);
  } else if (const auto marble = QvGiMarbleTexturePtr::cast(texture.get())) {
    qvWriteDwgChannelColor(marble->firstColor, filer);
    qvWriteDwgChannelColor(marble->secondColor, filer);
    filer->writeDouble(marble->turbulenceAmount);
    filer->writeDouble(marble->turbulenceScale);
  }
}

void readDwgTexture(QvGiMaterialChannelMap& map, QvDbDwgFiler* filer) {
  // A null texture matches none of the casts below, so nothing is read after its kind.
  const QvGiProceduralTexturePtr texture = newTexture(filer->readInt16(), inCopy(filer));
  if (const auto generic = QvGiGenericTexturePtr::cast(texture.get())) {
    QvGiVariantPtr parameters = QvGiVariant::newInstance();
    readDwgVariant(*parameters, filer, 0);
    generic->setParameters(*parameters);
  }
  if (const auto wood = QvGiWoodTexturePtr::cast(texture.get())) {
    qvReadDwgChannelColor(wood->firstColor, filer);
    qvReadDwgChannelColor(wood->secondColor, filer);
    wood->noiseAmount = filer->readDouble();
    wood->ringDensity = filer->readDouble();
    wood->ringSpacing = filer->readDouble();
  } else if (const auto marble = QvGiMarbleTexturePtr::cast(texture.get())) {
    qvReadDwgChannelColor(marble->firstColor, filer);
    qvReadDwgChannelColor(marble->secondColor, filer);
    marble->turbulenceAmount = filer->readDouble();
    marble->turbulenceScale = filer->readDouble();
  }
  // Null is stored as well: a kind of -1 clears the texture the map held before.
  map.texture = QvRxObjectPtr(texture.get());
}

}  // namespace

void qvWriteDwgChannelColor(const QvGiMaterialChannelColor& color, QvDbDwgFiler* filer) {
  filer->writeUInt8(std::uint8_t(color.method));
  filer->writeDouble(color.factor);
  if (color.method == kOwnColor) filer->writeInt32(std::int32_t(color.color));
}

void qvReadDwgChannelColor(QvGiMaterialChannelColor& color, QvDbDwgFiler* filer) {
  color.method = filer->readUInt8();
  color.factor = filer->readDouble();
  // Under another method none was filed, and the colour keeps the word it had.
  if (color.method == kOwnColor) color.color = std::uint32_t(filer->readInt32());
}

void qvWriteDwgChannelMap(const QvGiMaterialChannelMap& map, QvDbDwgFiler* filer) {
  filer->writeDouble(map.blendFactor);
  const QvGiMappingSettings& mapping = map.mapper;
  filer->writeUInt8(std::uint8_t(mapping.projection));
  filer->writeUInt8(std::uint8_t(mapping.tiling));
  // The reader takes this byte under the same test; a difference between the two would shift each
  // field after it.
  if (inCopy(filer)) filer->writeUInt8(std::uint8_t(map.vTiling));
  filer->writeUInt8(std::uint8_t(mapping.autoTransform));
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(mapping.transform(row, column));
  filer->writeUInt8(std::uint8_t(map.source));
  if (map.source == kImageFile) filer->writeString(map.fileName);
  if (map.source == kProcedural) writeDwgTexture(map, filer);
}

void qvReadDwgChannelMap(QvGiMaterialChannelMap& map, QvDbDwgFiler* filer) {
  map.blendFactor = filer->readDouble();
  QvGiMappingSettings& mapping = map.mapper;
  mapping.projection = filer->readUInt8();
  mapping.tiling = filer->readUInt8();
  // The tiling has to be read before this line, since a file's v tiling is taken from it: u of 2
  // gives v of 2.
  map.vTiling = inCopy(filer) ? filer->readUInt8() : mapping.tiling;
  mapping.autoTransform = filer->readUInt8();
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) mapping.transform(row, column) = filer->readDouble();
  map.source = filer->readUInt8();
  // A source that is neither of the two leaves the file name and the texture as they were.
  if (map.source == kImageFile) map.fileName = filer->readString();
  if (map.source == kProcedural) readDwgTexture(map, filer);
}

void qvWriteDxfMatrix(QvDbDxfFiler* filer, const QvGeTransform3d& transform, int group) {
  // For other transforms all sixteen values go out, zeros too, because the reader treats a shorter
  // run as broken.
  if (transform.equalsWithin(QvGeTransform3d())) return;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(group, transform(row, column));
}

QvGeTransform3d qvReadDxfMatrix(QvDbDxfFiler* filer, int group) {
  QvGeTransform3d read;
  // The first group is already current, so it is read without an advance and the loop starts at 1.
  read(0, 0) = filer->readDouble();
  for (int i = 1; i < 16; ++i) {
    if (filer->atSubclassDataEnd()) return QvGeTransform3d();
    if (filer->nextGroupCode() != group) {
      // Pushed back so that the caller's next advance meets this group again. The values read so
      // far are dropped.
      filer->pushBackItem();
      return QvGeTransform3d();
    }
    // Row by row: i = 6 fills (1, 2) and i = 15 fills (3, 3).
    read(i / 4, i % 4) = filer->readDouble();
  }
  return read;
}

const QvTextureGroupRows& qvTextureRecordRows() {
  static const QvTextureGroupRows rows{record_wood::kWoodRows, record_marble::kMarbleRows};
  return rows;
}
const QvTextureGroupRows& qvTextureSectionRows() {
  static const QvTextureGroupRows rows{section_wood::kWoodRows, section_marble::kMarbleRows};
  return rows;
}
// The indexes follow the order in kMarkRows, channel mark first and kind second; moving a row
// there means changing both functions here.
int qvTextureKindGroup() { return kMarkRows.rows()[1].dxf; }
int qvTextureChannelGroup() { return kMarkRows.rows()[0].dxf; }

void qvWriteDxfTexture(QvDbDxfFiler* filer, const QvGiProceduralTexture& texture, const QvTextureGroupRows& rows) {
  // A generic texture matches neither cast and writes nothing here; its parameters are the
  // caller's task.
  if (const auto* wood = dynamic_cast<const QvGiWoodTexture*>(&texture)) writeRows(filer, rows.wood, *wood);
  if (const auto* marble = dynamic_cast<const QvGiMarbleTexture*>(&texture)) writeRows(filer, rows.marble, *marble);
}

void qvWriteDxfProceduralTexture(QvDbDxfFiler* filer, const QvGiMaterialChannelMap& map, int channel,
                                 const QvTextureGroupRows& rows) {
  const QvGiProceduralTexturePtr texture = proceduralOf(map);
  // Unlike DWG, nothing stands for a missing texture: DXF groups are found by their code, so their
  // absence is enough.
  if (!texture) return;
  Marks marks;
  marks.kind = channel;
  const QvFieldContext<Marks> context{marks, nullptr, false};
  // Writes both rows, the mark and the channel number. A wood texture on channel 0 becomes 292,
  // 277 with 0, 277 with the wood kind, and then the texture's rows.
  if (inCopy(filer)) kMarkRows.writeDxf(context, filer);
  // The context refers to marks, so the kind set here is what the next call writes. A generic
  // texture in a file gets -1.
  marks.kind = filesTexture(*texture, filer) ? std::int16_t(texture->proceduralKind()) : kNoTexture;
  kMarkRows.writeDxfRows(context, filer, {"kind"});
  qvWriteDxfTexture(filer, *texture, rows);
  if (const auto generic = QvGiGenericTexturePtr::cast(texture.get()); generic && inCopy(filer))
    qvWriteDxfVariant(filer, *generic->parametersCopy());
}

void qvReadDxfTextureInOrder(QvDbDxfFiler* filer, QvGiProceduralTexture& texture, const QvTextureGroupRows& rows) {
  if (auto* wood = dynamic_cast<QvGiWoodTexture*>(&texture)) readRowsInOrder(filer, rows.wood, *wood);
  if (auto* marble = dynamic_cast<QvGiMarbleTexture*>(&texture)) readRowsInOrder(filer, rows.marble, *marble);
}

// In this body the parameter inCopy hides the function of that name: the caller's word counts, not
// the kind of the filer.
void qvReadDxfProceduralTexture(QvDbDxfFiler* filer, QvGiMaterialChannelMap& map, bool inCopy,
                                const QvTextureGroupRows& rows, bool parametersFollow) {
  if (inCopy) {
    if (filer->atSubclassDataEnd() || filer->nextGroupCode() != qvTextureKindGroup()) return;
  }
  const std::int16_t kind = filer->readInt16();
  // Ends with map.texture as it was, whereas an unknown kind goes on and stores null.
  if (kind == kNoTexture) return;
  const QvGiProceduralTexturePtr texture = newTexture(kind, inCopy || parametersFollow);
  // A file's wood or marble texture is stored at once and filled later, group by group, through
  // qvReadDxfTextureGroup.
  if (texture && inCopy) qvReadDxfTextureInOrder(filer, *texture, rows);
  if (const auto generic = QvGiGenericTexturePtr::cast(texture.get())) generic->setParameters(*qvReadDxfVariant(filer));
  map.texture = QvRxObjectPtr(texture.get());
}

bool qvReadDxfTextureGroup(QvDbDxfFiler* filer, QvGiMaterialChannelMap& map, int code, const QvTextureGroupRows& rows) {
  // The kind group has to be read before this is called, since it makes the texture that is filled
  // here.
  if (const auto wood = QvGiWoodTexturePtr::cast(map.texture.get())) return readGroup(filer, rows.wood, *wood, code);
  if (const auto marble = QvGiMarbleTexturePtr::cast(map.texture.get()))
    return readGroup(filer, rows.marble, *marble, code);
  return false;
}

void qvWriteDxfVariant(QvDbDxfFiler* filer, const QvGiVariant& variant) {
  VariantGroups groups;
  switch (variant.type()) {
    case QvGiVariant::variantBool:
      groups.flag = variant.asBool();
      return writeDxfVariantGroups(filer, groups, {"flag"});
    case QvGiVariant::variantInt:
      groups.integer = variant.asInt();
      return writeDxfVariantGroups(filer, groups, {"integer"});
    case QvGiVariant::variantDouble:
      groups.real = variant.asDouble();
      return writeDxfVariantGroups(filer, groups, {"real"});
    case QvGiVariant::variantColor:
      groups.color.setEntityColor(variant.asColor());
      // The flag goes out as false behind the colour, and readDxfVariant passes over it.
      return writeDxfVariantGroups(filer, groups, {"color", "flag"});
    case QvGiVariant::variantString:
      groups.text = variant.asString();
      return writeDxfVariantGroups(filer, groups, {"text"});
    case QvGiVariant::variantTable:
      // One groups object serves for the names; each nested call makes its own for the element's
      // value.
      for (const auto& [name, element] : writtenElements(variant)) {
        groups.name = name;
        writeDxfVariantGroups(filer, groups, {"name"});
        qvWriteDxfVariant(filer, *element);
      }
      // Written for a table without elements too, so that the reader has a mark to stop at.
      return writeDxfVariantGroups(filer, groups, {"tableEnd"});
    default: return;
  }
}

QvGiVariantPtr qvReadDxfVariant(QvDbDxfFiler* filer) {
  QvGiVariantPtr variant = QvGiVariant::newInstance();
  // Data that ends before any value leaves the new variant as it was made.
  readDxfVariant(*variant, filer, 0);
  return variant;
}
