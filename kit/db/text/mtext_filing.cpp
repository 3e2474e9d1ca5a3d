// The MText's DWG record of each version and its DXF groups.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_messages.h"
#include "kit/gi/text_iterator.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kLineSpacingVersion = 21;  // the record holds the line spacing above it
constexpr int kBackgroundVersion = 23;   // the background above it
constexpr int kDefinedHeightVersion = 25;
constexpr int kWideTextVersion = 27;     // from it the contents are wide
constexpr int kDxfPieceLength = 250;
const char16_t kMTextMarker[] = u"AcDbMText";
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

enum Group : int {
  kLastPieceGroup = 1,
  kPieceGroup = 3,
  kStyleGroup = 7,
  kInsertionGroup = 10,
  kDirectionGroup = 11,
  kHeightGroup = 40,
  kWidthGroup = 41,
  kActualWidthGroup = 42,
  kActualHeightGroup = 43,
  kSpacingFactorGroup = 44,
  kBackgroundScaleGroup = 45,
  kDefinedHeightGroup = 46,
  kRotationGroup = 50,
  kBackgroundColorGroup = 63,
  kAttachmentGroup = 71,
  kDirectionKindGroup = 72,
  kSpacingStyleGroup = 73,
  kBackgroundFlagsGroup = 90,
  kNormalGroup = 210,
  kTransparencyGroup = 441,
};

bool narrowContents(const QvDbFiler* filer) {
  return filer->dwgVersion() < kWideTextVersion && filer->filerKind() == kQvFileFiler;
}

// The columns travel in the record only through filers other than files.
void writeColumns(const QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  filer->writeBoolean(impl.columnType != 0);
  if (impl.columnType == 0) return;
  filer->writeInt16(std::int16_t(impl.columnType));
  filer->writeBoolean(impl.columnAutoHeight);
  filer->writeInt32(impl.columnCount);
  filer->writeBoolean(impl.columnFlowReversed);
  filer->writeDouble(impl.columnWidth);
  filer->writeDouble(impl.columnGutter);
  if (impl.columnAutoHeight) return;
  const std::int16_t count = std::int16_t(impl.columnHeights.length());
  filer->writeInt16(count);
  for (int i = 0; i < count; ++i) filer->writeDouble(impl.columnHeights[i]);
}

void readColumns(QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  if (!filer->readBoolean()) {
    impl.columnType = 0;
    return;
  }
  impl.columnType = filer->readInt16();
  impl.columnAutoHeight = filer->readBoolean();
  impl.columnCount = filer->readInt32();
  impl.columnFlowReversed = filer->readBoolean();
  impl.columnWidth = filer->readDouble();
  impl.columnGutter = filer->readDouble();
  if (impl.columnAutoHeight) return;
  const std::int16_t count = filer->readInt16();
  QvArray<double> heights;
  for (int i = 0; i < count; ++i) heights.append(filer->readDouble());
  impl.columnHeights = heights;
}

// The contents an older file held where its round-trip record gave others back travel with
// the columns, so that an MText made again from its record (the undo of an R12 save's
// explosion, a copy) writes back to an older file what that file held.
void writeOldFileContents(const QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  filer->writeBoolean(impl.hasRestoredContents);
  if (!impl.hasRestoredContents) return;
  filer->writeString(impl.oldFileContents);
  filer->writeString(impl.restoredContents);
}

void readOldFileContents(QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  impl.hasRestoredContents = filer->readBoolean();
  impl.oldFileContents = impl.hasRestoredContents ? filer->readString() : QvString();
  impl.restoredContents = impl.hasRestoredContents ? filer->readString() : QvString();
}

// A height of 0 read from a file becomes TEXTSIZE, reported when the filer audits.
void repairHeight(QvDbMTextImpl& impl, QvDbObject* record, const QvDbFiler* filer) {
  if (impl.textHeight != 0.0) return;
  QvDbDatabase* database = impl.database() != nullptr ? impl.database() : filer->database();
  if (database == nullptr) return;
  const double repaired = database->valueTEXTSIZE();
  if (QvAuditInfo* audit = filer->auditRecord(); audit != nullptr && filer->filerKind() == kQvFileFiler) {
    QvDbHostAppServices* services = database->appServices();
    audit->printObjectError(record, qvAuditMessage(services, eQvTextHeightText, impl.textHeight),
                            qvAuditMessage(services, eQvNotPositiveText), qvAuditMessage(services, eQvSetToRealText, repaired));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  }
  impl.textHeight = repaired;
}

