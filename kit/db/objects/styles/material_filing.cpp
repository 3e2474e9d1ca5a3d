/*
 * Holds the tables and steps by which a material is filed in DWG and DXF, for files and for copies
 * such as undo and clone. DXF is driven by kMaterialRows, whose rows carry code, type, version
 * range and default, with hand-written rows where a value spans several groups. DWG has no codes,
 * so its writer and reader list the fields in one fixed order that must match. Both forms work on
 * storedMaps: a copy brings these up to publicMaps before writing and publishes them after
 * reading. kMaterialFiling joins the tables and steps for the last line, and colours, maps and
 * textures go through the functions of material_channels.
 */
#include "kit/db/objects/styles/material_filing.h"

#include <array>
#include <climits>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/objects/styles/material_channels.h"

namespace {

using Impl = QvDbMaterialImpl;
using Context = QvFieldContext<Impl>;
using Row = QvFieldRow<Impl>;

const char16_t kMaterialMarker[] = u"AcDbMaterial";

// Decides, for writing and reading alike, whether the advanced values, the v tiling and the
// textures of channels other than diffuse are part of the data.
bool inCopy(const QvDbFiler* filer) { return filer->filerKind() != kQvFileFiler; }

// The advanced values, in the order copies file them.
namespace advanced {
// These groups are read by position, so their codes may repeat those of kMaterialRows: 270 is the
// luminance mode here and the projection of map 4 there. The first row has to keep 291, the code
// by which the advanced row of kMaterialRows finds the run.
QV_FIELD_ROWS_BEGIN(QvDbMaterialImpl)
{QV_MEMBER(advancedChanged), .type = QvFieldType::kBool, .dxf = 291},
{QV_MEMBER(colorBleedScale), .type = QvFieldType::kReal, .dxf = 460},
{QV_MEMBER(indirectBumpScale), .type = QvFieldType::kReal, .dxf = 461},
{QV_MEMBER(reflectanceScale), .type = QvFieldType::kReal, .dxf = 462},
{QV_MEMBER(transmittanceScale), .type = QvFieldType::kReal, .dxf = 463},
{QV_MEMBER(twoSided), .type = QvFieldType::kBool, .dxf = 290},
{QV_MEMBER(luminanceMode), .type = QvFieldType::kInt16, .dxf = 270},
{QV_MEMBER(luminance), .type = QvFieldType::kReal, .dxf = 464},
{QV_MEMBER(anonymous), .type = QvFieldType::kBool, .dxf = 293},
{QV_MEMBER(globalIllumination), .type = QvFieldType::kInt16, .dxf = 272},
{QV_MEMBER(finalGather), .type = QvFieldType::kInt16, .dxf = 273},
QV_FIELD_ROWS_END(kAdvancedRows)
}  // namespace advanced
using advanced::kAdvancedRows;

// Copies file the advanced values after their flag's group, each group advanced to in turn.
void writeAdvanced(const Context& context, QvDbDxfFiler* filer, int) {
  // No row of this table is marked to be left out at a default, and readAdvanced counts on that: a
  // missing group would put each later value into the wrong member.
  if (inCopy(filer)) kAdvancedRows.writeDxf(context, filer);
}
bool readAdvanced(Context& context, QvDbDxfFiler* filer, int group, int code) {
  // False leaves the group to be handled elsewhere; in a file this row takes nothing.
  if (code != group || !inCopy(filer)) return false;
  // The flag's group is already current when the row is called, so only the ten groups after it
  // are advanced to.
  bool first = true;
  for (const Row& row : kAdvancedRows.rows()) {
    if (!first) {
      // A run cut short leaves the remaining members as they were.
      if (filer->atSubclassDataEnd()) break;
      filer->nextGroupCode();
    }
    first = false;
    row.set(context, qvReadFieldDxf(row.form(), filer, context.recordId()), filer);
  }
  return true;
}

// A copy's procedural texture of any channel: its channel mark, the channel, then the texture.
bool readCopyTexture(Context& context, QvDbDxfFiler* filer, int, int code) {
  if (code != qvTextureChannelGroup() || !inCopy(filer)) return false;
  // The value means nothing, but it has to be read to get past the group.
  filer->readBool();
  if (filer->atSubclassDataEnd()) return true;
  filer->nextGroupCode();
  // The channel comes under 277, the same code as the texture's kind after it; only the order
  // tells the two apart.
  const int channel = filer->readInt16();
  // Takes the texture of a channel out of range, such as -1: its groups are still consumed, so the
  // record reader does not meet them, and no stored map changes.
  QvGiMaterialChannelMap scratch;
  QvGiMaterialChannelMap& map =
      channel >= 0 && channel < kQvMaterialChannelCount ? context.impl.storedMaps[std::size_t(channel)] : scratch;
  qvReadDxfProceduralTexture(filer, map, true, qvTextureRecordRows());
  return true;
}

// A file's diffuse texture: its kind group, then its colours and values, each by its group.
bool readFileTexture(Context& context, QvDbDxfFiler* filer, int, int code) {
  // In a copy the textures of all channels belong to readCopyTexture; taken here, their groups
  // would end up in the diffuse map.
  if (inCopy(filer)) return false;
  QvGiMaterialChannelMap& diffuse = context.impl.storedMaps[kQvDiffuseChannel];
  // The kind makes the texture, and the groups after it fill it. A colour or value group that
  // comes while the map has no texture is not taken.
  if (code == qvTextureKindGroup()) {
    qvReadDxfProceduralTexture(filer, diffuse, false, qvTextureRecordRows());
    return true;
  }
  return qvReadDxfTextureGroup(filer, diffuse, code, qvTextureRecordRows());
}

// A channel's colour: method, factor, and the colour word when the colour is the channel's own.
#define QV_COLOR_ROWS(COLOR, METHOD, FACTOR, WORD)                                                        \
  {.member = #COLOR "Method", .get = [](Impl& impl) { return QvFieldValue::of(std::int32_t(impl.COLOR.method)); }, \
   .set = [](Context& c, QvFieldValue v, const QvDbFiler*) { c.impl.COLOR.method = std::uint32_t(v.integer); },  \
   .type = QvFieldType::kInt16, .dxf = METHOD, .dxfWrite = QvDxfWrite::kUnlessDefault},                    \
  {.member = #COLOR "Factor", .get = [](Impl& impl) { return QvFieldValue::of(impl.COLOR.factor); },       \
   .set = [](Context& c, QvFieldValue v, const QvDbFiler*) { c.impl.COLOR.factor = v.real; },              \
   .type = QvFieldType::kReal, .dxf = FACTOR, .dxfWrite = QvDxfWrite::kUnlessDefault,                     \
   .byDefault = QvFieldValue::of(1.0)},                                                                   \
  {.member = #COLOR "Word", .get = [](Impl& impl) { return QvFieldValue::of(std::int32_t(impl.COLOR.color)); }, \
   .set = [](Context& c, QvFieldValue v, const QvDbFiler*) { c.impl.COLOR.color = std::uint32_t(v.integer); },   \
   .present = [](const Impl& impl) { return impl.COLOR.method == 1; }, .type = QvFieldType::kInt32, .dxf = WORD}

// A channel's map: blend factor, source, file name, projection, tiling, auto transform,
// transform and procedural texture. The source row is SOURCE_ROW (it differs for diffuse).
#define QV_MAP_MEMBER(I, NAME, FIELD, TYPE, CODE, DEFAULT)                                                 \
  {.member = NAME #I, .get = [](Impl& impl) { return qvFieldValueOf(impl.storedMaps[I].FIELD); },           \
   .set = [](Context& c, QvFieldValue v, const QvDbFiler*) {                                              \
     qvFieldStore(c.impl.storedMaps[I].FIELD, qvFieldAs<decltype(c.impl.storedMaps[I].FIELD)>(v));        \
   },                                                                                                     \
   .type = QvFieldType::TYPE, .dxf = CODE, .dxfWrite = QvDxfWrite::kUnlessDefault, .byDefault = DEFAULT}
// The source has two rows for one code, split by version at SOURCE_ALWAYS: up to that version the
// value is left out at its default, after it the value is written regardless. With INT_MAX the
// second row covers no version, which is how each map but 0 is set up. The texture row has only a
// writer, because its groups are read by the copyTexture and fileTexture rows; in a file it writes
// for the diffuse channel alone, in versions after R2004.
#define QV_MAP_ROWS(I, BLEND, SOURCE, SOURCE_DEFAULT, SOURCE_ALWAYS, FILE, PROJECTION, TILING, AUTO, TRANSFORM) \
  QV_MAP_MEMBER(I, "blend", blendFactor, kReal, BLEND, QvFieldValue::of(1.0)),                             \
  {.member = "source" #I, .get = [](Impl& impl) { return qvFieldValueOf(impl.storedMaps[I].source); },     \
   .set = [](Context& c, QvFieldValue v, const QvDbFiler*) { c.impl.storedMaps[I].source = v.integer; },   \
   .type = QvFieldType::kInt16, .dxf = SOURCE, .dxfVersions = {-1, SOURCE_ALWAYS},                         \
   .dxfWrite = QvDxfWrite::kUnlessDefault, .byDefault = QvFieldValue::of(SOURCE_DEFAULT)},                 \
  {.member = "sourceAlways" #I, .get = [](Impl& impl) { return qvFieldValueOf(impl.storedMaps[I].source); }, \
   .set = [](Context& c, QvFieldValue v, const QvDbFiler*) { c.impl.storedMaps[I].source = v.integer; },   \
   .type = QvFieldType::kInt16, .dxf = SOURCE, .dxfVersions = {SOURCE_ALWAYS, INT_MAX}},                   \
  QV_MAP_MEMBER(I, "file", fileName, kText, FILE, {}),                                                    \
  QV_MAP_MEMBER(I, "projection", mapper.projection, kInt16, PROJECTION, QvFieldValue::of(1)),        \
  {.member = "tiling" #I, .type = QvFieldType::kHand, .dxf = TILING,                                       \
   .hand = {.writeDxf = [](const Context& c, QvDbDxfFiler* filer, int group) {                            \
              writeTiling(c.impl.storedMaps[I], filer, group);                                     \
            },                                                                                            \
            .readDxf = [](Context& c, QvDbDxfFiler* filer, int group, int code) {                         \
              return readTiling(c.impl.storedMaps[I], filer, group, code);                         \
            }}},                                                                                          \
  QV_MAP_MEMBER(I, "auto", mapper.autoTransform, kInt16, AUTO, QvFieldValue::of(1)),                         \
  {.member = "transform" #I, .type = QvFieldType::kHand, .dxf = TRANSFORM,                                 \
   .hand = {.writeDxf = [](const Context& c, QvDbDxfFiler* filer, int group) {                            \
              qvWriteDxfMatrix(filer, c.impl.storedMaps[I].mapper.transform, group);               \
            },                                                                                            \
            .readDxf = [](Context& c, QvDbDxfFiler* filer, int group, int code) {                         \
              if (code != group) return false;                                                            \
              c.impl.storedMaps[I].mapper.transform = qvReadDxfMatrix(filer, group);               \
              return true;                                                                                \
            }}},                                                                                          \
  {.member = "texture" #I, .type = QvFieldType::kHand, .dxf = 277,                                         \
   .hand = {.writeDxf = [](const Context& c, QvDbDxfFiler* filer, int) {                                  \
     if ((I == kQvDiffuseChannel && filer->dwgVersion() > kQvDwgVersionR2004) || inCopy(filer))                  \
       qvWriteDxfProceduralTexture(filer, c.impl.storedMaps[I], I, qvTextureRecordRows());                 \
   }}}

// A file writes the u tiling alone; a copy writes u and v, both even at their default when
// they differ.
void writeTiling(const QvGiMaterialChannelMap& map, QvDbDxfFiler* filer, int group) {
  const QvGiMappingSettings& mapping = map.mapper;
  // In a copy this makes it both tilings or neither. With u at 1 and v at 2, a lone 2 would be
  // read back as u, so 1 and 2 are both written; with both at 1 and no defaults asked for, neither
  // is.
  const bool anyway = filer->writesDefaultValues() || (inCopy(filer) && mapping.tiling != map.vTiling);
  if (anyway || mapping.tiling != 1) filer->writeInt16(group, std::int16_t(mapping.tiling));
  // The v tiling has to follow u directly, as both use the same code and only their order
  // separates them.
  if (inCopy(filer) && (anyway || map.vTiling != 1)) filer->writeInt16(group, std::int16_t(map.vTiling));
}
bool readTiling(QvGiMaterialChannelMap& map, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvGiMappingSettings& mapping = map.mapper;
  // Setting v to u first gives the final result for a file, and for a copy in which no second
  // group follows.
  mapping.tiling = map.vTiling = filer->readInt16();
  if (!inCopy(filer) || filer->atSubclassDataEnd()) return true;
  if (filer->nextGroupCode() != group) {
    // The group belongs to another row; pushed back, it is met again at the record reader's next
    // advance.
    filer->pushBackItem();
    return true;
  }
  map.vTiling = filer->readInt16();
  return true;
}

// The lower bound is the last version left out, so R2004 itself does not get these rows. The DWG
// functions make the same cut by testing for a version greater than R2004.
constexpr QvFieldVersions kFrom2007{kQvDwgVersionR2004, INT_MAX};

// The rows are listed in the order they are written. A value at its default may leave no group, so
// the reader depends on an impl that starts with the same defaults; note that map 5 has 0 as its
// default source and the other maps 1. The mode is one unsigned byte in DXF: -1 is masked to 255
// on writing, and the cast to int8_t turns 255 back into -1. The last three rows are written by
// hand because each reads a run of groups or chooses its target by more than one code.
QV_FIELD_ROWS_BEGIN(QvDbMaterialImpl)
{QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 1},
{QV_MEMBER(description), .type = QvFieldType::kText, .dxf = 2, .dxfWrite = QvDxfWrite::kUnlessDefault},
QV_COLOR_ROWS(ambient, 70, 40, 90),
QV_COLOR_ROWS(diffuse, 71, 41, 91),
QV_MAP_ROWS(0, 42, 72, 1, kQvDwgVersionR2004, 3, 73, 74, 75, 43),
{QV_MEMBER(glossFactor), .type = QvFieldType::kReal, .dxf = 44, .dxfWrite = QvDxfWrite::kUnlessDefault, .byDefault = QvFieldValue::of(0.5)},
QV_COLOR_ROWS(specular, 76, 45, 92),
QV_MAP_ROWS(1, 46, 77, 1, INT_MAX, 4, 78, 79, 170, 47),
QV_MAP_ROWS(2, 48, 171, 1, INT_MAX, 6, 172, 173, 174, 49),
{QV_MEMBER(opacityPercentage), .type = QvFieldType::kReal, .dxf = 140, .dxfWrite = QvDxfWrite::kUnlessDefault, .byDefault = QvFieldValue::of(1.0)},
QV_MAP_ROWS(3, 141, 175, 1, INT_MAX, 7, 176, 177, 178, 142),
QV_MAP_ROWS(4, 143, 179, 1, INT_MAX, 8, 270, 271, 272, 144),
{QV_MEMBER(refractionIndex), .type = QvFieldType::kReal, .dxf = 145, .dxfWrite = QvDxfWrite::kUnlessDefault, .byDefault = QvFieldValue::of(1.0)},
QV_MAP_ROWS(5, 146, 273, 0, INT_MAX, 9, 274, 275, 276, 147),
{QV_MEMBER(translucence), .type = QvFieldType::kReal, .dxf = 148, .dxfVersions = kFrom2007, .dxfWrite = QvDxfWrite::kUnlessDefault},
{QV_MEMBER(selfIllumination), .type = QvFieldType::kReal, .dxf = 149, .dxfVersions = kFrom2007, .dxfWrite = QvDxfWrite::kUnlessDefault},
{QV_MEMBER(reflectivity), .type = QvFieldType::kReal, .dxf = 468, .dxfVersions = kFrom2007, .dxfWrite = QvDxfWrite::kUnlessDefault},
{QV_MEMBER(illuminationModel), .type = QvFieldType::kInt32, .dxf = 93, .dxfVersions = kFrom2007, .dxfWrite = QvDxfWrite::kUnlessDefault},
{QV_MEMBER(channelFlags), .type = QvFieldType::kInt32, .dxf = 94, .dxfVersions = kFrom2007, .dxfWrite = QvDxfWrite::kUnlessDefault},
{.member = "mode", .get = [](Impl& impl) { return QvFieldValue::of(std::int32_t(impl.mode & 0xFF)); },
 .set = [](Context& c, QvFieldValue v, const QvDbFiler*) { c.impl.mode = std::int8_t(v.integer); },
 .type = QvFieldType::kUInt8, .dxf = 282, .dxfVersions = kFrom2007, .dxfWrite = QvDxfWrite::kUnlessDefault},
{.member = "advanced", .type = QvFieldType::kHand, .dxf = 291, .hand = {.writeDxf = writeAdvanced, .readDxf = readAdvanced}},
{.member = "copyTexture", .type = QvFieldType::kHand, .hand = {.readDxf = readCopyTexture}},
{.member = "fileTexture", .type = QvFieldType::kHand, .hand = {.readDxf = readFileTexture}},
QV_FIELD_ROWS_END(kMaterialRows)

#undef QV_MAP_ROWS
#undef QV_MAP_MEMBER
#undef QV_COLOR_ROWS

// ---- DWG

void writeDouble(QvDbDwgFiler* filer, double value) { filer->writeDouble(value); }

}  // namespace

