// What the render objects' row lists do beyond the walker: reading DXF groups strictly in list
// order, and comparing two records value by value.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"

// The groups of the rows in list order, each of the code its row names; at the first other
// code 69, the group left to be read and the values read before it kept.
template <class Impl>
QvResultCode qvReadDxfRowsInOrder(const QvFieldRows<Impl>& rows, QvFieldContext<Impl>& context, QvDbDxfFiler* filer) {
  for (const QvFieldRow<Impl>& row : rows.rows()) {
    if (row.dxf == 0) continue;
    if (filer->nextGroupCode() != row.dxf) {
      filer->pushBackItem();
      return eQvBadDxfSequence;
    }
    row.set(context, qvReadFieldDxf(row.form(), filer, context.recordId()), filer);
  }
  rows.finishRead(context, filer);
  return eQvOk;
}

// Whether a and b hold equal values in every row but those of the members skipped (reals by
// plain equality, texts exactly).
template <class Impl>
bool qvRowValuesEqual(const QvFieldRows<Impl>& rows, Impl& a, Impl& b, std::initializer_list<const char*> skipped) {
  for (const QvFieldRow<Impl>& row : rows.rows()) {
    if (row.get == nullptr) continue;
    bool skip = false;
    for (const char* member : skipped) skip = skip || std::strcmp(member, row.member) == 0;
    if (skip) continue;
    const QvFieldValue left = row.get(a);
    const QvFieldValue right = row.get(b);
    if (left.integer != right.integer || left.real != right.real || !(left.text == right.text)) return false;
  }
  return true;
}

// The filing of one row list after the base part: its DXF groups under its subclass marker,
// read strictly in order.
// With versionedDwg the DWG record opens with its version, 1; a record of a later version is
// not read, the values kept.
template <class Impl>
struct QvRenderRowFiling {
  static constexpr std::int32_t kDwgVersion = 1;
  const QvFieldRows<Impl>& rows;
  const char16_t* marker;
  bool versionedDwg = false;

  void writeDwg(Impl& impl, QvDbDwgFiler* filer) const {
    if (versionedDwg) filer->writeInt32(kDwgVersion);
    rows.writeDwg(impl, filer);
  }
  void readDwg(Impl& impl, QvDbObject* object, QvDbDwgFiler* filer) const {
    if (versionedDwg && filer->readInt32() > kDwgVersion) return;
    QvFieldContext<Impl> context{impl, object, false};
    rows.readDwg(context, filer);
  }
  void writeDxf(Impl& impl, const QvDbObject* object, QvDbDxfFiler* filer) const {
    filer->writeSubclassMarker(marker);
    rows.writeDxf(QvFieldContext<Impl>{impl, const_cast<QvDbObject*>(object), false}, filer);
  }
  QvResultCode readDxf(Impl& impl, QvDbObject* object, QvDbDxfFiler* filer) const {
    if (!filer->atSubclassMarker(marker)) return eQvOk;
    QvFieldContext<Impl> context{impl, object, false};
    return qvReadDxfRowsInOrder(rows, context, filer);
  }
};

// The filing operations of Class over Base through FILING on its record IMPL().
#define QV_RENDER_FILING(Class, Base, FILING, IMPL)                                         \
  QvResultCode Class::writeDwgFields(QvDbDwgFiler* filer) const {                           \
    if (const QvResultCode code = Base::writeDwgFields(filer); code != eQvOk) return code;  \
    FILING.writeDwg(*IMPL(), filer);                                                        \
    return eQvOk;                                                                           \
  }                                                                                         \
  QvResultCode Class::readDwgFields(QvDbDwgFiler* filer) {                                  \
    if (const QvResultCode code = Base::readDwgFields(filer); code != eQvOk) return code;   \
    FILING.readDwg(*IMPL(), this, filer);                                                   \
    return eQvOk;                                                                           \
  }                                                                                         \
  QvResultCode Class::writeDxfFields(QvDbDxfFiler* filer) const {                           \
    if (const QvResultCode code = Base::writeDxfFields(filer); code != eQvOk) return code;  \
    FILING.writeDxf(*IMPL(), this, filer);                                                  \
    return eQvOk;                                                                           \
  }                                                                                         \
  QvResultCode Class::readDxfFields(QvDbDxfFiler* filer) {                                  \
    if (const QvResultCode code = Base::readDxfFields(filer); code != eQvOk) return code;   \
    return FILING.readDxf(*IMPL(), this, filer);                                            \
  }
