// The block record's DWG and DXF records, one list of rows.
//
// DWG, after the symbol-table record's part: the full name (in-memory filers that copy it),
// the anonymous, attributes, external reference and overlay flags, (after R14) the unloaded
// flag, the block begin, the entity list, the block end, the origin, the xref path; after R14
// the references (a byte 1 and a soft pointer per live insert, 2 per nested xref, 0 to end),
// the layout, the description and the preview; after R2004 the insert units, explodability and
// scaling. DXF, after R14: the layout, the preview, the references between braces (the
// nested references only with them), after R2004 the insert units, explodability and scaling.
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbBlockTableRecordImpl;
using Context = QvFieldContext<Impl>;

constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};
constexpr std::uint8_t kReferenceEntry = 1;
constexpr std::uint8_t kNestedXrefEntry = 2;
constexpr std::uint8_t kEndOfEntries = 0;
const char16_t kReferencesOpen[] = u"{BLKREFS";
const char16_t kReferencesClose[] = u"}";

bool copiesFullName(int kind) { return kind == kQvCopyFiler || kind == kQvUndoFiler || kind == kQvIdFiler; }

// The full name goes with the filers that copy it; a reading by another filer takes it from
// the record's name (a file also clears what a former load knew).
void writeDwgName(Impl& impl, QvDbDwgFiler* filer) {
  if (copiesFullName(filer->filerKind())) filer->writeString(impl.indexName);
}
void readDwgName(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const int kind = filer->filerKind();
  if (kind == kQvFileFiler) {
    impl.indexName = impl.QvDbSymbolTableRecordImpl::name();
    impl.blockFlags &= ~std::uint32_t(Impl::kXrefLoadFailed | Impl::kNotStandardName);
    impl.setFlags(std::uint8_t(impl.flags() & ~QvDbSymbolTableRecordImpl::kXrefResolved));
  } else if (kind == kQvDeepCloneFiler || kind == kQvWblockCloneFiler) {
    impl.indexName = impl.QvDbSymbolTableRecordImpl::name();
  } else if (copiesFullName(kind)) {
    impl.indexName = filer->readString();
  }
}

// A bit of the flags byte, a DWG flag.
template <std::uint8_t bit>
void writeDwgFlag(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeBoolean((impl.flags() & bit) != 0);
}
template <std::uint8_t bit>
void readDwgFlag(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  impl.setFlags(filer->readBoolean() ? std::uint8_t(impl.flags() | bit) : std::uint8_t(impl.flags() & ~bit));
}
void writeDwgUnloaded(Impl& impl, QvDbDwgFiler* filer) { filer->writeBoolean((impl.blockFlags & Impl::kUnloaded) != 0); }
void readDwgUnloaded(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  impl.blockFlags = filer->readBoolean() ? (impl.blockFlags | Impl::kUnloaded) : (impl.blockFlags & ~Impl::kUnloaded);
}

// The markers are owned, and read as plain references.
void readDwgBlockBegin(Context& context, QvDbDwgFiler* filer) { context.impl.blockBeginId = filer->readHardPointer(); }
void readDwgBlockEnd(Context& context, QvDbDwgFiler* filer) { context.impl.blockEndId = filer->readHardPointer(); }

// The entity list; an external reference has none (the copy filer keeps its block flags
// instead).
void writeDwgEntities(Impl& impl, QvDbDwgFiler* filer) {
  if (impl.isXrefOrOverlay()) {
    if (filer->filerKind() == kQvCopyFiler) filer->writeUInt8(std::uint8_t(impl.blockFlags));
  } else {
    impl.entities.writeDwgList(filer);
  }
}
void readDwgEntities(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  if (impl.isXrefOrOverlay()) {
    impl.entities.clear();
    if (filer->filerKind() == kQvCopyFiler) impl.blockFlags = filer->readUInt8();
  } else {
    impl.entities.readDwgList(filer);
  }
  impl.blockFlags &= ~Impl::kDrawing;
}

