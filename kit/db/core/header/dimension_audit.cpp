// The audit of the dimension variables, row by row of dim_vars.def with the checks the header
// setters run. The colours need none: a colour holds no index outside 0-257.
#include <array>
#include <variant>

#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/header/sysvar_auditor.h"

namespace {

// A row with a check: the variable's name and field, and its check.
template <class T, class Check>
struct CheckedRow {
  const char* name;
  T QvDimensionInfo::*field;
  Check check;
};

// The rows of dim_vars.def as the audit walks them, one alternative per field type and check
// that rows have (a row without a check is std::monostate).
using DimensionRow =
    std::variant<std::monostate, CheckedRow<std::int16_t, QvRangeCheck>, CheckedRow<std::uint8_t, QvRangeCheck>,
                 CheckedRow<std::int32_t, QvLineWeightCheck>, CheckedRow<double, QvRealRangeCheck>,
                 CheckedRow<QvDbObjectId, QvRecordCheck>>;

template <class T, class Check>
constexpr DimensionRow dimensionRow(const char* name, T QvDimensionInfo::*field, Check check) {
  return CheckedRow<T, Check>{name, field, check};
}
template <class T>
constexpr DimensionRow dimensionRow(const char*, T QvDimensionInfo::*, QvNoCheck) {
  return std::monostate{};
}

// Every row of dim_vars.def, made only while compiling; the audit visits them in order (a row
// without a check is passed by).
consteval auto dimensionRows() {
  return std::to_array<DimensionRow>({
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, ...) \
  dimensionRow(#FIELD, &QvDimensionInfo::FIELD, QV_HEADER_CHECK(CHECK, LO, HI)),
#include "kit/db/core/header/dim_vars.def"
  });
}

constexpr auto kRows = dimensionRows();

// Audits one row's variable of info, repaired to its default of defaults.
class RowAudit {
 public:
  RowAudit(QvSysVarAuditor& auditor, QvDimensionDefaults& defaults, QvDimensionInfo& info)
      : auditor_(auditor), defaults_(defaults), info_(info) {}

  void operator()(std::monostate) const {}
  template <class T, class Check>
  void operator()(const CheckedRow<T, Check>& row) const {
    auditor_.auditRepairingBy(QvSysVarName::narrow(row.name, true), info_.*row.field,
                              [&] { return defaults_.get().*row.field; }, row.check);
  }

 private:
  QvSysVarAuditor& auditor_;
  QvDimensionDefaults& defaults_;
  QvDimensionInfo& info_;
};

}  // namespace

void QvDimensionInfo::auditAll(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner) {
  QvSysVarAuditor auditor(info, database, owner);
  QvDimensionDefaults defaults(database);
  const RowAudit audit(auditor, defaults, *this);
  for (const DimensionRow& row : kRows) std::visit(audit, row);
}
