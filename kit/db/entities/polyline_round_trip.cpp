// What polylines carry through files of older versions: the vertex identifiers of lightweight
// polylines and of 2D vertices kept in the "ACAD_XREC_ROUNDTRIP" xrecord of their extension
// dictionary, written before a save and read back (and taken out) after a load, and the heavy
// 2D polylines of R14 and older files turned into lightweight ones after loading when the host
// asks for it (PLINETYPE 2).
//
// A lightweight polyline's record: 102 "VERTEXIDENTIFIER", then 310 chunks of the bytes of
// 4·(n+1) little-endian 32-bit words: n+1, then the n identifiers; chunks of 127 bytes and a
// last one with the rest (empty when the bytes divide evenly and exceed 127). A 2D vertex's
// record: 102 "VERTEXIDENTIFIER", 90 the identifier.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

const char16_t kMarker[] = u"VERTEXIDENTIFIER";
constexpr std::uint32_t kChunkSize = 127;
constexpr std::uint32_t kWordSize = 4;
constexpr std::int16_t kLightweightPlines = 2;

QvDbHostAppServices* servicesOf(const QvDbObject* object) {
  return object->database() != nullptr ? object->database()->appServices() : nullptr;
}

bool keepsRoundTrip(const QvDbObject* object, int version) {
  if (version < kQvDwgVersionR13Early || version > kQvDwgVersionR2007) return false;
  const QvDbHostAppServices* services = servicesOf(object);
  return services == nullptr || services->readSAVEROUNDTRIP();
}

void writeRoundTrip(QvDbObject* object, const QvResBuf* chain) {
  const QvDbObjectPtr xrecord = object->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1);
  qvRequireXrecords();
  qvAssignXrecordItems(xrecord.get(), chain);
}

// The items of the object's round-trip xrecord; null when it has none.
QvResBufPtr readRoundTrip(QvDbObject* object, QvDbObjectPtr& xrecord) {
  if (object->extensionDictionary().isNull()) return nullptr;
  xrecord = object->xrecordInExtensionDictionary(QvString(kQvRoundTripXrecordName), false);
  if (!xrecord) return nullptr;
  qvRequireXrecords();
  return qvXrecordItems(xrecord.get());
}

// Takes the xrecord out of the extension dictionary, erases it and lets an empty dictionary go.
void dropRoundTrip(QvDbObject* object, QvDbObject& xrecord) {
  QvDbDictionaryPtr dictionary(object->extensionDictionary().safeOpenObject(kQvDbForWrite));
  dictionary->removeByName(QvString(kQvRoundTripXrecordName));
  xrecord.erase(true);
  object->releaseExtensionDictionary();
}

// Whether the chain starts with the marker (68, thrown, for a 102 item that holds no text).
bool startsWithMarker(const QvResBuf* chain) {
  return chain != nullptr && chain->typeCode() == kQvRoundTripKey && chain->getString() == QvString(kMarker);
}

void warn(const QvDbObject* object, QvResultCode code) {
  if (QvDbHostAppServices* services = servicesOf(object))
    services->warnCodeForObject(code, object->objectId().handle(), QvString());
}

// Hands the items of the object's round-trip xrecord to take and takes the xrecord out; an
// item take refuses is warned of and leaves the xrecord where it is.
void restoreRoundTrip(QvDbObject* object, const std::function<void(const QvResBuf*)>& take) {
  QvDbObjectPtr xrecord;
  const QvResBufPtr chain = readRoundTrip(object, xrecord);
  if (!xrecord) return;
  try {
    take(chain.get());
  } catch (const QvError& error) {
    warn(object, error.code());
    return;
  }
  dropRoundTrip(object, *xrecord);
}

QvResBufPtr markerItem() {
  QvResBufPtr head = QvResBuf::create(kQvRoundTripKey);
  head->setString(QvString(kMarker));
  return head;
}

void putWord(std::uint8_t* at, std::uint32_t word) {
  for (std::uint32_t i = 0; i < kWordSize; ++i) at[i] = std::uint8_t(word >> (8 * i));
}
std::uint32_t wordAt(const std::uint8_t* at) {
  std::uint32_t word = 0;
  for (std::uint32_t i = 0; i < kWordSize; ++i) word |= std::uint32_t(at[i]) << (8 * i);
  return word;
}

QvResBufPtr chunkItem(const std::uint8_t* bytes, std::uint32_t count) {
  QvBinaryData chunk;
  chunk.resize(count);
  if (count != 0) std::memcpy(chunk.mutableData(), bytes, count);
  QvResBufPtr item = QvResBuf::create(kQvRoundTripBinary);
  item->setBinaryChunk(chunk);
  return item;
}

}  // namespace

