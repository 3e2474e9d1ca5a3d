// The filing of a class whose fields are rows, after its base class's part: its DWG items, and
// its DXF groups under its subclass marker. A class states what its filing does once, as a
// QvRowFiling, and QV_ROW_FILING makes its four filing overrides from it:
//   const QvRowFiling<QvDbEllipseImpl> kEllipseFiling{.rows = kEllipseFields, .marker = u"AcDbEllipse",
//                                                     .sinceR13 = true, .startsAtDefaults = true};
//   QV_ROW_FILING(QvDbEllipse, QvDbEntity, ellipseImpl, kEllipseFiling)
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/rx/error.h"
#include "kit/rx/result_codes.h"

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

template <class Impl>
struct QvRowFiling {
  using Context = QvFieldContext<Impl>;

  const QvFieldRows<Impl>& rows;
  // The DXF subclass marker (null: none), and what a reading answers when another group comes
  // in its place (the group left to be read, the values kept).
  const char16_t* marker = nullptr;
  QvResultCode withoutMarker = eQvOk;
  // Whether the writing puts the marker down (false: the base class's part ends with it; the
  // reading takes it all the same).
  bool writesMarker = true;
  // Whether the DXF form starts at R13: an older DXF filer gets nothing, not even the base
  // class's part.
  bool sinceR13 = false;
  // What a DWG reading starts from: what startDwg resets (lists read anew), otherwise the
  // values kept.
  void (*startDwg)(Context& context) = nullptr;
  // What a DXF reading starts from: the rows' defaults (startsAtDefaults), then what startDxf
  // resets; otherwise the values kept.
  bool startsAtDefaults = false;
  void (*startDxf)(Context& context) = nullptr;
  // What a reading does after the rows, with what it answers (null: 0): a mend that needs the
  // filer or the record (context.record).
  QvResultCode (*finishDwg)(Context& context, QvDbDwgFiler* filer) = nullptr;
  QvResultCode (*finishDxf)(Context& context, QvDbDxfFiler* filer) = nullptr;
  // The groups of the base class's rows this part may hold too (an entity's layer read after
  // the marker): taken, answering whether it took the group (null: passed over).
  bool (*others)(Context& context, QvDbDxfFiler* filer, int code) = nullptr;
  // Whether the DXF groups come strictly in list order (qvReadDxfRowsInOrder), not to the end
  // of the subclass in any order.
  bool inListOrder = false;
  // Whether damage met while reading DXF answers 69 (running out of memory its own code)
  // rather than throwing.
  bool damageAnswers = false;
  // The version word the DWG record opens with (0: none); a record of a later version is not
  // read, its values kept.
  std::int32_t dwgRecordVersion = 0;
  // The rows of the R12 DXF form in the form's order (empty: the rows it has, in list order).
  std::initializer_list<const char*> r12Order = {};

  bool hasDxf(const QvDbDxfFiler* filer) const { return !sinceR13 || filer->dwgVersion() > kQvDwgVersionR12; }

