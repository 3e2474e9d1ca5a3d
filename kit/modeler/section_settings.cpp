#include "kit/modeler/section_settings.h"


#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/id_list_filing.h"
#include "kit/modeler/modeler_wire.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSectionSettings, "AcDbSectionSettings", QvDbObject,
                           QvDbSectionSettings::constructInstance, kQvDwgVersionR2007Early, 0, 0x400, u"SECTION_SETTINGS",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSectionSettings, QvDbSectionSettingsImpl)

namespace {

const char16_t kSettingsMarker[] = u"AcDbSectionSettings";
const char16_t kTypeStart[] = u"SectionTypeSettings";
const char16_t kTypeEnd[] = u"SectionTypeSettingsEnd";
const char16_t kGeometryStart[] = u"SectionGeometrySettings";
const char16_t kGeometryEnd[] = u"SectionGeometrySettingsEnd";
// The least a type record and a geometry record take in a file record: a few integers of two
// bits each.
constexpr std::uint64_t kTypeBitsInFile = 8;
constexpr std::uint64_t kGeometryBitsInFile = 16;

// Whether text is name, case aside.
bool named(const QvString& text, const char16_t* name) {
  const QvString wanted(name);
  return qvCompareIgnoringCase(text.c_str(), int(text.length()), wanted.c_str(), int(wanted.length())) == 0;
}

// ---- a geometry's properties

using Geometry = QvDbSectionGeometrySettings;
using GeometryContext = QvFieldContext<Geometry>;

std::int32_t flagsOf(const Geometry& g) {
  return (g.flagBit0 ? 1 : 0) | (g.flagBit1 ? 2 : 0) | (g.flagBit2 ? 4 : 0) | (g.flagBit3 ? 8 : 0);
}
void storeFlags(Geometry& g, std::int32_t flags) {
  g.flagBit0 = (flags & 1) != 0;
  g.flagBit1 = (flags & 2) != 0;
  g.flagBit2 = (flags & 4) != 0;
  g.flagBit3 = (flags & 8) != 0;
}

void writeOwnerDwg(Geometry& g, QvDbDwgFiler* filer) { filer->writeInt32(g.ownerType); }
void readOwnerDwg(GeometryContext&, QvDbDwgFiler* filer) { filer->readInt32(); }
void writeOwnerDxf(const GeometryContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.ownerType);
}
bool readOwnerDxf(GeometryContext&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();
  return true;
}
void writeFlagsDwg(Geometry& g, QvDbDwgFiler* filer) { filer->writeInt32(flagsOf(g)); }
void readFlagsDwg(GeometryContext& context, QvDbDwgFiler* filer) { storeFlags(context.impl, filer->readInt32()); }
void writeFlagsDxf(const GeometryContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, flagsOf(context.impl));
}
bool readFlagsDxf(GeometryContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  storeFlags(context.impl, filer->readInt32());
  return true;
}
void writeColorDwg(Geometry& g, QvDbDwgFiler* filer) { g.color.writeDwg(filer); }
void readColorDwg(GeometryContext& context, QvDbDwgFiler* filer) { context.impl.color.readDwg(filer); }
void writeColorDxf(const GeometryContext& context, QvDbDxfFiler* filer, int) { context.impl.color.writeDxf(filer); }
bool readColorDxf(GeometryContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->pushBackItem();
  context.impl.color.readDxf(filer);
  return true;
}
// The lineweight: 32 bits in DWG, 16 in DXF.
void writeWeightDwg(Geometry& g, QvDbDwgFiler* filer) { filer->writeInt32(g.lineweight); }
void readWeightDwg(GeometryContext& context, QvDbDwgFiler* filer) { context.impl.lineweight = filer->readInt32(); }
void writeWeightDxf(const GeometryContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.lineweight));
}
bool readWeightDxf(GeometryContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.lineweight = filer->readInt16();
  return true;
}
void writeGeometryEndDxf(const GeometryContext&, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, kGeometryEnd);
}