QvResBufPtr qvVertexIdentifierChunks(const std::vector<std::int32_t>& identifiers) {
  std::vector<std::uint8_t> bytes(kWordSize * (identifiers.size() + 1));
  putWord(bytes.data(), std::uint32_t(identifiers.size() + 1));
  for (std::size_t i = 0; i < identifiers.size(); ++i)
    putWord(bytes.data() + kWordSize * (i + 1), std::uint32_t(identifiers[i]));
  QvResBufPtr head = markerItem();
  QvResBuf* last = head.get();
  std::uint32_t at = 0;
  const std::uint32_t size = std::uint32_t(bytes.size());
  if (size > kChunkSize) {
    for (; size - at >= kChunkSize; at += kChunkSize) last = last->setNext(chunkItem(bytes.data() + at, kChunkSize).get());
  }
  last->setNext(chunkItem(bytes.data() + at, size - at).get());
  return head;
}

bool qvReadVertexIdentifierChunks(const QvResBuf* chain, std::vector<std::int32_t>& identifiers) {
  if (!startsWithMarker(chain)) return false;
  std::vector<std::uint8_t> bytes;
  for (const QvResBuf* item = chain->next().get(); item != nullptr && item->typeCode() == kQvRoundTripBinary;
       item = item->next().get()) {
    const QvBinaryData chunk = item->getBinaryChunk();
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  const std::size_t words = bytes.size() / kWordSize;
  if (bytes.size() <= 3 || wordAt(bytes.data()) != words) return false;
  const std::size_t stored = words - 1, count = identifiers.size();
  if (stored != count) std::fill(identifiers.begin(), identifiers.end(), 0);
  for (std::size_t i = 0; i < std::min(stored, count); ++i)
    identifiers[i] = std::int32_t(wordAt(bytes.data() + kWordSize * (i + 1)));
  return true;
}

// ---- lightweight polylines

void QvDbPolylineImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (version <= kQvDwgVersionR13) {
    // Files without lightweight polylines get a heavy one in its place, under its identity
    // (the save's undo mark gives it back).
    auto* polyline = static_cast<QvDbPolyline*>(object);
    if (polyline->objectId().isNull()) return;
    QvSmartPtr<QvDb2dPolyline> heavy = QvDb2dPolyline::newInstance();
    polyline->makeInto2dPolyline(heavy.get(), true);
    return;
  }
  if (identifiers.empty() || !keepsRoundTrip(object, version)) return;
  writeRoundTrip(object, qvVertexIdentifierChunks(identifiers).get());
}

void QvDbPolylineImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  restoreRoundTrip(object, [this](const QvResBuf* chain) {
    std::vector<std::int32_t> read(points.size(), 0);
    if (qvReadVertexIdentifierChunks(chain, read)) identifiers = read;
  });
}

// ---- 2D vertices

void QvDb2dVertexImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (identifier == 0 || !keepsRoundTrip(object, version)) return;
  QvResBufPtr head = markerItem();
  head->setNext(qvNewResBufInt32(kQvRoundTripLong, identifier).get());
  writeRoundTrip(object, head.get());
}

void QvDb2dVertexImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  restoreRoundTrip(object, [this](const QvResBuf* chain) {
    if (startsWithMarker(chain) && chain->next() && chain->next()->typeCode() == kQvRoundTripLong)
      identifier = chain->next()->getInt32();
  });
}

// ---- heavy 2D polylines of older files

void QvDb2dPolylineImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvPolylineBaseImpl::convertForVersion(object, context, version);
  if (isBeingSaved() || version > kQvDwgVersionR14) return;
  const QvDbHostAppServices* services = servicesOf(object);
  if (services == nullptr || services->readPLINETYPE() != kLightweightPlines) return;
  auto* heavy = static_cast<QvDb2dPolyline*>(object);
  std::vector<QvDbObjectId> vertexIds;
  for (QvDbObjectIteratorPtr it = vertices.newIterator(); !it->done(); it->step()) vertexIds.push_back(it->objectId());
  const QvDbObjectId sequenceEnd = vertices.sequenceEndId;
  QvDbPolylinePtr light = QvDbPolyline::newInstance();
  if (light->makeFrom2dPolyline(heavy, true) != eQvOk) return;
  light->closeObject();  // made new, it stays open until closed under its id
  // The lightweight polyline holds the id now: the vertices and their sequence end go.
  for (QvDbObjectId id : vertexIds) {
    if (QvDbObjectPtr vertex = id.openObject(kQvDbForWrite)) vertex->erase();
  }
  if (QvDbObjectPtr end = sequenceEnd.openObject(kQvDbForWrite)) end->impl()->setErasedBit(true);
}
