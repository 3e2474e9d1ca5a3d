// Narrows a drawing to the entity kinds asked for, so that two drawers can be compared on the
// kinds both draw: model-space entities of any other kind are deleted once the drawing is open.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct HctDrawing;

// The kinds of a comma-separated list of DXF record names ("LINE,ARC"), upper-cased; empty
// names are skipped.
std::set<std::string> ParseKinds(const std::string& list);

// The DXF record name (upper case) of an entity type or class number of drawing: a fixed
// type's, "ACAD_PROXY_ENTITY" for a proxy, else its class record's; "" when it has none.
std::string EntityKindName(HctDrawing* drawing, int type);

// The model-space entities of the file at path as it stores them, in order: handle
// (hctHandleOrderKey) and kind. An open drawing no longer has the kinds of the entities of
// classes the toolkit draws through their graphics: the open put a block reference with a
// new handle in each one's place. Empty when the file cannot be read.
using FileKindList = std::vector<std::pair<uint64_t, std::string>>;
FileKindList FileKinds(const std::string& path);

// Deletes the model-space entities whose kind is not in kinds: an entity the file holds has
// the file's kind, a block reference the open put in an entity's place that entity's kind,
// any other its own. False when one cannot be deleted.
bool KeepOnlyKinds(HctDrawing* drawing, const std::set<std::string>& kinds, const FileKindList& fileKinds);
