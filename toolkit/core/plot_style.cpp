#include "toolkit/core/plot_style.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"

namespace {

constexpr int32_t kFatalMemory = 2;

// File layout: 52 bytes of text header, the inflated size, the compressed size, the text.
constexpr uint64_t kSizesOffset = 52;
constexpr uint64_t kTextOffset = 60;

// Tables hold a few kilobytes of text (a full colour table about 75 KB); a declared size
// beyond this is a damaged header, not a table.
constexpr uint32_t kMaxTextSize = 16u * 1024u * 1024u;
// zlib never expands data by more than this ratio (plus a small constant).
constexpr uint64_t kMaxInflateRatio = 1032;

struct Sizes {
  uint32_t text;
  uint32_t compressed;
};

uint32_t readU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

Sizes readSizes(const uint8_t bytes[8]) { return {readU32(bytes), readU32(bytes + 4)}; }

// Checks the header sizes against each other and against the bytes that follow them.
// 0, or the error code.
int32_t checkSizes(const Sizes& sizes, uint64_t available) {
  if (sizes.text == 0 || sizes.compressed == 0 || sizes.text > kMaxTextSize) return kHctErrReadingHeader;
  if (sizes.compressed > available) return kHctErrEndOfFile;
  return 0;
}

// A block from the run-time allocator that frees itself.
class Buffer {
 public:
  Buffer() = default;
  ~Buffer() { hctSysFree(data_); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Allocates size bytes; false on memory shortage.
  bool allocate(size_t size) {
    hctSysFree(data_);
    data_ = static_cast<uint8_t*>(hctSysMalloc(size));
    return data_ != nullptr;
  }
  uint8_t* data() const { return data_; }

 private:
  uint8_t* data_ = nullptr;
};

// Inflates the compressed text into buffer, NUL-terminated, and points *text at it. The
// output is limited to the declared size (and to what the compressed size can possibly
// give); the stream must end within it. 0, or the error code.
int32_t inflateText(const uint8_t* compressed, const Sizes& sizes, Buffer* buffer,
                    std::string_view* text) {
  const uint64_t possible = uint64_t{sizes.compressed} * kMaxInflateRatio + kMaxInflateRatio;
  const size_t limit = static_cast<size_t>(std::min<uint64_t>(sizes.text, possible));
  if (!buffer->allocate(limit + 1)) return kHctErrVmMemory;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return kHctErrVmMemory;
  stream.next_in = const_cast<Bytef*>(compressed);
  stream.avail_in = sizes.compressed;
  stream.next_out = buffer->data();
  stream.avail_out = static_cast<uInt>(limit);
  const int result = inflate(&stream, Z_FINISH);
  const size_t produced = limit - stream.avail_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return kHctErrGeneral;
  buffer->data()[produced] = '\0';
  const char* chars = reinterpret_cast<const char*>(buffer->data());
  // The writers end the text with a NUL; nothing after the first one is text.
  *text = std::string_view(chars, strnlen(chars, produced));
  return 0;
}

// ---------------------------------------------------------------------------------------
// Text parsing: every read stays within the inflated text.

// Hands out the text's lines (line feed separated, a trailing CR dropped).
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // The next line; false at the end of the text.
  bool next(std::string_view* line) {
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view found = text_.substr(position_, end - position_);
    if (!found.empty() && found.back() == '\r') found.remove_suffix(1);
    position_ = end + 1;
    *line = found;
    return true;
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// Splits "key=value" at the first "="; a value beginning with a double quote loses it.
// False for a line without "=".
bool splitKeyValue(std::string_view line, std::string_view* key, std::string_view* value) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  *key = line.substr(0, equals);
  *value = line.substr(equals + 1);
  if (!value->empty() && value->front() == '"') value->remove_prefix(1);
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The leading decimal integer of the text (blanks, then an optional sign), saturated to
// 32 bits. False when there is none.
bool parseInt(std::string_view text, int32_t* value, std::string_view* rest = nullptr) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t magnitude = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), int64_t{1} << 32);
  if (digits == 0) return false;
  int64_t signedValue = negative ? -magnitude : magnitude;
  *value = static_cast<int32_t>(std::clamp<int64_t>(signedValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  if (rest != nullptr) *rest = text.substr(i);
  return true;
}

// parseInt into a 16-bit field, saturated; 0 when the text holds no number.
int16_t parseInt16(std::string_view text) {
  int32_t value = 0;
  parseInt(text, &value);
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

int32_t parseInt32(std::string_view text) {
  int32_t value = 0;
  parseInt(text, &value);
  return value;
}

// The leading real number of the text, read locale-independently; 0.0 when none.
double parseReal(std::string_view text) {
  // Values are short; a longer one keeps its first characters, which hold the number.
  char buffer[128];
  size_t length = std::min(text.size(), sizeof buffer - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return hctSysAtof(buffer);
}

uint8_t parseFlag(std::string_view text) { return text == "TRUE" ? 1 : 0; }

// Copies at most 511 characters and a NUL into a text field.
void copyText(char (&field)[kHctPlotStyleTextSize], std::string_view text) {
  size_t length = std::min(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// Table properties, by key.
struct TableKey {
  std::string_view key;
  void (*apply)(HctPlotStyleTable&, std::string_view);
};

const std::array<TableKey, 5> kTableKeys{{
    {"description", [](HctPlotStyleTable& t, std::string_view v) { copyText(t.description, v); }},
    {"aci_table_available", [](HctPlotStyleTable& t, std::string_view v) { t.aciTableAvailable = parseFlag(v); }},
    {"scale_factor", [](HctPlotStyleTable& t, std::string_view v) { t.scaleFactor = parseReal(v); }},
    {"apply_factor", [](HctPlotStyleTable& t, std::string_view v) { t.applyFactor = parseFlag(v); }},
    {"custom_lineweight_display_units",
     [](HctPlotStyleTable& t, std::string_view v) {
       t.customLineWeightDisplayUnits = v == "TRUE" ? 1 : parseInt32(v);
     }},
}};

// Style properties, by key (keys are indented by two spaces).
struct StyleKey {
  std::string_view key;
  void (*apply)(HctPlotStyle&, std::string_view);
};

const std::array<StyleKey, 16> kStyleKeys{{
    {"  name", [](HctPlotStyle& s, std::string_view v) { copyText(s.name, v); }},
    {"  localized_name", [](HctPlotStyle& s, std::string_view v) { copyText(s.localizedName, v); }},
    {"  description", [](HctPlotStyle& s, std::string_view v) { copyText(s.description, v); }},
    {"  color",
     [](HctPlotStyle& s, std::string_view v) {
       int32_t color = parseInt32(v);
       s.color = color == kHctPlotStyleObjectColor ? -1 : color;
     }},
    {"  color_policy", [](HctPlotStyle& s, std::string_view v) { s.colorPolicy = parseInt16(v); }},
    {"  physical_pen_number", [](HctPlotStyle& s, std::string_view v) { s.physicalPenNumber = parseInt16(v); }},
    {"  virtual_pen_number", [](HctPlotStyle& s, std::string_view v) { s.virtualPenNumber = parseInt16(v); }},
    {"  screen", [](HctPlotStyle& s, std::string_view v) { s.screen = parseInt16(v); }},
    {"  linetype", [](HctPlotStyle& s, std::string_view v) { s.linetype = parseInt16(v); }},
    {"  lineweight", [](HctPlotStyle& s, std::string_view v) { s.lineWeight = parseInt16(v); }},
    {"  fill_style", [](HctPlotStyle& s, std::string_view v) { s.fillStyle = parseInt16(v); }},
    {"  end_style", [](HctPlotStyle& s, std::string_view v) { s.endStyle = parseInt16(v); }},
    {"  join_style", [](HctPlotStyle& s, std::string_view v) { s.joinStyle = parseInt16(v); }},
    {"  linepattern_size", [](HctPlotStyle& s, std::string_view v) { s.linePatternSize = parseReal(v); }},
    {"  adaptive_linetype", [](HctPlotStyle& s, std::string_view v) { s.adaptiveLinetype = parseFlag(v); }},
    {"  mode_color", nullptr},  // written by some tools; not used
}};

template <typename Record, typename Keys>
void applyKey(Record& record, const Keys& keys, std::string_view key, std::string_view value) {
  for (const auto& entry : keys) {
    if (entry.key == key) {
      if (entry.apply != nullptr) entry.apply(record, value);
      return;
    }
  }
}

// Temporary colour-index table: entry i names the style of colour i + 1.
using AciNames = std::array<std::string, kHctPlotStyleColorCount>;

// The parse of one table, owning the table until it is handed out.
class TableParser {
 public:
  explicit TableParser(std::string_view text) : lines_(text) {}
  ~TableParser() { hctFreePlotStyleTable(table_); }

  // Parses the whole text. 0 and the table in *out, or the error code.
  int32_t run(HctPlotStyleTable** out) {
    table_ = static_cast<HctPlotStyleTable*>(hctSysMalloc(sizeof(HctPlotStyleTable)));
    if (table_ == nullptr) return kHctErrVmMemory;
    std::memset(table_, 0, sizeof *table_);
    std::string_view line;
    bool more = readProperties(&line);
    AciNames aciNames;
    bool haveAciTable = false;
    if (more && line == "aci_table{") {
      readAciTable(&aciNames);
      haveAciTable = true;
      more = lines_.next(&line);
    }
    if (more && line.starts_with("plot_style{")) {
      if (int32_t error = readStyles(); error != 0) return error;
      more = lines_.next(&line);
    }
    if (table_->firstStyle != nullptr) buildColorMap(haveAciTable ? &aciNames : nullptr);
    if (more && line.starts_with("custom_lineweight_table{")) readCustomLineWeights();
    *out = table_;
    table_ = nullptr;
    return 0;
  }

 private:
  // Reads "key=value" lines up to the first line without "=", left in *line. False when
  // the text ends first.
  bool readProperties(std::string_view* line) {
    std::string_view key, value;
    while (lines_.next(line)) {
      if (!splitKeyValue(*line, &key, &value)) return true;
      applyKey(*table_, kTableKeys, key, value);
    }
    return false;
  }

  // Reads "number=name" lines up to a line beginning with "}".
  void readAciTable(AciNames* names) {
    std::string_view line, key, value;
    while (lines_.next(&line) && !line.starts_with('}')) {
      int32_t index = 0;
      if (!splitKeyValue(line, &key, &value) || !parseInt(key, &index)) continue;
      if (index >= 0 && index < kHctPlotStyleColorCount)
        (*names)[index].assign(value.substr(0, kHctPlotStyleTextSize - 1));
    }
  }

  // Reads style blocks up to a line beginning with "}". 0, or the error code.
  int32_t readStyles() {
    std::string_view line;
    HctPlotStyle** link = &table_->firstStyle;
    // The first line of each block (its number and "{") is not read.
    while (lines_.next(&line) && !line.starts_with('}')) {
      auto* style = static_cast<HctPlotStyle*>(hctSysMalloc(sizeof(HctPlotStyle)));
      if (style == nullptr) return kHctErrVmMemory;
      std::memset(style, 0, sizeof *style);
      readStyleKeys(style);
      if (style->name[0] == '\0' || table_->styleCount == std::numeric_limits<int16_t>::max()) {
        hctSysFree(style);
        continue;
      }
      *link = style;
      link = &style->next;
      ++table_->styleCount;
    }
    return 0;
  }

  // Reads one style's key lines up to its closing line (a line without "=").
  void readStyleKeys(HctPlotStyle* style) {
    std::string_view line, key, value;
    while (lines_.next(&line) && splitKeyValue(line, &key, &value))
      applyKey(*style, kStyleKeys, key, value);
  }

  // With a colour-index table each entry's style is looked up by name; without one, but
  // with "aci_table_available", colours take the styles in order.
  void buildColorMap(const AciNames* names) {
    if (names == nullptr && !table_->aciTableAvailable) return;
    HctPlotStyle* inOrder = table_->firstStyle;
    for (int i = 0; i < kHctPlotStyleColorCount; ++i) {
      if (names != nullptr) {
        table_->colorMap[i] = findByName((*names)[i]);
      } else {
        table_->colorMap[i] = inOrder;
        if (inOrder != nullptr) inOrder = inOrder->next;
      }
    }
    table_->colorMapBuilt = 1;
  }

  HctPlotStyle* findByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (HctPlotStyle* s = table_->firstStyle; s != nullptr; s = s->next)
      if (name == s->name) return s;
    return nullptr;
  }

  // Reads "index=value" lines up to a line beginning with "}"; indexes 0 to 26 are kept.
  void readCustomLineWeights() {
    std::string_view line, rest;
    while (lines_.next(&line) && !line.starts_with('}')) {
      int32_t index = 0;
      if (!parseInt(line, &index, &rest) || !rest.starts_with('=')) continue;
      if (index >= 0 && index < kHctCustomLineWeightCount)
        table_->customLineWeights[index] = parseReal(rest.substr(1));
    }
  }

  LineReader lines_;
  HctPlotStyleTable* table_ = nullptr;
};

// Sets the error (and tells the host of a memory shortage); the result 0.
int16_t fail(int32_t error) {
  if (error == kHctErrVmMemory) hctReportFatal(kFatalMemory);
  hctSetLastError(error);
  return 0;
}

// Inflates and parses the compressed text. 1 and the table, or 0 with the last error.
int16_t buildTable(const uint8_t* compressed, const Sizes& sizes, HctPlotStyleTable** table) {
  Buffer buffer;
  std::string_view text;
  int32_t error = inflateText(compressed, sizes, &buffer, &text);
  if (error == 0) {
    TableParser parser(text);
    error = parser.run(table);
  }
  if (error != 0) return fail(error);
  hctSetLastError(kHctErrNone);
  return 1;
}

// Reads the sizes and the compressed text of an open file into compressed.
int32_t readCompressed(HctFile* file, Sizes* sizes, Buffer* compressed) {
  const int64_t fileSize = hctSysFileSize(file);
  uint8_t header[8];
  if (fileSize < static_cast<int64_t>(kTextOffset) || hctSysFseek(file, kSizesOffset, 0) != 0 ||
      hctSysFread(header, 1, sizeof header, file) != sizeof header)
    return kHctErrReadingHeader;
  *sizes = readSizes(header);
  if (int32_t error = checkSizes(*sizes, static_cast<uint64_t>(fileSize) - kTextOffset); error != 0)
    return error;
  if (!compressed->allocate(sizes->compressed)) return kHctErrVmMemory;
  if (hctSysFread(compressed->data(), 1, sizes->compressed, file) != sizes->compressed)
    return kHctErrEndOfFile;
  return 0;
}

}  // namespace

int16_t hctReadPlotStyleTable(const char* path, HctPlotStyleTable** table) {
  if (table == nullptr) return fail(kHctErrGeneral);
  *table = nullptr;
  hctSetLastError(kHctErrOpenFile);
  HctFile* file = hctSysFopen(path);
  if (file == nullptr) return fail(kHctErrOpenFile);
  Sizes sizes{};
  Buffer compressed;
  int32_t error = readCompressed(file, &sizes, &compressed);
  hctSysFclose(file);
  if (error != 0) return fail(error);
  return buildTable(compressed.data(), sizes, table);
}

int16_t hctParsePlotStyleTable(const uint8_t* bytes, uint64_t size, HctPlotStyleTable** table) {
  if (table == nullptr) return fail(kHctErrGeneral);
  *table = nullptr;
  if (bytes == nullptr || size < kTextOffset) return fail(kHctErrReadingHeader);
  const Sizes sizes = readSizes(bytes + kSizesOffset);
  if (int32_t error = checkSizes(sizes, size - kTextOffset); error != 0) return fail(error);
  return buildTable(bytes + kTextOffset, sizes, table);
}

int hctFreePlotStyleTable(HctPlotStyleTable* table) {
  if (table == nullptr) return 1;
  for (HctPlotStyle* style = table->firstStyle; style != nullptr;) {
    HctPlotStyle* next = style->next;
    hctSysFree(style);
    style = next;
  }
  hctSysFree(table);
  return 1;
}

namespace {

// The first style of the table for which matches holds: 1 with *style set, else 0 with
// last error 2.
template <typename Predicate>
int findStyle(const HctPlotStyleTable* table, HctPlotStyle** style, Predicate matches) {
  if (table != nullptr && style != nullptr) {
    for (HctPlotStyle* s = table->firstStyle; s != nullptr; s = s->next) {
      if (matches(*s)) {
        *style = s;
        hctSetLastError(kHctErrNone);
        return 1;
      }
    }
  }
  hctSetLastError(kHctErrGeneral);
  return 0;
}

}  // namespace

int hctFindPlotStyleByName(const char* name, const HctPlotStyleTable* table, HctPlotStyle** style) {
  return findStyle(name != nullptr ? table : nullptr, style,
                   [name](const HctPlotStyle& s) { return std::strcmp(s.name, name) == 0; });
}

int hctFindPlotStyleByLocalizedName(const char* name, const HctPlotStyleTable* table,
                                    HctPlotStyle** style) {
  return findStyle(name != nullptr ? table : nullptr, style,
                   [name](const HctPlotStyle& s) { return std::strcmp(s.localizedName, name) == 0; });
}

int hctFindPlotStyleByHandle(const HctHandle& handle, const HctPlotStyleTable* table,
                             HctPlotStyle** style) {
  if (hctHandleIsNull(handle)) return 1;
  return findStyle(table, style, [&handle](const HctPlotStyle& s) { return s.plotStyleNameHandle == handle; });
}
