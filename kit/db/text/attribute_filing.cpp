// The DWG, DXF and R12 DXF records of attributes and attribute definitions.
#include <algorithm>
#include <iterator>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/common_messages.h"

namespace {

const char16_t kAttributeMarker[] = u"AcDbAttribute";
const char16_t kDefinitionMarker[] = u"AcDbAttributeDefinition";

using AttributeContext = QvFieldContext<QvDbAttributeImpl>;

bool isDefinition(const QvDbAttributeImpl& impl) { return dynamic_cast<const QvDbAttributeDefinitionImpl*>(&impl) != nullptr; }

void writeTag(const AttributeContext& context, QvDbDxfFiler* filer, int group) { filer->writeName(group, context.impl.tag); }

void writeVertical(const AttributeContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16Opt(group, context.impl.verticalMode, 0);
}
bool readVertical(AttributeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.verticalMode = std::uint8_t(filer->readUInt16());
  return true;
}

// The lock position has a group of its own from its field's version (the R12 form has none).
void writeLock(const AttributeContext& context, QvDbDxfFiler* filer, int group) {
  if (filer->dwgVersion() >= kQvDwgVersionR2007Early)
    filer->writeUInt8(group, (context.impl.flags & QvDbAttributeImpl::kLockPosition) != 0 ? 1 : 0);
}
bool readLock(AttributeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storeFlag(QvDbAttributeImpl::kLockPosition, filer->readUInt8() != 0);
  return true;
}

// The attribute's and the definition's own groups (the prompt the definition's alone; the
// field length read only).
QV_FIELD_ROWS_BEGIN(QvDbAttributeImpl)
    {.member = "prompt",
     .get = [](QvDbAttributeImpl& impl) { return QvFieldValue::of(static_cast<QvDbAttributeDefinitionImpl&>(impl).prompt); },
     .set = [](AttributeContext& context, QvFieldValue value, const QvDbFiler*) {
       static_cast<QvDbAttributeDefinitionImpl&>(context.impl).prompt = value.text;
     },
     .present = isDefinition, .type = QvFieldType::kText, .dxf = 3, .inR12 = true},
    {QV_MEMBER(tag), .type = QvFieldType::kText, .dxf = 2, .inR12 = true, .hand = {.writeDxf = writeTag}},
    {.member = "flags",
     .get = [](QvDbAttributeImpl& impl) { return QvFieldValue::of(std::int32_t(impl.flags & QvDbAttributeImpl::kFiledFlags)); },
     .set = [](AttributeContext& context, QvFieldValue value, const QvDbFiler*) { context.impl.storeFiledFlags(value.integer); },
     .type = QvFieldType::kInt16, .dxf = 70, .inR12 = true},
    {.member = "verticalMode", .dxf = 74, .inR12 = true, .hand = {.writeDxf = writeVertical, .readDxf = readVertical}},
    {.member = "lockPosition", .dxf = 280, .hand = {.writeDxf = writeLock, .readDxf = readLock}},
    {QV_MEMBER(fieldLength), .type = QvFieldType::kInt16, .dxf = 73, .dxfVersions = kQvNoVersion, .inR12 = true},
QV_FIELD_ROWS_END(kAttributeFields)

// The own groups of the DXF form: the prompt (a definition's), the tag, the flags, the vertical
// mode when asked, the lock position.
void writeAttributeGroups(const AttributeContext& context, QvDbDxfFiler* filer, bool vertical) {
  kAttributeFields.writeDxfRows(context, filer, {"prompt", "tag", "flags"});
  if (vertical) kAttributeFields.writeDxfRows(context, filer, {"verticalMode"});
  if (!context.r12) kAttributeFields.writeDxfRows(context, filer, {"lockPosition"});
}

// The text's groups the attribute's subclass repeats, read again, and those it passes over.
const char* const kRepeatedTextMembers[] = {"textStyleId", "widthFactor", "rotation", "oblique", "generationFlags", "horizontalMode"};
const char* const kPassedTextMembers[] = {"alignmentPoint", "normal"};

template <std::size_t N>
bool isTextGroup(const char* const (&members)[N], int code) {
  return std::any_of(std::begin(members), std::end(members),
                     [code](const char* member) { return qvRowGroupOf(qvTextFields(), member) == code; });
}

}  // namespace


// ---- DWG

void QvDbAttributeBase::writeAttributeDwgFields(QvDbDwgFiler* filer) const {
  const QvDbAttributeImpl& impl = *attributeImpl();
  const int version = filer->dwgVersion();
  if (version >= kQvDwgVersionR2010Early) filer->writeUInt8(impl.versionByte);
  filer->writeString(impl.tag);
  filer->writeInt16(impl.fieldLength);
  filer->writeUInt8(std::uint8_t(impl.flags & QvDbAttributeImpl::kFiledFlags));
  if (version < kQvDwgVersionR2007Early) return;
  filer->writeBoolean((impl.flags & QvDbAttributeImpl::kLockPosition) != 0);
  // Files carry the multiline form elsewhere; copies take it along.
  if (filer->filerKind() == kQvFileFiler) return;
  filer->writeBoolean(impl.isMultiline());
  if (impl.isMultiline()) impl.embeddedMText->writeDwgFields(filer);
}