// Contents of 250 characters or more go out in pieces: group 3 for all but the last (group 1).
// Older files cut their narrow form after whole characters of the drawing's code page.
void writeContents(QvDbMTextImpl& impl, QvDbDxfFiler* filer) {
  const bool narrow = narrowContents(filer);
  const QvString text = narrow ? impl.contentsForOldFile() : impl.contents;
  if (impl.contents.length() < kDxfPieceLength) {
    filer->writeString(kLastPieceGroup, text);
    return;
  }
  if (narrow) {
    const QvAnsiString bytes = text.narrowForm(QvCodePageId(impl.database()->valueDWGCODEPAGE()));
    QvAnsiTextIterator pieces(bytes, bytes.codePage());
    QvAnsiString piece;
    for (int more = pieces.nextChunk(kDxfPieceLength + 1, piece); more != 0; more = pieces.nextChunk(kDxfPieceLength + 1, piece))
      filer->writeString(more == 1 ? kLastPieceGroup : kPieceGroup, QvString(piece));
    return;
  }
  QvTextIterator pieces(text.c_str(), text.length(), true, QvCodePageId(0), nullptr, nullptr);
  QvString piece;
  for (int more = pieces.nextChunk(kDxfPieceLength, piece); more != 0; more = pieces.nextChunk(kDxfPieceLength, piece))
    filer->writeString(more == 1 ? kLastPieceGroup : kPieceGroup, piece);
}


}  // namespace

// ---- DWG

QvResultCode QvDbMText::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  QvDbMTextImpl& impl = *mtextImpl();
  const int version = filer->dwgVersion();
  filer->writePoint3d(impl.insertionPoint);
  qvDwgWriteNormal(filer, impl.planeNormal);
  filer->writeVector3d(impl.xDirection);
  filer->writeDouble(impl.referenceWidth);
  if (version > kDefinedHeightVersion) filer->writeDouble(impl.definedHeight);
  filer->writeDouble(impl.textHeight);
  filer->writeInt16(impl.attachment);
  filer->writeInt16(impl.drawingDirection);
  filer->writeDouble(impl.actualHeight);
  filer->writeDouble(impl.actualWidth);
  filer->writeString(narrowContents(filer) ? impl.contentsForOldFile() : impl.contents);
  filer->writeHardPointer(impl.resolvedTextStyleId());
  if (version > kLineSpacingVersion) {
    filer->writeInt16(impl.lineSpacingStyle);
    filer->writeDouble(impl.lineSpacingFactor);
    filer->writeBoolean(false);
  }
  if (version > kBackgroundVersion) {
    filer->writeInt32(impl.backgroundFlags);
    if (impl.backgroundFlags & 1) {
      filer->writeDouble(impl.backgroundScaleFactor);
      impl.backgroundColor.writeDwg(filer);
      filer->writeInt32(std::int32_t(impl.backgroundTransparency));
    }
  }
  if (filer->filerKind() != kQvFileFiler) {
    writeColumns(impl, filer);
    writeOldFileContents(impl, filer);
  }
  return eQvOk;
}

QvResultCode QvDbMText::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbMTextImpl& impl = *mtextImpl();
  const int version = filer->dwgVersion();
  impl.insertionPoint = filer->readPoint3d();
  impl.planeNormal = qvAuditNormalVector(qvDwgReadNormal(filer), filer->auditRecord(), objectId());
  impl.xDirection = filer->readVector3d();
  impl.referenceWidth = filer->readDouble();
  if (version > kDefinedHeightVersion) impl.definedHeight = filer->readDouble();
  impl.textHeight = filer->readDouble();
  impl.attachment = std::uint8_t(filer->readInt16());
  impl.drawingDirection = std::uint8_t(filer->readInt16());
  impl.actualHeight = filer->readDouble();
  impl.actualWidth = filer->readDouble();
  impl.contents = filer->readString();
  impl.textStyleId = filer->readHardPointer();
  if (version > kLineSpacingVersion) {
    impl.lineSpacingStyle = filer->readInt16();
    impl.lineSpacingFactor = filer->readDouble();
    static_cast<void>(filer->readBoolean());
  }
  if (version > kBackgroundVersion) {
    impl.backgroundFlags = std::uint8_t(filer->readInt32());
    if (impl.backgroundFlags & 1) {
      impl.backgroundScaleFactor = filer->readDouble();
      impl.backgroundColor.readDwg(filer);
      impl.backgroundTransparency = std::uint32_t(filer->readInt32());
    }
  }
  if (filer->filerKind() != kQvFileFiler) {
    readColumns(impl, filer);
    readOldFileContents(impl, filer);
  } else {
    repairHeight(impl, this, filer);
  }
  return eQvOk;
}

// ---- DXF

QvResultCode QvDbMText::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(kMTextMarker);
  writeMTextGroups(filer, true);
  return eQvOk;
}

void QvDbMText::writeEmbeddedDxf(QvDbDxfFiler* filer) const { writeMTextGroups(filer, false); }

