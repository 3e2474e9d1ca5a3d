// The drawing's current render environment and render settings: fixed entries of the named
// objects.
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/render/render_settings.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/raise.h"

namespace {

// The entry key of the named objects; made as a new Made when missing and create is set.
template <class Made>
QvDbObjectId namedEntry(QvDbDatabase* database, const char16_t* key, bool create) {
  if (database == nullptr) return QvDbObjectId();
  const QvDbObjectPtr opened = database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead);
  const QvDbDictionaryPtr named = QvDbDictionaryPtr::cast(opened.get());
  if (!named) qvRaise(eQvNotThatKindOfClass);
  const QvDbObjectId found = named->lookupId(key);
  if (!found.isNull() || !create) return found;
  named->upgradeToWrite();
  const QvSmartPtr<Made> made = Made::newInstance();
  if (!made) qvRaise(eQvNotThatKindOfClass);
  return named->putEntry(key, made.get());
}

}  // namespace

QvDbObjectId qvRenderEnvironmentId(QvDbDatabase* database, bool create) {
  return namedEntry<QvDbRenderEnvironment>(database, u"ACAD_RENDER_ENVIRONMENT", create);
}

QvDbObjectId qvActiveRenderSettingsId(QvDbDatabase* database, bool create) {
  return namedEntry<QvDbMentalRayRenderSettings>(database, u"ACAD_RENDER_ACTIVE_SETTINGS", create);
}
