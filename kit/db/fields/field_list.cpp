/*
 * Files and edits the drawing's list of field ids. A table of rows drives the DWG and DXF filing,
 * with small functions for the count and the ids. Both readings clear the ids first and drop those
 * that name no object. Listing a field makes the list under its dictionary entry when needed, and
 * a save to an older format may take the list out of its owner dictionary.
 */
#include "kit/db/fields/field_list.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbFieldList, "AcDbFieldList", QvDbObject, QvDbFieldList::constructInstance, kQvDwgVersionR2004, 0, 1152,
                           u"FIELDLIST", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFieldList, QvDbFieldListImpl)

const char16_t kQvFieldListEntry[] = u"ACAD_FIELDLIST";

namespace {

using Impl = QvDbFieldListImpl;
using Context = QvFieldContext<Impl>;

const char16_t kIdSetMarker[] = u"AcDbIdSet";
const char16_t kFieldListMarker[] = u"AcDbFieldList";

// Ids read from a file are kept only when they name an object.
void keepLive(Impl& impl, QvDbObjectId id) {
  // The list can end up shorter than the file's count: of 3 ids with one naming no object, 2 are
  // kept and fieldCount answers 2.
  if (!id.isNull() && id.hasObject()) impl.ids.push_back(id);
}

void writeDxfCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.ids.size()));
}
bool readDxfCount(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();  // the ids that follow are counted as they come
  return true;
}
void writeDxfIds(const Context& context, QvDbDxfFiler* filer, int group) {
  for (QvDbObjectId id : context.impl.ids) filer->writeObjectId(group, id);
}
// Takes one id per group; false means that the group is not this row's and that nothing was read
// from it.
bool readDxfId(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  keepLive(context.impl, filer->readObjectId());
  return true;
}

// DWG: count, flag, then the ids.
void writeDwgCount(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(std::int32_t(impl.ids.size())); }
// The number stays in the impl because the ids are read by a separate row, after the flag.
void readDwgCount(Context& context, QvDbDwgFiler* filer) {
  context.impl.idsToRead = qvDwgReadIdCount(filer);
}
void writeDwgIds(Impl& impl, QvDbDwgFiler* filer) {
  for (QvDbObjectId id : impl.ids) filer->writeSoftPointer(id);
}
void readDwgIds(Context& context, QvDbDwgFiler* filer) {
  // A dropped id is still read, since skipping it would leave the filer inside the list and shift
  // what follows.
  for (std::int32_t i = 0; i < context.impl.idsToRead; ++i) keepLive(context.impl, filer->readSoftPointer());
}

// In DWG, ids A and B are filed as 2, the flag, A, B, in the order of dwgPlace, so the count must
// keep a lower place than the ids. In DXF they are group 90 with 2, then group 330 twice.
QV_FIELD_ROWS_BEGIN(QvDbFieldListImpl)
    {.member = "count", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {.writeDwg = writeDwgCount, .readDwg = readDwgCount, .writeDxf = writeDxfCount, .readDxf = readDxfCount}},
    {QV_MEMBER(listFlag), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {.member = "ids", .dxf = 330, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgIds, .readDwg = readDwgIds, .writeDxf = writeDxfIds, .readDxf = readDxfId}},
QV_FIELD_ROWS_END(kFieldListRows)


// A reading reads the ids anew.
void startRead(Context& context) { context.impl.ids.clear(); }

// The DXF form closes the id set's groups with the list's own marker, which holds nothing.
QvResultCode writeDxfGroups(Context& context, QvDbDxfFiler* filer) {
  kFieldListRows.writeDxf(context, filer);
  filer->writeSubclassMarker(QvString(kFieldListMarker));
  return eQvOk;
}
QvResultCode takeListMarker(Context&, QvDbDxfFiler* filer) {
  // No result of this call is looked at, so a missing closing marker does not become an error code
  // here.
  filer->atSubclassMarker(QvString(kFieldListMarker));
  return eQvOk;
}

const QvRowFiling<Impl> kFieldListFiling{.rows = kFieldListRows,
                                         .marker = kIdSetMarker,
                                         .startDwg = startRead,
                                         .startDxf = startRead,
                                         .finishDxf = takeListMarker,
                                         .writeDxfGroups = writeDxfGroups};

}  // namespace

void QvDbFieldListImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // R2000 itself fails the first test and keeps the list only with round-trip data; R12 and older
  // fail both tests whatever that setting is.
  const bool keeps = version > kQvDwgVersionR2000 || (version > kQvDwgVersionR12 && qvKeepsRoundTripData(database()));
  if (keeps) {
    QvDbObjectImpl::prepareForSave(object, fileKind, version);
    return;
  }
  // A list about to be dropped skips the base's preparation, and one without an owner has no entry
  // to remove.
  const QvDbObjectId owner = object->ownerId();
  if (owner.isNull()) return;
  QvDbDictionaryPtr(owner.safeOpenObject(kQvDbForWrite))->removeById(object->objectId());
}

// ids keeps the order of adding, which fieldAt's indexes and both file forms follow. Each call
// searches the whole list first, so adding costs more as it grows.
void QvDbFieldList::addField(QvDbObjectId id) {
  requireWriteAccess();
  std::vector<QvDbObjectId>& ids = fieldListImpl()->ids;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::int32_t QvDbFieldList::fieldCount() const {
  requireReadAccess();
  return std::int32_t(fieldListImpl()->ids.size());
}

// An index outside 0 to fieldCount() - 1 gives a null id, not an error. Removing an id moves the
// later ones down by one, so a loop that removes while counting up would skip entries.
QvDbObjectId QvDbFieldList::fieldAt(std::int32_t index) const {
  requireReadAccess();
  const std::vector<QvDbObjectId>& ids = fieldListImpl()->ids;
  if (index < 0 || std::size_t(index) >= ids.size()) return QvDbObjectId();
  return ids[std::size_t(index)];
}

QvResultCode QvDbFieldList::removeField(QvDbObjectId id) {
  requireWriteAccess();
  std::vector<QvDbObjectId>& ids = fieldListImpl()->ids;
  const auto found = std::find(ids.begin(), ids.end(), id);
  if (found != ids.end()) ids.erase(found);
  return eQvOk;
}

QV_ROW_FILING(QvDbFieldList, QvDbObject, fieldListImpl, kFieldListFiling)

QvDbFieldListPtr qvOpenFieldList(QvDbDatabase* database, QvDbOpenMode mode) {
  if (database == nullptr) return nullptr;
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  const QvDbObjectId id = named->lookupId(QvString(kQvFieldListEntry));
  if (id.isNull()) return nullptr;
  return QvDbFieldListPtr(id.safeOpenObject(mode));
}

void qvListField(QvDbDatabase* database, QvDbObjectId id) {
  if (database == nullptr) return;
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  if (!named->hasName(QvString(kQvFieldListEntry))) {
    QvDbFieldListPtr made = QvDbFieldList::newInstance();
    // made goes out of scope with this block, so it no longer holds the new list when the list is
    // opened for write below.
    named->putEntry(QvString(kQvFieldListEntry), made.get());
  }
  // Looking the entry up by name gives a list just made and an existing one the same path.
  QvDbFieldListPtr list(named->lookupId(QvString(kQvFieldListEntry)).safeOpenObject(kQvDbForWrite));
  list->addField(id);
}
