/*
 * Tests header references against the table or dictionary they belong to and repairs bad ones on
 * request. An audit overload lets permitted nulls pass, tests class and owner, then gets a
 * replacement id and its message text from repairOf. It hands the text to report, which counts and
 * prints the error and returns true only when fixing; only then is the caller's id overwritten.
 * Without fixing, the printed text still names the repair, but no replacement is looked up.
 */
#include "kit/db/core/header/sysvar_auditor.h"

#include <cctype>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/code_page.h"

namespace {

// The table or dictionary a reference must be listed in; null when it cannot be had.
QvDbObjectId containerOf(QvDbDatabase& database, QvHeaderTable table) { return qvHeaderTableId(database, table); }

QvDbObjectId containerOf(QvDbDatabase& database, QvHeaderDictionary dictionary) {
  try {
    // Passes false so that an audit does not make the dictionary it is looking for. A null result
    // makes listedIn answer false, and the reference is reported.
    return qvHeaderDictionaryId(database, dictionary, false);
  } catch (const QvError&) {
    return QvDbObjectId();  // a named-object dictionary that does not open holds nothing
  }
}

// Whether the id opens as a live object that container lists (its owner). With proxyOnly only a
// proxy counts: an object of a class the kit does not build (materials, visual styles...) whose
// own class cannot be checked here.
bool listedIn(QvDbObjectId id, QvDbObjectId container, bool proxyOnly = false) {
  if (container.isNull()) return false;
  QvDbObjectPtr object;
  // Opened by result code, since an id that does not open is a finding to report and must not end
  // the audit.
  if (id.openObjectWithResult(object, kQvDbForRead) != eQvOk) return false;
  if (proxyOnly && object->impl()->proxyStuff() == nullptr) return false;
  // Relies on the object's own owner id, whereas the setter checks ask the container.
  return object->ownerId() == container;
}

// The entry called name of the container; null when it has none or does not open.
QvDbObjectId entryOf(QvDbObjectId container, const QvString& name) {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  QvDbObjectPtr object;
  if (lookups == nullptr || container.openObjectWithResult(object, kQvDbForRead) != eQvOk)
    return QvDbObjectId();
  return lookups->entryId(object.get(), name);
}

// Variables a drawing may leave unset.
bool mayBeNull(QvHeaderTable table) { return table == QvHeaderTable::Ucs || table == QvHeaderTable::Block; }
// Looser than the setters: a null table style passes the audit even when its row's check does not
// allow null.
bool mayBeNull(QvHeaderDictionary dictionary) {
  return dictionary != QvHeaderDictionary::MlineStyle;
}

}  // namespace

// A null database is accepted: services_ is then null and the audit overloads return at once. info
// must not be null, as report uses it untested.
QvSysVarAuditor::QvSysVarAuditor(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner)
    : info_(info), database_(database), owner_(owner),
      services_(database != nullptr ? database->appServices() : nullptr) {}

