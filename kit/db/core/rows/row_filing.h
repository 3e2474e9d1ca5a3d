// The filing of a class whose fields are rows, after its base class's part: its DWG items, and
// its DXF groups under its subclass marker. A class states what its filing does once, as a
// QvRowFiling, and QV_ROW_FILING makes its four filing overrides from it:
//   const QvRowFiling<QvDbEllipseImpl> kEllipseFiling{.rows = kEllipseFields, .marker = u"AcDbEllipse",
//                                                     .noDxfUpTo = kQvDwgVersionR12, .startsAtDefaults = true};
//   QV_ROW_FILING(QvDbEllipse, QvDbEntity, ellipseImpl, kEllipseFiling)
// What a class files past its rows is a named step of its filing, not an override of its own:
// a marker the record chooses, steps before and after the rows, its own DXF loop, the reading
// of its R12 form (the members after r12Order).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing_overrides.h"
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

// A step in place of the rows' DXF loop that passes over every group of the subclass (a part
// whose groups the record keeps nothing of, or that its subclasses read).
template <class Impl>
QvResultCode qvPassOverDxfGroups(QvFieldContext<Impl>&, QvDbDxfFiler* filer) {
  while (!filer->atSubclassDataEnd()) filer->nextGroupCode();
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
  // The last version without the DXF form (0: none): an older DXF filer gets nothing, not even
  // the base class's part.
  std::int32_t noDxfUpTo = 0;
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

  // ---- steps of records whose filing reaches past their rows (each null: none)
  // The marker the record chooses for the filer's version (a kind that files its part under a
  // name of its own; null: marker).
  const char16_t* (*markerOf)(const QvDbObject* record, const QvDbFiler* filer) = nullptr;
  // Whether the filer gets the DWG part (null: every filer): a part only some filers take.
  bool (*filesDwg)(const QvDbDwgFiler* filer) = nullptr;
  // Whether a writing checks the record is open for reading, a reading that it is open for
  // change, before the base class's part.
  bool checksAccess = false;
  // Whether the R12 DXF reading leaves the record's access unchecked (a record whose R12 groups
  // are only passed over).
  bool r12ReadsUnchecked = false;
  // A check before a DWG writing puts anything down, the base class's part included: a value the
  // DWG form cannot hold, refused by throwing.
  void (*checkDwgWrite)(const Context& context) = nullptr;
  // The rows whose DXF groups a writing puts before the base class's part (a name the loader
  // looks for there), whatever their versions.
  std::initializer_list<const char*> rowsBeforeBase = {};
  // What a writing of any form (R12 DXF too) does first with the record: values it files
  // brought up to date, a state it refuses by throwing.
  void (*prepareWrite)(Context& context, QvDbFiler* filer) = nullptr;
  // The class's own DWG items in place of the rows' (after the version word; startDwg,
  // beforeReadDwg and finishDwg still bracket the reading).
  QvResultCode (*writeDwgItems)(Context& context, QvDbDwgFiler* filer) = nullptr;
  QvResultCode (*readDwgItems)(Context& context, QvDbDwgFiler* filer) = nullptr;
  // Steps of the writings around the rows, with the record at hand (context.record): before them
  // (a check that refuses, a cache brought up to date; in DXF, before the marker: the part of a
  // record the class extends, under that record's own marker), after them (items the rows do
  // not hold, references noted); one answering other than 0 ends the writing with that answer.
  QvResultCode (*beforeWriteDwg)(const Context& context, QvDbDwgFiler* filer) = nullptr;
  QvResultCode (*afterWriteDwg)(const Context& context, QvDbDwgFiler* filer) = nullptr;
  QvResultCode (*beforeWriteDxf)(const Context& context, QvDbDxfFiler* filer) = nullptr;
  QvResultCode (*afterWriteDxf)(const Context& context, QvDbDxfFiler* filer) = nullptr;
  // A DWG reading's step before the rows that reads or needs the filer (after startDwg).
  QvResultCode (*beforeReadDwg)(Context& context, QvDbDwgFiler* filer) = nullptr;
  // The class's own DXF groups after the marker in place of the rows': the writing, and the
  // reading in place of the rows' loop and finishDxf (after the marker and the starts), for
  // groups that belong to several records or values kept aside while reading.
  QvResultCode (*writeDxfGroups)(Context& context, QvDbDxfFiler* filer) = nullptr;
  QvResultCode (*readDxfGroupsBy)(Context& context, QvDbDxfFiler* filer) = nullptr;
  // The reading of the R12 DXF form, the whole record to its end (R12 has no subclasses; the
  // base class's groups among the class's own): by the class, handed its rows (null: the
  // rows' groups up to the object's end or its extended data).
  QvResultCode (*readDxfR12By)(const QvFieldRows<Impl>& rows, Context& context, QvDbDxfFiler* filer) = nullptr;
  // A marker the DXF record may hold before its own (a class between that files no groups of
  // its own), taken when there.
  const char16_t* markerBefore = nullptr;
  // Whether the DXF record may open at the marker, without the base class's part (a writer
  // that leaves it out): the base class's part is read only when the marker does not come
  // first.
  bool opensAtMarker = false;
  // A DXF reading's step before the marker: the part of a record the class extends, under
  // that record's own marker.
  QvResultCode (*beforeDxfMarker)(Context& context, QvDbDxfFiler* filer) = nullptr;
  // The class's own writing of the R12 DXF form, in place of the rows' (rows of several lists
  // interleaved).
  QvResultCode (*writeDxfR12By)(const Context& context, QvDbDxfFiler* filer) = nullptr;

  const char16_t* markerFor(const QvDbObject* record, const QvDbFiler* filer) const {
    return markerOf != nullptr ? markerOf(record, filer) : marker;
  }
  // The units of a marker name (none for no name).
  static std::u16string_view markerUnits(const char16_t* name) {
    return name != nullptr ? std::u16string_view(name) : std::u16string_view();
  }
  bool hasDxf(const QvDbDxfFiler* filer) const { return noDxfUpTo == 0 || filer->dwgVersion() > noDxfUpTo; }
  bool hasDwg(const QvDbDwgFiler* filer) const { return filesDwg == nullptr || filesDwg(filer); }
  void enterWriting(const QvDbObject* record) const {
    if (checksAccess) record->requireReadAccess();
  }
  void enterReading(QvDbObject* record) const {
    if (checksAccess) record->requireWriteAccess();
  }
  void enterR12Reading(QvDbObject* record) const {
    if (!r12ReadsUnchecked) record->requireWriteAccess();
  }

  // The writings and readings of the class's part, with the steps above.
  // The rows' DWG items after the version word, without the steps (a class filing another's
  // part inside its own).
  QvResultCode writeDwg(Impl& impl, QvDbDwgFiler* filer) const {
    if (dwgRecordVersion != 0) filer->writeInt32(dwgRecordVersion);
    rows.writeDwg(impl, filer);
    return eQvOk;
  }
  // The writings' steps before the base class's part: the DWG check, the DXF rows ahead.
  void checkBeforeDwgBase(Impl& impl, const QvDbObject* record, const QvDbDwgFiler* filer) const {
    if (checkDwgWrite != nullptr && hasDwg(filer)) checkDwgWrite({impl, const_cast<QvDbObject*>(record), false});
  }
  void writeDxfBeforeBase(Impl& impl, const QvDbObject* record, QvDbDxfFiler* filer) const {
    if (rowsBeforeBase.size() == 0) return;
    rows.writeDxfRows({impl, const_cast<QvDbObject*>(record), false}, filer, rowsBeforeBase);
  }
  QvResultCode writeDwg(Impl& impl, const QvDbObject* record, QvDbDwgFiler* filer) const {
    if (!hasDwg(filer)) return eQvOk;
    Context context{impl, const_cast<QvDbObject*>(record), false};
    if (prepareWrite != nullptr) prepareWrite(context, filer);
    if (const QvResultCode code = step(beforeWriteDwg, context, filer); code != eQvOk) return code;
    if (dwgRecordVersion != 0) filer->writeInt32(dwgRecordVersion);
    if (writeDwgItems != nullptr) {
      if (const QvResultCode code = writeDwgItems(context, filer); code != eQvOk) return code;
    } else {
      rows.writeDwg(impl, filer);
    }
    return step(afterWriteDwg, context, filer);
  }
  QvResultCode readDwg(Impl& impl, QvDbObject* record, QvDbDwgFiler* filer) const {
    if (!hasDwg(filer)) return eQvOk;
    if (dwgRecordVersion != 0 && filer->readInt32() > dwgRecordVersion) return eQvOk;
    Context context{impl, record, false};
    if (startDwg != nullptr) startDwg(context);
    if (const QvResultCode code = step(beforeReadDwg, context, filer); code != eQvOk) return code;
    if (readDwgItems != nullptr) {
      if (const QvResultCode code = readDwgItems(context, filer); code != eQvOk) return code;
    } else {
      rows.readDwg(context, filer);
    }
    return finishDwg != nullptr ? finishDwg(context, filer) : eQvOk;
  }
  QvResultCode writeDxf(Impl& impl, const QvDbObject* record, QvDbDxfFiler* filer) const {
    Context context{impl, const_cast<QvDbObject*>(record), false};
    if (prepareWrite != nullptr) prepareWrite(context, filer);
    if (const QvResultCode code = step(beforeWriteDxf, context, filer); code != eQvOk) return code;
    if (const char16_t* name = markerFor(record, filer); name != nullptr && writesMarker) filer->writeSubclassMarker(name);
    if (writeDxfGroups != nullptr) {
      if (const QvResultCode code = writeDxfGroups(context, filer); code != eQvOk) return code;
    } else {
      rows.writeDxf(context, filer);
    }
    return step(afterWriteDxf, context, filer);
  }
  QvResultCode writeDxfR12(Impl& impl, const QvDbObject* record, QvDbDxfFiler* filer) const {
    Context context{impl, const_cast<QvDbObject*>(record), true};
    if (prepareWrite != nullptr) prepareWrite(context, filer);
    if (writeDxfR12By != nullptr) return writeDxfR12By(context, filer);
    if (r12Order.size() == 0) {
      rows.writeDxf(context, filer);
    } else {
      rows.writeDxfRows(context, filer, r12Order);
    }
    return eQvOk;
  }
  // Whether the record opens at its marker (opensAtMarker), the marker taken.
  bool takesOpeningMarker(const QvDbObject* record, QvDbDxfFiler* filer) const {
    return opensAtMarker && filer->atSubclassMarkerNamed(markerUnits(markerFor(record, filer)));
  }
  QvResultCode readDxf(Impl& impl, QvDbObject* record, QvDbDxfFiler* filer) const {
    if (beforeDxfMarker != nullptr) {
      Context context{impl, record, false};
      if (const QvResultCode code = beforeDxfMarker(context, filer); code != eQvOk) return code;
    }
    if (markerBefore != nullptr) filer->atSubclassMarkerNamed(markerBefore);
    if (const char16_t* name = markerFor(record, filer); name != nullptr && !filer->atSubclassMarkerNamed(name))
      return withoutMarker;
    return readDxfAfterMarker(impl, record, filer);
  }
  // The reading after the marker.
  QvResultCode readDxfAfterMarker(Impl& impl, QvDbObject* record, QvDbDxfFiler* filer) const {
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
  QvResultCode readDxfR12(Impl& impl, QvDbObject* record, QvDbDxfFiler* filer) const {
    Context context{impl, record, true};
    if (readDxfR12By != nullptr) return readDxfR12By(rows, context, filer);
    while (!filer->atObjectEnd() && !filer->atExtendedData()) rows.readDxf(context, filer, filer->nextGroupCode());
    return eQvOk;
  }

 private:
  QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) const {
    if (readDxfGroupsBy != nullptr) return readDxfGroupsBy(context, filer);
    if (inListOrder) {
      if (const QvResultCode code = qvReadDxfRowsInOrder(rows, context, filer); code != eQvOk) return code;
    } else {
      rows.readDxfSubclass(context, filer,
                           [&](int code) { return others != nullptr && others(context, filer, code); });
    }
    return finishDxf != nullptr ? finishDxf(context, filer) : eQvOk;
  }
  // A step of the above with what it answers (null: 0).
  template <class Run, class StepContext, class Filer>
  static QvResultCode step(Run run, StepContext& context, Filer* filer) {
    return run != nullptr ? run(context, filer) : eQvOk;
  }
};