// DXF order; dwgPlace gives the DWG order.
namespace geometry_rows {
QV_FIELD_ROWS_BEGIN(QvDbSectionGeometrySettings)
    {.member = "ownerType", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {writeOwnerDwg, readOwnerDwg, writeOwnerDxf, readOwnerDxf}},
    {QV_MEMBER(geometryKind), .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {.member = "flags", .dxf = 92, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {writeFlagsDwg, readFlagsDwg, writeFlagsDxf, readFlagsDxf}},
    {.member = "color", .dxf = 62, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {writeColorDwg, readColorDwg, writeColorDxf, readColorDxf}},
    {QV_MEMBER(layerName), .type = QvFieldType::kText, .dxf = 8, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(linetypeName), .type = QvFieldType::kText, .dxf = 6, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(linetypeScale), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(plotStyleName), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {.member = "lineweight", .dxf = 370, .dwg = kQvDwgPlain, .dwgPlace = 9,
     .hand = {writeWeightDwg, readWeightDwg, writeWeightDxf, readWeightDxf}},
    {QV_MEMBER(faceTransparency), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {QV_MEMBER(edgeTransparency), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = 11},
    {QV_MEMBER(hatchPatternType), .type = QvFieldType::kInt16, .dxf = 72, .dwg = kQvDwgPlain, .dwgPlace = 12},
    {QV_MEMBER(hatchPatternName), .type = QvFieldType::kText, .dxf = 2, .dwg = kQvDwgPlain, .dwgPlace = 13},
    {QV_MEMBER(hatchAngle), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 14},
    {QV_MEMBER(hatchScale), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain, .dwgPlace = 15},
    {QV_MEMBER(hatchSpacing), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain, .dwgPlace = 16},
    {.member = "end", .dxf = 3, .hand = {.writeDxf = writeGeometryEndDxf}},
QV_FIELD_ROWS_END(kGeometryFields)
}  // namespace geometry_rows
using geometry_rows::kGeometryFields;

// ---- a section type's settings

using Type = QvDbSectionTypeSettings;
using TypeContext = QvFieldContext<Type>;

int typeGroupOf(const char* member);

void writeSourcesDwg(Type& t, QvDbDwgFiler* filer) { qvWriteDwgIdList(filer, t.sourceIds, &QvDbDwgFiler::writeSoftOwner); }
void readSourcesDwg(TypeContext& context, QvDbDwgFiler* filer) {
  context.impl.sourceIds = qvReadDwgIdList(filer, &QvDbDwgFiler::readHardOwner);
}
void writeSourcesDxf(const TypeContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.sourceIds.size()));
  for (const QvDbObjectId id : context.impl.sourceIds) filer->writeObjectId(typeGroupOf("sourceId"), id);
}
bool readSourcesDxf(TypeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();  // the ids present count, whatever this says
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextGroupCode() != typeGroupOf("sourceId")) {
      filer->pushBackItem();
      break;
    }
    context.impl.sourceIds.push_back(filer->readObjectId());
  }
  return true;
}

void writeGeometriesDwg(Type& t, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(t.geometrySettings.size()));
  for (auto& [kind, geometry] : t.geometrySettings) {
    geometry.ownerType = t.sectionType;
    kGeometryFields.writeDwg(geometry, filer);
  }
}
void readGeometriesDwg(TypeContext& context, QvDbDwgFiler* filer) {
  const std::int32_t count = qvReadModelerCount(filer, kGeometryBitsInFile);
  for (std::int32_t i = 0; i < count; ++i) {
    Geometry geometry;
    GeometryContext inner{geometry, context.record, false};
    kGeometryFields.readDwg(inner, filer);
    context.impl.geometrySettings[geometry.geometryKind] = geometry;
  }
}
void writeGeometriesDxf(const TypeContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.geometrySettings.size()));
  for (const auto& [kind, stored] : context.impl.geometrySettings) {
    Geometry geometry = stored;
    geometry.ownerType = context.impl.sectionType;
    filer->writeString(typeGroupOf("geometryStart"), kGeometryStart);
    kGeometryFields.writeDxf(GeometryContext{geometry, context.record, false}, filer);
  }
}
// A geometry's groups up to its end group (whatever that says).
void readGeometryDxf(QvDbDxfFiler* filer, QvDbObject* record, Geometry& geometry) {
  GeometryContext inner{geometry, record, false};
  const int end = typeGroupOf("end");
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == end) {
      filer->readStringValue();
      return;
    }
    if (!kGeometryFields.readDxf(inner, filer, code)) qvSkipDxfGroup(filer);
  }
}
bool readGeometriesDxf(TypeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t count = filer->readInt32();
  for (std::int32_t i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
    if (filer->nextGroupCode() != typeGroupOf("geometryStart")) qvRaise(eQvBadDxfSequence);
    if (!named(filer->readStringValue(), kGeometryStart)) continue;
    Geometry geometry;
    readGeometryDxf(filer, context.record, geometry);
    context.impl.geometrySettings[geometry.geometryKind] = geometry;
  }
  return true;
}
void writeTypeEndDxf(const TypeContext&, QvDbDxfFiler* filer, int group) { filer->writeString(group, kTypeEnd); }

