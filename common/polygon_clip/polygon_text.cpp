#include "common/polygon_clip/polygon_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

#include "common/polygon_clip/clip_memory.h"
#include "common/polygon_clip/clip_report.h"

namespace {

// Outcome of reading one item.
enum class ReadStatus {
  ok,
  end,          // the text ended before the item
  malformed,    // not a number, or not a finite one
  outOfRange,   // a count below 0 or above the limit
  noMemory,
};

// Longest number text accepted (digits beyond it are refused, not truncated).
constexpr size_t kMaxNumberText = 512;

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Reads the text of one number after any white space, scanning as the C library's "%d" and
// "%lf" do: an optional sign, digits and, for reals, a fraction and an exponent. The first
// character that cannot continue the number is left in the stream.
class NumberScanner {
 public:
  explicit NumberScanner(FILE* stream) : stream_(stream) {}

  ReadStatus scan(bool real) {
    length_ = 0;
    int c;
    do c = std::getc(stream_); while (c != EOF && isBlank(c));
    if (c == EOF) return ReadStatus::end;
    if (c == '+' || c == '-') {
      if (c == '-') put(c);
      c = std::getc(stream_);
    }
    size_t digits = takeDigits(c);
    if (real && c == '.') {
      put(c);
      c = std::getc(stream_);
      digits += takeDigits(c);
    }
    bool valid = digits > 0;
    if (real && valid && (c == 'e' || c == 'E')) {
      put(c);
      c = std::getc(stream_);
      if (c == '+' || c == '-') {
        put(c);
        c = std::getc(stream_);
      }
      valid = takeDigits(c) > 0;
    }
    if (c != EOF) std::ungetc(c, stream_);
    return valid && !tooLong_ ? ReadStatus::ok : ReadStatus::malformed;
  }

  const char* begin() const { return text_; }
  const char* end() const { return text_ + length_; }

 private:
  void put(int c) {
    if (length_ < kMaxNumberText) text_[length_++] = static_cast<char>(c); else tooLong_ = true;
  }

  // Takes the digits starting with c; c is left at the first other character.
  size_t takeDigits(int& c) {
    size_t count = 0;
    while (isDigit(c)) {
      put(c);
      ++count;
      c = std::getc(stream_);
    }
    return count;
  }

  FILE* stream_;
  char text_[kMaxNumberText];
  size_t length_ = 0;
  bool tooLong_ = false;
};

// Grows an array of the clipper's memory to hold at least `needed` records, doubling up to
// `limit`; the contents are kept.
template <class T>
bool growArray(T*& data, size_t& capacity, size_t needed, size_t limit) {
  if (needed <= capacity) return true;
  size_t next = capacity == 0 ? needed : capacity * 2;
  if (next < needed) next = needed;
  if (next > limit) next = limit;
  T* grown = static_cast<T*>(hctClipAlloc(next * sizeof(T)));
  if (!grown) return false;
  if (capacity > 0) std::memcpy(grown, data, capacity * sizeof(T));
  hctClipFree(data);
  data = grown;
  capacity = next;
  return true;
}

// First allocation for a count read from the text: never more than this many records, whatever
// the count says; the arrays then grow with the data.
constexpr size_t kInitialRecords = 4096;

size_t initialCapacity(int32_t count) {
  return static_cast<size_t>(count) < kInitialRecords ? static_cast<size_t>(count) : kInitialRecords;
}

class PolygonTextReader {
 public:
  PolygonTextReader(FILE* stream, bool readHoleFlags) : scanner_(stream), readHoles_(readHoleFlags) {}
  ~PolygonTextReader() {
    hctClipFree(vertices_);
    hctPolygonFree(&built_);
  }

  ReadStatus read(HctPolygon& polygon) {
    int32_t contourCount = 0;
    ReadStatus status = readCount(contourCount);
    for (int32_t c = 0; status == ReadStatus::ok && c < contourCount; ++c)
      status = readContour(contourCount);
    if (status == ReadStatus::ok) {
      polygon = built_;
      built_ = HctPolygon{0, nullptr, nullptr};
    }
    return status;
  }

 private:
  ReadStatus readInt(int32_t& value) {
    ReadStatus status = scanner_.scan(false);
    if (status != ReadStatus::ok) return status;
    auto [end, ec] = std::from_chars(scanner_.begin(), scanner_.end(), value);
    if (ec == std::errc::result_out_of_range) return ReadStatus::outOfRange;
    return ec == std::errc() && end == scanner_.end() ? ReadStatus::ok : ReadStatus::malformed;
  }

  ReadStatus readCount(int32_t& count) {
    ReadStatus status = readInt(count);
    if (status != ReadStatus::ok) return status;
    return count < 0 || count > hctPolygonTextMaxCount ? ReadStatus::outOfRange : ReadStatus::ok;
  }

  ReadStatus readCoordinate(double& value) {
    ReadStatus status = scanner_.scan(true);
    if (status != ReadStatus::ok) return status;
    auto [end, ec] = std::from_chars(scanner_.begin(), scanner_.end(), value);
    if (ec != std::errc() || end != scanner_.end() || !std::isfinite(value))
      return ReadStatus::malformed;
    return ReadStatus::ok;
  }

