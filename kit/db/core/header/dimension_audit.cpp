// The audit of the dimension variables, row by row of dim_vars.def with the checks the header
// setters run.
#include <cctype>
#include <string>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/header/header_value_checks.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/result_codes.h"

namespace {

// The live "Standard" record of the database's text style table; null without one.
QvDbObjectId standardTextStyle(QvDbDatabase* database) {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  if (database == nullptr || lookups == nullptr) return QvDbObjectId();
  QvDbObjectPtr table;
  if (database->textStyleTableId().openObjectWithResult(table, kQvDbForRead) != 0)
    return QvDbObjectId();
  return lookups->entryId(table.get(), qvDbNameStandard);
}

class DimensionAudit {
 public:
  DimensionAudit(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner)
      : info_(info), database_(database), owner_(owner),
        services_(database != nullptr ? database->appServices() : nullptr) {
    defaults_.resetDefaults(database != nullptr ? database->valueMEASUREMENT() : 0);
    defaults_.dimtxsty = standardTextStyle(database);
  }

  const QvDimensionInfo& defaults() const { return defaults_; }

  // Rows without a check are not audited.
  template <class T>
  void audit(const char*, T&, const T&, QvNoCheck) {}

  template <class T, class Check>
  void audit(const char* field, T& value, const T& fallback, Check check) {
    if (passes(field, value, check)) return;
    info_->countErrorsFound(1);
    info_->printObjectError(owner_, message(eQvNameText, nameOf(field)), ruleOf(check),
                            fixOf(fallback));
    if (!info_->shouldFixErrors()) return;
    info_->countErrorsFixed(1);
    value = fallback;
  }

 private:
  template <class T, class Check>
  bool passes(const char* field, const T& value, Check check) const {
    try {
      qvCheckHeaderValue(database_, field, value, check);
      return true;
    } catch (const QvError&) {
      return false;
    }
  }

  template <class... Args>
  QvString message(QvResultCode code, const Args&... args) const {
    return qvAuditMessage(services_, code, args...);
  }

  // "dimadec" as "Dimadec".
  static QvString nameOf(const char* field) {
    std::string name(field);
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return QvString(name.c_str(), kQvCodePageUndefined);
  }

  QvString ruleOf(QvRangeCheck check) const {
    return message(eQvNotInRangeText, int(check.lower), int(check.upper));
  }
  QvString ruleOf(QvRealRangeCheck check) const {
    return message(eQvNotInRealRangeText, check.lower, check.upper);
  }
  template <class Check>
  QvString ruleOf(Check) const {
    return message(eQvInvalidText);
  }

  QvString fixOf(double value) const { return message(eQvSetToRealText, value); }
  // The only record a default names is the "Standard" text style.
  QvString fixOf(const QvDbObjectId& id) const {
    if (id.isNull()) return message(eQvSetToNullText);
    return message(eQvSetToNameText, qvDbNameStandard);
  }
  template <class T>
  QvString fixOf(T value) const {
    return message(eQvSetToText, int(value));
  }

  QvAuditInfo* info_;
  QvDbDatabase* database_;
  QvDbObject* owner_;
  QvDbHostAppServices* services_;
  QvDimensionInfo defaults_;
};

}  // namespace

void QvDimensionInfo::auditAll(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner) {
  DimensionAudit audit(info, database, owner);
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, ...) \
  audit.audit(#FIELD, FIELD, audit.defaults().FIELD, QV_HEADER_CHECK(CHECK, LO, HI));
#include "kit/db/core/header/dim_vars.def"
}