void QvDbMText::writeMTextGroups(QvDbDxfFiler* filer, bool withStyle) const {
  QvDbMTextImpl& impl = *mtextImpl();
  const int version = filer->dwgVersion();
  filer->writePoint3d(kInsertionGroup, impl.insertionPoint);
  filer->writeDouble(kHeightGroup, impl.textHeight < 1e-16 ? 0.0 : impl.textHeight);
  filer->writeDouble(kWidthGroup, impl.referenceWidth);
  if (version > kDefinedHeightVersion) filer->writeDouble(kDefinedHeightGroup, impl.definedHeight);
  filer->writeInt16(kAttachmentGroup, impl.attachment);
  filer->writeInt16(kDirectionKindGroup, impl.drawingDirection);
  writeContents(impl, filer);
  if (withStyle) qvWriteDxfTextStyleName(impl, impl.resolvedTextStyleId(), filer, kStyleGroup);
  filer->writeVector3dOpt(kNormalGroup, impl.planeNormal, kUnitZ);
  filer->writeVector3dOpt(kDirectionGroup, impl.xDirection, kUnitX);
  if (version > kLineSpacingVersion) {
    filer->writeInt16(kSpacingStyleGroup, impl.lineSpacingStyle);
    filer->writeDouble(kSpacingFactorGroup, impl.lineSpacingFactor);
  }
  if (version > kBackgroundVersion && impl.backgroundFlags != 0) {
    filer->writeUInt32(kBackgroundFlagsGroup, impl.backgroundFlags);
    impl.backgroundColor.writeDxf(filer, 1);
    filer->writeDouble(kBackgroundScaleGroup, impl.backgroundScaleFactor);
    filer->writeInt32(kTransparencyGroup, std::int32_t(impl.backgroundTransparency));
  }
}

QvResultCode QvDbMText::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kMTextMarker)) return eQvOk;
  QvFieldContext<QvDbEntityImpl> common{*mtextImpl(), this, false};
  mtextImpl()->contents.makeEmpty();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!readMTextGroup(filer, code) && !qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
  }
  repairHeight(*mtextImpl(), this, filer);
  return eQvOk;
}

void QvDbMText::readEmbeddedDxf(QvDbDxfFiler* filer) {
  mtextImpl()->contents.makeEmpty();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!readMTextGroup(filer, code)) qvSkipDxfGroup(filer);
  }
}

bool QvDbMText::readMTextGroup(QvDbDxfFiler* filer, int code) {
  QvDbMTextImpl& impl = *mtextImpl();
  switch (code) {
    case kLastPieceGroup:
    case kPieceGroup: impl.contents.append(filer->readStringValue()); return true;
    case kStyleGroup: impl.textStyleId = qvReadDxfTextStyle(this, filer, impl.textStyleId); return true;
    case kInsertionGroup: impl.insertionPoint = filer->readPoint3d(); return true;
    case kDirectionGroup: impl.setXDirectionChecked(filer->readVector3d(), filer->auditRecord(), this); return true;
    case kHeightGroup: impl.textHeight = filer->readDouble(); return true;
    case kWidthGroup: impl.referenceWidth = filer->readDouble(); return true;
    case kActualWidthGroup: impl.actualWidth = filer->readDouble(); return true;
    case kActualHeightGroup: impl.actualHeight = filer->readDouble(); return true;
    case kSpacingFactorGroup: impl.lineSpacingFactor = filer->readDouble(); return true;
    case kBackgroundScaleGroup: impl.backgroundScaleFactor = filer->readDouble(); return true;
    case kDefinedHeightGroup: impl.definedHeight = filer->readDouble(); return true;
    case kRotationGroup: {
      const double angle = filer->readAngle();
      QvGeVector3d direction(std::cos(angle), std::sin(angle), 0.0);
      impl.xDirection = direction.applyTransform(QvGeTransform3d::planeToWorld(impl.planeNormal));
      return true;
    }
    case kBackgroundColorGroup:
      filer->pushBackItem();
      impl.backgroundColor.readDxf(filer, 1);
      return true;
    case kAttachmentGroup: impl.attachment = std::uint8_t(filer->readInt16()); return true;
    case kDirectionKindGroup: impl.drawingDirection = std::uint8_t(filer->readInt16()); return true;
    case kSpacingStyleGroup: impl.lineSpacingStyle = filer->readInt16(); return true;
    case kBackgroundFlagsGroup: impl.backgroundFlags = std::uint8_t(filer->readUInt32()); return true;
    case kNormalGroup: impl.planeNormal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId()); return true;
    case kTransparencyGroup: impl.backgroundTransparency = std::uint32_t(filer->readInt32()); return true;
    default: return false;
  }
}
