// A dictionary's entries in DWG form (files and the in-memory filers) and in DXF form (its
// groups as rows).
#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_names_apart.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Entries written as hard owners: only by in-memory filers of a hard-owning dictionary.
bool writesHardOwners(const QvDbFiler* filer, const QvDbDictionaryImpl& dictionary) {
  return filer->filerKind() != kQvFileFiler && dictionary.hardOwnership;
}

// Entries whose DXF reference is an owner's (360) even in a soft-owning dictionary.
bool isHardOwnedDxfName(const QvString& name) {
  return name == u"ACAD_SORTENTS" || name == u"SPATIAL" || name == u"ACAD_FILTER";
}

// Whether a read entry whose id is erased (not in the drawing) is kept: by undo, and by a file
// filer without a controller.
bool keepsErasedEntries(const QvDbFiler* filer) {
  const int kind = filer->filerKind();
  return kind == kQvUndoFiler || (kind == kQvFileFiler && filer->controller() == nullptr);
}

// Whether a filer is given the entry, in item order: the live ones, and for undo the erased
// ones too. Holes (entries taken out) and erased entries are left out rather than written
// blank, so that no reader meets an entry without a name or an object.
bool isFiled(const QvDbDictItem& item, bool keepErased) {
  return !item.id.isNull() && (keepErased || !item.id.isErased());
}

std::size_t filedCount(const QvDbDictionaryImpl& dictionary, bool keepErased) {
  return std::size_t(std::count_if(dictionary.items().begin(), dictionary.items().end(),
                                   [keepErased](const QvDbDictItem& item) { return isFiled(item, keepErased); }));
}

const char16_t kDictionaryMarker[] = u"AcDbDictionary";
using Context = QvFieldContext<QvDbDictionaryImpl>;

int saveVersionOf(const Context& context, const QvDbFiler* filer, int* maintenance = nullptr) {
  return context.record->saveVersionFor(filer, maintenance);
}

// The hard-owner flag: after R13, and only when set.
void writeHardOwnership(const Context& context, QvDbDxfFiler* filer, int group) {
  if (saveVersionOf(context, filer) > kQvDwgVersionR13 && context.impl.hardOwnership) filer->writeInt8(group, 1);
}
bool readHardOwnership(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.hardOwnership = filer->readUInt8() != 0;
  return true;
}

// The merge style: after R14, left out at 0.
void writeMergeStyle(const Context& context, QvDbDxfFiler* filer, int group) {
  if (saveVersionOf(context, filer) > kQvDwgVersionR14)
    filer->writeUInt8Opt(group, std::uint32_t(context.impl.mergeStyle), 0);
}
bool readMergeStyle(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.mergeStyle = filer->readUInt8();
  return true;
}

void writeEntries(const Context& context, QvDbDxfFiler* filer, int group);

// The DXF groups of a dictionary after the object's part. The entries go in name order, each
// its name and then its object: as a hard owner's in a hard-owning dictionary and for the
// entries readers take for owned (isHardOwnedDxfName), else as a soft owner's. The reading
// (readDxfFields) pairs each object with the last name read.
QV_FIELD_ROWS_BEGIN(QvDbDictionaryImpl)
    {.member = "hardOwnership", .dxf = 280, .hand = {.writeDxf = writeHardOwnership, .readDxf = readHardOwnership}},
    {.member = "mergeStyle", .dxf = 281, .hand = {.writeDxf = writeMergeStyle, .readDxf = readMergeStyle}},
    {.member = "entryName", .dxf = 3, .hand = {.writeDxf = writeEntries}},
    {.member = "softOwnedEntry", .dxf = 350},
    {.member = "hardOwnedEntry", .dxf = 360},
QV_FIELD_ROWS_END(kDictionaryFields)

int groupOf(const char* member) { return qvRowGroupOf(kDictionaryFields, member); }

// A file's write tells the host of the entries whose names it renamed, once for the dictionary.
void tellRenamedEntries(const Context& context, const QvDbDxfFiler* filer, int count) {
  const QvDbDatabase* database = context.record != nullptr ? context.record->database() : nullptr;
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (count == 0 || filer->controller() == nullptr || services == nullptr) return;
  const QvString dictionary = qvAuditObjectText(context.record);
  services->warnText(count == 1 ? qvAuditMessage(services, eQvDxfEntryNameCutText, dictionary)
                                : qvAuditMessage(services, eQvDxfEntryNamesCutText, count, dictionary));
}

// The entries, each name a line cannot hold written cut to fit with a suffix that keeps it
// apart from the dictionary's other names (qvDxfNamesApart).
void writeEntries(const Context& context, QvDbDxfFiler* filer, int group) {
  static const int softGroup = groupOf("softOwnedEntry");
  static const int hardGroup = groupOf("hardOwnedEntry");
  const auto* dictionary = static_cast<const QvDbDictionary*>(context.record);
  std::vector<QvString> names;
  std::vector<QvDbObjectId> ids;
  for (QvDbDictionaryIteratorPtr entries = dictionary->createIterator(); !entries->done(); entries->next()) {
    names.push_back(entries->name());
    ids.push_back(entries->objectId());
  }
  const QvDxfNamesApart apart = qvDxfNamesApart(*filer, {names});
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto renamed = apart.replacements.find(std::u16string(names[i].c_str(), std::size_t(names[i].length())));
    filer->writeName(group, renamed != apart.replacements.end() ? renamed->second : names[i]);
    const bool owner = context.impl.hardOwnership || isHardOwnedDxfName(names[i]);
    filer->writeObjectId(owner ? hardGroup : softGroup, ids[i]);
  }
  tellRenamedEntries(context, filer, apart.counts[0]);
}

