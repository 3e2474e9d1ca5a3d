// Test helpers for the entity decoders: a real drawing opened and walked with its file
// information filled, and a bit-writer fixture run through one decoder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/classes_section.h"
#include "toolkit/dwg/detail/entity_decoding.h"
#include "toolkit/dwg/detail/entity_chain_walk.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/detail/object_map.h"

namespace entity_test {

// An R13 to R2000 drawing, walked, with the decoders' file information.
struct OpenedDwg {
  HctFile* file = nullptr;
  HctDwgFile dwg;
  std::unique_ptr<HctHeader> header = std::make_unique<HctHeader>();
  HctDwgWalk walk;
  HctEntityFileInfo info;
  bool ok = false;

  OpenedDwg(const std::string& path, int16_t version) {
    hctSetDefaultHeader(header.get());
    file = hctSysFopen(path.c_str());
    if (file == nullptr || hctDwgFileBegin(&dwg, file, version) != 1) return;
    if (hctWalkDwgFile(&dwg, header.get(), &walk) != 1) return;
    info.versionIndex = version;
    info.byLayerLinetype = walk.handles.byLayerLinetype;
    info.byBlockLinetype = walk.handles.byBlockLinetype;
    info.continuousLinetype = walk.handles.continuousLinetype;
    if (hctDwgBeginClasses(&dwg) != 1) return;
    HctClassRecord record;
    uint16_t highest = 499;
    while (hctDwgNextClass(&dwg, &record) == 1) {
      hctNoteEntityClass(&info, record);
      if (record.classNumber > highest) highest = record.classNumber;
    }
    // As the load driver's default classes do: the entity classes that R2000 files store
    // as fixed types get numbers of their own when the class list lacks them.
    for (HctKnownClass known : {kHctClassOle2Frame, kHctClassLwPolyline, kHctClassHatch})
      if (info.classes.numbers[known] == 0) info.classes.numbers[known] = ++highest;
    ok = true;
  }
  ~OpenedDwg() {
    hctFreePreview(&walk.preview);
    hctDwgFileEnd(&dwg);
    if (file != nullptr) hctSysFclose(file);
  }
  OpenedDwg(const OpenedDwg&) = delete;
  OpenedDwg& operator=(const OpenedDwg&) = delete;

  // Every handle of the object map, in file order.
  std::vector<HctHandle> handles() {
    std::vector<HctHandle> out;
    hctForEachMapEntry(
        &dwg.map,
        [](const HctHandle& h, uint32_t, void* user) {
          static_cast<std::vector<HctHandle>*>(user)->push_back(h);
          return 1;
        },
        &out);
    return out;
  }
};

// One entity decoded from a map entry.
struct Decoded {
  HctEntityRead read;
  HctEntityHeader header{};
  std::unique_ptr<HctEntityData> data = std::make_unique<HctEntityData>();
  HctEntityResult result = HctEntityResult::kDamaged;
};

}  // namespace entity_test
