/*
 * Stores a section entity in DWG and DXF, transforms it, and enters a newly added one in the
 * database's section manager when it closes. One table of field rows drives the filing; flags,
 * colour and vertices go through hand-written functions that the rows name. The section line and
 * the back line share a single vector, section line first, and a stored count marks where the
 * first ends. Readers append to that vector, so it has to be empty before a reading starts and the
 * section line has to come before the back line.
 */
#include "kit/modeler/section.h"

#include "kit/db/core/rows/row_filing.h"
#include "kit/modeler/section_settings.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/section_manager.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSection, "AcDbSection", QvDbEntity, QvDbSection::constructInstance, kQvDwgVersionR2007Early, 0, 0x401,
                           u"SECTIONOBJECT", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSection, QvDbSectionImpl)

namespace {

using Impl = QvDbSectionImpl;
using Context = QvFieldContext<Impl>;

const char16_t kSectionMarker[] = u"AcDbSection";
constexpr std::int32_t kFlagBit0 = 1;
constexpr std::int32_t kFlagBit2 = 4;
// The least a point takes in a file record: three reals of two bits.
constexpr std::uint64_t kPointBitsInFile = 6;

// Declared ahead because the functions below look up group codes in the row table, while the table
// itself names those functions.
int groupOf(const char* member);

std::int32_t flagsOf(const Impl& impl) { return (impl.flagBit0 ? kFlagBit0 : 0) | (impl.flagBit2 ? kFlagBit2 : 0); }
// Bits other than 1 and 4 are not kept: a stored 7 sets both members and is written back as 5.
void storeFlags(Impl& impl, std::int32_t flags) {
  impl.flagBit0 = (flags & kFlagBit0) != 0;
  impl.flagBit2 = (flags & kFlagBit2) != 0;
}

void writeFlagsDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(flagsOf(impl)); }
void readFlagsDwg(Context& context, QvDbDwgFiler* filer) { storeFlags(context.impl, filer->readInt32()); }
void writeFlagsDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, flagsOf(context.impl));
}
bool readFlagsDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  storeFlags(context.impl, filer->readInt32());
  return true;
}

void writeColorDwg(Impl& impl, QvDbDwgFiler* filer) { impl.indicatorColor.writeDwgR18(filer); }
void readColorDwg(Context& context, QvDbDwgFiler* filer) { context.impl.indicatorColor.readDwgR18(filer); }
// The group argument goes unused because the colour writes its own groups.
void writeColorDxf(const Context& context, QvDbDxfFiler* filer, int) { context.impl.indicatorColor.writeDxf(filer); }
bool readColorDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The group code has already been taken by the row reader, so the item is put back for the
  // colour to read from its start.
  filer->pushBackItem();
  context.impl.indicatorColor.readDxf(filer);
  return true;
}

// DWG: the section line's count and points, then the back line's.
std::int32_t readPointCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count <= 0) return count;
  // A count from the data is checked against what the filer has left before any point is read, so
  // a damaged count raises an error instead of driving a huge loop. With 600 units left in a file
  // filer, 100 points pass and 101 raise; other filers are held to one unit per point. Zero and
  // negative counts return earlier, unchecked, and make the callers' loops run zero times.
  const std::uint64_t each = filer->filerKind() == kQvFileFiler ? kPointBitsInFile : 1;
  if (std::uint64_t(count) > qvDwgUnitsLeft(filer) / each) qvRaise(eQvObjectImproperlyRead);
  return count;
}
void writeVerticesDwg(Impl& impl, QvDbDwgFiler* filer) {
  // The clamped count is written rather than the stored member, so the two counts add up to the
  // vector's size: five vertices with a stored count of 3 give 3, three points, 2, two points.
  const std::size_t line = impl.sectionLineCount();
  filer->writeInt32(std::int32_t(line));
  for (std::size_t i = 0; i < line; ++i) filer->writePoint3d(impl.vertices[i]);
  filer->writeInt32(std::int32_t(impl.vertices.size() - line));
  for (std::size_t i = line; i < impl.vertices.size(); ++i) filer->writePoint3d(impl.vertices[i]);
}
void readVerticesDwg(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  // The DWG route clears here because the filing's start hook serves DXF readings only.
  impl.vertices.clear();
  impl.sectionLineVertexCount = readPointCount(filer);
  for (std::int32_t i = 0; i < impl.sectionLineVertexCount; ++i) impl.vertices.push_back(filer->readPoint3d());
  const std::int32_t back = readPointCount(filer);
  for (std::int32_t i = 0; i < back; ++i) impl.vertices.push_back(filer->readPoint3d());
}

// DXF: 92 and the section line's 11 groups, 93 and the back line's 12 groups.
void writeVerticesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  const std::size_t line = impl.sectionLineCount();
  filer->writeInt32(group, std::int32_t(line));
  for (std::size_t i = 0; i < line; ++i) filer->writePoint3d(groupOf("sectionLinePoint"), impl.vertices[i]);
  // The back line's count goes out here, under the group of its own row; that row has a reader but
  // no writer, so the count is written once.
  filer->writeInt32(groupOf("backLineCount"), std::int32_t(impl.vertices.size() - line));
  for (std::size_t i = line; i < impl.vertices.size(); ++i) filer->writePoint3d(groupOf("backLinePoint"), impl.vertices[i]);
}
// Up to count points of code that come next (the count only bounds the loop).
void readPointsDxf(QvDbDxfFiler* filer, std::int32_t count, int code, std::vector<QvGePoint3d>& points) {
  for (std::int32_t i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
    if (filer->nextGroupCode() != code) {
      // An item of another group belongs to a later row, so it is put back for the row reader. The
      // list may therefore end short of its count.
      filer->pushBackItem();
      return;
    }
    points.push_back(filer->readPoint3d());
  }
}
bool readSectionLineDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The count is kept as read, even if fewer points follow; sectionLineCount() limits it to the
  // vertices present.
  context.impl.sectionLineVertexCount = filer->readInt32();
  readPointsDxf(filer, context.impl.sectionLineVertexCount, groupOf("sectionLinePoint"), context.impl.vertices);
  return true;
}
bool readBackLineDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The back line's count is used for this loop and not stored, since it follows from the vector's
  // size and the section line's count.
  readPointsDxf(filer, filer->readInt32(), groupOf("backLinePoint"), context.impl.vertices);
  return true;
}

