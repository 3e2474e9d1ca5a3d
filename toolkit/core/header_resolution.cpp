// The header-resolution step of the load driver: the header's table references become
// the handles of their records once the tables are read.
#include <cstring>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"

namespace {

bool hasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// Fills names from the context's header-name source. False when there is none or it keeps
// no names for the drawing.
bool headerNames(HctDrawing* drawing, HctHeaderNames* names) {
  const HctHeaderNameSource source = hctReaderHooks().headerName;
  return source != nullptr && source(drawing, names);
}

// The handle of the record found by name, or the null handle.
HctHandle foundOrNull(HctDrawing* drawing, const char* name, int (*find)(HctDrawing*, const char*, HctHandle*)) {
  HctHandle handle;
  return hasText(name) && find(drawing, name, &handle) ? handle : kHctNullHandle;
}

HctHandle currentLinetype(HctDrawing* drawing, const char* name) {
  if (hasText(name) && hctStrCmpNoCase(name, "BYLAYER") == 0) return drawing->byLayerLinetype;
  HctHandle handle;
  if (hasText(name) && hctFindLinetypeByName(drawing, name, &handle)) return handle;
  return drawing->byBlockLinetype;
}

// DXF sources: the names the HEADER section gave. False when the current layer cannot be
// created.
bool resolveNames(HctDrawing* drawing, HctHeader* header) {
  HctHeaderNames names{};
  if (!headerNames(drawing, &names)) return true;
  if (hasText(names.clayer)) {
    header->clayer = hctLayerNamedOrNew(drawing, names.clayer);
    if (hctHandleIsNull(header->clayer)) return false;
  }
  header->celtype = currentLinetype(drawing, names.celtype);
  const bool unnamedDimStyle = hasText(names.dimstyle) && hctStrCmpNoCase(names.dimstyle, "*UNNAMED") == 0;
  header->dimstyle = unnamedDimStyle ? kHctNullHandle : foundOrNull(drawing, names.dimstyle, hctFindDimStyleByName);
  header->ucsname = foundOrNull(drawing, names.ucsname, hctFindUcsByName);
  header->pucsname = foundOrNull(drawing, names.pucsname, hctFindUcsByName);
  header->textstyle = foundOrNull(drawing, names.textstyle, hctFindTextStyleByName);
  header->dimtxsty =
      foundOrNull(drawing, hasText(names.dimtxsty) ? names.dimtxsty : "Standard", hctFindTextStyleByName);
  return true;
}

// An arrowhead block: "_" name first (the built-in arrowheads), then the name itself.
HctHandle arrowBlock(HctDrawing* drawing, const char* name, size_t capacity) {
  const std::string text(name, strnlen(name, capacity));
  HctHandle handle;
  if (text.empty()) return kHctNullHandle;
  if (hctFindBlockByName(drawing, ("_" + text).c_str(), &handle)) return handle;
  return hctFindBlockByName(drawing, text.c_str(), &handle) ? handle : kHctNullHandle;
}

void resolveArrowBlocks(HctDrawing* drawing, HctHeader* header) {
  header->dimldrblkHandle = arrowBlock(drawing, header->dimldrblk, sizeof header->dimldrblk);
  header->dimblkHandle = arrowBlock(drawing, header->dimblk, sizeof header->dimblk);
  header->dimblk1Handle = arrowBlock(drawing, header->dimblk1, sizeof header->dimblk1);
  header->dimblk2Handle = arrowBlock(drawing, header->dimblk2, sizeof header->dimblk2);
}

// What is still unresolved: a current layer that points nowhere takes layer "0", else the
// first layer; a missing current linetype takes BYLAYER.
void defaultReferences(HctDrawing* drawing, HctHeader* header) {
  HctLayerRecord layer;
  if (hctHandleIsNull(header->clayer) || !hctGetLayerByHandle(drawing, header->clayer, &layer)) {
    HctHandle zero;
    if (hctFindLayerByName(drawing, "0", &zero))
      header->clayer = zero;
    else if (hctRewindLayers(drawing) && hctNextLayer(drawing, &layer))
      header->clayer = layer.handle;
  }
  if (hctHandleIsNull(header->celtype)) header->celtype = drawing->byLayerLinetype;
}

// The multiline style of that name (compared without regard to ASCII case), or null.
HctHandle mlineStyleNamed(HctDrawing* drawing, const char* name) {
  HctObjectRecord object;
  hctRewindObjects(drawing);
  while (hctNextObjectOfType(drawing, kHctObjMlineStyle, &object))
    if (hctStrCmpNoCase(object.data.mlineStyle.name, name) == 0) return object.handle;
  return kHctNullHandle;
}

// The two elements of a new multiline style: offsets 0.5 and -0.5, colour and linetype
// by layer. Null when the blob cannot be written.
HctBlob* defaultMlineLines() {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = out != nullptr;
  for (const double offset : {0.5, -0.5}) {
    ok = ok && hctStreamPutShort(out, 256) == 1 && hctStreamPutShort(out, 0x7FFF) == 1 &&
         hctStreamPutLong(out, 0) == 1 && hctStreamPutReal(out, offset) == 1;
  }
  if (out != nullptr && hctStreamClose(out) != 1) ok = false;
  if (ok) return blob;
  hctBlobFree(blob);
  return nullptr;
}

}  // namespace

int hctInitDefaultMlineStyle(HctDrawing* drawing, const char* name, HctObjectRecord* style) {
  hctInitNewObject(drawing, kHctObjMlineStyle, style);
  hctCopyText(style->data.mlineStyle.name, sizeof style->data.mlineStyle.name, name);
  style->data.mlineStyle.lines = defaultMlineLines();
  return style->data.mlineStyle.lines != nullptr ? 1 : 0;
}

int hctResolveMlineStyle(HctDrawing* drawing) {
  HctHeaderNames names{};
  if (drawing->sourceFormat == kHctSourceDwg || drawing->versionIndex < 5 || drawing->header == nullptr ||
      !headerNames(drawing, &names) || !hasText(names.cmlstyle))
    return 1;
  const HctHandle found = mlineStyleNamed(drawing, names.cmlstyle);
  if (!hctHandleIsNull(found)) {
    drawing->header->cmlstyle = found;
    return 1;
  }
  HctObjectRecord style;
  if (!hctInitDefaultMlineStyle(drawing, names.cmlstyle, &style) || !hctNewHandle(drawing, &style.handle) ||
      hctAddObject(drawing, &style) != 1) {
    hctFreeObjectData(drawing, &style);
    return 0;
  }
  drawing->header->cmlstyle = style.handle;
  return 1;
}

int hctResolveHeaderReferences(HctDrawing* drawing) {
  HctHeader* header = drawing->header;
  if (header == nullptr) return 1;
  const bool dxf = drawing->sourceFormat != kHctSourceDwg;
  if (dxf && !resolveNames(drawing, header)) return 0;
  if (dxf || drawing->versionIndex < 7) resolveArrowBlocks(drawing, header);
  defaultReferences(drawing, header);
  return 1;
}
