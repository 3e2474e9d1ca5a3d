// The blocks an explode makes (the block of the whole entity and nested clip blocks) and
// the table look-ups it shares with the renderer.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/proxy/detail/explode_state.h"
#include "toolkit/proxy/proxy_explode.h"
#include "toolkit/text/style_fonts.h"

namespace {

// Appends a handle to the object's reactors.
bool addObjectReactor(HctObjectRecord* object, const HctHandle& reactor) {
  // The reactor blob is made on the first call. reactorCount goes up after a successful write
  // only, so it matches the number of handles written.
  if (!object->reactors) object->reactors = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = object->reactors ? hctStreamOpenAppend(object->reactors) : nullptr;
  const bool ok = out && hctStreamWriteHandle(out, &reactor) == 1;
  if (out) hctStreamClose(out);
  if (ok) ++object->reactorCount;
  return ok;
}

// A DICTIONARY owned by owner with one entry (name -> entry); added to the drawing.
bool addDictionary(HctDrawing* d, const HctHandle& handle, const HctHandle& owner, bool ownerIsReactor,
                   const char* name, const HctHandle& entry) {
  auto object = std::make_unique<HctObjectRecord>();
  hctInitNewObject(d, kHctObjDictionary, object.get());
  object->handle = handle;
  object->owner = owner;
  object->data.dictionary.hardOwner = 1;
  object->data.dictionary.cloning = 1;
  // The chain stops at the first step that fails, and the data is freed here in that case only.
  // Once hctAddObject has succeeded it is left alone.
  bool ok = (!ownerIsReactor || addObjectReactor(object.get(), owner)) &&
            hctDictionaryAdd(d, object.get(), &object->data.dictionary, name, entry) == 1 &&
            hctAddObject(d, object.get()) == 1;
  if (!ok) hctFreeObjectData(d, object.get());
  return ok;
}

// The spatial filter (taking over the record's boundary) and the two dictionaries that
// lead to it from the INSERT's extension dictionary.
void clipInsert(HctExplodeState* st, HctList* list, const HctHandle& insertHandle, HctProxyPrimitive* record) {
  HctDrawing* d = st->drawing;
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  if (hctGetEntityByHandle(d, list, insertHandle, &header, data.get()) != 1) return;
  // All three handles are made before anything is written, because each object names the next: the
  // INSERT points to extension, whose ACAD_FILTER entry leads to filterDictionary, whose SPATIAL
  // entry leads to filter.
  HctHandle extension{}, filterDictionary{}, filter{};
  if (!hctNewHandle(d, &extension) || !hctNewHandle(d, &filterDictionary) || !hctNewHandle(d, &filter)) return;
  header.extensionDictionary = extension;
  if (hctWriteEntity(d, list, insertHandle, &header, data.get()) != 1) return;
  if (!addDictionary(d, extension, insertHandle, false, "ACAD_FILTER", filterDictionary) ||
      !addDictionary(d, filterDictionary, extension, true, "SPATIAL", filter)) {
    return;
  }
  const uint16_t spatialClass = hctClassSpatialFilter(d);
  if (spatialClass == 0) return;
  auto object = std::make_unique<HctObjectRecord>();
  hctInitNewObject(d, spatialClass, object.get());
  object->handle = filter;
  object->owner = filterDictionary;
  if (!addObjectReactor(object.get(), filterDictionary)) return;
  // The struct copy makes the record and the object share one boundary blob until the add decides
  // who keeps it. On success the record's pointer is cleared, on failure the object's, so the blob
  // has one owner either way and the explode loop can free whatever the record still holds.
  object->data.spatialFilter = record->filter;
  if (hctAddObject(d, object.get()) == 1) {
    record->filter.boundary = nullptr;  // the filter owns it now
  } else {
    object->data.spatialFilter.boundary = nullptr;
    hctFreeObjectData(d, object.get());
  }
}

}  // namespace