namespace type_rows {
QV_FIELD_ROWS_BEGIN(QvDbSectionTypeSettings)
    {QV_MEMBER(sectionType), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain},
    {QV_MEMBER(generationOptions), .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgPlain},
    {.member = "sourceIds", .dxf = 92, .dwg = kQvDwgPlain,
     .hand = {writeSourcesDwg, readSourcesDwg, writeSourcesDxf, readSourcesDxf}},
    {QV_MEMBER(destinationBlockId), .type = QvFieldType::kId, .reference = kQvSoftOwnerRef, .dxf = 331,
     .dwg = kQvDwgPlain},
    {QV_MEMBER(destinationFileName), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain},
    {.member = "geometrySettings", .dxf = 93, .dwg = kQvDwgPlain,
     .hand = {writeGeometriesDwg, readGeometriesDwg, writeGeometriesDxf, readGeometriesDxf}},
    {.member = "end", .dxf = 3, .hand = {.writeDxf = writeTypeEndDxf}},
    // Inside the lists above, filed by their rows.
    {.member = "sourceId", .dxf = 330},
    {.member = "geometryStart", .dxf = 2},
QV_FIELD_ROWS_END(kTypeFields)
}  // namespace type_rows
using type_rows::kTypeFields;

int typeGroupOf(const char* member) { return qvRowGroupOf(kTypeFields, member); }

// A type's groups up to its end text ("SectionTypeSettingsEnd"); other texts of that group
// are passed over.
void readTypeDxf(QvDbDxfFiler* filer, QvDbObject* record, Type& type) {
  TypeContext context{type, record, false};
  const int end = typeGroupOf("end");
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == end) {
      if (named(filer->readStringValue(), kTypeEnd)) return;
      continue;
    }
    if (!kTypeFields.readDxf(context, filer, code)) qvSkipDxfGroup(filer);
  }
}

// ---- the settings

using Impl = QvDbSectionSettingsImpl;
using Context = QvFieldContext<Impl>;

int groupOf(const char* member);

void writeTypesDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.typeSettings.size()));
  for (auto& [key, type] : impl.typeSettings) kTypeFields.writeDwg(type, filer);
}
void readTypesDwg(Context& context, QvDbDwgFiler* filer) {
  const std::int32_t count = qvReadModelerCount(filer, kTypeBitsInFile);
  for (std::int32_t i = 0; i < count; ++i) {
    Type type;
    TypeContext inner{type, context.record, false};
    kTypeFields.readDwg(inner, filer);
    context.impl.typeSettings[type.sectionType] = std::move(type);
  }
}
void writeTypesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.typeSettings.size()));
  for (const auto& [key, type] : context.impl.typeSettings) {
    filer->writeString(groupOf("typeStart"), kTypeStart);
    kTypeFields.writeDxf(TypeContext{const_cast<Type&>(type), context.record, false}, filer);
  }
}
bool readTypesDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t count = filer->readInt32();
  for (std::int32_t i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
    if (filer->nextGroupCode() != groupOf("typeStart")) qvRaise(eQvBadDxfSequence);
    if (!named(filer->readStringValue(), kTypeStart)) continue;
    Type type;
    readTypeDxf(filer, context.record, type);
    context.impl.typeSettings[type.sectionType] = std::move(type);
  }
  return true;
}

QV_FIELD_ROWS_BEGIN(QvDbSectionSettingsImpl)
    {QV_MEMBER(currentSectionType), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain,
     .byDefault = QvFieldValue::of(std::int32_t(2))},
    {.member = "typeSettings", .dxf = 91, .dwg = kQvDwgPlain,
     .hand = {writeTypesDwg, readTypesDwg, writeTypesDxf, readTypesDxf}},
    // Leads each type's groups.
    {.member = "typeStart", .dxf = 1},
QV_FIELD_ROWS_END(kSettingsFields)

// The settings' groups in any order; groups out of sequence answer 69 (the values read before
// them kept), other faults go on up.
QvResultCode readSettingsGroups(Context& context, QvDbDxfFiler* filer) {
  try {
    kSettingsFields.readDxfSubclass(context, filer, [](int) { return false; });
  } catch (const QvError& error) {
    if (error.code() == eQvBadDxfSequence) return eQvBadDxfSequence;
    throw;
  }
  return eQvOk;
}

const QvRowFiling<Impl> kSettingsFiling{
    .rows = kSettingsFields, .marker = kSettingsMarker, .readDxfGroupsBy = readSettingsGroups};

int groupOf(const char* member) { return qvRowGroupOf(kSettingsFields, member); }

}  // namespace

QV_ROW_FILING(QvDbSectionSettings, QvDbObject, settingsImpl, kSettingsFiling)
