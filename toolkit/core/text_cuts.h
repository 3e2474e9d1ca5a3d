// Texts of a drawing longer than the field a record keeps them in: the readers keep the
// beginning that fits and count each text they cut, so that the host can tell the user.
#pragma once

#include <cstdint>
#include <string_view>

struct HctContext;
struct HctLoadTextsCut;
struct HctDrawing;
struct HctHandle;

// What a text read into a fixed field is: a text an entity draws (a TEXT's, an attribute's
// value, tag or prompt, a dimension's or a tolerance's text), a name a DXF record gives by name
// (a record's own name or one that names another record: a layer's, a block's, a style's), or
// any other (a path, a description, a pattern's name, a header value), each record's own.
enum class HctTextKind : uint8_t { other, drawn, name };

// The texts one load cut to their fields, by kind.
struct HctTextCuts {
  uint32_t drawn;
  uint32_t other;
};

// Counts one text cut to its field in the load now running (kept by the context; nothing
// without one), a name among the other texts.
void hctNoteTextCut(HctTextKind kind);

// Counts name, a name cut to its field, once in the load now running however often it comes: a
// name records give by name (a layer's, named again by every entity on it) is one text cut, as
// where only its record holds it. Names are told apart by a 64-bit hash of their bytes; without
// room to tell them apart, each one counts.
void hctNoteNameCut(std::string_view name);

// The texts the load now running (or the last load) cut so far; zero without a context.
HctTextCuts hctLoadTextCuts();

// Starts the count of a load at zero (the load driver, as a load begins).
void hctResetLoadTextCuts();

// Frees the record of the texts the load cut (the context, as it ends).
void hctFreeLoadTextsCut(HctContext* context);

// Adds cuts, the texts of an entity's graphics (a proxy's or a custom object's) that were longer
// than their records hold, to the drawn texts cut of the drawing that is told (for the drawing
// of an external reference, the drawing that opened it), once for the entity however often its
// graphics are drawn or exploded; without room to tell entities apart, each time.
void hctCountEntityTextCuts(HctDrawing* drawing, const HctHandle& entity, uint32_t cuts);

// Adds the texts the load of an external reference's drawing cut to those of the drawing told
// (hctCountEntityTextCuts), once as that drawing is opened for it.
void hctJoinXrefTextCuts(HctDrawing* xref);

// Frees the record of the entities counted (hctFreeDrawing).
void hctFreeEntitiesTextsCounted(HctDrawing* drawing);
