// Fuzzes the file level of the DWG reader: the header damage check in both modes, then,
// for R13 to R2000 stamps, the file header, header variables, classes, object map and the
// start of every mapped object; for the older layout the fixed header block. The input is
// written to a file in a private temporary folder because every reader works on a file.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/header.h"
#include "toolkit/dwg/check_file.h"
#include "toolkit/dwg/detail/classes_section.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/detail/object_start.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/dwg/version_probe.h"

namespace {

constexpr int kMaxObjects = 4000;

// The private folder (mode 0700) that holds the input file, removed when the process ends.
std::string g_folder;

void removeFolder() {
  std::remove((g_folder + "/input.dwg").c_str());
  rmdir(g_folder.c_str());
}

// The input file, in a folder made once per process.
const std::string& inputPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/mireval-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_folder = pattern;
    std::atexit(removeFolder);
    return g_folder + "/input.dwg";
  }();
  return path;
}

bool writeInput(const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(inputPath().c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && written;
}

// Starts every object the map lists, as an object and as an entity.
void startMappedObjects(HctDwgFile* dwg) {
  std::vector<HctHandle> handles;
  hctForEachMapEntry(
      &dwg->map,
      [](const HctHandle& h, uint32_t, void* out) {
        auto* list = static_cast<std::vector<HctHandle>*>(out);
        list->push_back(h);
        return list->size() < kMaxObjects ? 1 : 0;
      },
      &handles);
  for (size_t i = 0; i < handles.size(); ++i) {
    if (hctDwgSeekObject(dwg, handles[i]) != 1) continue;
    HctBlob* proxy = nullptr;
    hctBeginObject(dwg, nullptr, nullptr, static_cast<int>(i & 1), &proxy);
    hctBlobFree(proxy);
  }
}

void walkNewLayout(HctFile* file, int16_t version) {
  HctDwgFile dwg;
  if (hctDwgFileBegin(&dwg, file, version) == 1) {
    auto header = std::make_unique<HctHeader>();
    hctSetDefaultHeader(header.get());
    HctDwgWalk walk;
    hctWalkDwgFile(&dwg, header.get(), &walk);
    hctFreePreview(&walk.preview);
    if (hctDwgBeginClasses(&dwg) == 1) {
      HctClassRecord record;
      for (int i = 0; i < 10000 && hctDwgNextClass(&dwg, &record) == 1; ++i) {
      }
    }
    if (dwg.map.cursor != nullptr || hctDwgReadObjectMap(&dwg) == 1) startMappedObjects(&dwg);
  }
  hctDwgFileEnd(&dwg);
}

void walkOldLayout(const uint8_t* data, size_t size, int16_t version) {
  HctR12FileHeader fileHeader;
  if (hctReadR12FileHeader(data, static_cast<uint32_t>(size), version, static_cast<uint32_t>(size),
                           &fileHeader) != 1)
    return;
  const int64_t start = fileHeader.sections.entitiesStart;
  const uint32_t length = static_cast<uint32_t>(start > 0 && uint64_t(start) < size ? start : size);
  const uint32_t extension = length > kHctR12FixedBlockSize ? length - kHctR12FixedBlockSize : 0;
  hctReadR12ExtensionTables(data + kHctR12FixedBlockSize, extension, version, &fileHeader);
  auto header = std::make_unique<HctHeader>();
  hctSetDefaultHeader(header.get());
  HctR12HeaderExtras extras;
  hctReadR12HeaderVars(data, length, version, fileHeader.layoutValue, header.get(), &extras);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!writeInput(data, size)) return 0;
  hctCheckFile(inputPath().c_str());
  HctFile* file = hctSysFopen(inputPath().c_str());
  if (file == nullptr) return 0;
  hctCheckFileHeader(file, kHctCheckHeaderOnly);
  HctDwgVersion version;
  hctProbeDwgFile(file, &version);
  // The readers also run on files the check refuses: each must stand damage on its own.
  const int16_t index = size >= 6 ? hctDwgVersionFromStamp(reinterpret_cast<const char*>(data), nullptr) : -1;
  if (index >= 5) walkNewLayout(file, index);
  else if (index >= 0) walkOldLayout(data, size, index);
  hctSysFclose(file);
  return 0;
}