// The filing overrides of Class over Base through FILING (a QvRowFiling) on its record IMPL():
// the base class's part first (after the access check and the steps ahead of it), its failure
// answered as it is. QV_ROW_FILING makes all four, QV_ROW_FILING_DWG and QV_ROW_FILING_DXF the
// pair of one form (QV_ROW_FILING_DWG_WRITE and QV_ROW_FILING_DXF_WRITE the writing alone, for
// a class that reads that form by hand), QV_ROW_FILING_R12_WRITE the writing of the R12 DXF
// form, QV_ROW_FILING_R12_READ its reading (the whole record: no base class's part),
// QV_ROW_FILING_R12 both; the class declares them with QV_ROW_FILING_OVERRIDES and
// QV_ROW_FILING_R12_OVERRIDES (row_filing_overrides.h). QV_ROW_FILING_ALONE makes the four of a
// class that files no base class's part and is no record (context.record null), its record
// IMPL an expression.
#define QV_ROW_FILING(Class, Base, IMPL, FILING) \
  QV_ROW_FILING_DWG(Class, Base, IMPL, FILING)   \
  QV_ROW_FILING_DXF(Class, Base, IMPL, FILING)
#define QV_ROW_FILING_DWG(Class, Base, IMPL, FILING)                                       \
  QV_ROW_FILING_DWG_WRITE(Class, Base, IMPL, FILING)                                       \
  QvResultCode Class::readDwgFields(QvDbDwgFiler* filer) {                                 \
    FILING.enterReading(this);                                                             \
    if (const QvResultCode code = Base::readDwgFields(filer); code != eQvOk) return code;  \
    return FILING.readDwg(*IMPL(), this, filer);                                           \
  }
