// The per-kind object decoders behind hctDecodeObjectRecord, grouped by family, and the
// field helpers they share. Internal to the DWG object reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/dwg/detail/entity_fields.h"
#include "toolkit/dwg/detail/object_decoding.h"

// One object being decoded.
struct HctObjectDecoding {
  const HctObjectFileInfo& info;
  const HctObjectRead& st;
  HctObjectRecord* record;
  bool failed = false;  // a refusal the bit reader cannot see (memory, a wrong class name)
};

// Decodes the type data (and the handles) of one kind of object.
using HctObjectDecoder = void (*)(HctObjectDecoding& c);

// T into a fixed text field of capacity bytes (NUL-terminated; a longer text is cut and
// reported as fatal 5 by the text reader).
void hctReadTextField(char* field, size_t capacity);

// Finishes a blob writer into *blob; marks the decoding failed when the writer failed.
void hctFinishObjectBlob(HctObjectDecoding& c, HctBlobOut& out, HctBlob** blob);

// count handles H (relative to the object's handle) into a new blob, 8 bytes each
// (HctHandle order); no blob for a count of 0.
void hctReadHandleList(HctObjectDecoding& c, uint32_t count, HctBlob** blob);

// A count BL (checked against 8 bits a handle), the object's own handles, then that many
// handles into *blob as hctReadHandleList; returns the count (0 when the count is refused).
int32_t hctReadCountedHandles(HctObjectDecoding& c, HctBlob** blob);

// Dictionaries and groups (dictionary_objects.cpp).
void hctDecodeDictionary(HctObjectDecoding& c);
void hctDecodeDictionaryWithDefault(HctObjectDecoding& c);
void hctDecodeGroup(HctObjectDecoding& c);
void hctDecodeMlineStyle(HctObjectDecoding& c);

// Layouts and plot settings (layout_objects.cpp).
void hctDecodeLayout(HctObjectDecoding& c);
void hctDecodePlotSettings(HctObjectDecoding& c);

// The other classes (class_objects.cpp).
void hctDecodeXrecord(HctObjectDecoding& c);
void hctDecodeIdBuffer(HctObjectDecoding& c);
void hctDecodeDictionaryVar(HctObjectDecoding& c);
void hctDecodeImageDefReactor(HctObjectDecoding& c);
void hctDecodeImageDef(HctObjectDecoding& c);
void hctDecodeLayerIndex(HctObjectDecoding& c);
void hctDecodeObjectPtr(HctObjectDecoding& c);
void hctDecodeRasterVariables(HctObjectDecoding& c);
void hctDecodeSortEntsTable(HctObjectDecoding& c);
void hctDecodeSpatialFilter(HctObjectDecoding& c);
void hctDecodeSpatialIndex(HctObjectDecoding& c);
void hctDecodePlaceholder(HctObjectDecoding& c);
void hctDecodeVbaProject(HctObjectDecoding& c);
void hctDecodeWipeoutVariables(HctObjectDecoding& c);
// Data bits and handle references kept as they stand (proxy layout).
void hctDecodeRawObject(HctObjectDecoding& c);

// DIMASSOC (dimassoc_object.cpp).
void hctDecodeDimAssoc(HctObjectDecoding& c);
