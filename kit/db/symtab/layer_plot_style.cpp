// The layer's plot style by name: a colour's name in a colour-dependent drawing, else the entry
// of the plot style dictionary.
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/plot_style_names.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kByBlockIndex = 0;
constexpr int kByLayerIndex = 256;

// "ByBlock", "ByLayer" or "Color_n" for a colour index (negative or above 256: by layer).
QvString colorPlotStyleName(int index) {
  // Out-of-range indexes fold to 256 first: -1 and 300 both give "ByLayer", 0 gives "ByBlock" and
  // 7 gives "Color_7".
  if (index < 0 || index > kByLayerIndex) index = kByLayerIndex;
  if (index == kByBlockIndex) return QvString(u"ByBlock");
  if (index == kByLayerIndex) return QvString(u"ByLayer");
  QvString name(u"Color_");
  name.appendNarrowText(std::to_string(index).c_str());
  return name;
}

}  // namespace

// In a colour-dependent drawing the id is ignored and the name comes from colorIndex alone;
// otherwise colorIndex is ignored and the dictionary names the id. A null database raises.
QvString qvPlotStyleNameText(QvDbDatabase* database, QvDbObjectId id, int colorIndex) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  if (database->valuePSTYLEMODE()) return colorPlotStyleName(colorIndex);
  const QvDbObjectPtr opened = database->plotStyleNameDictionaryId(false).openObject(kQvDbForRead);
  // A dictionary that does not open still gives a usable name, which plotStyleKept in the save
  // code compares against.
  if (!opened) return QvString(u"Normal");
  QvDbDictionaryWithDefaultPtr dictionary(opened);
  // A null id means the dictionary's default entry, so a layer that stores no plot style still
  // reports a name.
  return dictionary->nameOf(id.isNull() ? dictionary->defaultId() : id);
}

// Sets id in two cases: eQvOk for an entry found, and eQvKeyNotFound for a missing name that has
// just been given a new placeholder entry. A caller must not take the second for a failure; with
// other codes id keeps its value.
QvResultCode qvPlotStyleIdByName(QvDbDatabase* database, const QvString& name, QvDbObjectId& id) {
  if (database == nullptr) return eQvNoDatabase;
  if (database->valuePSTYLEMODE()) return eQvPlotStyleColorDependent;
  const QvDbObjectPtr opened = database->plotStyleNameDictionaryId(true).openObject(kQvDbForRead);
  QvDbDictionaryWithDefaultPtr dictionary = QvDbDictionaryWithDefaultPtr::cast(opened.get());
  if (!dictionary) return eQvInvalidDrawing;
  QvResultCode status = eQvOk;
  const QvDbObjectId found = dictionary->lookupId(name, &status);
  if (status == eQvKeyNotFound) {
    // The dictionary was opened for read, so it is upgraded here, just before the new entry goes
    // in.
    dictionary->upgradeToWrite();
    id = dictionary->putEntry(name, QvDbPlaceHolder::newInstance().get());
    return eQvKeyNotFound;
  }
  if (status == eQvOk) id = found;
  return status;
}

QvString QvDbLayerTableRecord::plotStyleName() const {
  requireReadAccess();
  QvDbDatabase* db = database();
  // Without a database the answer is an empty name; qvPlotStyleNameText would raise instead.
  if (db == nullptr) return QvString();
  return qvPlotStyleNameText(db, layerImpl()->plotStyleNameId, colorIndex());
}

QvResultCode QvDbLayerTableRecord::setPlotStyleName(const QvString& name) {
  QvDbObjectId id;
  QvResultCode status = qvPlotStyleIdByName(database(), name, id);
  // A name the dictionary lacked has its new entry.
  if (status == eQvKeyNotFound) status = eQvOk;
  // On a remaining error, such as eQvPlotStyleColorDependent in a colour-dependent drawing, the
  // layer keeps its plot style and the caller gets the code.
  if (status == eQvOk) setPlotStyleNameId(id);
  return status;
}
