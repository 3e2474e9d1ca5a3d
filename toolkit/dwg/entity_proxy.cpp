#include "toolkit/dwg/detail/entity_proxy.h"

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/stream.h"
#include "toolkit/dwg/detail/entity_fields.h"
#include "toolkit/dwg/detail/object_decoding.h"

namespace {

constexpr size_t kLineLimit = 4999;

// Markers in the order they are looked for, and the spaces to pass after the start.
struct AdpartMarker {
  const char* text;
  bool startAtDollar;  // start at the "$", else at the marker's last space
  int spaces;          // further spaces to move over
};
constexpr AdpartMarker kMarkers[] = {
    {"-surface $", false, 1}, {"-curve $", false, 1}, {"point $", true, 4}};

// Deletes one space-separated word (and the space before it) as the marker says.
void stripLine(std::string* line) {
  for (const AdpartMarker& m : kMarkers) {
    const size_t at = line->find(m.text);
    if (at == std::string::npos) continue;
    const size_t length = std::strlen(m.text);
    size_t pos = m.startAtDollar ? at + length - 1 : at + length - 2;
    for (int i = 0; i < m.spaces; ++i) {
      pos = line->find(' ', pos + 1);
      if (pos == std::string::npos) return;
    }
    const size_t end = line->find(' ', pos + 1);
    if (end == std::string::npos) return;
    line->erase(pos, end - pos);
    return;
  }
}

std::vector<uint8_t> blobBytes(HctBlob* blob) {
  std::vector<uint8_t> bytes(static_cast<size_t>(hctBlobSize(blob)));
  HctStream* in = hctStreamOpenRead(blob);
  if (in != nullptr && !bytes.empty() && hctStreamRead(in, bytes.data(), bytes.size()) != 1)
    bytes.clear();
  hctStreamFree(in);
  return bytes;
}

}  // namespace

void hctStripAdpartText(HctBlob** text) {
  if (text == nullptr || *text == nullptr) return;
  const std::vector<uint8_t> bytes = blobBytes(*text);
  HctBlobOut out;
  std::string line;
  auto flush = [&] {
    stripLine(&line);
    out.bytes(line.data(), line.size());
    line.clear();
  };
  for (uint8_t c : bytes) {
    if (c == '\n' || line.size() >= kLineLimit) {
      flush();
      if (c == '\n') continue;
    }
    if (c != '\r') line.push_back(static_cast<char>(c));
  }
  if (!line.empty()) flush();
  hctBlobFree(*text);
  *text = out.finish();
}

HctProxyStart hctReadProxyStart(const HctEntityFileInfo& info) {
  HctProxyStart start;
  if (info.versionIndex >= kHctVersionR2000) {
    start.classNumber = hctReadBitLong();
    start.dataVersion = hctReadBitLong();
    start.dataFormat = static_cast<int16_t>(hctReadBit());
  } else if (hctBitsLeft() > 68) {
    hctReadBitLong();
    start.classNumber = hctReadBitLong();
  }
  return start;
}

void hctDecodeProxyEntity(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h,
                          HctEntityData* d, HctBlob** graphics, const HctProxyStart& start) {
  HctProxyEntityData& p = d->proxy;
  p.marker = kHctEntProxy;
  p.classNumber = static_cast<uint16_t>(start.classNumber);
  p.dataVersion = start.dataVersion;
  p.dataFormat = start.dataFormat;
  const uint32_t bits = hctBitsBefore(st->handleStart);
  p.dataBitCount = static_cast<int32_t>(bits);
  HctBlobOut data;
  hctCopyBitsToBlob(&data, bits, 256);
  if (bits != 0) p.data = data.finish();
  if (info.adpartClass != 0 && h->type == info.adpartClass && p.data != nullptr) {
    // The data bits hold the solid-model text in its stored form (object_decoding.h).
    HctBlob* text = hctBlobNew(kHctDefaultChunkSize);
    HctStream* cursor = text != nullptr ? hctStreamOpenWrite(text) : nullptr;
    const bool read = cursor != nullptr && hctReadSolidText(p.data, cursor) > 0;
    if (cursor == nullptr || hctStreamClose(cursor) != 1 || !read) {
      hctBlobFree(text);
      text = nullptr;
    }
    p.solidModelText = text;
    hctStripAdpartText(&p.solidModelText);
  }
  hctReadEntityHandles(info, st, h);
  // The references after the entity's own run to the end of the data; a damaged one is
  // where they end (the padding of the last byte), not damage of the entity.
  const uint8_t wasDamaged = hctCurrentBitReader()->damaged;
  HctBlobOut handles;
  int32_t count = 0;
  while (hctBitsLeft() >= 8 && !hctBitReaderDamaged()) {
    HctHandle ref{};
    hctReadRelativeHandle(&st->handle, &ref);
    if (hctBitReaderDamaged()) break;
    handles.bytes(ref.bytes, 8);
    ++count;
  }
  hctCurrentBitReader()->damaged = wasDamaged;
  p.handleCount = count;
  if (count != 0) p.handles = handles.finish();
  if (graphics != nullptr) {
    p.graphics = *graphics;
    *graphics = nullptr;
  }
}
