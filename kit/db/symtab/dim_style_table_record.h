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
// the DWG rows of kit/db/core/header/dim_vars.def.
#pragma once

#include "kit/db/core/header/dimension_info.h"
#include "kit/db/symtab/symbol_table_record.h"

class QvDbDimStyleTableRecordImpl : public QvDbSymbolTableRecordImpl, public QvDimensionInfo {
 public:
  // The record's audit, then a DIMLFAC of 0.0 reported (and, when fixing, set to 1.0). The
  // ranges of the other variables wait for the audit of the whole variable block.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Clearing the undo-recorded state of an open also clears modified.
  void setUndoRecorded(bool on) override;

  // Before an R2000 or 2004 save, the 2007 variables the file cannot carry go into extended
  // data of one application each ("ACAD_DSTYLE_DIMTEXT_FILL" with DIMTFILL and, for fill 2,
  // DIMTFILLCLR's colour word; the extension line, jog angle, arc symbol and linetype ones),
  // each only when its variable is away from its default and the record has a database. DWG
  // saves up to 2007 keep the round-trip xrecord's sections (qvAppendDimStyleSections).
  // Nothing while SAVEROUNDTRIP is off.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load of a file of version (not while the record is being saved): R14 and older
  // take back the round-trip xrecord's sections; R14 and older without an R14 section derive
  // DIMLDRBLK from DIMBLK (else DIMBLK1), R12 and older DIMLUNIT and DIMFRAC from LUNITS; 2004
  // and older take back what the applications' data holds and remove that data.
  void convertForVersion(QvDbObject* object, int context, int version) override;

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
#include "kit/db/core/header/dim_vars.def"

  QvDbObjectId arrowBlockId(int arrow) const;
  // The jog height of jogged linear dimensions: the real following the number 388 in the
  // "ACAD_DSTYLE_DIMJAG" extended data; 5.0 without one. Requires read access (61); a value that
  // is no real raises 68.
  double jogHeightFactor() const;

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
  // The base's part, then the variables by the rows of the DXF rows of kit/db/core/header/dim_vars.def for the filer's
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
// The jog height factor of record (see QvDbDimStyleTableRecord::jogHeightFactor).
double qvDimStyleJogHeightFactor(const QvDbDimStyleTableRecord* record);
// The item after the first code item of value code in chain's pairs (the items after its
// application item: a 16-bit code item, then its value item); null when there is none. A code
// item that is no 16-bit integer raises 68.
QvResBufPtr qvFindXDataValue(const QvResBuf* chain, int code);
// The variables R2000 and 2004 files cannot carry (text fill, fixed extension lines, jog angle,
// arc symbol, linetypes), each in extended data of an application of its own: written for
// those away from their defaults, or, given style, for those that differ from style's; read
// back into info, the data removed.
void qvWriteLaterDimVarApps(QvDbObject* object, const QvDimensionInfo& info, const QvDimensionInfo* style);
void qvReadLaterDimVarApps(QvDbObject* object, QvDimensionInfo& info);
// Whether object holds data of any of those applications: without, the read changes nothing.
bool qvHoldsLaterDimVarApps(const QvDbObject* object);
// The sections of the round-trip xrecord a DWG save of version keeps: the variables R14 has no
// field for (targets up to R14) and the five 2010 ones (targets up to 2007), each written when
// one of its variables is away from its default. Taken back into info after a load, the
// sections leaving the xrecord; true when an R14 section with its body was there.
void qvAppendDimStyleSections(QvDbObject* object, const QvDimensionInfo& info, int version);
bool qvTakeDimStyleSections(QvDbObject* object, QvDimensionInfo& info);
// The arrowhead block of name in database: the block found by qvFindArrowheadBlock, else the
// standard arrowhead of that name built by the database services (null for a name no
// arrowhead has, or without services that build). A block built while the database stands for
// a version before R14 (a save of such a file preparing it) is prepared for that version.
QvDbObjectId qvArrowheadBlockId(const QvString& name, QvDbDatabase* database);
// The block of name, else of name after an underscore (when name has none); null for the empty
// name and "." and when neither is in the block table. 122 without a database.
QvDbObjectId qvFindArrowheadBlock(const QvString& name, QvDbDatabase* database);
// The block record's name without its leading underscore; empty for the null id.
QvString qvArrowheadNameOfId(QvDbObjectId id);
