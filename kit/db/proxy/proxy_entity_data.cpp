/*
 * Keeps the transforms of a proxy entity as one matrix record in its extension dictionary and
 * later replays them on the real entity. A single table of sixteen rows describes the matrix for
 * both DWG and DXF filing. Each transform of the proxy is multiplied into the kept record; once
 * the object is a real entity, the product is applied and the record removed, so that a second
 * call finds nothing to apply.
 */
#include "kit/db/proxy/proxy_entity_data.h"

#include <utility>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbProxyEntityData, "AcDbProxyEntityData", QvDbObject, QvDbProxyEntityData::constructInstance,
                           kQvDwgVersionR2000, 0, 0, u"ACDB_PROXY_ENTITY_DATA", u"AutoCAD 2000")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbProxyEntityData, QvDbProxyEntityDataImpl)

namespace {

using Impl = QvDbProxyEntityDataImpl;
using Context = QvFieldContext<Impl>;

const char16_t kDataMarker[] = u"AcDbProxyEntityData";
constexpr const char* kCellNames[16] = {"m00", "m01", "m02", "m03", "m10", "m11", "m12", "m13",
                                        "m20", "m21", "m22", "m23", "m30", "m31", "m32", "m33"};

// One value of the matrix, row by row: groups 41 on, the DWG items in the same order. The
// values from group 50 on are filed as angles, as the record has always been written.
template <int Cell>
QvFieldRow<Impl> cell() {
  // Cell 9, for example, is m21: row 9 / 4 = 2, column 9 % 4 = 1, DWG place 10 and group 41 + 9 =
  // 50, which makes it the first angle. Cell 8, with group 49, is still a real.
  QvFieldRow<Impl> row;
  row.member = kCellNames[Cell];
  row.get = [](Impl& impl) { return QvFieldValue::of(impl.transform(Cell / 4, Cell % 4)); };
  row.set = [](Context& context, QvFieldValue value, const QvDbFiler*) {
    context.impl.transform(Cell / 4, Cell % 4) = qvFieldAs<double>(value);
  };
  row.dxf = 41 + Cell;
  row.type = row.dxf < 50 ? QvFieldType::kReal : QvFieldType::kAngle;
  row.dwg = kQvDwgPlain;
  row.dwgPlace = Cell + 1;
  return row;
}

template <int... Cells>
QvFieldRows<Impl> matrixRows(std::integer_sequence<int, Cells...>) {
  // The pack expands in order, so row i describes cell i; the array is built once, on first use.
  static const QvFieldRow<Impl> rows[] = {cell<Cells>()...};
  return QvFieldRows<Impl>(rows, sizeof...(Cells));
}

const QvFieldRows<Impl>& dataFields() {
  static const QvFieldRows<Impl> rows = matrixRows(std::make_integer_sequence<int, 16>());
  return rows;
}

const QvRowFiling<Impl>& dataFiling() {
  static const QvRowFiling<Impl> filing{.rows = dataFields(), .marker = kDataMarker, .checksAccess = true};
  return filing;
}

}  // namespace

QvGeTransform3d QvDbProxyEntityData::transform() const {
  requireReadAccess();
  return dataImpl()->transform;
}

void QvDbProxyEntityData::setTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  dataImpl()->transform = matrix;
}

QV_ROW_FILING(QvDbProxyEntityData, QvDbObject, dataImpl, dataFiling())

namespace {

// The kept record of the extension dictionary, open for write; null when there is none. 63 for
// an entry of another class.
QvDbProxyEntityDataPtr keptData(const QvDbDictionary& dictionary) {
  QvDbObjectPtr entry = dictionary.openEntry(kQvProxyDataEntry, kQvDbForWrite);
  if (!entry) return QvDbProxyEntityDataPtr();
  // The name alone does not prove what the entry is, so its class is checked before the cast
  // pointer is handed on.
  auto* data = dynamic_cast<QvDbProxyEntityData*>(entry.get());
  if (data == nullptr) throw QvError_NotThatKindOfClass(entry->runtimeClass(), QvDbProxyEntityData::staticClass());
  return QvDbProxyEntityDataPtr(data);
}

}  // namespace

void qvAccumulateProxyEntityData(QvDbObject* proxy, const QvGeTransform3d& matrix) {
  if (proxy == nullptr) qvRaise(eQvInvalidInput);
  const QvRxClass* cls = QvDbProxyEntityData::staticClass();
  // Tested before the extension dictionary is created, so this failure leaves the proxy unchanged.
  if (cls == nullptr || cls->creationFunction() == nullptr) qvRaise(eQvNotInitializedYet);
  proxy->createExtensionDictionary();
  QvSmartPtr<QvDbDictionary> dictionary(proxy->extensionDictionary().safeOpenObject(kQvDbForWrite));
  if (QvDbProxyEntityDataPtr kept = keptData(*dictionary)) {
    // The argument order matters, as matrix products do not commute in general. After transforms
    // A, B and C the record holds product(product(A, B), C).
    kept->setTransform(qvTransformProduct(kept->transform(), matrix));
    return;
  }
  QvDbProxyEntityDataPtr made = QvDbProxyEntityData::newInstance();
  dictionary->putEntry(kQvProxyDataEntry, made.get());
  made->setTransform(matrix);
}

void qvApplyProxyEntityData(QvDbObject* object) {
  auto* entity = dynamic_cast<QvDbEntity*>(object);
  // An object that is still a proxy keeps its record, because the entity it stands for has yet to
  // be made.
  if (entity == nullptr || dynamic_cast<QvDbProxyEntity*>(object) != nullptr) return;
  const QvDbObjectId dictionaryId = object->extensionDictionary();
  if (dictionaryId.isNull()) return;
  {
    // This block ends the hold of both smart pointers on the dictionary and the record before the
    // dictionary's release is attempted below.
    QvSmartPtr<QvDbDictionary> dictionary(dictionaryId.safeOpenObject(kQvDbForWrite));
    QvDbProxyEntityDataPtr kept = keptData(*dictionary);
    if (!kept) return;
    // A refused transform throws before anything is removed, so the record stays in the
    // dictionary.
    if (const QvResultCode moved = entity->transformWithOverrules(kept->transform())) qvRaise(moved);
    // The entry has to go as well as the record, or the dictionary would not be empty for the
    // release.
    dictionary->removeByName(kQvProxyDataEntry);
    kept->erase(true);
  }
  object->releaseExtensionDictionary();
}