#define QV_ROW_FILING_DWG_WRITE(Class, Base, IMPL, FILING)                                 \
  QvResultCode Class::writeDwgFields(QvDbDwgFiler* filer) const {                          \
    FILING.enterWriting(this);                                                             \
    FILING.checkBeforeDwgBase(*IMPL(), this, filer);                                       \
    if (const QvResultCode code = Base::writeDwgFields(filer); code != eQvOk) return code; \
    return FILING.writeDwg(*IMPL(), this, filer);                                          \
  }
#define QV_ROW_FILING_DXF(Class, Base, IMPL, FILING)                                       \
  QV_ROW_FILING_DXF_WRITE(Class, Base, IMPL, FILING)                                       \
  QvResultCode Class::readDxfFields(QvDbDxfFiler* filer) {                                 \
    FILING.enterReading(this);                                                             \
    if (FILING.takesOpeningMarker(this, filer))                                            \
      return FILING.readDxfAfterMarker(*IMPL(), this, filer);                              \
    if (const QvResultCode code = Base::readDxfFields(filer); code != eQvOk) return code;  \
    return FILING.readDxf(*IMPL(), this, filer);                                           \
  }
#define QV_ROW_FILING_DXF_WRITE(Class, Base, IMPL, FILING)                                 \
  QvResultCode Class::writeDxfFields(QvDbDxfFiler* filer) const {                          \
    if (!FILING.hasDxf(filer)) return eQvOk;                                               \
    FILING.enterWriting(this);                                                             \
    FILING.writeDxfBeforeBase(*IMPL(), this, filer);                                       \
    if (const QvResultCode code = Base::writeDxfFields(filer); code != eQvOk) return code; \
    return FILING.writeDxf(*IMPL(), this, filer);                                          \
  }
