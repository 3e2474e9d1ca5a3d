/*
 * Files a context data record's version and default flag from a single row table, used for both
 * DWG and DXF, while the context itself is only held in memory here. On the DWG path the rows come
 * first and then the record's virtual dwgOutContextFields or dwgInContextFields, through which a
 * derived class adds its own values. The accessors check that the object is open before they touch
 * the two filed fields.
 */
#include "kit/db/core/object/object_context_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbObjectContextData, QvDbObject, nullptr)

namespace {

const char16_t kContextDataMarker[] = u"AcDbObjectContextData";

using Impl = QvDbObjectContextDataImpl;
using Context = QvFieldContext<Impl>;

// A stored 5 is written as 4 to a file newer than 2007 and as 3 to an older one; a stored 2
// becomes 4 or stays 2.
std::int16_t dxfVersionFor(std::int16_t stored, int fileVersion) {
  if (fileVersion > kQvDwgVersionR2007) return 4;
  return stored < 4 ? stored : 3;
}

void writeVersionDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  // The result goes back into the record, so writing has a lasting effect: a record at 4 written
  // to a 2007 file answers 3 from version() afterwards.
  context.impl.version = dxfVersionFor(context.impl.version, filer->dwgVersion());
  filer->writeInt16(group, context.impl.version);
}

QV_FIELD_ROWS_BEGIN(QvDbObjectContextDataImpl)
    {QV_MEMBER(version), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dump = 1,
     .byDefault = QvFieldValue::of(std::int32_t(3)), .hand = {.writeDxf = writeVersionDxf}},
    {QV_MEMBER(isDefault), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dump = 2},
QV_FIELD_ROWS_END(kContextDataFields)

// The DWG items: the rows, then the fields above this level (the record's own virtuals).
QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  // DWG data carries no field names, so this order is the format: readDwgItems must take the rows
  // and the derived fields in the same sequence.
  kContextDataFields.writeDwg(context.impl, filer);
  static_cast<const QvDbObjectContextData*>(context.record)->dwgOutContextFields(filer);
  return eQvOk;
}
QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  kContextDataFields.readDwg(context, filer);
  // A derived class's read failure is passed on as the result, whereas the writing side has none
  // to report and answers eQvOk.
  return static_cast<QvDbObjectContextData*>(context.record)->dwgInContextFields(filer);
}

const QvRowFiling<Impl> kContextDataFiling{.rows = kContextDataFields,
                                           .marker = kContextDataMarker,
                                           .writeDwgItems = writeDwgItems,
                                           .readDwgItems = readDwgItems};

}  // namespace

bool QvDbObjectContextData::isDefaultEntry() const {
  requireReadAccess();
  return contextDataImpl()->isDefault;
}

void QvDbObjectContextData::setDefaultEntry(bool value) {
  requireWriteAccess();
  contextDataImpl()->isDefault = value;
}

std::int16_t QvDbObjectContextData::version() const {
  requireReadAccess();
  return contextDataImpl()->version;
}

QvDbObjectContext* QvDbObjectContextData::contextObject() const { return contextDataImpl()->context.get(); }

// Asks the virtual contextObject(), so an override decides which context counts. Identifiers are
// compared, not pointers, because two context objects can stand for the same scale. A null on
// either side is no match, even when both are null. Identifiers are unique only within one
// collection, so the caller must compare within the same one.
bool QvDbObjectContextData::matchesContext(const QvDbObjectContext* context) const {
  const QvDbObjectContext* own = contextObject();
  return own != nullptr && context != nullptr && own->uniqueIdentifier() == context->uniqueIdentifier();
}

void QvDbObjectContextData::setContextObject(QvDbObjectContext* context) {
  contextDataImpl()->context = QvDbObjectContextPtr(context);
}

void QvDbObjectContextData::clearContextObject() { contextDataImpl()->context = QvDbObjectContextPtr(); }

// This level has nothing to add; a class overriding one of these two needs the other with the same
// field order.
QvResultCode QvDbObjectContextData::dwgInContextFields(QvDbDwgFiler*) { return eQvOk; }
void QvDbObjectContextData::dwgOutContextFields(QvDbDwgFiler*) const {}

QvDbObjectContextData* QvDbObjectContextData::castOrThrow(QvDbObject* object) {
  if (!qvIsKindOf(object, staticClass()))
    qvRaiseNotThatKindOfClass(object != nullptr ? object->runtimeClass() : nullptr, staticClass());
  return static_cast<QvDbObjectContextData*>(object);
}

QV_ROW_FILING(QvDbObjectContextData, QvDbObject, contextDataImpl, kContextDataFiling)