// The result of rowOf is dereferenced at once, so member must be the name of a row in
// kMaterialRows, spelled as there; the rows made by the macros have the map's number at the end,
// as in blend0.
const QvFieldRow<QvDbMaterialImpl>& qvMaterialRow(const char* member) {
  return *kMaterialRows.rowOf(member);
}

// Hands out the table itself, so other callers work with the same codes and order as the copies
// do.
const QvFieldRows<QvDbMaterialImpl>& qvMaterialAdvancedRows() { return kAdvancedRows; }

// The channel is used as an index without a check and must be from 0 to 5. The row returned is the
// source row, with its default and upper version bound, not the sourceAlways row.
const QvFieldRow<QvDbMaterialImpl>& qvMaterialSourceRow(int channel) {
  // Found once: the rows never change.
  static const std::array<const QvFieldRow<QvDbMaterialImpl>*, 6> kSources = [] {
    // The position of a name is its channel number, so this order has to stay.
    const char* const members[] = {"source0", "source1", "source2", "source3", "source4", "source5"};
    std::array<const QvFieldRow<QvDbMaterialImpl>*, 6> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = &qvMaterialRow(members[i]);
    return rows;
  }();
  return *kSources[std::size_t(channel)];
}

// The order of the calls is the format: a field moved, added or dropped here has to change in the
// same way in qvReadMaterialDwg. The maps written are storedMaps, which a copy must have brought
// up to date beforehand; syncStoredMaps does that when the write goes through kMaterialFiling.
void qvWriteMaterialDwg(QvDbMaterialImpl& impl, QvDbDwgFiler* filer) {
  filer->writeString(impl.name);
  filer->writeString(impl.description);
  qvWriteDwgChannelColor(impl.ambient, filer);
  qvWriteDwgChannelColor(impl.diffuse, filer);
  qvWriteDwgChannelMap(impl.storedMaps[kQvDiffuseChannel], filer);
  qvWriteDwgChannelColor(impl.specular, filer);
  qvWriteDwgChannelMap(impl.storedMaps[kQvSpecularChannel], filer);
  // The order is not that of the DXF table: there the gloss factor comes before the specular
  // colour, here after the specular map.
  writeDouble(filer, impl.glossFactor);
  qvWriteDwgChannelMap(impl.storedMaps[kQvReflectionChannel], filer);
  writeDouble(filer, impl.opacityPercentage);
  qvWriteDwgChannelMap(impl.storedMaps[kQvOpacityChannel], filer);
  qvWriteDwgChannelMap(impl.storedMaps[kQvBumpChannel], filer);
  writeDouble(filer, impl.refractionIndex);
  qvWriteDwgChannelMap(impl.storedMaps[kQvRefractionChannel], filer);
  // The reader makes the same test. Nothing in the stream says that these values are missing, so
  // two different tests would shift all that follows.
  if (filer->dwgVersion() > kQvDwgVersionR2004) {
    filer->writeDouble(impl.translucence);
    filer->writeDouble(impl.selfIllumination);
    filer->writeDouble(impl.reflectivity);
    filer->writeInt32(impl.illuminationModel);
    filer->writeInt32(impl.channelFlags);
    // Filed as a full integer, without the mask that the DXF row applies.
    filer->writeInt32(impl.mode);
  }
  // A file ends here. The copy's values do not depend on the version, so a copy at R2004 skips the
  // block above and still has these.
  if (!inCopy(filer)) return;
  filer->writeBoolean(impl.advancedChanged);
  filer->writeDouble(impl.colorBleedScale);
  filer->writeDouble(impl.indirectBumpScale);
  filer->writeDouble(impl.reflectanceScale);
  filer->writeDouble(impl.transmittanceScale);
  filer->writeBoolean(impl.twoSided);
  filer->writeInt16(std::int16_t(impl.luminanceMode));
  filer->writeDouble(impl.luminance);
  filer->writeBoolean(impl.anonymous);
  filer->writeInt16(std::int16_t(impl.globalIllumination));
  filer->writeInt16(std::int16_t(impl.finalGather));
}

