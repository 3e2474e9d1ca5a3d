// What the proxy fuzz target does with its input: the bytes as the graphics stream of a
// proxy entity in a drawing with the default records, exploded in block mode and without.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/core/blob.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/proxy/proxy_explode.h"

// A drawing with the default records; null when it cannot be made.
inline HctDrawing* newProxyScratchDrawing() {
  HctDrawing* d = hctNewDrawing();
  if (d && hctAddByBlockByLayer(d) && hctAddDefaultContinuous(d) && hctAddDefaultLayer(d) &&
      hctAddDefaultTextStyle(d) && hctAddDefaultClasses(d) && hctAddSpaceBlocks(d)) {
    return d;
  }
  hctFreeDrawing(d);
  return nullptr;
}

// A blob holding the bytes; null on failure.
inline HctBlob* proxyBlobOf(const uint8_t* data, size_t size) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob ? hctStreamOpenWrite(blob) : nullptr;
  if (out) {
    hctStreamWrite(out, data, size);
    hctStreamClose(out);
  }
  return blob;
}

// A scratch drawing whose model space holds a proxy entity with the bytes (after the first,
// which chooses the explode flags) as its graphics, exploded right after it. Null when the
// drawing cannot be made; the caller frees it.
inline HctDrawing* explodeProxyInput(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  const int32_t flags = data[0] & 0x05;
  HctDrawing* d = newProxyScratchDrawing();
  if (!d) return nullptr;
  HctEntityHeader h;
  auto e = std::make_unique<HctEntityData>();
  hctInitNewEntity(d, kHctEntProxy, &h, e.get());
  hctNewHandle(d, &h.handle);
  e->proxy.marker = kHctEntProxy;
  e->proxy.graphics = proxyBlobOf(data + 1, size - 1);
  if (hctAppendEntity(d, d->modelSpace, &h, e.get()) == 1) {
    hctExplodeProxyGraphics(d, &h, e.get(), d->modelSpace, flags, &h.handle);
  } else {
    hctBlobFree(e->proxy.graphics);
  }
  return d;
}
