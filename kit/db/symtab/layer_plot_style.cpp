// The layer's plot style by name: a colour's name in a colour-dependent drawing, else the entry
// of the plot style dictionary.
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr int kByBlockIndex = 0;
constexpr int kByLayerIndex = 256;

// "ByBlock", "ByLayer" or "Color_n" for a colour index (negative or above 256: by layer).
QvString colorPlotStyleName(std::int16_t index) {
  if (index < 0 || index > kByLayerIndex) index = kByLayerIndex;
  if (index == kByBlockIndex) return QvString(u"ByBlock");
  if (index == kByLayerIndex) return QvString(u"ByLayer");
  QvString name(u"Color_");
  name.appendNarrowText(std::to_string(index).c_str());
  return name;
}

// The plot style dictionary opened for read (null when it does not open); an object of another
// class throws 63 when classChecked, else gives null.
QvDbDictionaryWithDefaultPtr plotStyleDictionary(QvDbDatabase* database, bool create, bool classChecked) {
  const QvDbObjectPtr opened = database->plotStyleNameDictionaryId(create).openObject(kQvDbForRead);
  return classChecked ? QvDbDictionaryWithDefaultPtr(opened) : QvDbDictionaryWithDefaultPtr::cast(opened.get());
}

}  // namespace

QvString QvDbLayerTableRecord::plotStyleName() const {
  requireReadAccess();
  QvDbDatabase* db = database();
  if (db == nullptr) return QvString();
  if (db->valuePSTYLEMODE()) return colorPlotStyleName(std::int16_t(colorIndex()));
  QvDbDictionaryWithDefaultPtr dictionary = plotStyleDictionary(db, false, true);
  if (!dictionary) return QvString(u"Normal");
  const QvDbObjectId id = layerImpl()->plotStyleNameId;
  return dictionary->nameOf(id.isNull() ? dictionary->defaultId() : id);
}

QvResultCode QvDbLayerTableRecord::setPlotStyleName(const QvString& name) {
  QvDbDatabase* db = database();
  if (db == nullptr) return eQvNoDatabase;
  if (db->valuePSTYLEMODE()) return eQvPlotStyleColorDependent;
  QvDbDictionaryWithDefaultPtr dictionary = plotStyleDictionary(db, true, false);
  if (!dictionary) return eQvInvalidDrawing;
  QvResultCode status = eQvOk;
  QvDbObjectId id = dictionary->lookupId(name, &status);
  if (status == eQvKeyNotFound) {
    dictionary->upgradeToWrite();
    id = dictionary->putEntry(name, QvDbPlaceHolder::newInstance().get());
    status = eQvOk;
  }
  if (status == eQvOk) setPlotStyleNameId(id);
  return status;
}