  QvResultCode writeDwg(Impl& impl, QvDbDwgFiler* filer) const {
    if (dwgRecordVersion != 0) filer->writeInt32(dwgRecordVersion);
    rows.writeDwg(impl, filer);
    return eQvOk;
  }
  QvResultCode readDwg(Impl& impl, QvDbObject* record, QvDbDwgFiler* filer) const {
    if (dwgRecordVersion != 0 && filer->readInt32() > dwgRecordVersion) return eQvOk;
    Context context{impl, record, false};
    if (startDwg != nullptr) startDwg(context);
    rows.readDwg(context, filer);
    return finishDwg != nullptr ? finishDwg(context, filer) : eQvOk;
  }
  QvResultCode writeDxf(Impl& impl, const QvDbObject* record, QvDbDxfFiler* filer) const {
    if (marker != nullptr && writesMarker) filer->writeSubclassMarker(marker);
    rows.writeDxf(Context{impl, const_cast<QvDbObject*>(record), false}, filer);
    return eQvOk;
  }
  QvResultCode writeDxfR12(Impl& impl, const QvDbObject* record, QvDbDxfFiler* filer) const {
    const Context context{impl, const_cast<QvDbObject*>(record), true};
    if (r12Order.size() == 0) {
      rows.writeDxf(context, filer);
    } else {
      rows.writeDxfRows(context, filer, r12Order);
    }
    return eQvOk;
  }
  QvResultCode readDxf(Impl& impl, QvDbObject* record, QvDbDxfFiler* filer) const {
    if (marker != nullptr && !filer->atSubclassMarker(marker)) return withoutMarker;
    Context context{impl, record, false};
    if (startsAtDefaults) rows.startRead(context);
    if (startDxf != nullptr) startDxf(context);
    if (!damageAnswers) return readDxfGroups(context, filer);
    try {
      return readDxfGroups(context, filer);
    } catch (const QvError& error) {
      return error.code() == eQvOutOfMemory ? eQvOutOfMemory : eQvBadDxfSequence;
    }
  }

  // ---- A class's own steps, taken by the QV_ROW_FILING_STEPS forms (null: the rows as above).
  // The marker of the filer's version, in place of marker (damageAnswers is not taken with it).
  const char16_t* (*markerOfVersion)(std::int32_t version) = nullptr;
  // What a writing of either form does first with the record (values it files brought up to
  // date, a state it refuses).
  void (*beforeWrite)(Context& context, QvDbFiler* filer) = nullptr;
  // The DWG items in place of the rows' (startDwg and finishDwg still bracket the reading).
  QvResultCode (*writeDwgItems)(Context& context, QvDbDwgFiler* filer) = nullptr;
  QvResultCode (*readDwgItems)(Context& context, QvDbDwgFiler* filer) = nullptr;
  // The DXF groups after the marker in place of the rows' (startsAtDefaults and startDxf still
  // come first; the reading's answer is the step's: finishDxf and damageAnswers are the rows'
  // reading's, which the step replaces).
  QvResultCode (*writeDxfGroups)(Context& context, QvDbDxfFiler* filer) = nullptr;
  QvResultCode (*readDxfGroupsBy)(Context& context, QvDbDxfFiler* filer) = nullptr;
  // The R12 DXF reading, the whole record's (null: the rows' R12 groups up to the object's end
  // or its extended data).
  QvResultCode (*readDxfR12Groups)(Context& context, QvDbDxfFiler* filer) = nullptr;
  // The DXF groups of a part the class files between its base class's part and its marker.
  QvResultCode (*writeDxfAhead)(Context& context, QvDbDxfFiler* filer) = nullptr;
  QvResultCode (*readDxfAhead)(Context& context, QvDbDxfFiler* filer) = nullptr;

