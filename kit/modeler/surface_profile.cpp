/*
 * Reads and writes one profile entry in both filer formats. The type number comes first and
 * decides the rest: zero ends the entry, a type that carriesBody accepts goes through the ACIS
 * helpers, and every other type is a counted run of bytes. The readers drop the old body and bytes
 * before taking new ones, so an entry holds one kind of payload at most. The bytes pass through
 * undecoded, which lets types unknown here survive a round trip.
 */
#include "kit/modeler/surface_profile.h"

#include <algorithm>
#include <string>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/binary_data.h"
#include "kit/modeler/acis_data.h"
#include "kit/modeler/acis_dxf_lines.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::uint32_t kChunk = 127;

// The groups of a geometry block: its bit count, then its bytes in chunks.
QV_FIELD_ROWS_BEGIN(QvSurfaceProfile)
  {.member = "bitCount", .dxf = 90},
  {.member = "geometry", .dxf = 310},
QV_FIELD_ROWS_END(kBlockRows)

int groupOf(const char* member) { return qvRowGroupOf(kBlockRows, member); }

}  // namespace

bool QvSurfaceProfile::carriesBody(std::int32_t type) {
  return type == 15 || type == 16 || type == 37 || type == 38 || type == 39;
}

void QvSurfaceProfile::readDwg(QvDbDwgFiler* filer) {
  body = QvModelerGeometryPtr();
  geometry.resize(0);
  type = filer->readInt32();
  if (type == 0) return;
  if (carriesBody(type)) {
    qvReadDwgAcisData(filer, body, true);
    return;
  }
  // The count is in bits, so 96 gives 12 bytes. The unsigned cast turns a negative count into a
  // huge one, which the check below refuses when left is not zero.
  const std::uint32_t bytes = std::uint32_t(filer->readInt32()) / 8;
  const std::uint64_t left = qvDwgUnitsLeft(filer);
  if (left != 0 && bytes > left) qvRaise(eQvObjectImproperlyRead);
  geometry.resize(bytes);
  if (bytes != 0) filer->readBytes(geometry.mutableData(), bytes);
}

void QvSurfaceProfile::writeDwg(QvDbDwgFiler* filer) const {
  filer->writeInt32(type);
  if (type == 0) return;
  if (carriesBody(type)) {
    qvWriteDwgAcisData(filer, body.get(), true);
    return;
  }
  filer->writeInt32(std::int32_t(geometry.length() * 8));
  if (!geometry.isEmpty()) filer->writeBytes(geometry.begin(), std::uint32_t(geometry.length()));
}

QvResultCode QvSurfaceProfile::readDxf(QvDbDxfFiler* filer) {
  const std::int32_t read = filer->readInt32();
  if (read == 0) return eQvOk;
  type = read;
  body = QvModelerGeometryPtr();
  geometry.resize(0);
  if (carriesBody(type)) {
    std::string lines = qvReadDxfAcisText(filer, true);
    // Without text the type stays set and the body null, so present() still holds for the entry.
    if (lines.empty()) return eQvOk;
    const QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(lines.data(), lines.size());
    body = qvCreateModelerGeometryFromStream(stream.get(), true);
    return eQvOk;
  }
  if (filer->atSubclassDataEnd() || filer->nextGroupCode() != groupOf("bitCount")) return eQvBadDxfSequence;
  filer->readInt32();  // the bit count: the chunks say how many bytes there are
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextGroupCode() != groupOf("geometry")) {
      // The group belongs to what follows the entry, so it is handed back for the next reader.
      filer->pushBackItem();
      break;
    }
    QvBinaryData chunk;
    filer->readBinaryChunk(chunk);
    geometry.insertRange(geometry.end(), chunk.begin(), chunk.end());
  }
  return eQvOk;
}

void QvSurfaceProfile::writeDxf(QvDbDxfFiler* filer, int code) const {
  filer->writeInt32(code, type);
  if (type == 0) return;
  if (carriesBody(type)) {
    qvWriteDxfAcisData(filer, body.get());
    return;
  }
  filer->writeInt32(groupOf("bitCount"), std::int32_t(geometry.length() * 8));
  // A block of 300 bytes goes out as chunks of 127, 127 and 46 bytes; an empty one writes its
  // count of 0 and no chunk.
  for (std::uint32_t at = 0; at < geometry.length(); at += kChunk)
    filer->writeBinaryChunk(groupOf("geometry"), geometry.begin() + at,
                           std::min<std::uint32_t>(kChunk, geometry.length() - at));
}
