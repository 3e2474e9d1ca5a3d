#include "kit/db/versions/header_variables_left_out.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/header/header_variables.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/versions/version_messages.h"
#include "kit/rx/host_app_services.h"

namespace {

// The values a reader takes for the variables its file has no place for.
struct Defaults {
  QvDbHeaderVariables header;
  QvDimensionInfo dims;
  explicit Defaults(int measurement) {
    header.setDefaults(measurement);
    dims.resetDefaults(measurement);
  }
};

template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}
// Reals as files write them: within a few units of their last written digit.
bool same(const double& a, const double& b) {
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}
// A reference to a record that is gone is as none.
bool same(const QvDbObjectId& a, const QvDbObjectId& b) {
  return a == b || (a.isErased() && b.isErased());
}
// Dates and the annotation scale are held by every version's header.
bool same(const QvDateTime&, const QvDateTime&) { return true; }
bool same(const QvSmartPtr<QvRxObject>&, const QvSmartPtr<QvRxObject>&) { return true; }

struct Variable {
  const char16_t* name;
  std::string_view field;  // as the DWG header's rows name it
  bool (*differs)(const QvDbDatabaseImpl& impl, const Defaults& defaults);
};

#define QV_HEADER_VAR(NAME, KIND, FIELD, ...)                                                  \
  {u## #NAME, "header." #FIELD,                                                               \
   [](const QvDbDatabaseImpl& impl, const Defaults& d) { return !same(impl.header.FIELD, d.header.FIELD); }},
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) \
  {u## #NAME, #FIELD, [](const QvDbDatabaseImpl& impl, const Defaults& d) { return !same(impl.FIELD, d.dims.FIELD); }},
const Variable kVariables[] = {
#include "kit/db/core/header/header_vars.def"
#include "kit/db/core/header/dim_vars.def"
};

// The rows of the DWG header that hold a variable, with the file versions that carry them.
struct HeaderRow {
  std::string_view field;
  int from;
  int to;
};

#define QV_HDR_VALUE(WIRE, FIELD, FROM, TO) {#FIELD, FROM, TO},
#define QV_HDR_REF(REF, FIELD, FROM, TO) {#FIELD, FROM, TO},
#define QV_HDR_DROP(...)
#define QV_HDR_HOST(...)
#define QV_HDR_DICT(...)
#define QV_HDR_RECORD(...)
#define QV_HDR_STEP(...)
constexpr HeaderRow kHeaderRows[] = {
#include "kit/db/core/header/header_order.def"
};

// The variables files up to R2000 keep as dictionary variables; newer: kept for every version.
struct DictionaryVariable {
  std::u16string_view name;
  bool newer;
};

#define QV_DICTIONARY_VAR(NAME, FORM, ABSENT, NEWER) {u## #NAME, NEWER},
constexpr DictionaryVariable kDictionaryVariables[] = {
#include "kit/db/versions/dictionary_variables.def"
};

bool keptAsDictionaryVariable(std::u16string_view name, int version, bool keepsRoundTrip) {
  for (const DictionaryVariable& variable : kDictionaryVariables)
    if (variable.name == name) return version > kQvDwgVersionR2000 ? variable.newer : keepsRoundTrip;
  return false;
}

// Whether the DWG header holds field in some version but not in version.
bool headerLacks(std::string_view field, int version) {
  bool listed = false;
  for (const HeaderRow& row : kHeaderRows) {
    if (row.field != field) continue;
    if (row.from <= version && version <= row.to) return false;
    listed = true;
  }
  return listed;
}

// The current material "ByLayer", which a reader of a file without CMATERIAL takes too.
bool isByLayerMaterial(QvDbDatabase& database, const Variable& variable) {
  return variable.name == std::u16string_view(u"CMATERIAL") &&
         database.databaseImpl()->header.cmaterial == database.byLayerMaterialId();
}

}  // namespace

std::vector<QvString> qvHeaderVariablesLeftOut(QvDbDatabase& database, int version, bool keepsRoundTrip) {
  std::vector<QvString> names;
  if (version < kQvDwgVersionR2000 || version >= kQvDwgVersionNewest) return names;
  const QvDbDatabaseImpl& impl = *database.databaseImpl();
  const Defaults defaults(impl.header.measurement);
  for (const Variable& variable : kVariables)
    if (headerLacks(variable.field, version) && !keptAsDictionaryVariable(variable.name, version, keepsRoundTrip) &&
        variable.differs(impl, defaults) && !isByLayerMaterial(database, variable))
      names.emplace_back(variable.name);
  return names;
}

void qvTellHeaderVariablesLeftOut(QvDbDatabase& database, int version, bool keepsRoundTrip) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return;
  const std::vector<QvString> names = qvHeaderVariablesLeftOut(database, version, keepsRoundTrip);
  if (names.empty()) return;
  QvString list = names.front();
  for (std::size_t i = 1; i < names.size(); ++i) {
    list.appendWide(u", ");
    list.append(names[i]);
  }
  services->warnText(names.size() == 1
                         ? qvAuditMessage(services, eQvHeaderVariableLeftOutText, list)
                         : qvAuditMessage(services, eQvHeaderVariablesLeftOutText, std::int32_t(names.size()), list));
}