#define QV_ROW_FILING_R12_WRITE(Class, Base, IMPL, FILING)                                    \
  QvResultCode Class::writeDxfR12Fields(QvDbDxfFiler* filer) const {                          \
    FILING.enterWriting(this);                                                                \
    if (const QvResultCode code = Base::writeDxfR12Fields(filer); code != eQvOk) return code; \
    return FILING.writeDxfR12(*IMPL(), this, filer);                                          \
  }
#define QV_ROW_FILING_R12_READ(Class, IMPL, FILING)           \
  QvResultCode Class::readDxfR12Fields(QvDbDxfFiler* filer) { \
    FILING.enterR12Reading(this);                             \
    return FILING.readDxfR12(*IMPL(), this, filer);           \
  }
#define QV_ROW_FILING_R12(Class, Base, IMPL, FILING) \
  QV_ROW_FILING_R12_WRITE(Class, Base, IMPL, FILING) \
  QV_ROW_FILING_R12_READ(Class, IMPL, FILING)
#define QV_ROW_FILING_ALONE(Class, IMPL, FILING)                                                                 \
  QvResultCode Class::writeDwgFields(QvDbDwgFiler* filer) const { return FILING.writeDwg(IMPL, nullptr, filer); } \
  QvResultCode Class::readDwgFields(QvDbDwgFiler* filer) { return FILING.readDwg(IMPL, nullptr, filer); }         \
  QvResultCode Class::writeDxfFields(QvDbDxfFiler* filer) const {                                                \
    return FILING.hasDxf(filer) ? FILING.writeDxf(IMPL, nullptr, filer) : eQvOk;                                 \
  }                                                                                                              \
  QvResultCode Class::readDxfFields(QvDbDxfFiler* filer) { return FILING.readDxf(IMPL, nullptr, filer); }
