// The DXF entity reader (slot 7) for the common entity kinds, and the begin operation of
// the ENTITIES section (slot 23).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "toolkit/dxf/group_reader.h"

struct HctDrawing;

// Whether a group 0 of that text begins an entity of a kind the reader reads (a block's own
// BLOCK and ENDBLK are none); the classes a file declares are not looked at.
bool hctDxfNamesEntityKind(const char* name);

// Slot 23: seeks to the start of the ENTITIES section and leaves block-entities mode. 1;
// 0 when the opening pass has not run for the drawing.
int32_t hctDxfBeginEntities(HctDrawing* drawing, void*, void*, void*);

// Slot 7: reads the next entity into header (HctEntityHeader) and data (HctEntityData),
// setting *hasXdata (int16_t, may be null) when it carried extended data. Returns the
// entity's type code (HctEntityType, a class number of the drawing, or 498); 0 at the
// section's ENDSEC, at the end of the file, outside block-entities mode at the end of the
// ENTITIES section, or when a group cannot be read (the reader's error). The layer,
// linetype, text-style, block, dimension-style, shape and multiline-style names are left in
// the reader state for the loader. Decoded: the fixed kinds 1 to 35 (3DLINE returned as
// LINE; REGION, 3DSOLID and BODY with their decoded solid-model text, or without one the
// model the ACDSDATA section keeps for their handle (solid_model_section.h); LEADER without the
// hook line's point; MLINE with its vertex data), LWPOLYLINE, HATCH, IMAGE, WIPEOUT,
// OLE2FRAME, RTEXT and ARCALIGNEDTEXT; a MESH as a polyface mesh (its POLYLINE, then, one per
// call, its VERTEX records and SEQEND: mesh_entity.h), a HELIX as its SPLINE, unless either
// carries graphics of its own under a class the file declares (then a proxy, as below); a
// damaged MESH is passed over and noted as skipped; a MULTILEADER without graphics of its own as
// the plain entities that draw it, one per call (mleader_entity.h), a damaged one passed over and
// noted as skipped. ACAD_PROXY_ENTITY and ACAD_ZOMBIE_ENTITY take their
// type from group 91 (498 when that number would choose another layout); an entity of any
// other declared class comes back as type 498 with its groups re-encoded as proxy data;
// entities of a class the file does not declare are skipped whole and noted
// (toolkit/dxf/skipped_entities.h). Counts in records
// always match their blobs: items cut short by the entity's end are dropped. Blobs made
// here belong to the caller (hctFreeEntityData).
int32_t hctDxfNextEntity(HctDrawing* drawing, void* header, void* data, void* hasXdata);

// Appends a solid-model text group (1 or 3) to text as the reader keeps it: each character
// above 32 but 127 becomes 159 minus it, and a group 1 ends a line (CR LF). Inlined where the
// text is kept.
[[gnu::always_inline]] inline void hctDxfAppendSolidText(const HctDxfGroup& group, std::string* text) {
  const size_t length = std::strlen(group.text);
  const size_t at = text->size();
  text->resize(at + length);
  std::transform(group.text, group.text + length, text->data() + at, [](char c) {
    const auto ch = static_cast<uint8_t>(c);
    return ch > 32 && ch != 127 ? static_cast<char>(159 - ch) : c;
  });
  if (group.code == 1) *text += "\r\n";
}

// What the load's judge of stored solids says of a solid whose text (as hctDxfAppendSolidText
// keeps it) begins with text, in a file of versionIndex: no judge is set; the head is too short
// to judge yet (less than kHctSolidJudgedBytes once R2000 files' spaces after "A" are
// removed); the judge accepts or refuses it. Where the solid is stored is not looked at.
enum class HctDxfSolidHead { noJudge, tooShort, accepted, refused };
HctDxfSolidHead hctDxfJudgeSolidHead(const std::string& text, int16_t versionIndex);
