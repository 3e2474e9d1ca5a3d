// Fuzzes the entity reader of the older layout ("AC1002" to "AC1009"): the input is a
// whole file; its fixed header block gives the sections, then the entity section and the
// entities of every block record (the first 64) are walked with JUMPs followed, and each
// record the walk delivers has been decoded. The input is handed over as an anonymous
// in-memory file, because the walk reads through the run-time file adapters.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/dwg/detail/r12_entity_walk.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/dwg/detail/table_readers.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/core/entity_records.h"

namespace {

constexpr int kMaxBlocks = 64;

// An open file holding the bytes, or null. The descriptor is closed with the file.
HctFile* memoryFile(const uint8_t* data, size_t size) {
  const int fd = memfd_create("r12", 0);
  if (fd < 0) return nullptr;
  const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
  HctFile* file = written ? hctSysFopen(("/proc/self/fd/" + std::to_string(fd)).c_str()) : nullptr;
  close(fd);
  return file;
}

void walkAll(HctR12EntityWalk* walk) {
  auto header = std::make_unique<HctEntityHeader>();
  auto data = std::make_unique<HctEntityData>();
  HctR12EntityRefs refs;
  while (hctR12NextEntity(walk, &refs, header.get(), data.get()) == HctR12Step::kEntity)
    if (walk->inBlock != 0 && header->type == kHctEntEndBlk) break;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHctR12FixedBlockSize || size > (1u << 20)) return 0;
  const int16_t version = hctDwgVersionFromStamp(reinterpret_cast<const char*>(data), nullptr);
  if (version < 0 || version > 4) return 0;
  HctR12FileHeader header;
  if (hctReadR12FileHeader(data, static_cast<uint32_t>(size), version, static_cast<uint32_t>(size), &header) != 1)
    return 0;
  HctFile* file = memoryFile(data, size);
  if (file == nullptr) return 0;
  HctR12EntityWalk walk;
  if (hctR12BeginEntityWalk(&walk, file, version, header.sections) == 1) {
    hctR12RewindEntities(&walk);
    walkAll(&walk);
    const HctR12TableDescriptor& blocks = header.tables[kHctR12Blocks];
    const int64_t end = int64_t{blocks.start} + int64_t{blocks.count} * blocks.recordSize;
    if (blocks.recordSize > 0 && blocks.start >= 0 && end <= static_cast<int64_t>(size)) {
      for (int32_t i = 0; i < blocks.count && i < kMaxBlocks; ++i) {
        HctBlockRecord record{};
        int32_t offset = 0;
        if (hctR12DecodeBlock(data + blocks.start + int64_t{i} * blocks.recordSize,
                              static_cast<uint32_t>(blocks.recordSize), version, &record, &offset) != 1)
          continue;
        hctR12BeginBlockEntities(&walk, offset);
        walkAll(&walk);
      }
    }
  }
  hctR12EndEntityWalk(&walk);
  hctSysFclose(file);
  return 0;
}