// DXF order; the DWG items in the same order.
QV_FIELD_ROWS_BEGIN(QvDbSectionImpl)
    {QV_MEMBER(state), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain},
    {.member = "flags", .dxf = 91, .dwg = kQvDwgPlain, .hand = {writeFlagsDwg, readFlagsDwg, writeFlagsDxf, readFlagsDxf}},
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain},
    {QV_MEMBER(verticalDirection), .type = QvFieldType::kVector3d, .dxf = 10, .dwg = kQvDwgPlain},
    {QV_MEMBER(topHeight), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain},
    {QV_MEMBER(bottomHeight), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain},
    {QV_MEMBER(indicatorTransparency), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain,
     .byDefault = QvFieldValue::of(std::int32_t(70))},
    {.member = "indicatorColor", .dxf = 62, .dwg = kQvDwgPlain,
     .hand = {writeColorDwg, readColorDwg, writeColorDxf, readColorDxf}},
    {.member = "vertices", .dxf = 92, .dwg = kQvDwgPlain,
     .hand = {writeVerticesDwg, readVerticesDwg, writeVerticesDxf, readSectionLineDxf}},
    {.member = "backLineCount", .dxf = 93, .hand = {.readDxf = readBackLineDxf}},
    {QV_MEMBER(settingsId), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dxf = 360, .dwg = kQvDwgPlain},
    // The points of the lists above, filed by their rows.
    {.member = "sectionLinePoint", .dxf = 11},
    {.member = "backLinePoint", .dxf = 12},
QV_FIELD_ROWS_END(kSectionFields)

// A DXF reading reads the vertices anew.
void startDxf(Context& context) { context.impl.vertices.clear(); }

const QvRowFiling<Impl> kSectionFiling{.rows = kSectionFields, .marker = kSectionMarker, .startDxf = startDxf};

int groupOf(const char* member) { return qvRowGroupOf(kSectionFields, member); }

}  // namespace

// Gives a split index that never passes the end of the vector. A stored 5 with three vertices
// gives 3. A negative count turns into a very large unsigned number, so -1 makes every vertex part
// of the section line.
std::size_t QvDbSectionImpl::sectionLineCount() const {
  return std::min(std::size_t(std::uint32_t(sectionLineVertexCount)), vertices.size());
}

QV_ROW_FILING(QvDbSection, QvDbEntity, sectionImpl, kSectionFiling)

QvResultCode QvDbSection::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  // A matrix with degenerate axes leaves the entity unchanged yet reports success, so callers
  // can't tell from the result that nothing moved.
  if (matrix.hasDegenerateAxes()) return eQvOk;
  QvDbSectionImpl& impl = *sectionImpl();
  impl.verticalDirection.applyTransform(matrix);
  for (QvGePoint3d& point : impl.vertices) point.applyTransform(matrix);
  transformXData(matrix);
  return eQvOk;
}

// Registration runs just for an object closing after being newly added to a database, and not
// during a file reading. The base class closes first. The section's id then goes to the manager,
// which is created under its dictionary key if absent, and a settings object is added if the
// section has none.
void QvDbSection::onClose() {
  QvDbEntity::onClose();
  QvDbDatabase* db = database();
  if (db == nullptr || !impl()->hasState(kQvOpenNew) || db->isReadingFile()) return;
  const QvDbDictionaryPtr named(db->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  const QvString& key = qvDbNameAcadSectionManager;
  QvDbSectionManagerPtr manager;
  if (const QvDbObjectId id = named->lookupId(key); !id.isNull()) {
    manager = QvDbSectionManagerPtr::cast(id.safeOpenObject(kQvDbForWrite).get());
  }
  if (manager.isNull()) {
    // The cast gives null both when the key is absent and when it holds an object of another
    // class. The second lookup tells these apart, so a foreign entry is not replaced; the return
    // also skips the settings step.
    if (!named->lookupId(key).isNull()) return;  // something else under the manager's key
    manager = QvDbSectionManager::newInstance();
    named->putEntry(key, manager.get());
  }
  std::vector<QvDbObjectId>& ids = manager->sectionManagerImpl()->sectionIds;
  // An id already listed is not added twice, and while the manager is marked for a full update its
  // list is left alone.
  if (!manager->sectionManagerImpl()->requiresFullUpdate && std::find(ids.begin(), ids.end(), objectId()) == ids.end())
    ids.push_back(objectId());
  // Its own settings object.
  QvDbSectionImpl& own = *sectionImpl();
  if (own.settingsId.isNull()) {
    const QvDbSectionSettingsPtr settings = QvDbSectionSettings::newInstance();
    // The new settings object gets this section as its owner, matching the hard owner reference
    // under which the row files the id. An id set beforehand is kept.
    own.settingsId = db->addObject(settings.get(), objectId());
  }
}
