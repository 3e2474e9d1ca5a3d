#include "kit/db/objects/styles/material_channels.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"

namespace {

constexpr std::int32_t kOwnColor = 1;
constexpr std::int32_t kImageFile = 1;
constexpr std::int32_t kProcedural = 2;
constexpr std::int16_t kNoTexture = -1;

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
QV_FIELD_ROWS_BEGIN(QvGiWoodTexture)
QV_TEXTURE_COLOR_ROWS(firstColor, kInt16, 278, 460, 95),
QV_TEXTURE_COLOR_ROWS(secondColor, kInt16, 279, 461, 96),
{QV_MEMBER(noiseAmount), .type = QvFieldType::kReal, .dxf = 462},
{QV_MEMBER(ringDensity), .type = QvFieldType::kReal, .dxf = 463},
{QV_MEMBER(ringSpacing), .type = QvFieldType::kReal, .dxf = 464},
QV_FIELD_ROWS_END(kWoodRows)
}  // namespace record_wood
namespace record_marble {
QV_FIELD_ROWS_BEGIN(QvGiMarbleTexture)
QV_TEXTURE_COLOR_ROWS(firstColor, kUInt8, 280, 465, 97),
QV_TEXTURE_COLOR_ROWS(secondColor, kUInt8, 281, 466, 98),
{QV_MEMBER(turbulenceAmount), .type = QvFieldType::kReal, .dxf = 466},
{QV_MEMBER(turbulenceScale), .type = QvFieldType::kReal, .dxf = 467},
QV_FIELD_ROWS_END(kMarbleRows)
}  // namespace record_marble

namespace section_wood {
QV_FIELD_ROWS_BEGIN(QvGiWoodTexture)
QV_TEXTURE_COLOR_ROWS(firstColor, kInt16, 278, 140, 95),
QV_TEXTURE_COLOR_ROWS(secondColor, kInt16, 279, 141, 96),
{QV_MEMBER(noiseAmount), .type = QvFieldType::kReal, .dxf = 142},
{QV_MEMBER(ringDensity), .type = QvFieldType::kReal, .dxf = 143},
{QV_MEMBER(ringSpacing), .type = QvFieldType::kReal, .dxf = 144},
QV_FIELD_ROWS_END(kWoodRows)
}  // namespace section_wood
namespace section_marble {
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
  std::int32_t kind = 0;
  bool channelMark = true;
};
namespace marks {
QV_FIELD_ROWS_BEGIN(Marks)
{QV_MEMBER(channelMark), .type = QvFieldType::kBool, .dxf = 292},
{QV_MEMBER(kind), .type = QvFieldType::kInt16, .dxf = 277},
QV_FIELD_ROWS_END(kMarkRows)
}  // namespace marks
using marks::kMarkRows;

constexpr std::size_t kColorRows = 6;  // the two colours' rows come first

template <class Texture>
void writeRows(QvDbDxfFiler* filer, const QvFieldRows<Texture>& rows, const Texture& texture) {
  const QvFieldContext<Texture> context{const_cast<Texture&>(texture), nullptr, false};
  for (const auto& row : rows.rows()) qvWriteFieldDxf(row.form(), row.get(context.impl), filer);
}

template <class Texture>
void readRowsInOrder(QvDbDxfFiler* filer, const QvFieldRows<Texture>& rows, Texture& texture) {
  QvFieldContext<Texture> context{texture, nullptr, false};
  for (const auto& row : rows.rows()) {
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
  for (std::size_t i = 0; i < kColorRows; i += 3) {
    if (all[i].dxf != code) continue;
    if (filer->dwgVersion() < 26) return false;
    for (std::size_t j = i; j < i + 3; ++j) {
      if (j > i) {
        if (filer->atSubclassDataEnd()) return true;
        filer->nextGroupCode();
      }
      all[j].set(context, qvReadFieldDxf(all[j].form(), filer, QvDbObjectId()), filer);
    }
    return true;
  }
  for (std::size_t i = kColorRows; i < all.size(); ++i) {
    if (all[i].dxf != code) continue;
    all[i].set(context, qvReadFieldDxf(all[i].form(), filer, QvDbObjectId()), filer);
    return true;
  }
  return false;
}

QvGiProceduralTexturePtr proceduralOf(const QvGiMaterialChannelMap& map) {
  return QvGiProceduralTexturePtr::cast(map.texture.get());
}

QvGiProceduralTexturePtr newTexture(int kind) {
  if (kind == QvGiProceduralTexture::kWood) return QvGiProceduralTexturePtr(QvGiWoodTexture::newInstance().get());
  if (kind == QvGiProceduralTexture::kMarble) return QvGiProceduralTexturePtr(QvGiMarbleTexture::newInstance().get());
  return {};
}

// ---- DWG

void writeDwgTexture(const QvGiMaterialChannelMap& map, QvDbDwgFiler* filer) {
  const QvGiProceduralTexturePtr texture = proceduralOf(map);
  // A generic texture's definition is not built: it is filed as no texture, as is a map of
  // source 2 whose texture is no procedural one, so the reader stays in step.
  if (!texture || texture->proceduralKind() == QvGiProceduralTexture::kGeneric) {
    filer->writeInt16(kNoTexture);
    return;
  }
  filer->writeInt16(texture->proceduralKind());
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
  const QvGiProceduralTexturePtr texture = newTexture(filer->readInt16());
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
  if (color.method == kOwnColor) color.color = std::uint32_t(filer->readInt32());
}

void qvWriteDwgChannelMap(const QvGiMaterialChannelMap& map, QvDbDwgFiler* filer) {
  filer->writeDouble(map.blendFactor);
  const QvGiMappingSettings& mapping = map.mapper;
  filer->writeUInt8(std::uint8_t(mapping.projection));
  filer->writeUInt8(std::uint8_t(mapping.tiling));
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
  map.vTiling = inCopy(filer) ? filer->readUInt8() : mapping.tiling;
  mapping.autoTransform = filer->readUInt8();
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) mapping.transform(row, column) = filer->readDouble();
  map.source = filer->readUInt8();
  if (map.source == kImageFile) map.fileName = filer->readString();
  if (map.source == kProcedural) readDwgTexture(map, filer);
}

