// QvDimensionInfo: the 78 dimension variables as one value record, first base of the
// database's implementation record and base of the dimension style record's.
#pragma once

#include <optional>

#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/xdata/res_buf.h"

class QvAuditInfo;
class QvDbDatabase;
class QvDbObject;

// The groups of R13 and R14's DIMUNIT and DIMFIT (legacyDimunit, legacyDimfit), which stand for
// pairs of the variables and have no rows in dim_vars.def.
struct QvLegacyDimVarGroup {
  enum : int { DIMUNIT = 270, DIMFIT = 287 };
};

class QvDimensionInfo {
 public:
  // Every imperial default of dim_vars.def; the leading byte cleared.
  QvDimensionInfo();
  QvDimensionInfo(const QvDimensionInfo&) = default;
  QvDimensionInfo& operator=(const QvDimensionInfo&) = default;
  virtual ~QvDimensionInfo() = default;

  // Measurement 0: the imperial defaults; any other value: the metric ones. The leading byte
  // stays as it is.
  virtual void resetDefaults(int measurement);

  // Copies of the texts and colours, and plain stores of them (no check, no notice).
  QvString valueDIMAPOST() const { return dimapost; }
  QvString valueDIMPOST() const { return dimpost; }
  QvCmColor valueDIMCLRD() const { return dimclrd; }
  QvCmColor valueDIMCLRE() const { return dimclre; }
  QvCmColor valueDIMCLRT() const { return dimclrt; }
  void assignDIMCLRD(const QvCmColor& color) { dimclrd = color; }
  void assignDIMCLRE(const QvCmColor& color) { dimclre = color; }
  void assignDIMCLRT(const QvCmColor& color) { dimclrt = color; }
  void assignDIMMZS(const QvString& text) { dimmzs = text; }
  void assignDIMALTMZS(const QvString& text) { dimaltmzs = text; }

  // The legacy DIMFIT value of DIMATFIT and DIMTMOVE, and its split back into them (DIMTMOVE
  // first). Any value read or given outside the known ones maps as the file formats do.
  int legacyDimfit() const;
  void storeLegacyDimfit(int value);
  // The legacy DIMUNIT value of DIMLUNIT and DIMFRAC, and its split (DIMFRAC first).
  int legacyDimunit() const;
  void storeLegacyDimunit(int value);

  // The audit of every variable whose row has a check: a value the check refuses (the header
  // setters' checks, on database) is one error, printed with owner's audit text, the
  // variable's name ("Dimadec") and the rule it breaks; when fixing, the variable takes its
  // default of the drawing's measurement (DIMTXSTY the "Standard" text style, when there is
  // one).
  void auditAll(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner);

  // The variable of a DXF group code as a new typed item (1000 text, 1005 handle, 1040 real,
  // 1070 the rest, as override lists hold it); null for the arrowhead names 5-7, the legacy
  // 270 and 287 and any code of no variable.
  QvResBufPtr dxfValue(int code) const;
  // Stores value into the variable of code (no check, no notice): 68 for a null item or one of
  // the wrong kind (the variable keeps its value), 122 for a handle without a database. The
  // names 5, 6, 7 set DIMBLK, DIMBLK1, DIMBLK2 to the arrowhead block of the name (the
  // database's services find or build it). Other codes change nothing.
  void setDxfValue(int code, const QvResBuf* value, QvDbDatabase* database);

  std::uint8_t leadingByte = 0;
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) QV_HEADER_TYPE(KIND) FIELD;
#include "kit/db/core/header/dim_vars.def"
};

// The defaults of a drawing's measurement (the imperial ones without a drawing), made when
// first asked for: an audit needs them only to repair a value.
class QvDimensionDefaults {
 public:
  explicit QvDimensionDefaults(QvDbDatabase* database) : database_(database) {}
  const QvDimensionInfo& get();

 private:
  QvDbDatabase* database_;
  std::optional<QvDimensionInfo> made_;
};
