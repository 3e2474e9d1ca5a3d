/*
 * Stores a drawing's macro project as one opaque block of bytes and finds that block again from a
 * database. The kVbaProjectFiling table joins the DWG and DXF item functions with the class, and
 * QV_ROW_FILING builds the class's filing on that table. Both directions work on the single data
 * array of the impl object, which the accessors copy out or replace. In DWG a count comes first,
 * and bytesInSection decides whether the bytes follow it in the record; in DXF the bytes travel as
 * chunks.
 */
#include "kit/db/objects/vba_project.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/binary_data.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbVbaProject, QvDbObject, QvDbVbaProject::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbVbaProject, QvDbVbaProjectImpl)

namespace {

const char16_t kProjectMarker[] = u"AcDbVbaProject";
// The entry of the "ACAD_VBA" dictionary holding the drawing's project.
const char16_t kProjectEntry[] = u"VBAProject";

using Impl = QvDbVbaProjectImpl;
using Context = QvFieldContext<Impl>;

// The DXF groups: the data's size, then its chunks.
QV_FIELD_ROWS_BEGIN(QvDbVbaProjectImpl)
    {.member = "size", .dxf = 90},
    {.member = "data", .dxf = 310},
QV_FIELD_ROWS_END(kVbaProjectFields)

int groupOf(const char* member) { return qvRowGroupOf(kVbaProjectFields, member); }

// The reader and the writer both ask this, so they agree on whether bytes follow the count. A
// filer of any kind other than a file filer keeps the bytes inline, whatever its version.
bool bytesInSection(QvDbDwgFiler* filer) {
  return filer->filerKind() == kQvFileFiler && filer->dwgVersion(nullptr) > kQvDwgVersionR2000;
}

QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  QvArray<std::uint8_t>& data = context.impl.data;
  const std::int32_t size = filer->readInt32();
  // Refused before data is touched, so the object keeps its old bytes; cast to unsigned, -1 would
  // become a count of 4294967295.
  if (size < 0) qvRaise(eQvObjectImproperlyRead);
  data.resize(0);
  if (bytesInSection(filer)) {
    // The file's own section holds the bytes; its reader checks the count against them.
    QvDbFilerController* controller = filer->controller();
    if (controller == nullptr) qvRaise(eQvObjectImproperlyRead);
    if (size == 0) return eQvOk;
    // Filled apart from the object and assigned only once complete: if the controller raises
    // midway, data stays empty instead of holding part of a project.
    QvArray<std::uint8_t> read;
    read.resize(size);
    controller->readMacroProjectData(std::uint32_t(size), read.mutableData());
    data = read;
    return eQvOk;
  }
  // Each byte takes at least one unit of what is left (a bit of a file record).
  if (std::uint64_t(size) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  // Room is made only after the count has passed the check above, so a damaged count raises before
  // it can cause a huge allocation.
  data.resize(size);
  if (size != 0) filer->readBytes(data.mutableData(), std::uint32_t(size));
  return eQvOk;
}

QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  const QvArray<std::uint8_t>& data = context.impl.data;
  filer->writeInt32(std::int32_t(data.length()));
  // The count goes out in both layouts. A project of 5 bytes leaves just the number 5 in the
  // record when a section holds the bytes, and 5 followed by the bytes otherwise.
  if (!bytesInSection(filer) && data.length() != 0) filer->writeBytes(data.begin(), std::uint32_t(data.length()));
  return eQvOk;
}

QvResultCode writeDxfGroups(Context& context, QvDbDxfFiler* filer) {
  const QvArray<std::uint8_t>& data = context.impl.data;
  filer->writeInt32(groupOf("size"), std::int32_t(data.length()));
  filer->writeBinaryChunk(groupOf("data"), data.begin(), std::uint32_t(data.length()));
  return eQvOk;
}

// The chunks joined in order; the size, and any other group, passed over.
QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  QvArray<std::uint8_t>& data = context.impl.data;
  // Emptied first because the loop appends; a second read into the same object would otherwise add
  // to the earlier bytes.
  data.resize(0);
  while (!filer->atSubclassDataEnd()) {
    // The stored size is not used: chunks of 100 and 20 bytes give 120 bytes, whatever group 90
    // says.
    if (filer->nextGroupCode() != groupOf("data")) continue;
    QvBinaryData chunk;
    filer->readBinaryChunk(chunk);
    for (std::uint8_t byte : chunk) data.append(byte);
  }
  return eQvOk;
}

// Files before R2000 have no DXF form of the project.
const QvRowFiling<Impl> kVbaProjectFiling{.rows = kVbaProjectFields,
                                          .marker = kProjectMarker,
                                          .noDxfUpTo = kQvDwgVersionR14,
                                          .checksAccess = true,
                                          .writeDwgItems = writeDwgItems,
                                          .readDwgItems = readDwgItems,
                                          .writeDxfGroups = writeDxfGroups,
                                          .readDxfGroupsBy = readDxfGroups};

}  // namespace

void QvDbVbaProject::projectData(QvArray<std::uint8_t>& out) const {
  requireReadAccess();
  out = projectImpl()->data;
}

void QvDbVbaProject::setProjectData(const QvArray<std::uint8_t>& data) {
  requireWriteAccess();
  projectImpl()->data = data;
}

QV_ROW_FILING(QvDbVbaProject, QvDbObject, projectImpl, kVbaProjectFiling)

bool qvDbMacroProjectBytes(QvDbDatabase* database, QvArray<std::uint8_t>& bytes) {
  // Cleared before the first return, so a caller never finds bytes of an earlier call after a
  // false result.
  bytes = QvArray<std::uint8_t>();
  if (database == nullptr) return false;
  QvDbDictionaryPtr named = QvDbDictionaryPtr::cast(database->namedObjectsDictionaryId().openObject(kQvDbForRead).get());
  if (!named) return false;
  QvDbDictionaryPtr macros = QvDbDictionaryPtr::cast(named->openEntry(QvString(qvDbNameAcadVba), kQvDbForRead).get());
  if (!macros) return false;
  QvDbVbaProjectPtr project = QvDbVbaProjectPtr::cast(macros->openEntry(QvString(kProjectEntry), kQvDbForRead).get());
  if (project) project->projectData(bytes);
  // An entry that is missing and a project without bytes end alike here, with an empty array and
  // false.
  return bytes.length() != 0;
}