  const char16_t* markerOf(const QvDbFiler* filer) const {
    return markerOfVersion != nullptr ? markerOfVersion(filer->dwgVersion()) : marker;
  }
  QvResultCode writeDwgSteps(Impl& impl, const QvDbObject* record, QvDbDwgFiler* filer) const {
    Context context{impl, const_cast<QvDbObject*>(record), false};
    if (beforeWrite != nullptr) beforeWrite(context, filer);
    if (writeDwgItems == nullptr) return writeDwg(impl, filer);
    if (dwgRecordVersion != 0) filer->writeInt32(dwgRecordVersion);
    return writeDwgItems(context, filer);
  }
  QvResultCode readDwgSteps(Impl& impl, QvDbObject* record, QvDbDwgFiler* filer) const {
    if (readDwgItems == nullptr) return readDwg(impl, record, filer);
    if (dwgRecordVersion != 0 && filer->readInt32() > dwgRecordVersion) return eQvOk;
    Context context{impl, record, false};
    if (startDwg != nullptr) startDwg(context);
    if (const QvResultCode code = readDwgItems(context, filer); code != eQvOk) return code;
    return finishDwg != nullptr ? finishDwg(context, filer) : eQvOk;
  }
  QvResultCode writeDxfSteps(Impl& impl, const QvDbObject* record, QvDbDxfFiler* filer) const {
    Context context{impl, const_cast<QvDbObject*>(record), false};
    if (beforeWrite != nullptr) beforeWrite(context, filer);
    if (writeDxfAhead != nullptr)
      if (const QvResultCode code = writeDxfAhead(context, filer); code != eQvOk) return code;
    if (const char16_t* own = markerOf(filer); own != nullptr && writesMarker) filer->writeSubclassMarker(own);
    if (writeDxfGroups != nullptr) return writeDxfGroups(context, filer);
    rows.writeDxf(context, filer);
    return eQvOk;
  }
  QvResultCode readDxfSteps(Impl& impl, QvDbObject* record, QvDbDxfFiler* filer) const {
    const bool bySteps = readDxfGroupsBy != nullptr || markerOfVersion != nullptr || readDxfAhead != nullptr;
    if (!bySteps) return readDxf(impl, record, filer);
    Context context{impl, record, false};
    if (readDxfAhead != nullptr)
      if (const QvResultCode code = readDxfAhead(context, filer); code != eQvOk) return code;
    const char16_t* subclass = markerOf(filer);
    if (subclass != nullptr && !filer->atSubclassMarker(subclass)) return withoutMarker;
    if (startsAtDefaults) rows.startRead(context);
    if (startDxf != nullptr) startDxf(context);
    return readDxfGroupsBy != nullptr ? readDxfGroupsBy(context, filer) : readDxfGroups(context, filer);
  }
  QvResultCode readDxfR12(Impl& impl, QvDbObject* record, QvDbDxfFiler* filer) const {
    Context context{impl, record, true};
    if (readDxfR12Groups != nullptr) return readDxfR12Groups(context, filer);
    while (!filer->atObjectEnd() && !filer->atExtendedData()) rows.readDxf(context, filer, filer->nextGroupCode());
    return eQvOk;
  }

 private:
  QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) const {
    if (inListOrder) {
      if (const QvResultCode code = qvReadDxfRowsInOrder(rows, context, filer); code != eQvOk) return code;
    } else {
      rows.readDxfSubclass(context, filer,
                           [&](int code) { return others != nullptr && others(context, filer, code); });
    }
    return finishDxf != nullptr ? finishDxf(context, filer) : eQvOk;
  }
};

// The filing overrides of Class over Base through FILING (a QvRowFiling) on its record IMPL():
// the base class's part first, its failure answered as it is. QV_ROW_FILING makes all four,
// QV_ROW_FILING_DWG and QV_ROW_FILING_DXF the pair of one form, QV_ROW_FILING_R12_WRITE the
// writing of the R12 DXF form.
#define QV_ROW_FILING(Class, Base, IMPL, FILING) \
  QV_ROW_FILING_DWG(Class, Base, IMPL, FILING)   \
  QV_ROW_FILING_DXF(Class, Base, IMPL, FILING)
#define QV_ROW_FILING_DWG(Class, Base, IMPL, FILING)                                       \
  QvResultCode Class::writeDwgFields(QvDbDwgFiler* filer) const {                          \
    if (const QvResultCode code = Base::writeDwgFields(filer); code != eQvOk) return code; \
    return FILING.writeDwg(*IMPL(), filer);                                                \
  }                                                                                        \
  QvResultCode Class::readDwgFields(QvDbDwgFiler* filer) {                                 \
    if (const QvResultCode code = Base::readDwgFields(filer); code != eQvOk) return code;  \
    return FILING.readDwg(*IMPL(), this, filer);                                           \
  }
