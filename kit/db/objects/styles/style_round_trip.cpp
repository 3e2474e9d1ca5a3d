/*
 * Takes an object's round-trip xrecord out of its extension dictionary, then has the object
 * release that dictionary.
 */
#include "kit/db/objects/styles/style_round_trip.h"

#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"

void qvDropRoundTripXrecord(QvDbObject* object) {
  QvDbDictionaryPtr extension = QvDbDictionaryPtr::cast(object->extensionDictionary().openObject(kQvDbForWrite).get());
  if (!extension) return;
  const QvString name(kQvRoundTripXrecordName);
  if (const QvDbObjectPtr xrecord = extension->openEntry(name, kQvDbForWrite)) {
    extension->removeByName(name);
    xrecord->erase();
  }
  // Our write pointer is let go before the object handles the same dictionary.
  extension.release();
  object->releaseExtensionDictionary();
}