// Adds a block record, an optional INSERT of it in list, and the BLOCK and ENDBLK entities of the
// new block, and returns the block's entity list, or null as soon as a step fails. placement is
// read and written: when it holds a handle the INSERT goes right after that entity and its own
// handle is stored back, otherwise the INSERT is appended to list.
HctList* hctMakeProxyBlock(HctDrawing* drawing, HctList* list, HctHandle* placement, HctHandle* blockEntity,
                           bool insert, bool paperSpace) {
  HctBlockRecord block;
  hctInitBlockRecord(&block);
  if (!hctNewHandle(drawing, &block.handle)) return nullptr;
  // The name comes from the block's new handle, so two blocks made here do not share one; handle
  // 0x1A gives PROXY_1A.
  std::snprintf(block.name, sizeof block.name, "PROXY_%" PRIX64, hctHandleToU64(block.handle));
  if (hctAddBlock(drawing, &block) != 1) return nullptr;
  HctList* entities = hctSearchBlockByHandle(drawing, block.handle);
  if (!entities) return nullptr;
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  if (insert) {
    hctInitNewEntity(drawing, kHctEntInsert, &header, data.get());
    if (paperSpace) header.flags |= kHctEntFlagPaperSpace;
    data->insert.block = block.handle;
    if (!hctNewHandle(drawing, &header.handle)) return nullptr;
    const bool after = placement && !hctHandleIsNull(*placement);
    const int added = after ? hctAddEntity(drawing, list, &header, data.get(), placement)
                            : hctAppendEntity(drawing, list, &header, data.get());
    if (added != 1) return nullptr;
    if (after) *placement = header.handle;
  }
  hctInitNewEntity(drawing, kHctEntBlock, &header, data.get());
  std::memcpy(data->block.name, block.name, sizeof data->block.name);
  if (!hctNewHandle(drawing, &header.handle) || hctAppendEntity(drawing, entities, &header, data.get()) != 1) {
    return nullptr;
  }
  // ENDBLK is appended right away, before the block has any contents. The caller needs the BLOCK's
  // handle to insert entities after it, since appending to the list would put them behind ENDBLK.
  if (blockEntity) *blockEntity = header.handle;
  hctInitNewEntity(drawing, kHctEntEndBlk, &header, data.get());
  if (!hctNewHandle(drawing, &header.handle) || hctAppendEntity(drawing, entities, &header, data.get()) != 1) {
    return nullptr;
  }
  return entities;
}

// Makes a new block the place where entities go. saved and templates grow together, also on
// failure, so hctEndClipBlock can pop both; the caller must already have pushed the first
// template.
bool hctProxyEnterBlock(HctExplodeState* st, bool paperSpace) {
  st->saved.push_back(st->place);
  // The block starts with a copy of the template in force, so colour, layer and other changes made
  // inside it vanish when the level is popped. Paper space is taken off the contents; the INSERT
  // carries it when paperSpace is set.
  HctEntityHeader inner = st->current();
  inner.flags &= static_cast<uint8_t>(~kHctEntFlagPaperSpace);
  st->templates.push_back(inner);
  HctHandle blockEntity = kHctNullHandle;
  // The saved prev is passed as the placement, so it moves on to the INSERT and entities made
  // after the block ends follow the INSERT.
  HctList* list =
      hctMakeProxyBlock(st->drawing, st->place.list, &st->saved.back().prev, &blockEntity, true, paperSpace);
  if (!list) return false;
  st->place = {list, blockEntity};
  return true;
}

void hctBeginClipBlock(HctExplodeState* st, HctProxyPrimitive* record) {
  // In block mode saved already holds the level of the whole entity, so this lets exactly
  // kHctProxyMaxClipBlocks clip blocks nest. Deeper ones are only counted, and their contents go
  // to the innermost block that was made.
  if (static_cast<int32_t>(st->saved.size()) > kHctProxyMaxClipBlocks) {
    ++st->skippedClipBlocks;
    return;
  }
  // Kept before entering, because hctProxyEnterBlock replaces place.list while the INSERT to be
  // clipped lies in the outer list.
  HctList* outerList = st->place.list;
  // When nothing could be made the level still counts, so that its record 28 pops it.
  if (hctProxyEnterBlock(st, false)) clipInsert(st, outerList, st->saved.back().prev, record);
}

