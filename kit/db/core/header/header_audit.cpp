// The audit of the header variables, the first step of a database's audit: every row of
// header_vars.def with its rule, the dimension style in use, then the checks that tie values
// to objects (the current plot style, the dimension variables, DIMLFAC, the layout and the
// variable dictionaries). Repairs write the stored values directly: no setter, notice or undo.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/header/sysvar_auditor.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/object/object.h"

namespace {

// The header rows' rules as the audit applies them: TILEMODE is a flag (its setter's layout
// switch is no check), and variables without a setter or a rule of their own go unchecked;
// the current plot style is checked with its name type below.
#define QV_AUDIT_CHECK(CHECK, LO, HI) QV_AUDIT_CHECK_##CHECK(LO, HI)
#define QV_AUDIT_CHECK_None(LO, HI) QvNoCheck{}
#define QV_AUDIT_CHECK_NoSetter(LO, HI) QvNoCheck{}
#define QV_AUDIT_CHECK_NanIgnored(LO, HI) QvNoCheck{}
#define QV_AUDIT_CHECK_AnnoScale(LO, HI) QvNoCheck{}
#define QV_AUDIT_CHECK_Layout(LO, HI) QvRangeCheck{0, 1}
#define QV_AUDIT_CHECK_Range(LO, HI) QV_HEADER_CHECK_Range(LO, HI)
#define QV_AUDIT_CHECK_RealRange(LO, HI) QV_HEADER_CHECK_RealRange(LO, HI)
#define QV_AUDIT_CHECK_Positive(LO, HI) QV_HEADER_CHECK_Positive(LO, HI)
#define QV_AUDIT_CHECK_NotNegative(LO, HI) QV_HEADER_CHECK_NotNegative(LO, HI)
#define QV_AUDIT_CHECK_PdMode(LO, HI) QV_HEADER_CHECK_PdMode(LO, HI)
#define QV_AUDIT_CHECK_LineWeight(LO, HI) QV_HEADER_CHECK_LineWeight(LO, HI)
#define QV_AUDIT_CHECK_TableRecord(LO, HI) QV_HEADER_CHECK_TableRecord(LO, HI)
#define QV_AUDIT_CHECK_TableRecordOrNull(LO, HI) QV_HEADER_CHECK_TableRecordOrNull(LO, HI)
#define QV_AUDIT_CHECK_DictEntry(LO, HI) QV_HEADER_CHECK_DictEntry(LO, HI)
#define QV_AUDIT_CHECK_DictEntryOrNull(LO, HI) QV_HEADER_CHECK_DictEntryOrNull(LO, HI)

// DIMLFAC values this close to 0 scale every measurement to nothing.
constexpr double kZeroLinearFactor = 1e-7;
// CEPSNTYPE of a current plot style named by CEPSNID.
constexpr std::int32_t kPlotStyleByName = 3;

class HeaderAudit {
 public:
  HeaderAudit(QvDbDatabaseImpl& impl, QvDbDatabase& database, QvAuditInfo* info)
      : impl_(impl), database_(database), info_(info), auditor_(info, &database, nullptr) {}

  void run() {
    auditRows();
    auditor_.auditRecord(u"DIMSTYLE", impl_.header.dimstyle, database_.dimStyleTableId(),
                         impl_.header.measurement != 0 ? qvDbNameIso25 : qvDbNameStandard);
    auditPlotStyle();
    impl_.auditAll(info_, &database_, nullptr);
    auditLinearFactor();
    auditLayoutDictionary();
    auditVariableDictionary();
  }

 private:
  void auditRows() {
    QvDbHeaderVariables& header = impl_.header;
    const bool metric = header.measurement != 0;  // chosen before MEASUREMENT is checked
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, ...) \
  auditor_.audit(QvSysVarName::narrow(#NAME), header.FIELD, metric ? QV_HEADER_TYPE(KIND)(MET) : QV_HEADER_TYPE(KIND)(IMP), \
                 QV_AUDIT_CHECK(CHECK, LO, HI));
#include "kit/db/core/header/header_vars.def"
  }

  // CEPSNTYPE 3 needs CEPSNID to be an entry of the plot style name dictionary.
  void auditPlotStyle() {
    QvDbHeaderVariables& header = impl_.header;
    if (header.cepsntype != kPlotStyleByName) return;
    QvDbObjectId dictionary;
    try {
      dictionary = database_.plotStyleNameDictionaryId();
    } catch (const QvError&) {
      // Without the dictionary no style is listed.
    }
    QvDbObjectPtr style;
    if (!header.cepsnid.isNull() && header.cepsnid.openObjectWithResult(style, kQvDbForRead) == eQvOk &&
        !dictionary.isNull() && style->ownerId() == dictionary)
      return;
    if (!auditor_.report(u"PlotStyleNameId", auditor_.message(eQvInvalidText), qvDbNameByLayer))
      return;
    header.cepsntype = 0;
    header.cepsnid = QvDbObjectId();
  }

  void auditLinearFactor() {
    if (std::fabs(impl_.dimlfac) > kZeroLinearFactor) return;
    constexpr double repair = 1.0;
    if (auditor_.report(u"Dimlfac", auditor_.message(eQvNotPositiveText),
                        auditor_.message(eQvSetToRealText, repair)))
      impl_.dimlfac = repair;
  }

  // The layouts live above the object base: their check comes with the layout operations.
  void auditLayoutDictionary() {
    const QvDbLayoutOps* layouts = qvDbServices().layouts;
    if (layouts != nullptr && layouts->auditLayoutDictionary != nullptr) layouts->auditLayoutDictionary(database_, info_);
  }

  // "AcDbVariableDictionary" of the named-object dictionary must be a dictionary; another
  // object there is erased.
  void auditVariableDictionary() {
    const QvDbNamedLookups* lookups = qvNamedLookups();
    QvDbObjectPtr named;
    if (lookups == nullptr ||
        database_.namedObjectsDictionaryId().openObjectWithResult(named, kQvDbForRead) != eQvOk)
      return;
    const QvDbObjectId id = lookups->entryId(named.get(), u"AcDbVariableDictionary");
    QvDbObjectPtr entry;
    if (id.isNull() || id.openObjectWithResult(entry, kQvDbForRead) != eQvOk ||
        qvIsKindOf(entry.get(), qvDictionaryClass()))
      return;
    const QvString object = auditor_.message(eQvDictionaryNameText, u"AcDbVariableDictionary");
    info_->countErrorsFound(1);
    info_->printError(object, auditor_.message(eQvInvalidClassTypeText, qvAuditObjectText(entry.get())),
                      auditor_.message(eQvInvalidText), auditor_.message(eQvRemovedText));
    if (!info_->shouldFixErrors()) return;
    entry.release();
    if (QvDbObjectPtr writable = id.openObject(kQvDbForWrite); writable && writable->erase() == eQvOk)
      info_->countErrorsFixed(1);
  }

  QvDbDatabaseImpl& impl_;
  QvDbDatabase& database_;
  QvAuditInfo* info_;
  QvSysVarAuditor auditor_;
};

}  // namespace

void QvDbDatabaseImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbDatabase* database = QvSmartPtr<QvDbDatabase>::cast(object).get();
  if (database == nullptr) return;
  HeaderAudit(*this, *database, info).run();
}