#define QV_ROW_FILING_DXF(Class, Base, IMPL, FILING)                                       \
  QvResultCode Class::writeDxfFields(QvDbDxfFiler* filer) const {                          \
    if (!FILING.hasDxf(filer)) return eQvOk;                                               \
    if (const QvResultCode code = Base::writeDxfFields(filer); code != eQvOk) return code; \
    return FILING.writeDxf(*IMPL(), this, filer);                                          \
  }                                                                                        \
  QvResultCode Class::readDxfFields(QvDbDxfFiler* filer) {                                 \
    if (const QvResultCode code = Base::readDxfFields(filer); code != eQvOk) return code;  \
    return FILING.readDxf(*IMPL(), this, filer);                                           \
  }
#define QV_ROW_FILING_R12_WRITE(Class, Base, IMPL, FILING)                                    \
  QvResultCode Class::writeDxfR12Fields(QvDbDxfFiler* filer) const {                          \
    if (const QvResultCode code = Base::writeDxfR12Fields(filer); code != eQvOk) return code; \
    return FILING.writeDxfR12(*IMPL(), this, filer);                                          \
  }

// The forms of a filing with steps of its own (the hooks after the rows' above): all four,
// one form's pair, and the R12 DXF reading, which reads the whole record (no base class's part).
#define QV_ROW_FILING_STEPS(Class, Base, IMPL, FILING) \
  QV_ROW_FILING_STEPS_DWG(Class, Base, IMPL, FILING)   \
  QV_ROW_FILING_STEPS_DXF(Class, Base, IMPL, FILING)
#define QV_ROW_FILING_STEPS_DWG(Class, Base, IMPL, FILING)                                 \
  QvResultCode Class::writeDwgFields(QvDbDwgFiler* filer) const {                          \
    if (const QvResultCode code = Base::writeDwgFields(filer); code != eQvOk) return code; \
    return FILING.writeDwgSteps(*IMPL(), this, filer);                                     \
  }                                                                                        \
  QvResultCode Class::readDwgFields(QvDbDwgFiler* filer) {                                 \
    if (const QvResultCode code = Base::readDwgFields(filer); code != eQvOk) return code;  \
    return FILING.readDwgSteps(*IMPL(), this, filer);                                      \
  }
#define QV_ROW_FILING_STEPS_DXF(Class, Base, IMPL, FILING)                                 \
  QvResultCode Class::writeDxfFields(QvDbDxfFiler* filer) const {                          \
    if (!FILING.hasDxf(filer)) return eQvOk;                                               \
    if (const QvResultCode code = Base::writeDxfFields(filer); code != eQvOk) return code; \
    return FILING.writeDxfSteps(*IMPL(), this, filer);                                     \
  }                                                                                        \
  QvResultCode Class::readDxfFields(QvDbDxfFiler* filer) {                                 \
    if (const QvResultCode code = Base::readDxfFields(filer); code != eQvOk) return code;  \
    return FILING.readDxfSteps(*IMPL(), this, filer);                                      \
  }
#define QV_ROW_FILING_R12_READ(Class, IMPL, FILING)            \
  QvResultCode Class::readDxfR12Fields(QvDbDxfFiler* filer) { \
    requireWriteAccess();                                     \
    return FILING.readDxfR12(*IMPL(), this, filer);           \
  }
// The four filing overrides of Class, which files no base class's part and is no record
// (context.record null), through FILING on its record IMPL (an expression, not an accessor).
#define QV_ROW_FILING_STEPS_ALONE(Class, IMPL, FILING)                                \
  QvResultCode Class::writeDwgFields(QvDbDwgFiler* filer) const {                     \
    return FILING.writeDwgSteps(IMPL, nullptr, filer);                                \
  }                                                                                   \
  QvResultCode Class::readDwgFields(QvDbDwgFiler* filer) {                            \
    return FILING.readDwgSteps(IMPL, nullptr, filer);                                 \
  }                                                                                   \
  QvResultCode Class::writeDxfFields(QvDbDxfFiler* filer) const {                     \
    return FILING.hasDxf(filer) ? FILING.writeDxfSteps(IMPL, nullptr, filer) : eQvOk; \
  }                                                                                   \
  QvResultCode Class::readDxfFields(QvDbDxfFiler* filer) { return FILING.readDxfSteps(IMPL, nullptr, filer); }
