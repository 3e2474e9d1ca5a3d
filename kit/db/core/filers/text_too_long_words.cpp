/*
 * Words the message about a text too long for its holder and hands it to the host through
 * warnText. The object and DXF entry points first find the services, the record and whether it is
 * an entity, then both go through qvWarnOfCutTexts, which sends one warning per cut text.
 */
#include "kit/db/core/filers/text_too_long_words.h"

#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/shown_text.h"

namespace {

// How much of the text the words show.
constexpr int kShownUnits = 32;

// Widens char by char, so text must be plain ASCII; the holder passes through here too.
QvString ascii(const std::string& text) { return QvString(std::u16string(text.begin(), text.end()).c_str()); }

}  // namespace

// For 70000 units, a place of "the class list" and cutTo 65535, the line ends with ", in the class
// list, cut to 65535 units".
QvString qvTextTooLongWords(std::uint32_t units, const QvString& text, bool narrow, const char* holder,
                            const QvTextTooLongPlace& where) {
  const char* counted = narrow ? " bytes in the file's code page" : " units";
  const std::string length = ": a text of " + std::to_string(units) + counted + " (" + holder + "), \"";
  QvString line =
      qvConcat(qvConcat(qvConcat(qvMessageText(eQvStringTooLong), ascii(length)), qvShownTextBeginning(text, kShownUnits)), u"\"");
  if (!where.field.isEmpty()) line = qvConcat(qvConcat(line, u", field "), where.field);
  if (!where.record.isEmpty()) line = qvConcat(qvConcat(line, where.entity ? u" of entity " : u" of record "), where.record);
  if (!where.place.isEmpty()) line = qvConcat(qvConcat(line, u", in "), where.place);
  const char* unit = narrow ? " bytes" : " units";
  if (where.cutTo != 0) line = qvConcat(line, ascii(", cut to " + std::to_string(where.cutTo) + unit));
  if (where.pieces != 0) line = qvConcat(line, ascii(", kept in pieces of " + std::to_string(where.pieces) + unit));
  return line;
}

// The entity class is looked up by name on each call; while it is not registered, the object is
// worded as a record.
QvTextTooLongPlace qvTextTooLongPlaceOf(const QvDbObject& object) {
  const QvRxClass* entityClass = qvFindRegisteredClass(u"AcDbEntity");
  QvTextTooLongPlace where;
  where.record = qvAuditObjectText(&object);
  where.entity = entityClass != nullptr && object.runtimeClass()->isDescendantOf(entityClass);
  return where;
}

void qvWarnOfObjectCutTexts(const QvDbObject& object, const std::vector<QvCutText>& cuts, const char* holder) {
  const QvDbDatabase* database = object.database();
  const QvTextTooLongPlace where = qvTextTooLongPlaceOf(object);
  qvWarnOfCutTexts(database != nullptr ? database->appServices() : nullptr, cuts, holder, where.record, where.entity);
}

void qvWarnOfCutTexts(QvDbHostAppServices* services, const std::vector<QvCutText>& cuts, const char* holder,
                      const QvString& record, bool entity, const QvString& place) {
  if (services == nullptr) return;
  for (const QvCutText& cut : cuts) {
    // The last value fills cutTo, so a kept of 0 leaves out the ", cut to" part.
    QvTextTooLongPlace where{record, entity, QvString(), QvString(), cut.kept};
    // A place given along with a record is ignored.
    if (record.isEmpty()) where.place = !place.isEmpty() ? place : QvString(kQvHeaderOrClassListPlace);
    services->warnText(qvTextTooLongWords(cut.units, cut.text, cut.narrow, holder, where));
  }
}

void qvWarnOfDxfCutTexts(QvDbDxfFiler& filer, QvDbHostAppServices* services, const QvDbObject* object,
                         const QvString& place) {
  // Taken before the services check, so the filer is asked for its cut texts even when there is no
  // host to warn.
  const std::vector<QvCutText> cuts = filer.takeCutTexts();
  if (cuts.empty() || services == nullptr) return;
  const QvTextTooLongPlace where = object != nullptr ? qvTextTooLongPlaceOf(*object) : QvTextTooLongPlace();
  const std::string holder = "a DXF line holds at most " + std::to_string(kQvDxfLongestValueLine) + " bytes";
  qvWarnOfCutTexts(services, cuts, holder.c_str(), where.record, where.entity, place);
}