// Takes the fields in the order qvWriteMaterialDwg files them, under the same version and copy
// tests.
void qvReadMaterialDwg(QvDbMaterialImpl& impl, QvDbDwgFiler* filer) {
  impl.name = filer->readString();
  impl.description = filer->readString();
  qvReadDwgChannelColor(impl.ambient, filer);
  qvReadDwgChannelColor(impl.diffuse, filer);
  qvReadDwgChannelMap(impl.storedMaps[kQvDiffuseChannel], filer);
  qvReadDwgChannelColor(impl.specular, filer);
  qvReadDwgChannelMap(impl.storedMaps[kQvSpecularChannel], filer);
  impl.glossFactor = filer->readDouble();
  qvReadDwgChannelMap(impl.storedMaps[kQvReflectionChannel], filer);
  impl.opacityPercentage = filer->readDouble();
  qvReadDwgChannelMap(impl.storedMaps[kQvOpacityChannel], filer);
  qvReadDwgChannelMap(impl.storedMaps[kQvBumpChannel], filer);
  impl.refractionIndex = filer->readDouble();
  qvReadDwgChannelMap(impl.storedMaps[kQvRefractionChannel], filer);
  // For R2004 and earlier these six members keep the values the impl already had.
  if (filer->dwgVersion() > kQvDwgVersionR2004) {
    impl.translucence = filer->readDouble();
    impl.selfIllumination = filer->readDouble();
    impl.reflectivity = filer->readDouble();
    impl.illuminationModel = filer->readInt32();
    impl.channelFlags = filer->readInt32();
    impl.mode = filer->readInt32();
  }
  // At this point a file's maps are in storedMaps only; this function does not publish them.
  if (!inCopy(filer)) return;
  impl.advancedChanged = filer->readBoolean();
  impl.colorBleedScale = filer->readDouble();
  impl.indirectBumpScale = filer->readDouble();
  impl.reflectanceScale = filer->readDouble();
  impl.transmittanceScale = filer->readDouble();
  impl.twoSided = filer->readBoolean();
  impl.luminanceMode = filer->readInt16();
  impl.luminance = filer->readDouble();
  impl.anonymous = filer->readBoolean();
  impl.globalIllumination = filer->readInt16();
  impl.finalGather = filer->readInt16();
  // A copy (undo, clone) shows what it read.
  impl.publishStoredMaps();
}

