// The search for sections that may begin after a place of a DXF file.
#include "toolkit/dxf/detail/section_search.h"

#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>

#include "common/processor/processor_features.h"
#endif

#include "toolkit/dxf/detail/group_index.h"
#include "toolkit/dxf/group_reader.h"

namespace {

constexpr std::string_view kSection = "SECTION";
constexpr uint16_t kCommentCode = 999;
// Groups an ASCII search reads after a "SECTION" line before it takes the next as a name.
constexpr int kGroupsLookedAt = 16;

struct Bytes {
  const uint8_t* data;
  int64_t size;
};

bool startsWithName(Bytes bytes, int64_t at, int64_t end, HctDxfNames names) {
  for (const char* name : names) {
    const auto length = static_cast<int64_t>(std::strlen(name));
    if (end - at >= length && std::memcmp(bytes.data + at, name, static_cast<size_t>(length)) == 0) return true;
  }
  return false;
}

// One ASCII line as the group reader takes it: its first byte, the end of what it keeps (the
// first byte below 32 other than TAB) and where the next line starts.
struct Line {
  int64_t start;
  int64_t cut;
  int64_t next;
};

bool takeLine(Bytes bytes, int64_t* at, Line* line) {
  if (*at >= bytes.size) return false;
  int64_t i = *at;
  line->start = i;
  line->cut = -1;
  for (; i < bytes.size && bytes.data[i] != '\r' && bytes.data[i] != '\n'; ++i) {
    if (line->cut < 0 && bytes.data[i] < 32 && bytes.data[i] != '\t') line->cut = i;
  }
  if (line->cut < 0) line->cut = i;
  *at = line->next = hctDxfPastLineEnd(bytes.data, bytes.size, i);
  return true;
}

// The code of a code line, as the reader parses its number; false when there is none.
bool codeOf(Bytes bytes, const Line& line, uint32_t* code) {
  int64_t i = line.start;
  while (i < line.cut && (bytes.data[i] == ' ' || bytes.data[i] == '\t')) ++i;
  if (i == line.cut || bytes.data[i] < '0' || bytes.data[i] > '9') return false;
  *code = 0;
  for (; i < line.cut && bytes.data[i] >= '0' && bytes.data[i] <= '9'; ++i) {
    *code = *code * 10 + static_cast<uint32_t>(bytes.data[i] - '0');
    if (*code > 0xFFFF) return false;
  }
  return true;
}

// ASCII: whether the line at start holds the value "SECTION" (its trailing spaces dropped).
bool sectionLine(Bytes bytes, int64_t start, int64_t dataStart) {
  if (start > dataStart && bytes.data[start - 1] != '\r' && bytes.data[start - 1] != '\n') return false;
  int64_t i = start + static_cast<int64_t>(kSection.size());
  while (i < bytes.size && bytes.data[i] == ' ') ++i;
  return i == bytes.size || (bytes.data[i] < 32 && bytes.data[i] != '\t');
}

// ASCII: whether the group after the "SECTION" line at start may name one of names.
bool asciiNameFollows(Bytes bytes, int64_t start, HctDxfNames names) {
  int64_t at = start;
  Line line{};
  takeLine(bytes, &at, &line);
  for (int groups = 0; groups < kGroupsLookedAt;) {
    if (!takeLine(bytes, &at, &line)) return false;  // the walk ends there
    if (line.cut == line.start) continue;             // empty lines before a code
    uint32_t code = 0;
    if (!codeOf(bytes, line, &code)) return true;
    Line value{};
    if (!takeLine(bytes, &at, &value)) return false;
    if (code != kCommentCode) return code == 2 && startsWithName(bytes, value.start, value.cut, names);
    ++groups;
  }
  return true;
}

// Binary: whether the string at start is the value "SECTION" of a group 0: its code before it,
// its NUL after it.
bool binarySection(Bytes bytes, int64_t start, bool twoByteCodes) {
  const int64_t end = start + static_cast<int64_t>(kSection.size());
  const int64_t code = start - (twoByteCodes ? 2 : 1);
  if (code < 0 || end >= bytes.size || bytes.data[end] != '\0') return false;
  return bytes.data[code] == 0 && (!twoByteCodes || bytes.data[code + 1] == 0);
}

// Binary: whether the group after the "SECTION" string ending at end (its NUL) may name one
// of names.
bool binaryNameFollows(Bytes bytes, int64_t end, bool twoByteCodes, HctDxfNames names) {
  int64_t at = end + 1;
  const int64_t codeSize = twoByteCodes ? 2 : 1;
  if (bytes.size - at < codeSize) return false;
  uint16_t code = bytes.data[at];
  if (twoByteCodes) code = static_cast<uint16_t>(code | bytes.data[at + 1] << 8);
  if (code == kCommentCode || (!twoByteCodes && code == 255)) return true;
  at += codeSize;
  const void* nul = std::memchr(bytes.data + at, 0, static_cast<size_t>(bytes.size - at));
  const int64_t valueEnd = nul != nullptr ? static_cast<const uint8_t*>(nul) - bytes.data : bytes.size;
  return code == 2 && startsWithName(bytes, at, valueEnd, names);
}

#if defined(__SSE2__)
// Marks of the sixteen places from at on that hold the first and the last letter of "SECTION".
uint32_t sectionMarks(const uint8_t* at) {
  const __m128i starts =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8(kSection.front()));
  const __m128i ends = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + kSection.size() - 1)),
                                      _mm_set1_epi8(kSection.back()));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(starts, ends)));
}
#endif

