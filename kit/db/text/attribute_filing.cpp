// The DWG, DXF and R12 DXF records of attributes and attribute definitions.
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/common_messages.h"

namespace {

// From this version the DWG record starts with a version byte (the definition's prompt too).
constexpr int kVersionByteVersion = 28;
// From this version the lock position has a field of its own (DWG and DXF).
constexpr int kLockFieldVersion = 26;
// From this version a definition's DXF record holds its vertical mode.
constexpr int kDefinitionVerticalVersion = 20;
// R12 records hold the vertical mode from these versions.
constexpr int kR12AttributeVerticalVersion = 12;
constexpr int kR12DefinitionVerticalVersion = 14;
const char16_t kAttributeMarker[] = u"AcDbAttribute";
const char16_t kDefinitionMarker[] = u"AcDbAttributeDefinition";

enum Group : int {
  kTagGroup = 2,
  kPromptGroup = 3,
  kStyleGroup = 7,
  kAlignmentGroup = 11,
  kWidthGroup = 41,
  kRotationGroup = 50,
  kObliqueGroup = 51,
  kSpaceGroup = 67,
  kFlagsGroup = 70,
  kGenerationGroup = 71,
  kHorizontalGroup = 72,
  kFieldLengthGroup = 73,
  kVerticalGroup = 74,
  kLockGroup = 280,
  kNormalGroup = 210,
};

void writeAttributeGroups(const QvDbAttributeImpl& impl, QvDbDxfFiler* filer, bool vertical) {
  filer->writeName(kTagGroup, impl.tag);
  filer->writeInt16(kFlagsGroup, std::int16_t(impl.flags & QvDbAttributeImpl::kFiledFlags));
  if (vertical) filer->writeInt16Opt(kVerticalGroup, impl.verticalMode, 0);
  if (filer->dwgVersion() >= kLockFieldVersion)
    filer->writeUInt8(kLockGroup, (impl.flags & QvDbAttributeImpl::kLockPosition) != 0 ? 1 : 0);
}

}  // namespace

// ---- DWG

void QvDbAttributeBase::writeAttributeDwgFields(QvDbDwgFiler* filer) const {
  const QvDbAttributeImpl& impl = *attributeImpl();
  const int version = filer->dwgVersion();
  if (version >= kVersionByteVersion) filer->writeUInt8(impl.versionByte);
  filer->writeString(impl.tag);
  filer->writeInt16(impl.fieldLength);
  filer->writeUInt8(std::uint8_t(impl.flags & QvDbAttributeImpl::kFiledFlags));
  if (version < kLockFieldVersion) return;
  filer->writeBoolean((impl.flags & QvDbAttributeImpl::kLockPosition) != 0);
  // Files carry the multiline form elsewhere; copies take it along.
  if (filer->filerKind() == kQvFileFiler) return;
  filer->writeBoolean(impl.isMultiline());
  if (impl.isMultiline()) impl.embeddedMText->writeDwgFields(filer);
}

void QvDbAttributeBase::readAttributeDwgFields(QvDbDwgFiler* filer) {
  QvDbAttributeImpl& impl = *attributeImpl();
  const int version = filer->dwgVersion();
  if (version >= kVersionByteVersion) impl.versionByte = filer->readUInt8();
  impl.tag = filer->readString();
  impl.fieldLength = filer->readInt16();
  impl.storeFiledFlags(filer->readUInt8());
  if (version < kLockFieldVersion) return;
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
  if (filer->dwgVersion() >= kVersionByteVersion) filer->writeUInt8(definitionImpl()->definitionVersion);
  filer->writeString(definitionImpl()->prompt);
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbText::readDwgFields(filer); code != eQvOk) return code;
  readAttributeDwgFields(filer);
  if (filer->dwgVersion() >= kVersionByteVersion) definitionImpl()->definitionVersion = filer->readUInt8();
  definitionImpl()->prompt = filer->readString();
  return eQvOk;
}

// ---- DXF

