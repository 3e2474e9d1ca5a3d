#include "kit/host/fuzz/road_drawings.h"

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/memory_stream.h"

namespace {

constexpr int kR2000 = 23;

QvDbDictionaryPtr openDictionary(QvDbObjectId id) { return QvDbDictionaryPtr(id.openObject(kQvDbForWrite)); }

// A new dictionary entered in owner under name.
QvDbObjectId addDictionary(QvDbObjectId owner, const char16_t* name) {
  return openDictionary(owner)->putEntry(name, QvDbDictionary::newInstance().get());
}

// Enters id in dictionary as a reader would: id keeps its owner.
void appendAsRead(QvDbObjectId dictionary, const char16_t* name, QvDbObjectId id) {
  openDictionary(dictionary)->dictionaryImpl()->appendEntry(name, id);
}

void build(QvDbDatabase& database, QvRoadShape shape, int depth) {
  const QvDbObjectId named = database.namedObjectsDictionaryId();
  switch (shape) {
    case QvRoadShape::kBaseTables:
      break;
    case QvRoadShape::kDeepDictionary: {
      QvDbObjectId level = addDictionary(named, u"MIREVAL_DEEP");
      for (int n = 1; n < depth; ++n) level = addDictionary(level, u"LEVEL");
      break;
    }
    case QvRoadShape::kSelfHoldingDictionary: {
      const QvDbObjectId self = addDictionary(named, u"MIREVAL_SELF");
      appendAsRead(self, u"SELF", self);
      break;
    }
    case QvRoadShape::kDictionaryPair: {
      const QvDbObjectId first = addDictionary(named, u"MIREVAL_FIRST");
      const QvDbObjectId second = addDictionary(first, u"SECOND");
      appendAsRead(second, u"FIRST", first);
      break;
    }
    case QvRoadShape::kExtensionDictionaryLoop: {
      const QvDbObjectId layerZero =
          QvDbSymbolTablePtr(database.layerTableId().openObject(kQvDbForRead))->lookupRecordId(u"0");
      QvDbObjectPtr layer(layerZero.openObject(kQvDbForWrite));
      layer->createExtensionDictionary();
      const QvDbObjectId extension = layer->extensionDictionary();
      layer.release();
      appendAsRead(extension, u"ITSELF", extension);
      appendAsRead(extension, u"TABLE", database.layerTableId());
      break;
    }
  }
}

}  // namespace

std::vector<std::uint8_t> qvRoadDrawingBytes(QvDbHostAppServices* services, QvRoadShape shape, int depth) {
  QvDbDatabasePtr database = qvCreateDatabase(services, true, 0);
  build(*database, shape, depth);
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database->writeFile(stream.get(), 0, QvDbFileVersion(kR2000), false);
  std::vector<std::uint8_t> bytes(stream->length());
  stream->seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

std::vector<QvRoadSeed> qvRoadSeeds() {
  return {{QvRoadShape::kBaseTables, 0, "base-tables.dwg"},
          {QvRoadShape::kDeepDictionary, 64, "deep-dictionary.dwg"},
          {QvRoadShape::kSelfHoldingDictionary, 0, "self-holding-dictionary.dwg"},
          {QvRoadShape::kDictionaryPair, 0, "dictionary-pair.dwg"},
          {QvRoadShape::kExtensionDictionaryLoop, 0, "extension-dictionary-loop.dwg"}};
}
