// The block record's DWG and DXF records.
//
// DWG, after the symbol-table record's part: the full name (in-memory filers that copy it),
// the anonymous, attributes, external reference and overlay flags, (after R14) the unloaded
// flag, the block begin, the entity list, the block end, the origin, the xref path; after R14
// the references (a byte 1 and a soft pointer per live insert, 2 per nested xref, 0 to end),
// the layout, the description and the preview; from 2007 the insert units, explodability and
// scaling.
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbBlockTableRecordImpl;

constexpr int kWideVersion = 26;
constexpr std::uint8_t kReferenceEntry = 1;
constexpr std::uint8_t kNestedXrefEntry = 2;
constexpr std::uint8_t kEndOfEntries = 0;

bool copiesFullName(int kind) { return kind == kQvCopyFiler || kind == kQvUndoFiler || kind == kQvIdFiler; }

void writeFlag(QvDbDwgFiler* filer, const Impl& impl, std::uint8_t bit) { filer->writeBoolean((impl.flags() & bit) != 0); }

void readFlag(QvDbDwgFiler* filer, Impl& impl, std::uint8_t bit) {
  impl.setFlags(filer->readBoolean() ? std::uint8_t(impl.flags() | bit) : std::uint8_t(impl.flags() & ~bit));
}

void writeReferences(QvDbDwgFiler* filer, const Impl& impl) {
  for (QvDbObjectId id : impl.referenceIds) {
    if (id.isErased()) continue;
    filer->writeUInt8(kReferenceEntry);
    filer->writeSoftPointer(id);
  }
  for (QvDbObjectId id : impl.nestedXrefIds) {
    if (id.isErased()) continue;
    filer->writeUInt8(kNestedXrefEntry);
    filer->writeSoftPointer(id);
    filer->noteReference(id, kQvHardPointerRef);
  }
  filer->writeUInt8(kEndOfEntries);
}

// Entries up to the byte 0; each entry takes at least a byte, so the walk ends with the data.
void readReferences(QvDbDwgFiler* filer, Impl& impl) {
  impl.referenceIds.clear();
  impl.nestedXrefIds.clear();
  for (std::uint8_t entry = filer->readUInt8(); entry != kEndOfEntries; entry = filer->readUInt8()) {
    if (entry == kReferenceEntry) {
      const QvDbObjectId id = filer->readHardOwner();
      if (!id.isErased()) impl.referenceIds.push_back(id);
    } else if (entry == kNestedXrefEntry) {
      impl.nestedXrefIds.push_back(filer->readHardOwner());
    }
  }
}

void readPreview(QvDbDwgFiler* filer, Impl& impl) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  impl.previewBytes.resize(std::uint32_t(count));
  if (count > 0) filer->readBytes(impl.previewBytes.mutableData(), std::uint32_t(count));
}

}  // namespace

QvResultCode QvDbBlockTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *blockImpl();
  const int kind = filer->filerKind();
  const int version = filer->dwgVersion();
  if (copiesFullName(kind)) filer->writeString(impl.indexName);
  writeFlag(filer, impl, Impl::kAnonymous);
  writeFlag(filer, impl, Impl::kHasAttributes);
  writeFlag(filer, impl, Impl::kXref);
  writeFlag(filer, impl, Impl::kOverlay);
  if (version > kQvDwgVersionR14) filer->writeBoolean((impl.blockFlags & Impl::kUnloaded) != 0);
  filer->writeHardOwner(impl.blockBeginId);
  if (impl.isXrefOrOverlay()) {
    if (kind == kQvCopyFiler) filer->writeUInt8(std::uint8_t(impl.blockFlags));
  } else {
    impl.entities.writeDwgList(filer);
  }
  filer->writeHardOwner(impl.blockEndId);
  filer->writePoint3d(impl.origin);
  filer->writeString(impl.xrefPath);
  if (version > kQvDwgVersionR14) {
    writeReferences(filer, impl);
    filer->writeHardPointer(impl.layoutId);
    filer->writeString(impl.description);
    filer->writeInt32(std::int32_t(impl.previewBytes.length()));
    if (impl.previewBytes.length() != 0) filer->writeBytes(impl.previewBytes.begin(), std::uint32_t(impl.previewBytes.length()));
  }
  if (version >= kWideVersion) {
    filer->writeInt16(impl.insertUnits);
    filer->writeBoolean(impl.explodable);
    filer->writeInt8(std::int8_t(impl.blockScaling));
  }
  return eQvOk;
}

