// The audit of one header or dimension variable: the rule of its table row, the four texts of
// its report and its repair. Values keep the rules the setters check; references must name a
// live record of their very table or an entry of their very dictionary, and the variables a
// drawing may leave unset (a UCS, a block, a style of the newer dictionaries) may be null.
#pragma once

#include <type_traits>

#include "kit/db/core/header/header_value_checks.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/result_codes.h"

class QvDbDatabase;
class QvDbObject;

// A variable's name as its report shows it, made only when a report needs it: a wide text, or
// a row's narrow name (its first letter a capital where asked: "dimadec" as "Dimadec").
class QvSysVarName {
 public:
  QvSysVarName(const char16_t* wide) : wide_(wide) {}  // NOLINT: a literal names a variable
  static QvSysVarName narrow(const char* text, bool capitalized = false) {
    QvSysVarName name(nullptr);
    name.narrow_ = text;
    name.capitalized_ = capitalized;
    return name;
  }
  QvString text() const;

 private:
  const char16_t* wide_;
  const char* narrow_ = nullptr;
  bool capitalized_ = false;
};

class QvSysVarAuditor {
 public:
  // Reports name owner (as the audit info names objects) and the variable by its bare name;
  // without an owner they name "Database header" and "System Variable "NAME"".
  QvSysVarAuditor(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner);

  bool fixing() const { return info_->shouldFixErrors(); }
  QvDbDatabase* database() const { return database_; }

  // Rows without a rule are not audited.
  template <class T>
  void audit(const QvSysVarName&, T&, const std::type_identity_t<T>&, QvNoCheck) {}

  template <class T, class Check>
  void audit(const QvSysVarName& name, T& value, const std::type_identity_t<T>& repair, Check check) {
    auditRepairingBy(name, value, [&repair] { return repair; }, check);
  }

  // As audit, the repair asked of repair() only for a value that fails its check (references
  // take the repair of their table or dictionary).
  template <class T, class Repair, class Check>
  void auditRepairingBy(const QvSysVarName& name, T& value, Repair repair, Check check) {
    if constexpr (std::is_same_v<Check, QvRecordCheck> || std::is_same_v<Check, QvEntryCheck>) {
      audit(name, value, value, check);
    } else if constexpr (!std::is_same_v<Check, QvNoCheck>) {
      if (passes(value, check)) return;
      const T fix = repair();
      if (report(name, ruleOf(check), fixOf(fix))) value = fix;
    }
  }

  // References: a variable that may be null is repaired to null, another to the standard
  // record of its table or dictionary ("0", "ByLayer", "Standard"), named by the fix text.
  void audit(const QvSysVarName& name, QvDbObjectId& id, const QvDbObjectId&, QvRecordCheck check);
  void audit(const QvSysVarName& name, QvDbObjectId& id, const QvDbObjectId&, QvEntryCheck check);
  // A record of table that must not be null; repaired to its record called repairName.
  void auditRecord(const QvSysVarName& name, QvDbObjectId& id, QvDbObjectId table,
                   const QvString& repairName);

  // One bad value: counted and printed with the owner's and the variable's texts; true, after
  // counting it fixed, when the audit repairs.
  bool report(const QvSysVarName& name, const QvString& validation, const QvString& fix);

  template <class... Args>
  QvString message(QvResultCode code, const Args&... args) const {
    return qvAuditMessage(services_, code, args...);
  }

 private:
  template <class T, class Check>
  bool passes(const T& value, Check check) const {
    try {
      qvCheckHeaderValue(database_, "", value, check);
      return true;
    } catch (const QvError&) {
      return false;
    }
  }

  QvString ruleOf(QvRangeCheck check) const {
    return message(eQvNotInRangeText, int(check.lower), int(check.upper));
  }
  QvString ruleOf(QvRealRangeCheck check) const {
    return message(eQvNotInRealRangeText, check.lower, check.upper);
  }
  QvString ruleOf(QvPositiveCheck) const { return message(eQvNotPositiveText); }
  QvString ruleOf(QvNotNegativeCheck) const { return message(eQvNotNegativeText); }
  template <class Check>
  QvString ruleOf(Check) const {
    return message(eQvInvalidText);
  }

  QvString fixOf(double value) const { return message(eQvSetToRealText, value); }
  QvString fixOf(const QvGePoint3d&) const { return message(eQvSetToDefaultText); }
  QvString fixOf(const QvGePoint2d&) const { return message(eQvSetToDefaultText); }
  template <class T>
  QvString fixOf(T value) const {
    return message(eQvSetToText, int(value));
  }

  // The standard record or entry a reference is repaired to (null when not fixing), with the
  // text naming it; text stays as given for the references repaired to null.
  QvDbObjectId repairOf(QvHeaderTable table, QvString& text) const;
  QvDbObjectId repairOf(QvHeaderDictionary dictionary, QvString& text) const;

  QvAuditInfo* info_;
  QvDbDatabase* database_;
  QvDbObject* owner_;
  QvDbHostAppServices* services_;
};
