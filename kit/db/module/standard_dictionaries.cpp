/*
 * Makes one standard dictionary, puts it in the database's named-object dictionary and returns its
 * id. The scale list and the plot style names have builders of their own; any other name gets a
 * plain dictionary. Where this code fills a dictionary itself, it first puts it in the
 * named-object dictionary and then adds the entries.
 */
#include "kit/db/module/standard_dictionaries.h"

#include "kit/db/annotation/default_scale_list.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/objects/mline_style.h"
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
  // The inner call comes first because the default is set by id, and the placeholder's id is what
  // putEntry returns.
  dictionary->assignDefaultId(dictionary->putEntry(kNormal, QvDbPlaceHolder::newInstance().get()));
  return id;
}

// A new multiline style dictionary holds "Standard", so that multilines always find a style.
void addStandardEntries(QvDbDatabase& database, QvDbObjectId id, const QvString& name) {
  // Any other name leaves its new dictionary empty.
  if (name == qvDbNameAcadMlineStyle) {
    QvDbDictionaryPtr styles(id.safeOpenObject(kQvDbForWrite));
    styles->putEntry(qvDbNameStandard, qvNewStandardMlineStyle(database.byLayerLinetypeId()).get());
  }
}

// A new scale list holds the default scales, "1:1" the current one.
QvDbObjectId makeScaleList(QvDbDatabase& database) {
  qvCreateDefaultScaleList(database);
  return openNamedForWrite(database)->lookupId(QvString(qvDbNameAcadScaleList));
}

}  // namespace

QvDbObjectId qvMakeStandardDictionary(QvDbDatabase& database, const QvString& name) {
  // Handled before the named-object dictionary is opened for write, since makeScaleList opens it
  // itself once the list is made.
  if (name == qvDbNameAcadScaleList) return makeScaleList(database);
  QvDbDictionaryPtr named = openNamedForWrite(database);
  if (name == qvDbNameAcadPlotStyleName) return addPlotStyleNames(*named, name);
  const QvDbObjectId id = named->putEntry(name, QvDbDictionary::newInstance().get());
  addStandardEntries(database, id, name);
  return id;
}