bool QvDbAttributeBase::readAttributeDxfGroup(QvDbDxfFiler* filer, int code) {
  QvDbAttributeImpl& impl = *attributeImpl();
  switch (code) {
    case kTagGroup: impl.tag = filer->readStringValue(); return true;
    case kFlagsGroup: impl.storeFiledFlags(filer->readInt16()); return true;
    case kFieldLengthGroup: impl.fieldLength = filer->readInt16(); return true;
    case kVerticalGroup: impl.verticalMode = std::uint8_t(filer->readUInt16()); return true;
    case kLockGroup: impl.storeFlag(QvDbAttributeImpl::kLockPosition, filer->readUInt8() != 0); return true;
    default: return false;
  }
}

QvResultCode QvDbAttribute::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  writeDxfTextPart(filer);
  filer->writeSubclassMarker(kAttributeMarker);
  writeAttributeGroups(*attributeImpl(), filer, true);
  return eQvOk;
}

QvResultCode QvDbAttribute::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbText::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kAttributeMarker)) return eQvOk;
  QvDbAttributeImpl& impl = *attributeImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (readAttributeDxfGroup(filer, code)) continue;
    switch (code) {
      case kStyleGroup: impl.textStyleId = qvReadDxfTextStyle(this, filer, impl.textStyleId); break;
      case kWidthGroup: impl.widthFactor = filer->readDouble(); break;
      case kRotationGroup: impl.rotation = filer->readAngle(); break;
      case kObliqueGroup: impl.oblique = filer->readAngle(); break;
      case kGenerationGroup:
        impl.generationFlags = std::uint8_t(filer->readInt16() & QvDbTextImpl::kGenerationMask);
        break;
      case kHorizontalGroup: impl.horizontalMode = std::uint8_t(filer->readInt16()); break;
      case kAlignmentGroup:
      case kNormalGroup: qvSkipDxfGroup(filer); break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  writeDxfTextPart(filer);
  filer->writeSubclassMarker(kDefinitionMarker);
  filer->writeString(kPromptGroup, definitionImpl()->prompt);
  writeAttributeGroups(*attributeImpl(), filer, filer->dwgVersion() >= kDefinitionVerticalVersion);
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbText::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kDefinitionMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == kPromptGroup) {
      definitionImpl()->prompt = filer->readStringValue();
    } else if (!readAttributeDxfGroup(filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

// ---- R12 DXF

bool QvDbAttributeBase::readDxfR12OwnGroup(QvDbDxfFiler* filer, int code) {
  if (code == kPromptGroup) {
    if (auto* definition = dynamic_cast<QvDbAttributeDefinition*>(this)) {
      definition->definitionImpl()->prompt = filer->readStringValue();
      return true;
    }
    return false;
  }
  if (code == kSpaceGroup && dynamic_cast<QvDbAttribute*>(this) != nullptr) {
    qvSkipDxfGroup(filer);
    return true;
  }
  // R12 has no lock-position group.
  if (code == kLockGroup) return false;
  return readAttributeDxfGroup(filer, code);
}

QvResultCode QvDbAttribute::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbText::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbAttributeImpl& impl = *attributeImpl();
  filer->writeName(kTagGroup, impl.tag);
  filer->writeInt16(kFlagsGroup, std::int16_t(impl.flags & QvDbAttributeImpl::kFiledFlags));
  if (filer->dwgVersion() >= kR12AttributeVerticalVersion) filer->writeInt16Opt(kVerticalGroup, impl.verticalMode, 0);
  return eQvOk;
}

QvResultCode QvDbAttributeDefinition::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbText::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbAttributeImpl& impl = *attributeImpl();
  filer->writeString(kPromptGroup, definitionImpl()->prompt);
  filer->writeName(kTagGroup, impl.tag);
  filer->writeInt16(kFlagsGroup, std::int16_t(impl.flags & QvDbAttributeImpl::kFiledFlags));
  if (filer->dwgVersion() >= kR12DefinitionVerticalVersion) filer->writeInt16Opt(kVerticalGroup, impl.verticalMode, 0);
  return eQvOk;
}
