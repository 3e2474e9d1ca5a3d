/*
 * Stores, files and clones annotation scales. One row table, kScaleFields, describes the fields
 * for DWG, DXF and the generated setters, with hand code only for flag 70. Cloning into a scale
 * dictionary looks for a free name first and then enters the clone, maps it onto an equal scale or
 * swaps identities with that scale.
 */
#include "kit/db/annotation/scale.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbScale, "AcDbScale", QvDbObject, QvDbScale::constructInstance, kQvDwgVersionR2007, 1, 0x481,
                           u"SCALE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbScale, QvDbScaleImpl)

namespace {

const char16_t kScaleMarker[] = u"AcDbScale";
// An absolute tolerance, used both for comparing units and for treating drawing units as zero.
constexpr double kUnitTolerance = 1e-10;

using Impl = QvDbScaleImpl;
using Context = QvFieldContext<Impl>;

// Flag 70 is read from DWG as "set when 1", written as 0 in both forms and ignored in DXF.
void writeFlagDwg(Impl&, QvDbDwgFiler* filer) { filer->writeInt16(0); }
// Only the exact value 1 sets the flag; a word of 3 clears it. Since 0 is always written, a set
// flag does not survive saving and reading back from DWG.
void readFlagDwg(Context& context, QvDbDwgFiler* filer) { context.impl.flag70 = filer->readInt16() == 1; }
void writeFlagDxf(const Context&, QvDbDxfFiler* filer, int group) { filer->writeInt16(group, 0); }
bool readFlagDxf(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The value is read and dropped so that the group counts as taken; flag70 keeps what it had.
  filer->readInt16();
  return true;
}

// The same order in DWG and DXF.
QV_FIELD_ROWS_BEGIN(QvDbScaleImpl)
    {.member = "flag70", .dxf = 70, .dwg = kQvDwgPlain,
     .hand = {writeFlagDwg, readFlagDwg, writeFlagDxf, readFlagDxf}},
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 300, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(paperUnits), .type = QvFieldType::kReal, .dxf = 140, .dwg = kQvDwgPlain, .dump = 2,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(drawingUnits), .type = QvFieldType::kReal, .dxf = 141, .dwg = kQvDwgPlain, .dump = 3,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(unitScale), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dump = 4},
QV_FIELD_ROWS_END(kScaleFields)

const QvRowFiling<Impl> kScaleFiling{.rows = kScaleFields, .marker = kScaleMarker, .withoutMarker = eQvBadDxfSequence};

// Compares the two lengths and not their ratio: 1 to 50 and 2 to 100 give the same scale() but are
// not equal here.
bool sameUnits(const QvDbScale& a, const QvDbScale& b) {
  return std::fabs(a.drawingUnits() - b.drawingUnits()) <= kUnitTolerance &&
         std::fabs(a.paperUnits() - b.paperUnits()) <= kUnitTolerance;
}

// The entry of scales named name, or null; an entry that is no scale throws 63.
QvDbObjectId entryNamed(const QvDbDictionary& scales, const QvString& name, const QvDbScale& placed,
                        QvDbObjectId& equal) {
  // Names are compared through each scale's own name, not the dictionary key, and the search ends
  // at the first match. equal is written only on a match with the same units, so a find from an
  // earlier call stays in place.
  for (QvDbDictionaryIteratorPtr it = scales.createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
    const QvDbObjectPtr entry = it->getObject();
    const QvDbScale* scale = QvDbScale::castOrThrow(entry.get());
    if (scale->scaleName() != name) continue;
    if (sameUnits(*scale, placed)) equal = it->objectId();
    return it->objectId();
  }
  return QvDbObjectId();
}

}  // namespace

// ---- the values

QV_ROW_GETTER(QvDbScale, QvDbScaleImpl, scaleImpl, name, scaleName)
QV_ROW_SETTER(QvDbScale, QvDbScaleImpl, scaleImpl, kScaleFields, name, setScaleName)
QV_ROW_GETTER(QvDbScale, QvDbScaleImpl, scaleImpl, paperUnits, paperUnits)
QV_ROW_SETTER(QvDbScale, QvDbScaleImpl, scaleImpl, kScaleFields, paperUnits, setPaperUnits)
QV_ROW_GETTER(QvDbScale, QvDbScaleImpl, scaleImpl, drawingUnits, drawingUnits)
QV_ROW_SETTER(QvDbScale, QvDbScaleImpl, scaleImpl, kScaleFields, drawingUnits, setDrawingUnits)
QV_ROW_GETTER(QvDbScale, QvDbScaleImpl, scaleImpl, unitScale, isUnitScale)
QV_ROW_SETTER(QvDbScale, QvDbScaleImpl, scaleImpl, kScaleFields, unitScale, setIsUnitScale)