QvString QvSysVarName::text() const {
  if (narrow_ == nullptr) return QvString(wide_);
  std::string name(narrow_);
  // Changes the copy, so "clayer" gives "Clayer" and the source text stays as it is. The cast
  // matters because toupper is undefined for a negative char.
  if (capitalized_ && !name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  return QvString(name.c_str(), kQvCodePageUndefined);
}

bool QvSysVarAuditor::report(const QvSysVarName& name, const QvString& validation, const QvString& fix) {
  info_->countErrorsFound(1);
  if (owner_ != nullptr)
    info_->printObjectError(owner_, message(eQvNameText, name.text()), validation, fix);
  else
    info_->printError(message(eQvDatabaseHeaderText), message(eQvSystemVariableText, name.text()), validation, fix);
  if (!fixing()) return false;
  // Counted before the repair is made, so a caller that gets true must store the new id.
  info_->countErrorsFixed(1);
  return true;
}

void QvSysVarAuditor::audit(const QvSysVarName& name, QvDbObjectId& id, const QvDbObjectId&,
                            QvRecordCheck check) {
  if (database_ == nullptr) return;
  if (id.isNull() && (check.nullAllowed || mayBeNull(check.table))) return;
  // Kept because it also picks the message: an object of the right class in the wrong place is
  // "not in table", anything else is invalid.
  const bool rightClass = qvIsOfRecordClass(database_, id, check.table);
  if (rightClass && listedIn(id, containerOf(*database_, check.table))) return;
  QvString text = message(eQvSetToNullText);
  const QvDbObjectId repair = check.nullAllowed ? QvDbObjectId() : repairOf(check.table, text);
  if (report(name, message(rightClass ? eQvNotInTableText : eQvInvalidText), text)) id = repair;
}

void QvSysVarAuditor::audit(const QvSysVarName& name, QvDbObjectId& id, const QvDbObjectId&,
                            QvEntryCheck check) {
  // The current plot style is checked with its name type, after the rows.
  if (database_ == nullptr || check.dictionary == QvHeaderDictionary::PlotStyleName) return;
  if (id.isNull() && (check.nullAllowed || mayBeNull(check.dictionary))) return;
  const QvDbObjectId container = containerOf(*database_, check.dictionary);
  const bool rightClass = qvIsOfEntryClass(database_, id, check.dictionary);
  // When the class test fails, listedIn is told to accept only a proxy, so a material held as a
  // proxy passes if its dictionary owns it. The null test is for the multiline style, whose null
  // gets this far.
  if (!id.isNull() && listedIn(id, container, !rightClass)) return;
  QvString text = message(eQvSetToNullText);
  const QvDbObjectId repair = check.nullAllowed ? QvDbObjectId() : repairOf(check.dictionary, text);
  if (report(name, message(eQvInvalidText), text)) id = repair;
}

// Tests the owner only, not the class, and treats null as an error; the caller supplies the table
// and the name of the repair record.
void QvSysVarAuditor::auditRecord(const QvSysVarName& name, QvDbObjectId& id, QvDbObjectId table,
                                  const QvString& repairName) {
  if (!id.isNull() && listedIn(id, table)) return;
  const QvDbObjectId repair = fixing() ? entryOf(table, repairName) : QvDbObjectId();
  if (report(name, message(eQvInvalidText), message(eQvSetToNameText, repairName))) id = repair;
}

// Sets text and the returned id together. When not fixing, the id is null but text still names the
// repair for the report.
QvDbObjectId QvSysVarAuditor::repairOf(QvHeaderTable table, QvString& text) const {
  switch (table) {
    case QvHeaderTable::TextStyle:
      text = message(eQvSetToNameText, qvDbNameStandard);
      return fixing() ? entryOf(database_->textStyleTableId(), qvDbNameStandard) : QvDbObjectId();
    case QvHeaderTable::Layer:
      text = message(eQvSetToNameText, qvDbNameLayerZero);
      return fixing() ? database_->layerZeroId() : QvDbObjectId();
    case QvHeaderTable::Linetype:
      text = message(eQvSetToNameText, qvDbNameByLayer);
      return fixing() ? database_->byLayerLinetypeId() : QvDbObjectId();
    case QvHeaderTable::Ucs:
    // No default record exists for these, so the caller's set-to-null text stands and null is the
    // repair.
    case QvHeaderTable::Block: break;
  }
  return QvDbObjectId();
}

QvDbObjectId QvSysVarAuditor::repairOf(QvHeaderDictionary dictionary, QvString& text) const {
  // Other dictionaries have no named repair: text is left alone and the reference is cleared.
  if (dictionary != QvHeaderDictionary::MlineStyle) return QvDbObjectId();
  text = message(eQvSetToNameText, qvDbNameStandard);
  return fixing() ? entryOf(containerOf(*database_, dictionary), qvDbNameStandard) : QvDbObjectId();
}
