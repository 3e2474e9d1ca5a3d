#include "kit/db/module/standard_dictionaries.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/rx/raise.h"

namespace {

const char16_t kNormal[] = u"Normal";

QvDbDictionaryPtr openNamedForWrite(QvDbDatabase& database) {
  return QvDbDictionaryPtr(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
}

QvDbObjectId addPlotStyleNames(QvDbDictionary& named, const QvString& name) {
  QvDbDictionaryWithDefaultPtr dictionary = QvDbDictionaryWithDefault::newInstance();
  const QvDbObjectId id = named.putEntry(name, dictionary.get());
  dictionary->assignDefaultId(dictionary->putEntry(kNormal, QvDbPlaceHolder::newInstance().get()));
  return id;
}

void addStandardEntries(const QvString& name) {
  if (name == qvDbNameAcadMlineStyle) QV_NOT_BUILT_NOOP("the \"Standard\" multiline style of a new style dictionary");
  if (name == qvDbNameAcadScaleList) QV_NOT_BUILT_NOOP("the default annotation scales of a new scale list");
}

}  // namespace

QvDbObjectId qvMakeStandardDictionary(QvDbDatabase& database, const QvString& name) {
  QvDbDictionaryPtr named = openNamedForWrite(database);
  if (name == qvDbNameAcadPlotStyleName) return addPlotStyleNames(*named, name);
  const QvDbObjectId id = named->putEntry(name, QvDbDictionary::newInstance().get());
  addStandardEntries(name);
  return id;
}