void writeDwgReferences(Impl& impl, QvDbDwgFiler* filer) {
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
void readDwgReferences(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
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
// DXF lists the references between braces, the nested references only with them; a reading
// keeps the references the file lists, tables among them (a block reference read later finds
// itself listed already).
void writeDxfReferencesOpen(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.referenceIds.empty()) filer->writeString(group, kReferencesOpen);
}
void writeDxfReferencesClose(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.referenceIds.empty()) filer->writeString(group, kReferencesClose);
}
void writeDxfReferences(const Context& context, QvDbDxfFiler* filer, int group) {
  for (QvDbObjectId id : context.impl.referenceIds) filer->writeObjectId(group, id);
}
bool readDxfReference(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (const QvDbObjectId reference = filer->readObjectId(); !reference.isNull()) context.impl.referenceIds.push_back(reference);
  return true;
}
void writeDxfNestedXrefs(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.referenceIds.empty()) return;
  for (QvDbObjectId id : context.impl.nestedXrefIds) filer->writeObjectId(group, id);
}
bool readDxfNestedXref(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.nestedXrefIds.push_back(filer->readObjectId());
  return true;
}

// The layout is written as a plain reference and read as the owner.
void readDwgLayout(Context& context, QvDbDwgFiler* filer) { context.impl.layoutId = filer->readSoftOwner(); }

// The preview: a count and the bytes in DWG, binary groups in DXF (none when empty).
void writeDwgPreview(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.previewBytes.length()));
  if (impl.previewBytes.length() != 0) filer->writeBytes(impl.previewBytes.begin(), std::uint32_t(impl.previewBytes.length()));
}
void readDwgPreview(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  impl.previewBytes.resize(std::uint32_t(count));
  if (count > 0) filer->readBytes(impl.previewBytes.mutableData(), std::uint32_t(count));
}
void writeDxfPreview(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.previewBytes.length() != 0) filer->writeBinaryValue(group, context.impl.previewBytes);
}
bool readDxfPreview(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvBinaryData chunk;
  filer->readBinaryChunk(chunk);
  for (std::uint8_t byte : chunk) context.impl.previewBytes.append(byte);
  return true;
}

// A numbered name ("*U25", "*Paper_Space0") is kept as the file has it: the references read
// later name the block by it.
bool readDxfName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storeLoadedName(filer->readNameValue(), filer->dwgVersion());
  return true;
}

// Explodability and scaling are byte groups in DXF; the scaling a signed byte in DWG.
template <auto member>
void writeDxfByte(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeUInt8(group, std::uint8_t(context.impl.*member));
}
template <auto member>
bool readDxfByte(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.*member = filer->readUInt8();
  return true;
}
void writeDwgScaling(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt8(std::int8_t(impl.blockScaling)); }
void readDwgScaling(Context& context, QvDbDwgFiler* filer) { context.impl.blockScaling = std::uint8_t(filer->readInt8()); }