void qvWriteDxfMatrix(QvDbDxfFiler* filer, const QvGeTransform3d& transform, int group) {
  if (transform.equalsWithin(QvGeTransform3d())) return;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(group, transform(row, column), filer->precision());
}

QvGeTransform3d qvReadDxfMatrix(QvDbDxfFiler* filer, int group) {
  QvGeTransform3d read;
  read(0, 0) = filer->readDouble();
  for (int i = 1; i < 16; ++i) {
    if (filer->atSubclassDataEnd()) return QvGeTransform3d();
    if (filer->nextGroupCode() != group) {
      filer->pushBackItem();
      return QvGeTransform3d();
    }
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
int qvTextureKindGroup() { return kMarkRows.rows()[1].dxf; }
int qvTextureChannelGroup() { return kMarkRows.rows()[0].dxf; }

void qvWriteDxfTexture(QvDbDxfFiler* filer, const QvGiProceduralTexture& texture, const QvTextureGroupRows& rows) {
  if (const auto* wood = dynamic_cast<const QvGiWoodTexture*>(&texture)) writeRows(filer, rows.wood, *wood);
  if (const auto* marble = dynamic_cast<const QvGiMarbleTexture*>(&texture)) writeRows(filer, rows.marble, *marble);
}

void qvWriteDxfProceduralTexture(QvDbDxfFiler* filer, const QvGiMaterialChannelMap& map, int channel,
                                 const QvTextureGroupRows& rows) {
  const QvGiProceduralTexturePtr texture = proceduralOf(map);
  if (!texture) return;
  Marks marks;
  marks.kind = channel;
  const QvFieldContext<Marks> context{marks, nullptr, false};
  if (inCopy(filer)) kMarkRows.writeDxf(context, filer);
  marks.kind = texture->proceduralKind() == QvGiProceduralTexture::kGeneric ? kNoTexture : std::int16_t(texture->proceduralKind());
  kMarkRows.writeDxfRows(context, filer, {"kind"});
  qvWriteDxfTexture(filer, *texture, rows);
}

void qvReadDxfTextureInOrder(QvDbDxfFiler* filer, QvGiProceduralTexture& texture, const QvTextureGroupRows& rows) {
  if (auto* wood = dynamic_cast<QvGiWoodTexture*>(&texture)) readRowsInOrder(filer, rows.wood, *wood);
  if (auto* marble = dynamic_cast<QvGiMarbleTexture*>(&texture)) readRowsInOrder(filer, rows.marble, *marble);
}

void qvReadDxfProceduralTexture(QvDbDxfFiler* filer, QvGiMaterialChannelMap& map, bool inCopy,
                                const QvTextureGroupRows& rows) {
  if (inCopy) {
    if (filer->atSubclassDataEnd() || filer->nextGroupCode() != qvTextureKindGroup()) return;
  }
  const std::int16_t kind = filer->readInt16();
  if (kind == kNoTexture) return;
  const QvGiProceduralTexturePtr texture = newTexture(kind);
  if (texture && inCopy) qvReadDxfTextureInOrder(filer, *texture, rows);
  map.texture = QvRxObjectPtr(texture.get());
}

bool qvReadDxfTextureGroup(QvDbDxfFiler* filer, QvGiMaterialChannelMap& map, int code, const QvTextureGroupRows& rows) {
  if (const auto wood = QvGiWoodTexturePtr::cast(map.texture.get())) return readGroup(filer, rows.wood, *wood, code);
  if (const auto marble = QvGiMarbleTexturePtr::cast(map.texture.get()))
    return readGroup(filer, rows.marble, *marble, code);
  return false;
}
