// The dimension style record: a named, complete set of the dimension variables (the same value
// record the database header keeps) and a flag telling that the style changed during the
// current open. The variables start at their imperial defaults.
//
//   value<NAME>()    the variable; requires read access (61)
//   assign<NAME>(v)  stores v unchanged (no range check: out-of-range values are kept) and
//                    marks the style modified; requires write access (62)
//   arrowBlockId(n)  the arrowhead block of arrow n (0 first, 1 second): DIMBLK1 or DIMBLK2
//                    when DIMSAH is on and that one is set, else DIMBLK
//
// The DWG form of the variables is the record's own part after the common record fields; see
// dim_style_dwg_fields.def.
#pragma once

#include "kit/db/core/dimension_info.h"
#include "kit/db/symtab/symbol_table_record.h"

class QvDbDimStyleTableRecordImpl : public QvDbSymbolTableRecordImpl, public QvDimensionInfo {
 public:
  // Clearing the undo-recorded state of an open also clears modified.
  void setUndoRecorded(bool on) override;

  // The record's variables in DWG files and in-memory filers of filer's version (R13 on).
  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;

  bool modified = false;
};

class QvDbDimStyleTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbDimStyleTableRecord)

  // A record with a fresh implementation of its own (a pair made by constructInstance shares
  // one block instead).
  QvDbDimStyleTableRecord();
  explicit QvDbDimStyleTableRecord(QvDbDimStyleTableRecordImpl* impl);
  static QvRxObject* constructInstance();

  QvDbDimStyleTableRecordImpl* dimStyleImpl() const {
    return static_cast<QvDbDimStyleTableRecordImpl*>(recordImpl());
  }

#define QV_DIM_VAR(NAME, KIND, FIELD, ...)                     \
  QV_HEADER_TYPE(KIND) value##NAME() const {                   \
    requireReadAccess();                                       \
    return dimStyleImpl()->FIELD;                              \
  }                                                            \
  void assign##NAME(const QV_HEADER_TYPE(KIND) & value) {      \
    requireWriteAccess();                                      \
    dimStyleImpl()->FIELD = value;                             \
    dimStyleImpl()->modified = true;                           \
  }
#include "kit/db/core/dim_vars.def"

  QvDbObjectId arrowBlockId(int arrow) const;

  // After the common record fields (whose failure is returned unchanged), the variables;
  // reading marks the style modified.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // The base's part, then, only after the "AcDbDimStyleTableRecord" marker, the variables by
  // group code (unknown groups skipped) and the style marked modified. Arrow names (5-7) are
  // looked up at once when the drawing has a block table (an empty one, or one that finds
  // nothing, leaves the id); else they wait for a DimStyleDxfLoadResolver, which the
  // controller is also handed when no 340 group named the text style.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  // The base's part, then the variables by the rows of dim_style_dxf_fields.def for the filer's
  // version: R13/R14 write every value, R2000 on leave out defaults.
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // R12: the name, the flags and the R12 groups up to the extended data (others skipped); the
  // controller is always handed a resolver taking DIMTXSTY from TEXTSTYLE and the arrow names.
  // modified stays.
  QvResultCode readDxfR12Fields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfR12Fields(QvDbDxfFiler* filer) const override;
};

// Whether object is a dimension style record changed during the current open.
bool qvDimStyleWasModified(const QvDbObject* object);
// The arrowhead block named name in database; null until block records exist.
QvDbObjectId qvArrowheadBlockId(const QvString& name, QvDbDatabase* database);