void hctEndClipBlock(HctExplodeState* st) {
  // Skipped levels are the innermost ones, so their ends are used up before a real level is
  // popped.
  if (st->skippedClipBlocks > 0) {
    --st->skippedClipBlocks;
    return;
  }
  // The outermost level (the whole entity's block) is left by the end of the stream only.
  if (st->saved.size() <= static_cast<size_t>((st->flags & kHctExplodeBlockMode) ? 1 : 0)) return;
  st->place = st->saved.back();
  st->saved.pop_back();
  st->templates.pop_back();
}

// Gives 1 with the record in out, -1 for an index outside the table and 0 when the table cannot be
// read. It moves the drawing's layer cursor, so it must not be called in the middle of another
// walk over the layers.
int hctLayerAtIndex(HctDrawing* drawing, int32_t index, HctLayerRecord* out) {
  if (index < 0 || index >= hctLayerCount(drawing)) return -1;
  if (!hctRewindLayers(drawing)) return 0;
  // Records are reached only by walking from the start, each one read into out; index 2 takes
  // three reads.
  for (int32_t i = 0; i <= index; ++i) {
    if (!hctNextLayer(drawing, out)) return 0;
  }
  return 1;
}

namespace {

// Whether the style's TrueType face name (from its extended data) is name, which is not empty.
bool facedAs(const HctTextStyleRecord& style, const char* name) {
  // Without this test an empty name would match a style whose face comes back empty.
  if (name[0] == '\0') return false;
  char face[kHctRecordNameCapacity];
  hctStyleTrueTypeFace(style, face, sizeof face, nullptr);
  return hctStrCmpNoCase(face, name) == 0;
}

// The file name of path, its folders dropped.
const char* fileNameOf(const char* path) {
  // The result points into path. A path that ends in a separator gives an empty name:
  // "fonts/a.shx" gives "a.shx", "fonts/" gives "".
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\') name = at + 1;
  }
  return name;
}

}  // namespace

// Chooses a style in three ranks: the first style not deleted, then the first with the same big
// font and face, then one with the same big font and font file, which ends the search at once.
// text->style stays as it was when the table has no usable style.
void hctFindTextStyleByFonts(HctDrawing* drawing, const char* font, const char* typeface, const char* bigFont,
                             HctTextData* text) {
  if (!hctRewindTextStyles(drawing)) return;
  const char* file = fileNameOf(font);
  // With no typeface given, the whole font string is tried as a face name.
  const char* face = typeface[0] != '\0' ? typeface : font;
  HctTextStyleRecord style;
  bool haveDefault = false;
  bool haveFace = false;
  while (hctNextTextStyle(drawing, &style)) {
    if (style.deleted) continue;
    if (!haveDefault) {
      text->style = style.handle;
      haveDefault = true;
    }
    if (hctStrCmpNoCase(style.bigFontFile, bigFont) != 0) continue;
    if (file[0] != '\0' && hctStrCmpNoCase(fileNameOf(style.fontFile), file) == 0) {
      text->style = style.handle;
      return;
    }
    if (!haveFace && facedAs(style, face)) {
      text->style = style.handle;
      haveFace = true;
    }
  }
}

// Class numbers are looked up for each drawing, so the answer holds for this drawing only.
// hctProxyGraphicsOf uses it to keep such entities from being read as proxies.
bool hctIsKnownClassType(const HctDrawing* drawing, int32_t type) {
  if (!drawing || type <= kHctEntProxy) return false;
  const uint16_t known[] = {hctClassHatch(drawing),  hctClassImage(drawing),          hctClassLwPolyline(drawing),
                            hctClassOle2Frame(drawing), hctClassRText(drawing), hctClassArcAlignedText(drawing),
                            hctClassWipeout(drawing)};
  for (uint16_t number : known) {
    if (number != 0 && number == type) return true;
  }
  return false;
}