QvResultCode QvDbBlockTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::readDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *blockImpl();
  const int kind = filer->filerKind();
  const int version = filer->dwgVersion();
  if (kind == kQvFileFiler) {
    impl.indexName = impl.QvDbSymbolTableRecordImpl::name();
    impl.blockFlags &= ~std::uint32_t(0x1 | Impl::kNotStandardName);
    impl.setFlags(std::uint8_t(impl.flags() & ~QvDbSymbolTableRecordImpl::kXrefResolved));
  } else if (kind == kQvDeepCloneFiler || kind == kQvWblockCloneFiler) {
    impl.indexName = impl.QvDbSymbolTableRecordImpl::name();
  } else if (copiesFullName(kind)) {
    impl.indexName = filer->readString();
  }
  readFlag(filer, impl, Impl::kAnonymous);
  readFlag(filer, impl, Impl::kHasAttributes);
  readFlag(filer, impl, Impl::kXref);
  readFlag(filer, impl, Impl::kOverlay);
  if (version > kQvDwgVersionR14) {
    impl.blockFlags = filer->readBoolean() ? (impl.blockFlags | Impl::kUnloaded) : (impl.blockFlags & ~Impl::kUnloaded);
  }
  impl.blockBeginId = filer->readHardPointer();
  if (impl.isXrefOrOverlay()) {
    impl.entities.clear();
    if (kind == kQvCopyFiler) impl.blockFlags = filer->readUInt8();
  } else {
    impl.entities.readDwgList(filer);
  }
  impl.blockFlags &= ~Impl::kDrawing;
  impl.blockEndId = filer->readHardPointer();
  impl.origin = filer->readPoint3d();
  impl.xrefPath = filer->readString();
  if (version > kQvDwgVersionR14) {
    readReferences(filer, impl);
    impl.layoutId = filer->readSoftOwner();
    impl.description = filer->readString();
    readPreview(filer, impl);
  }
  if (version >= kWideVersion) {
    impl.insertUnits = filer->readInt16();
    impl.explodable = filer->readBoolean();
    impl.blockScaling = std::uint8_t(filer->readInt8());
  }
  // An undo or a redo gives the record back its path, and the path's file dependency follows
  // it (an erased record's entry is added again when the record is unerased).
  if (kind == kQvUndoFiler && database() != nullptr) {
    if (objectId().isErased())
      impl.xrefPathEntry.fileName = impl.xrefPath;
    else
      impl.xrefPathEntry.update(impl.xrefPath, database(), true);
  }
  if (kind != kQvFileFiler) return eQvOk;
  const QvString base = impl.QvDbSymbolTableRecordImpl::name();
  if (base.length() > 2 && base.startsWith(u"*") && base.charAt(base.length() - 1) >= u'0' &&
      base.charAt(base.length() - 1) <= u'9') {
    impl.storeLoadedName(base, version);
  }
  return eQvOk;
}

// ---- DXF

QvResultCode QvDbBlockTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDxfFields(filer); code != eQvOk) return code;
  const Impl& impl = *blockImpl();
  const int version = filer->dwgVersion();
  if (version < kQvDwgVersionCompact) return eQvOk;
  filer->writeObjectId(340, impl.layoutId);
  if (impl.previewBytes.length() != 0) filer->writeBinaryValue(310, impl.previewBytes);
  if (!impl.referenceIds.empty()) {
    filer->writeString(102, u"{BLKREFS");
    for (QvDbObjectId id : impl.referenceIds) filer->writeObjectId(331, id);
    for (QvDbObjectId id : impl.nestedXrefIds) filer->writeObjectId(332, id);
    filer->writeString(102, u"}");
  }
  if (version >= kWideVersion) {
    filer->writeInt16(70, impl.insertUnits);
    filer->writeUInt8(280, impl.explodable ? 1 : 0);
    filer->writeUInt8(281, impl.blockScaling);
  }
  return eQvOk;
}

QvResultCode QvDbBlockTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(u"AcDbBlockTableRecord")) return eQvOk;
  Impl& impl = *blockImpl();
  impl.previewBytes.resize(0);
  impl.referenceIds.clear();
  impl.nestedXrefIds.clear();
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      // A numbered name ("*U25", "*Paper_Space0") is kept as the file has it: the references
      // read later name the block by it.
      case 2: impl.storeLoadedName(filer->readStringValue(), filer->dwgVersion()); break;
      case 70: impl.insertUnits = filer->readInt16(); break;
      case 280: impl.explodable = filer->readUInt8() != 0; break;
      case 281: impl.blockScaling = filer->readUInt8(); break;
      case 310: {
        QvBinaryData chunk;
        filer->readBinaryChunk(chunk);
        for (std::uint8_t byte : chunk) impl.previewBytes.append(byte);
        break;
      }
      case 340: impl.layoutId = filer->readObjectId(); break;
      case 331: {
        // The references the file lists, tables among them; a block reference read later
        // finds itself listed already.
        const QvDbObjectId reference = filer->readObjectId();
        if (!reference.isNull()) impl.referenceIds.push_back(reference);
        break;
      }
      case 332: impl.nestedXrefIds.push_back(filer->readObjectId()); break;
      default: break;  // the item is read: a group this reader does not keep
    }
  }
  return eQvOk;
}

QvResultCode QvDbBlockTableRecord::readDxfR12Fields(QvDbDxfFiler*) { return eQvNotApplicable; }
