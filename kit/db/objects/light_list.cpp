#include "kit/db/objects/light_list.h"

#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLightList, "AcDbLightList", QvDbObject, QvDbLightList::constructInstance, kQvDwgVersionR2007, 0, 0,
                           u"LIGHTLIST", u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLightList, QvDbLightListImpl)

namespace {

using ListContext = QvFieldContext<QvDbLightListImpl>;

bool never(const QvDbLightListImpl&) { return false; }

void writeDwgEntries(QvDbLightListImpl& impl, QvDbDwgFiler* filer);
void readDwgEntries(ListContext& context, QvDbDwgFiler* filer);
void writeDxfEntries(const ListContext& context, QvDbDxfFiler* filer, int group);
bool readDxfEntryGroup(ListContext& context, QvDbDxfFiler* filer, int group, int code);
bool readDxfClassVersion(ListContext& context, QvDbDxfFiler* filer, int group, int code);

// The first 90 is the class version, a later one the number of entries; each entry is a
// handle and a name (the two rows below give their groups and are filed by the entries' row).
QV_FIELD_ROWS_BEGIN(QvDbLightListImpl)
    {QV_MEMBER(classVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 1,
     .hand = {.readDxf = readDxfClassVersion}},
    {.member = "entries", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {.writeDwg = writeDwgEntries, .readDwg = readDwgEntries, .writeDxf = writeDxfEntries,
              .readDxf = readDxfEntryGroup}},
    {.member = "handle", .present = never, .dxf = 5},
    {.member = "name", .present = never, .dxf = 1},
QV_FIELD_ROWS_END(kListFields)

int groupOf(std::string_view member) {
  for (const auto& row : kListFields.rows())
    if (member == row.member) return row.dxf;
  return 0;
}

void writeDwgEntries(QvDbLightListImpl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.entries.length()));
  for (const QvLightListEntry& entry : impl.entries) {
    filer->writeHandle(entry.handle);
    filer->writeString(entry.name);
  }
}

// Entries past the count are dropped, new ones start empty.
void resize(QvArray<QvLightListEntry>& entries, std::int32_t count) {
  QvArray<QvLightListEntry> sized;
  sized.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i)
    sized.append(std::uint32_t(i) < entries.length() ? entries[std::uint32_t(i)] : QvLightListEntry());
  entries = sized;
}

void readDwgEntries(ListContext& context, QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // Each entry takes more than one unit of what is left: a larger count is damage.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  resize(context.impl.entries, count);
  for (std::uint32_t i = 0; i < context.impl.entries.length(); ++i) {
    QvLightListEntry& entry = context.impl.entries.at(i);
    entry.handle = filer->readHandle();
    entry.name = filer->readString();
  }
}

void writeDxfEntries(const ListContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.entries.length()));
  for (const QvLightListEntry& entry : context.impl.entries) {
    filer->writeHandle(groupOf("handle"), entry.handle);
    filer->writeString(groupOf("name"), entry.name);
  }
}

bool readDxfClassVersion(ListContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group || context.impl.versionRead) return false;
  context.impl.classVersion = filer->readInt32();
  context.impl.versionRead = true;
  return true;
}

// A count starts the list; a handle fills the entry at hand, a name fills it and moves on.
// Entries are made as their groups come, so a count says how many to expect and sizes nothing:
// one out of place, or fewer entries than the count, is marked.
bool readDxfEntryGroup(ListContext& context, QvDbDxfFiler* filer, int group, int code) {
  QvDbLightListImpl& impl = context.impl;
  if (code == group) {
    const std::int32_t count = filer->readInt32();
    if (count < 0) qvRaise(eQvBadDxfSequence);
    impl.entries = QvArray<QvLightListEntry>();
    impl.countRead = count;
    impl.readIndex = 0;
    return true;
  }
  const bool handle = code == groupOf("handle");
  if (!handle && code != groupOf("name")) return false;
  if (impl.outOfPlace || impl.readIndex < 0 || impl.readIndex >= impl.countRead) {
    impl.outOfPlace = true;
    qvSkipDxfGroup(filer);
    return true;
  }
  if (std::uint32_t(impl.readIndex) == impl.entries.length()) impl.entries.append(QvLightListEntry());
  QvLightListEntry& entry = impl.entries.at(std::uint32_t(impl.readIndex));
  if (handle) {
    entry.handle = filer->readHandle();
  } else {
    entry.name = filer->readStringValue();
    ++impl.readIndex;
  }
  return true;
}

// A DXF reading counts its entries anew; it answers 69 for an entry out of its place or fewer
// entries than the count said.
void startListRead(ListContext& context) {
  QvDbLightListImpl& impl = context.impl;
  impl.versionRead = false;
  impl.readIndex = -1;
  impl.outOfPlace = false;
  impl.countRead = 0;
}
QvResultCode answerListRead(ListContext& context, QvDbDxfFiler*) {
  const QvDbLightListImpl& impl = context.impl;
  const bool fewer = impl.readIndex >= 0 && impl.readIndex < impl.countRead;
  return impl.outOfPlace || fewer ? eQvBadDxfSequence : eQvOk;
}

const QvRowFiling<QvDbLightListImpl> kListFiling{.rows = kListFields,
                                                 .marker = u"AcDbLightList",
                                                 .withoutMarker = eQvBadDxfSequence,
                                                 .startDxf = startListRead,
                                                 .finishDxf = answerListRead};

}  // namespace

void QvDbLightListImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  const bool kept = version > kQvDwgVersionR2000 ||
                    (version > kQvDwgVersionR12 && qvKeepsRoundTripData(object->database()));
  if (kept) {
    QvDbObjectImpl::prepareForSave(object, fileKind, version);
    return;
  }
  const QvDbDictionaryPtr owner = QvDbDictionaryPtr::cast(object->ownerId().safeOpenObject(kQvDbForWrite).get());
  if (!owner) qvRaise(eQvNotThatKindOfClass);
  owner->removeById(object->objectId());
}

QvArray<QvLightListEntry> QvDbLightList::entries() const {
  requireReadAccess();
  return listImpl()->entries;
}

void QvDbLightList::setEntries(const QvArray<QvLightListEntry>& entries) {
  requireWriteAccess();
  listImpl()->entries = entries;
}

QV_ROW_FILING(QvDbLightList, QvDbObject, listImpl, kListFiling)