namespace {

// A copy (undo, clone) files the maps its caller sees: the stored ones are brought up to them.
void syncStoredMaps(Context& context, QvDbFiler* filer) {
  // Runs before the writers, which look at storedMaps alone. Without it a change made to
  // publicMaps would be missing from the undo or clone data. For a file the stored maps are
  // written as they stand.
  if (inCopy(filer)) context.impl.storedMaps = context.impl.publicMaps;
}
// Gives the writer the form that kMaterialFiling needs. The result is eQvOk whenever the call
// returns, so the state of the filer is not reported from here.
QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  qvWriteMaterialDwg(context.impl, filer);
  return eQvOk;
}
// No publishing step is needed beside this one, since qvReadMaterialDwg publishes a copy's maps
// itself.
QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  qvReadMaterialDwg(context.impl, filer);
  return eQvOk;
}
// A copy shows what it read.
QvResultCode publishRead(Context& context, QvDbDxfFiler* filer) {
  // Runs as the finishing step of a DXF read. The maps are filled group by group, so publishing
  // any earlier would show them half read. A file's maps are not published here.
  if (inCopy(filer)) context.impl.publishStoredMaps();
  return eQvOk;
}

// A record without its subclass marker answers 69 (the loader drops it).
const QvRowFiling<Impl> kMaterialFiling{.rows = kMaterialRows,
                                        .marker = kMaterialMarker,
                                        .withoutMarker = eQvBadDxfSequence,
                                        .finishDxf = publishRead,
                                        .checksAccess = true,
                                        .prepareWrite = syncStoredMaps,
                                        .writeDwgItems = writeDwgItems,
                                        .readDwgItems = readDwgItems};

}  // namespace

// Stands outside the unnamed namespace and after kMaterialFiling, which it names. New tables or
// steps for the material are added to that struct, and this line stays as it is.
QV_ROW_FILING(QvDbMaterial, QvDbObject, materialImpl, kMaterialFiling)