// The DWG form: the count of entries, after R14 the merge style, after R13 the hard-owner
// flag, for in-memory filers the anonymous counter, then each entry's name and object.
QvResultCode writeDwgEntries(Context& context, QvDbDwgFiler* filer) {
  const QvDbDictionaryImpl& dictionary = context.impl;
  const int kind = filer->filerKind();
  const int version = saveVersionOf(context, filer);
  // A wblock clone does not carry the entries of a soft-owning dictionary.
  const bool carried = kind != kQvWblockCloneFiler || dictionary.hardOwnership;
  const bool keepErased = kind == kQvUndoFiler;
  filer->writeInt32(carried ? std::int32_t(filedCount(dictionary, keepErased)) : 0);
  if (version > kQvDwgVersionR14) filer->writeInt16(std::int16_t(dictionary.mergeStyle));
  if (version > kQvDwgVersionR13) filer->writeUInt8(dictionary.hardOwnership ? 1 : 0);
  if (kind != kQvFileFiler) filer->writeInt32(dictionary.anonymousCounter);
  const bool hard = writesHardOwners(filer, dictionary);
  // By position: the items are not held across a filer's calls.
  for (std::size_t at = 0; carried && at < dictionary.items().size(); ++at) {
    if (!isFiled(dictionary.items()[at], keepErased)) continue;
    filer->writeString(dictionary.items()[at].name);
    const QvDbObjectId id = dictionary.items()[at].id;
    if (hard)
      filer->writeHardOwner(id);
    else
      filer->writeSoftOwner(id);
  }
  return eQvOk;
}

QvResultCode readDwgEntries(Context& context, QvDbDwgFiler* filer) {
  QvDbDictionaryImpl& dictionary = context.impl;
  const int kind = filer->filerKind();
  const std::int32_t count = filer->readInt32();
  if (count < 0) qvRaise(eQvObjectImproperlyRead);
  // The layout the writer picks: a dictionary that keeps its class's version (the dictionary
  // with default) has the later layout in R13 and R14 files too.
  int maintenance = 0;
  const int version = saveVersionOf(context, filer, &maintenance);
  if (version > kQvDwgVersionR14) dictionary.mergeStyle = filer->readInt16();
  if (version > kQvDwgVersionR13 && !(version == kQvDwgVersionR13c3 && maintenance <= 4))
    dictionary.hardOwnership = filer->readUInt8() != 0;
  // Every entry takes at least one bit of the data: no more room than that is made (none when
  // the filer cannot tell), and the readers stop a count that runs past the end.
  dictionary.clearEntries(std::min<std::uint64_t>(std::uint64_t(count), qvDwgUnitsLeft(filer)));
  if (kind == kQvFileFiler)
    dictionary.anonymousCounter = 0;
  else
    dictionary.anonymousCounter = filer->readInt32();
  const bool hard = writesHardOwners(filer, dictionary);
  const bool keepErased = keepsErasedEntries(filer);
  for (std::int32_t at = 0; at < count; ++at) {
    QvString name = filer->readString();
    if (kind == kQvFileFiler) name = dictionary.anonymousName(std::move(name));
    const QvDbObjectId id = hard ? filer->readHardOwner() : filer->readSoftOwner();
    if (id.isNull() || (id.isErased() && !keepErased)) continue;
    dictionary.appendEntry(std::move(name), id);
  }
  return eQvOk;
}

// A DXF reading counts anonymous names anew.
void startDxfRead(Context& context) { context.impl.anonymousCounter = 0; }

// The rows' groups, and the entries: each object paired with the last name read.
QvResultCode readDxfEntries(Context& context, QvDbDxfFiler* filer) {
  QvDbDictionaryImpl& dictionary = context.impl;
  static const int nameGroup = groupOf("entryName");
  static const int softGroup = groupOf("softOwnedEntry");
  static const int hardGroup = groupOf("hardOwnedEntry");
  QvString name;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (kDictionaryFields.readDxf(context, filer, code)) continue;
    if (code == nameGroup) {
      name = dictionary.anonymousName(filer->readNameValue());
    } else if (code == softGroup || code == hardGroup) {
      // An entry's object without a name before it takes the last name read.
      if (const QvDbObjectId id = filer->readObjectId(); !id.isNull()) dictionary.appendEntry(name, id);
    }
  }
  return eQvOk;
}

const QvRowFiling<QvDbDictionaryImpl> kDictionaryFiling{.rows = kDictionaryFields,
                                                        .marker = kDictionaryMarker,
                                                        .startDxf = startDxfRead,
                                                        .writeDwgItems = writeDwgEntries,
                                                        .readDwgItems = readDwgEntries,
                                                        .readDxfGroupsBy = readDxfEntries};

}  // namespace

// The object's part checks the access a reading needs first.
QV_ROW_FILING(QvDbDictionary, QvDbObject, dictionaryImpl, kDictionaryFiling)
