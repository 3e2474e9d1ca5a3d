// DICTIONARY, ACDBDICTIONARYWDFLT, GROUP and MLINESTYLE objects.
#include <cstring>
#include <vector>

#include "toolkit/core/dictionary_entry.h"
#include "toolkit/dwg/detail/object_decoders.h"

namespace {

constexpr int16_t kR14 = 6;
// Fewest bits of one dictionary entry: an empty name (2) and a handle (8).
constexpr uint32_t kEntryBits = 10;

// Where each multiline-style flag of the file goes in the record (DXF numbering).
struct FlagMove {
  uint16_t file;
  uint16_t record;
};
constexpr FlagMove kMlineStyleFlags[] = {{0x001, 0x002}, {0x002, 0x001}, {0x010, 0x010}, {0x020, 0x040},
                                         {0x040, 0x020}, {0x100, 0x100}, {0x200, 0x400}, {0x400, 0x200}};

// count entry names (T) from the data, each in an entry of its own whose handle is still null
// (fewer when the data ends first).
std::vector<HctDictionaryEntry> readEntryNames(uint32_t count) {
  std::vector<HctDictionaryEntry> entries;
  entries.reserve(count);
  char name[sizeof(HctDictionaryEntry::name)];
  for (uint32_t i = 0; i < count && hctBitReaderDamaged() == 0; ++i) {
    hctReadTextField(name, sizeof name);
    HctDictionaryEntry& entry = entries.emplace_back();
    std::memcpy(entry.name, name, std::strlen(name));
  }
  return entries;
}

// One entry handle per name, the entries written as dictionary entry records up to the first
// whose handle the data no longer holds.
void readEntries(HctObjectDecoding& c, std::vector<HctDictionaryEntry>& entries, HctBlob** blob) {
  if (entries.empty()) return;
  size_t read = 0;
  for (; read < entries.size() && !hctBitReaderDamaged(); ++read) hctReadRelativeHandle(&c.st.handle, &entries[read].handle);
  HctBlobOut out;
  out.bytes(entries.data(), read * sizeof(HctDictionaryEntry));
  hctFinishObjectBlob(c, out, blob);
}

}  // namespace

int16_t hctMlineStyleFlagsFromDwg(int16_t fileFlags) {
  uint16_t flags = 0;
  for (const FlagMove& move : kMlineStyleFlags)
    if ((static_cast<uint16_t>(fileFlags) & move.file) != 0) flags = static_cast<uint16_t>(flags | move.record);
  return static_cast<int16_t>(flags);
}

void hctDecodeDictionary(HctObjectDecoding& c) {
  HctDictionaryData& d = c.record->data.dictionary;
  uint32_t count = 0;
  hctReadCount(&count, kEntryBits);
  if (c.info.versionIndex == kR14) {
    hctReadRawChar();
    d.cloning = 1;
  } else if (c.info.versionIndex >= kHctVersionR2000) {
    d.cloning = hctReadBitShort();
    d.hardOwner = hctReadRawChar();
  }
  std::vector<HctDictionaryEntry> entries = readEntryNames(count);
  hctReadObjectHandles(c.st, c.record);
  readEntries(c, entries, &d.entries);
  d.entryCount = static_cast<int32_t>(entries.size());
}

void hctDecodeDictionaryWithDefault(HctObjectDecoding& c) {
  HctDictionaryWithDefaultData& d = c.record->data.dictionaryWithDefault;
  uint32_t count = 0;
  hctReadCount(&count, kEntryBits);
  d.cloning = hctReadBitShort();
  hctReadRawChar();
  std::vector<HctDictionaryEntry> entries = readEntryNames(count);
  hctReadObjectHandles(c.st, c.record);
  readEntries(c, entries, &d.entries);
  d.entryCount = static_cast<int32_t>(entries.size());
  hctReadRelativeHandle(&c.st.handle, &d.defaultEntry);
}

void hctDecodeGroup(HctObjectDecoding& c) {
  HctGroupData& g = c.record->data.group;
  hctReadTextField(g.name, sizeof g.name);
  g.unnamed = hctReadBitShort();
  g.selectable = hctReadBitShort();
  g.entityCount = hctReadCountedHandles(c, &g.entities);
}

void hctDecodeMlineStyle(HctObjectDecoding& c) {
  HctMlineStyleData& m = c.record->data.mlineStyle;
  hctReadTextField(m.name, sizeof m.name);
  hctReadTextField(m.description, sizeof m.description);
  m.flags = hctMlineStyleFlagsFromDwg(hctReadBitShort());
  m.fillColour = hctReadBitShort();
  m.startAngle = hctReadBD();
  m.endAngle = hctReadBD();
  m.lineCount = hctReadRawChar();
  if (m.lineCount != 0) {
    HctBlobOut out;
    for (uint8_t i = 0; i < m.lineCount && hctBitReaderDamaged() == 0; ++i) {
      const double offset = hctReadBD();
      const int16_t colour = hctReadBitShort();
      const int16_t linetype = hctReadBitShort();
      out.i16(colour);
      out.i16(linetype);
      out.i32(0);
      out.real(offset);
    }
    hctFinishObjectBlob(c, out, &m.lines);
  }
  hctReadObjectHandles(c.st, c.record);
}
