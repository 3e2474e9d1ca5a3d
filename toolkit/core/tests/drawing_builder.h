// A drawing built only through the access layer, for tests: default records, space blocks
// and helpers to make blobs. Freed with the fixture.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_item.h"

class BuiltDrawing {
 public:
  // withDefaults: the default linetypes, layer, viewport, application id, styles, classes
  // and the two space blocks.
  explicit BuiltDrawing(bool withDefaults = true) : drawing_(hctNewDrawing()) {
    if (drawing_ != nullptr && withDefaults) ok_ = addDefaults();
  }
  ~BuiltDrawing() { hctFreeDrawing(drawing_); }
  BuiltDrawing(const BuiltDrawing&) = delete;
  BuiltDrawing& operator=(const BuiltDrawing&) = delete;

  HctDrawing* get() const { return drawing_; }
  HctDrawing* operator->() const { return drawing_; }
  bool ok() const { return drawing_ != nullptr && ok_; }

  HctHandle newHandle() const {
    HctHandle handle{};
    hctNewHandle(drawing_, &handle);
    return handle;
  }

  // Adds a layer by name; its handle.
  HctHandle addLayer(const char* name) const {
    HctLayerRecord layer;
    hctInitLayerRecord(drawing_, &layer);
    std::strncpy(layer.name, name, sizeof layer.name - 1);
    layer.handle = newHandle();
    return hctAddLayer(drawing_, &layer) ? layer.handle : kHctNullHandle;
  }

  HctHandle addLinetype(const char* name) const {
    HctLinetypeRecord linetype;
    hctInitLinetypeRecord(&linetype);
    std::strncpy(linetype.name, name, sizeof linetype.name - 1);
    linetype.handle = newHandle();
    return hctAddLinetype(drawing_, &linetype) ? linetype.handle : kHctNullHandle;
  }

  HctHandle addBlock(const char* name) const {
    HctBlockRecord block;
    hctInitBlockRecord(&block);
    std::strncpy(block.name, name, sizeof block.name - 1);
    block.handle = newHandle();
    return hctAddBlock(drawing_, &block) ? block.handle : kHctNullHandle;
  }

 private:
  bool addDefaults() {
    return hctAddByBlockByLayer(drawing_) && hctAddDefaultContinuous(drawing_) && hctAddDefaultLayer(drawing_) &&
           hctAddDefaultVport(drawing_) && hctAddDefaultAppId(drawing_) && hctAddDefaultTextStyle(drawing_) &&
           hctAddDefaultDimStyle(drawing_) && hctAddDefaultClasses(drawing_) && hctAddSpaceBlocks(drawing_);
  }

  HctDrawing* drawing_;
  bool ok_ = true;
};

// A blob holding the bytes (4,096-byte chunks); null for none.
inline HctBlob* makeBlob(const std::vector<uint8_t>& bytes) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(blob);
  hctStreamWrite(stream, bytes.data(), bytes.size());
  hctStreamClose(stream);
  return blob;
}

// The blob's bytes.
inline std::vector<uint8_t> blobBytes(HctBlob* blob) {
  std::vector<uint8_t> bytes(static_cast<size_t>(hctBlobSize(blob)));
  if (bytes.empty()) return bytes;
  HctStream* stream = hctStreamOpenRead(blob);
  hctStreamRead(stream, bytes.data(), bytes.size());
  hctStreamFree(stream);
  return bytes;
}

// The extended-data items of a blob, in order (none for a null blob).
inline std::vector<HctXdataItem> xdataItems(HctBlob* blob) {
  std::vector<HctXdataItem> items;
  HctStream* in = blob != nullptr ? hctStreamOpenRead(blob) : nullptr;
  HctXdataItem item{};
  while (in != nullptr && hctStreamTell(in) < hctBlobSize(blob) && hctReadXdataItem(in, &item) == 1)
    items.push_back(item);
  hctStreamFree(in);
  return items;
}

// Names of a table read back through its iterator.
template <class Record>
std::vector<std::string> namesOf(HctDrawing* drawing, int (*rewind)(HctDrawing*),
                                 int (*next)(HctDrawing*, Record*)) {
  std::vector<std::string> names;
  rewind(drawing);
  Record record;
  while (next(drawing, &record)) names.emplace_back(record.name);
  return names;
}