#if defined(__x86_64__)
// sectionMarks of thirty-two places from at on, with the processor's 32-byte instructions.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) uint32_t wideSectionMarks(const uint8_t* at) {
  const __m256i starts = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                                           _mm256_set1_epi8(kSection.front()));
  const __m256i ends = _mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + kSection.size() - 1)), _mm256_set1_epi8(kSection.back()));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(starts, ends)));
}
#endif

// The first marked place (from i on, bit k for i + k) that starts "SECTION"; -1 for none.
int64_t firstSection(Bytes bytes, int64_t i, uint64_t marks) {
  for (; marks != 0; marks &= marks - 1) {
    const int64_t start = i + std::countr_zero(marks);
    if (start + static_cast<int64_t>(kSection.size()) > bytes.size) return bytes.size;
    if (std::memcmp(bytes.data + start, kSection.data(), kSection.size()) == 0) return start;
  }
  return -1;
}

#if defined(__x86_64__)
// findSection's steps of sixty-four places while they lie in the file, from i on: the first
// place that starts "SECTION" (size when it runs past the end), or -1 with i at the first
// place the steps left.
__attribute__((target("avx2"))) int64_t firstSectionByWideSteps(Bytes bytes, int64_t& i) {
  for (; i + 64 <= bytes.size; i += 64) {
    const uint64_t marks = wideSectionMarks(bytes.data + i) | uint64_t{wideSectionMarks(bytes.data + i + 32)} << 32;
    if (marks == 0) continue;
    if (const int64_t start = firstSection(bytes, i, marks); start >= 0) return start;
  }
  return -1;
}
#endif

// The first place at or after from where "SECTION" starts; size when there is none. With
// SSE2, thirty-two places are looked at a step (sixty-four with AVX2, then thirty-two and
// sixteen near the end), for their first and last letter, the few that have both compared
// whole; up to fifteen bytes after the file's (the reader keeps sixteen zeros there) are read
// but never taken.
int64_t findSection(Bytes bytes, int64_t from) {
  int64_t i = from;
#if defined(__x86_64__)
  if (Processor().avx2)
    if (const int64_t start = firstSectionByWideSteps(bytes, i); start >= 0) return start;
#endif
#if defined(__SSE2__)
  for (; i + 32 <= bytes.size; i += 32) {
    const uint32_t marks = sectionMarks(bytes.data + i) | sectionMarks(bytes.data + i + 16) << 16;
    if (marks == 0) continue;
    if (const int64_t start = firstSection(bytes, i, marks); start >= 0) return start;
  }
  for (; i + static_cast<int64_t>(kSection.size()) <= bytes.size; i += 16) {
    if (const int64_t start = firstSection(bytes, i, sectionMarks(bytes.data + i)); start >= 0) return start;
  }
  return bytes.size;
#else
  for (; i + static_cast<int64_t>(kSection.size()) <= bytes.size; ++i) {
    if (std::memcmp(bytes.data + i, kSection.data(), kSection.size()) == 0) return i;
  }
  return bytes.size;
#endif
}

}  // namespace

bool hctDxfMayBeginSection(const HctDxfReader& reader, int64_t from, HctDxfNames names) {
  const Bytes bytes{reader.bytes, reader.size};
  const auto length = static_cast<int64_t>(kSection.size());
  for (int64_t start = findSection(bytes, from); start < bytes.size; start = findSection(bytes, start + 1)) {
    if (reader.binary) {
      if (binarySection(bytes, start, reader.twoByteCodes) &&
          binaryNameFollows(bytes, start + length, reader.twoByteCodes, names))
        return true;
    } else if (sectionLine(bytes, start, reader.dataStart) && asciiNameFollows(bytes, start, names)) {
      return true;
    }
  }
  return false;
}