// DXF order as listed (the name is read, the record's base writes it); DWG order: the place
// column.
QV_FIELD_ROWS_BEGIN(Impl)
    {.member = "indexName", .dxf = 2, .dxfVersions = kQvNoVersion, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {.writeDwg = writeDwgName, .readDwg = readDwgName, .readDxf = readDxfName}},
    {.member = "anonymous", .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {writeDwgFlag<Impl::kAnonymous>, readDwgFlag<Impl::kAnonymous>}},
    {.member = "hasAttributes", .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {writeDwgFlag<Impl::kHasAttributes>, readDwgFlag<Impl::kHasAttributes>}},
    {.member = "xref", .dwg = kQvDwgPlain, .dwgPlace = 4, .hand = {writeDwgFlag<Impl::kXref>, readDwgFlag<Impl::kXref>}},
    {.member = "overlay", .dwg = kQvDwgPlain, .dwgPlace = 5,
     .hand = {writeDwgFlag<Impl::kOverlay>, readDwgFlag<Impl::kOverlay>}},
    {.member = "unloaded", .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 6,
     .hand = {writeDwgUnloaded, readDwgUnloaded}},
    {QV_MEMBER(blockBeginId), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dwg = kQvDwgPlain,
     .dwgPlace = 7, .hand = {.readDwg = readDwgBlockBegin}},
    {.member = "entities", .dwg = kQvDwgPlain, .dwgPlace = 8, .hand = {writeDwgEntities, readDwgEntities}},
    {QV_MEMBER(blockEndId), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dwg = kQvDwgPlain,
     .dwgPlace = 9, .hand = {.readDwg = readDwgBlockEnd}},
    {QV_MEMBER(origin), .type = QvFieldType::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {QV_MEMBER(xrefPath), .type = QvFieldType::kText, .dwg = kQvDwgPlain, .dwgPlace = 11},
    {QV_MEMBER(layoutId), .type = QvFieldType::kId, .dxf = 340, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 13, .hand = {.readDwg = readDwgLayout}},
    {.member = "previewBytes", .dxf = 310, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14,
     .dwgPlace = 15, .hand = {writeDwgPreview, readDwgPreview, writeDxfPreview, readDxfPreview}},
    {.member = "referencesOpen", .dxf = 102, .dxfVersions = kAboveR14, .hand = {.writeDxf = writeDxfReferencesOpen}},
    {.member = "referenceIds", .dxf = 331, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14,
     .dwgPlace = 12, .hand = {writeDwgReferences, readDwgReferences, writeDxfReferences, readDxfReference}},
    {.member = "nestedXrefIds", .dxf = 332, .dxfVersions = kAboveR14,
     .hand = {.writeDxf = writeDxfNestedXrefs, .readDxf = readDxfNestedXref}},
    {.member = "referencesClose", .dxf = 102, .dxfVersions = kAboveR14, .hand = {.writeDxf = writeDxfReferencesClose}},
    {QV_MEMBER(description), .type = QvFieldType::kText, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14,
     .dwgPlace = 14},
    {QV_MEMBER(insertUnits), .type = QvFieldType::kInt16, .dxf = 70, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 16},
    {QV_MEMBER(explodable), .type = QvFieldType::kBool, .dxf = 280, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 17, .hand = {.writeDxf = writeDxfByte<&Impl::explodable>, .readDxf = readDxfByte<&Impl::explodable>}},
    {.member = "blockScaling", .dxf = 281, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 18,
     .hand = {writeDwgScaling, readDwgScaling, writeDxfByte<&Impl::blockScaling>, readDxfByte<&Impl::blockScaling>}},
QV_FIELD_ROWS_END(kBlockRecordFields)

// A DXF reading starts with no preview and no references.
void startDxfRead(Context& context) {
  context.impl.previewBytes.resize(0);
  context.impl.referenceIds.clear();
  context.impl.nestedXrefIds.clear();
}

// After a DWG reading: an undo or a redo gives the record back its path, and the path's file
// dependency follows it (an erased record's entry is added again when the record is
// unerased); a file's numbered anonymous name is kept as the file has it.
QvResultCode finishDwgRead(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const int kind = filer->filerKind();
  QvDbDatabase* database = context.record->database();
  if (kind == kQvUndoFiler && database != nullptr) {
    if (context.record->objectId().isErased())
      impl.xrefPathEntry.fileName = impl.xrefPath;
    else
      impl.xrefPathEntry.update(impl.xrefPath, database, true);
  }
  if (kind != kQvFileFiler) return eQvOk;
  const QvString base = impl.QvDbSymbolTableRecordImpl::name();
  if (base.length() > 2 && base.startsWith(u"*") && base.charAt(base.length() - 1) >= u'0' &&
      base.charAt(base.length() - 1) <= u'9') {
    impl.storeLoadedName(base, filer->dwgVersion());
  }
  return eQvOk;
}

// The symbol-table record's part writes the marker.
const QvRowFiling<Impl> kBlockRecordFiling{.rows = kBlockRecordFields, .marker = u"AcDbBlockTableRecord",
                                           .writesMarker = false, .startDxf = startDxfRead,
                                           .finishDwg = finishDwgRead};

}  // namespace

QV_ROW_FILING(QvDbBlockTableRecord, QvDbSymbolTableRecord, blockImpl, kBlockRecordFiling)