bool QvDbScale::flag70() const {
  requireReadAccess();
  return scaleImpl()->flag70;
}

void QvDbScale::setFlag70(bool value) {
  requireWriteAccess();
  scaleImpl()->flag70 = value;
}

double QvDbScale::scale() const {
  requireReadAccess();
  const double drawing = scaleImpl()->drawingUnits;
  // Paper 1 over drawing 50 gives 0.02. A result of 0.0 can mean there is no usable ratio, so
  // callers should test it before dividing.
  return std::fabs(drawing) <= kUnitTolerance ? 0.0 : scaleImpl()->paperUnits / drawing;
}

QvDbScale* QvDbScale::castOrNull(QvDbObject* object) {
  if (!qvIsKindOf(object, staticClass())) return nullptr;
  return static_cast<QvDbScale*>(object);
}

QvDbScale* QvDbScale::castOrThrow(QvDbObject* object) {
  QvDbScale* scale = castOrNull(object);
  if (scale == nullptr) qvRaiseNotThatKindOfClass(object != nullptr ? object->runtimeClass() : nullptr, staticClass());
  return scale;
}

// ---- filing

QV_ROW_FILING(QvDbScale, QvDbObject, scaleImpl, kScaleFiling)

// ---- saving and cloning

void QvDbScaleImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (qvDropsNewerObjectInSave(object->database(), version)) {
    // An erased scale skips the base class's preparation.
    object->erase(true);
    return;
  }
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
}

QvFreeScaleName qvFindFreeScaleName(const QvString& base, const QvDbDictionary& scales, const QvDbScale& placed) {
  QvFreeScaleName found{base, false, QvDbObjectId()};
  // With "1:50" and "1:50(1)" taken the result is "1:50(2)": the counter is always appended to
  // base, never to the previous try. Each round scans the dictionary again and may replace equal.
  for (int counter = 1; !entryNamed(scales, found.name, placed, found.equal).isNull(); ++counter) {
    found.name = QvString().format(u"%ls(%d)", base, counter);
    found.changed = true;
  }
  return found;
}

void QvDbScale::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  QvDbDictionary* scales = owner != nullptr ? QvDbDictionaryPtr::cast(owner).get() : nullptr;
  if (scales == nullptr) qvRaise(eQvInvalidOwnerObject);
  // Drops the tie to the owner held so far while ownerId() still names it.
  removePersistentReactor(ownerId());
  const QvFreeScaleName free = qvFindFreeScaleName(scaleName(), *scales, *this);
  // An equal scale counts only when the clone's name was taken; an equal one under a different
  // name is not looked for, and the clone enters on its own.
  if (free.changed && !free.equal.isNull()) {
    // Points the mapping at the scale already present instead of at the clone.
    pair.value = free.equal;
    if (mapping.duplicateRecordPolicy() != 2) {
      QvDbDatabase* destination = mapping.destinationDatabase();
      // In this branch the clone never enters the dictionary, so its owner becomes the destination
      // database's own id, or null without a destination.
      setOwnerId(destination != nullptr ? destination->impl()->objectId() : QvDbObjectId());
      return;
    }
    // Read before the exchange, because afterwards this id leads to the scale that was displaced.
    // That one loses its reactor on the dictionary and the clone gains it.
    const QvDbObjectId former = objectId();
    exchangeIdentityWith(free.equal, false, false);
    QvDbObjectPtr(former.safeOpenObject(kQvDbForWrite))->removePersistentReactor(owner->objectId());
    addPersistentReactor(owner->objectId());
    return;
  }
  // Reached with a free name or with a taken one whose holders have other units; in the latter
  // case the clone is renamed before it is entered.
  if (free.changed) setScaleName(free.name);
  // The key does not carry the scale's name, which is why entryNamed has to open the entries to
  // compare names.
  scales->putEntry(QvString(kQvAnonymousEntryKey), this);
}