  ReadStatus readContour(int32_t contourCount) {
    int32_t vertexCount = 0;
    int32_t hole = 0;
    ReadStatus status = readCount(vertexCount);
    if (status == ReadStatus::ok && readHoles_) status = readInt(hole);
    if (status != ReadStatus::ok) return status;
    const size_t index = static_cast<size_t>(built_.contourCount);
    const size_t limit = static_cast<size_t>(contourCount);
    size_t holeCapacity = contourCapacity_;
    if (!growArray(built_.holeFlags, holeCapacity, std::max(index + 1, initialCapacity(contourCount)), limit) ||
        !growArray(built_.contours, contourCapacity_, std::max(index + 1, initialCapacity(contourCount)), limit))
      return ReadStatus::noMemory;
    vertexCapacity_ = 0;
    for (int32_t i = 0; i < vertexCount; ++i) {
      HctVertex v{};
      status = readCoordinate(v.x);
      if (status == ReadStatus::ok) status = readCoordinate(v.y);
      if (status != ReadStatus::ok) return status;
      const size_t needed = std::max(static_cast<size_t>(i) + 1, initialCapacity(vertexCount));
      if (!growArray(vertices_, vertexCapacity_, needed, static_cast<size_t>(vertexCount)))
        return ReadStatus::noMemory;
      vertices_[i] = v;
    }
    built_.holeFlags[index] = hole;
    built_.contours[index] = HctVertexList{vertexCount, vertices_};
    built_.contourCount += 1;
    vertices_ = nullptr;
    return ReadStatus::ok;
  }

  NumberScanner scanner_;
  bool readHoles_;
  HctPolygon built_{0, nullptr, nullptr};
  size_t contourCapacity_ = 0;
  HctVertex* vertices_ = nullptr;  // vertex array of the contour being read
  size_t vertexCapacity_ = 0;
};

// Reports a failed read (and, for a bad item, its fatal code).
void reportReadFailure(ReadStatus status) {
  switch (status) {
    case ReadStatus::end: hctClipReportFailure(kHctClipEndOfFile); break;
    case ReadStatus::noMemory: hctClipReportNoMemory(); break;
    case ReadStatus::outOfRange:
      hctClipReportFailure(kHctClipFailed);
      hctClipReportFatal(5);
      break;
    default:
      hctClipReportFailure(kHctClipFailed);
      hctClipReportFatal(6);
      break;
  }
}

bool writeText(FILE* stream, const char* text, size_t length) {
  return std::fwrite(text, 1, length, stream) == length;
}

bool writeInt(FILE* stream, int32_t value) {
  char text[16];
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
  if (ec != std::errc()) return false;
  *end++ = '\n';
  return writeText(stream, text, static_cast<size_t>(end - text));
}

// Appends a number as "% .15lf" would print it: a blank before a non-negative value.
char* putCoordinate(char* out, char* limit, double value) {
  if (!std::signbit(value)) *out++ = ' ';
  auto [end, ec] = std::to_chars(out, limit, value, std::chars_format::fixed, 15);
  return ec == std::errc() ? end : nullptr;
}

bool writeVertex(FILE* stream, const HctVertex& v) {
  char text[2 * 340];
  char* const limit = text + sizeof text;
  char* end = putCoordinate(text, limit - 1, v.x);
  if (!end) return false;
  *end++ = ' ';
  end = putCoordinate(end, limit - 1, v.y);
  if (!end) return false;
  *end++ = '\n';
  return writeText(stream, text, static_cast<size_t>(end - text));
}

bool isWritable(const HctPolygon* polygon, bool holes) {
  if (!polygon || polygon->contourCount < 0) return false;
  if (polygon->contourCount == 0) return true;
  if (!polygon->contours || (holes && !polygon->holeFlags)) return false;
  for (int32_t c = 0; c < polygon->contourCount; ++c) {
    const HctVertexList& contour = polygon->contours[c];
    if (contour.count < 0 || (contour.count > 0 && !contour.vertices)) return false;
  }
  return true;
}

}  // namespace

int32_t hctPolygonRead(FILE* stream, int32_t readHoleFlags, HctPolygon* polygon) {
  if (!stream || !polygon) {
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  *polygon = HctPolygon{0, nullptr, nullptr};
  ReadStatus status = ReadStatus::noMemory;
  try {
    PolygonTextReader reader(stream, readHoleFlags != 0);
    status = reader.read(*polygon);
  } catch (const std::bad_alloc&) {
    status = ReadStatus::noMemory;
  }
  if (status == ReadStatus::ok) return 1;
  reportReadFailure(status);
  return 0;
}

int32_t hctPolygonWrite(FILE* stream, int32_t writeHoleFlags, const HctPolygon* polygon) {
  const bool holes = writeHoleFlags != 0;
  bool ok = stream && isWritable(polygon, holes) && writeInt(stream, polygon->contourCount);
  for (int32_t c = 0; ok && c < polygon->contourCount; ++c) {
    const HctVertexList& contour = polygon->contours[c];
    ok = writeInt(stream, contour.count) && (!holes || writeInt(stream, polygon->holeFlags[c]));
    for (int32_t i = 0; ok && i < contour.count; ++i) ok = writeVertex(stream, contour.vertices[i]);
  }
  if (!ok) hctClipReportFailure(kHctClipFailed);
  return ok ? 1 : 0;
}
