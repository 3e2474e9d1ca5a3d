#include "toolkit/core/kept_names.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/header.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/text_cuts.h"

struct HctKeptNames {
  std::unordered_map<std::string, std::string> byName;  // caseless whole name and capacity -> kept
  std::unordered_map<std::string, std::string> wholeOf;  // caseless kept name -> the name it stands for
  std::unordered_set<std::string> reserved;             // caseless names of records to come
  std::unordered_map<std::string, std::string> moved;   // caseless kept name a record took -> kept now
  unsigned next = 1;
};

namespace {

std::string caseless(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

bool hexDigits(const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (hctHexDigitOrNone(text[i]) < 0) return false;
  return true;
}

// Bytes of the UTF-8 sequence at text (2 to 4), 1 when it begins none.
size_t utf8Length(const char* text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  const size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  if (length == 1 || lead >= 0xF5) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return 1;
  return length;
}

// Bytes of the character at text in the drawing's form.
size_t characterLength(const char* text, int32_t codePage) {
  if (text[0] == '\\' && text[1] != '\0' && text[2] == '+') {
    if ((text[1] == 'U' || text[1] == 'u') && hexDigits(text + 3, 4)) return 7;
    if ((text[1] == 'M' || text[1] == 'm') && hexDigits(text + 3, 5)) return 8;
  }
  if (hctIsLeadByte(static_cast<uint8_t>(text[0]), codePage) && text[1] != '\0') return 2;
  return utf8Length(text);
}

// The bytes of name's beginning up to limit that end at a whole character.
size_t wholeCut(const char* name, size_t limit, int32_t codePage) {
  size_t at = 0;
  while (name[at] != '\0') {
    const size_t length = characterLength(name + at, codePage);
    if (at + length > limit) break;
    at += length;
  }
  return at;
}

int32_t codePageOf(const HctDrawing* drawing) {
  return drawing->header != nullptr ? drawing->header->dwgcodepage : hctCurrentCodePage();
}

// Whether a record of any of the drawing's tables holds name (case aside).
bool recordHolds(HctDrawing* drawing, const char* name) {
  using Find = int (*)(HctDrawing*, const char*, HctHandle*);
  constexpr Find kFinds[] = {hctFindLayerByName,  hctFindLinetypeByName, hctFindTextStyleByName,
                             hctFindDimStyleByName, hctFindAppIdByName,  hctFindVportByName,
                             hctFindViewByName,   hctFindUcsByName,      hctFindBlockByName};
  const int32_t error = hctGetLastError();
  HctHandle handle;
  const bool held = std::any_of(std::begin(kFinds), std::end(kFinds),
                                [&](Find find) { return find(drawing, name, &handle) == 1; });
  hctSetLastError(error);
  return held;
}

void copyCut(char* field, const char* name, size_t length) {
  std::memcpy(field, name, length);
  field[length] = '\0';
}

// A name for whole in a field of capacity bytes that no name kept, reserved or held by a record
// has; taken as kept. Null when the field cannot hold one.
const std::string* chooseKept(HctDrawing* drawing, HctKeptNames* names, const std::string& key, const std::string& whole,
                              size_t capacity) {
  for (;; ++names->next) {
    const std::string suffix = "~" + std::to_string(names->next);
    if (suffix.size() >= capacity) return nullptr;
    std::string kept = whole.substr(0, wholeCut(whole.c_str(), capacity - 1 - suffix.size(), codePageOf(drawing)));
    kept += suffix;
    const std::string folded = caseless(kept);
    if (names->wholeOf.count(folded) != 0 || names->reserved.count(folded) != 0 || recordHolds(drawing, kept.c_str()))
      continue;
    ++names->next;
    names->wholeOf.emplace(folded, whole);
    return &(names->byName[key] = std::move(kept));
  }
}

std::string keyOf(std::string_view name, size_t capacity) { return std::to_string(capacity) + ':' + caseless(name); }

// The name kept for name in a field of capacity bytes, made on its first meeting.
const std::string* keptName(HctDrawing* drawing, HctKeptNames* names, std::string_view name, size_t capacity) {
  const std::string key = keyOf(name, capacity);
  if (const auto found = names->byName.find(key); found != names->byName.end()) return &found->second;
  const std::string* kept = chooseKept(drawing, names, key, std::string(name), capacity);
  if (kept != nullptr) hctNoteNameCut(name);
  return kept;
}

// A record's name that a kept name took: the longer name it stood for is kept anew, and the
// old kept name is recorded as moved.
void moveKept(HctDrawing* drawing, HctKeptNames* names, const std::string& folded) {
  const auto taken = names->wholeOf.find(folded);
  if (taken == names->wholeOf.end()) return;
  const std::string whole = taken->second;
  names->wholeOf.erase(taken);
  for (auto& [key, kept] : names->byName) {
    if (caseless(kept) != folded) continue;
    const size_t capacity = std::stoul(key.substr(0, key.find(':')));
    if (const std::string* renewed = chooseKept(drawing, names, key, whole, capacity)) names->moved[folded] = *renewed;
    return;
  }
}

}  // namespace

void hctKeepName(HctDrawing* drawing, char* field, size_t capacity, const char* name) {
  if (capacity == 0) return;
  const size_t whole = std::strlen(name);
  if (whole < capacity) {
    copyCut(field, name, whole);
    return;
  }
  if (drawing != nullptr && drawing->keptNames == nullptr) drawing->keptNames = new (std::nothrow) HctKeptNames;
  const std::string* kept = nullptr;
  if (drawing != nullptr && drawing->keptNames != nullptr) {
    try {
      kept = keptName(drawing, drawing->keptNames, {name, whole}, capacity);
    } catch (const std::bad_alloc&) {
      kept = nullptr;
    }
  }
  if (kept != nullptr) {
    copyCut(field, kept->c_str(), kept->size());
    return;
  }
  hctNoteNameCut({name, whole});
  copyCut(field, name, wholeCut(name, capacity - 1, drawing != nullptr ? codePageOf(drawing) : hctCurrentCodePage()));
}

void hctReserveName(HctDrawing* drawing, const char* name) {
  const size_t length = std::strlen(name);
  size_t digits = 0;
  while (digits < length && name[length - 1 - digits] >= '0' && name[length - 1 - digits] <= '9') ++digits;
  if (drawing == nullptr || digits == 0 || digits == length || name[length - 1 - digits] != '~') return;
  if (drawing->keptNames == nullptr) drawing->keptNames = new (std::nothrow) HctKeptNames;
  if (drawing->keptNames == nullptr) return;
  try {
    const std::string folded = caseless(name);
    drawing->keptNames->reserved.insert(folded);
    moveKept(drawing, drawing->keptNames, folded);
  } catch (const std::bad_alloc&) {
  }
}

int hctMovedName(HctDrawing* drawing, char* field, size_t capacity) {
  if (drawing == nullptr || drawing->keptNames == nullptr) return 0;
  const HctKeptNames& names = *drawing->keptNames;
  // A name moves again when a later record takes its new one: at most once per name moved.
  const std::string* now = nullptr;
  std::string folded = caseless(field);
  for (size_t step = 0; step <= names.moved.size(); ++step) {
    const auto found = names.moved.find(folded);
    if (found == names.moved.end()) break;
    now = &found->second;
    folded = caseless(*now);
  }
  if (now == nullptr || now->size() >= capacity) return 0;
  copyCut(field, now->c_str(), now->size());
  return 1;
}

int hctKeepNameAgain(HctDrawing* drawing, const char* kept, char* field, size_t capacity) {
  if (drawing == nullptr || drawing->keptNames == nullptr) return 0;
  const auto found = drawing->keptNames->wholeOf.find(caseless(kept));
  if (found == drawing->keptNames->wholeOf.end()) return 0;
  hctKeepName(drawing, field, capacity, found->second.c_str());
  return 1;
}

void hctFreeKeptNames(HctDrawing* drawing) {
  delete drawing->keptNames;
  drawing->keptNames = nullptr;
}