void QvDbAttributeBase::readAttributeDwgFields(QvDbDwgFiler* filer) {
  QvDbAttributeImpl& impl = *attributeImpl();
  const int version = filer->dwgVersion();
  if (version >= kQvDwgVersionR2010Early) impl.versionByte = filer->readUInt8();
  impl.tag = filer->readString();
  impl.fieldLength = filer->readInt16();
  impl.storeFiledFlags(filer->readUInt8());
  if (version < kQvDwgVersionR2007Early) return;
  impl.storeFlag(QvDbAttributeImpl::kLockPosition, filer->readBoolean());
  if (filer->filerKind() == kQvFileFiler) return;
  if (!filer->readBoolean()) {
    impl.embeddedMText.release();
    return;
  }
  if (impl.embeddedMText) impl.embeddedMText->mtextImpl()->dropFragments();
  else impl.syncEmbeddedMText(this);
  impl.embeddedMText->readDwgFields(filer);
}

QvResultCode QvDbAttribute::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbText::writeDwgFields(filer); code != eQvOk) return code;
  writeAttributeDwgFields(filer);
  return eQvOk;
}

QvResultCode QvDbAttribute::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbText::readDwgFields(filer); code != eQvOk) return code;
  readAttributeDwgFields(filer);
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbText::writeDwgFields(filer); code != eQvOk) return code;
  writeAttributeDwgFields(filer);
  if (filer->dwgVersion() >= kQvDwgVersionR2010Early) filer->writeUInt8(definitionImpl()->definitionVersion);
  filer->writeString(definitionImpl()->prompt);
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbText::readDwgFields(filer); code != eQvOk) return code;
  readAttributeDwgFields(filer);
  if (filer->dwgVersion() >= kQvDwgVersionR2010Early) definitionImpl()->definitionVersion = filer->readUInt8();
  definitionImpl()->prompt = filer->readString();
  return eQvOk;
}

// ---- DXF

bool QvDbAttributeBase::readAttributeDxfGroup(QvDbDxfFiler* filer, int code, bool r12) {
  AttributeContext context{*attributeImpl(), this, r12};
  return kAttributeFields.readDxf(context, filer, code);
}

QvResultCode QvDbAttribute::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  writeDxfTextPart(filer);
  filer->writeSubclassMarker(kAttributeMarker);
  writeAttributeGroups(AttributeContext{*attributeImpl(), const_cast<QvDbAttribute*>(this), false}, filer, true);
  return eQvOk;
}

QvResultCode QvDbAttribute::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbText::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kAttributeMarker)) return eQvOk;
  QvDbAttributeImpl& impl = *attributeImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  QvFieldContext<QvDbTextImpl> text{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (readAttributeDxfGroup(filer, code, false)) continue;
    if (isTextGroup(kRepeatedTextMembers, code)) {
      qvTextFields().readDxf(text, filer, code);
    } else if (isTextGroup(kPassedTextMembers, code) || !qvEntityFields().readDxf(common, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  writeDxfTextPart(filer);
  filer->writeSubclassMarker(kDefinitionMarker);
  const AttributeContext context{*attributeImpl(), const_cast<QvDbAttributeDefinition*>(this), false};
  writeAttributeGroups(context, filer, filer->dwgVersion() >= kQvDwgVersionR13c3);
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbText::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kDefinitionMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd()) {
    if (!readAttributeDxfGroup(filer, filer->nextGroupCode(), false)) qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

// ---- R12 DXF

bool QvDbAttributeBase::readDxfR12OwnGroup(QvDbDxfFiler* filer, int code) {
  // An attribute's space group is passed over: its block reference's space holds.
  if (code == qvRowGroupOf(qvEntityFields(), "space") && dynamic_cast<QvDbAttribute*>(this) != nullptr) {
    qvSkipDxfGroup(filer);
    return true;
  }
  return readAttributeDxfGroup(filer, code, true);
}

QvResultCode QvDbAttribute::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbText::writeDxfR12Fields(filer); code != eQvOk) return code;
  const AttributeContext context{*attributeImpl(), const_cast<QvDbAttribute*>(this), true};
  writeAttributeGroups(context, filer, filer->dwgVersion() >= kQvDwgVersionR10Early);
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbText::writeDxfR12Fields(filer); code != eQvOk) return code;
  const AttributeContext context{*attributeImpl(), const_cast<QvDbAttributeDefinition*>(this), true};
  writeAttributeGroups(context, filer, filer->dwgVersion() >= kQvDwgVersionR11Early);
  return eQvOk;
}
