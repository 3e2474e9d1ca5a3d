#include "kit/modeler/acis_dxf_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/modeler/acis_data.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/plain_ascii.h"

namespace {

// The ACIS data in DXF, which holds no fields of a record.
struct QvAcisDxfData {};

// Its groups, filed by the hand code below: the data's form (1), each SAT line, and the pieces
// of 255 bytes a longer line is cut into before its last.
QV_FIELD_ROWS_BEGIN(QvAcisDxfData)
    {.member = "form", .dxf = 70},
    {.member = "line", .dxf = 1},
    {.member = "piece", .dxf = 3},
QV_FIELD_ROWS_END(kAcisDataFields)

const int kFormGroup = qvRowGroupOf(kAcisDataFields, "form");
const int kLineGroup = qvRowGroupOf(kAcisDataFields, "line");
const int kPieceGroup = qvRowGroupOf(kAcisDataFields, "piece");
constexpr std::size_t kPieceSize = 255;
constexpr std::uint32_t kPageSize = 1024;

// The SAT text of an empty body of version 400, written when a body gives no text.
constexpr char kEmptyBodyText[] =
    "400 1 1 0\n33 Quarvelline Alliance ACIS Builder 12 ACIS 4.00 NT 24 Wed May 02 09:40:07 2007\n"
    "25.399999999999999 9.9999999999999995e-007 1e-010\nbody $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data";

bool inFile(const QvDbFiler* filer) { return filer->filerKind() == kQvFileFiler; }

// The DXF form of a byte of SAT text: bytes below 0x7F other than blanks and line ends turned.
constexpr std::uint8_t encodeForDxf(std::uint8_t byte) {
  if (byte >= 0x7F || byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') return byte;
  return std::uint8_t(0x9F - byte);
}

// The byte each byte of SAT text becomes in a DXF line: a blank a space, any other byte
// encoded (encodeForDxf) or as it is.
using QvSatLineBytes = std::array<std::uint8_t, 256>;
constexpr QvSatLineBytes satLineBytes(bool encode) {
  QvSatLineBytes bytes{};
  for (unsigned byte = 0; byte < bytes.size(); ++byte) {
    const auto value = std::uint8_t(byte);
    bytes[byte] = value == ' ' || value == '\t' ? std::uint8_t(' ') : encode ? encodeForDxf(value) : value;
  }
  return bytes;
}
constexpr QvSatLineBytes kEncodedLineBytes = satLineBytes(true);
constexpr QvSatLineBytes kPlainLineBytes = satLineBytes(false);

// Puts count bytes of SAT text (no line end among them) at to as satLineBytes(encode) turns
// each, sixteen at a time where the processor allows.
void turnLineBytes(const std::uint8_t* from, std::size_t count, char* to, bool encode) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const auto choose = [](__m128i mask, __m128i chosen, __m128i other) {
    return _mm_or_si128(_mm_and_si128(mask, chosen), _mm_andnot_si128(mask, other));
  };
  const __m128i space = _mm_set1_epi8(' ');
  for (; count - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    __m128i turned = bytes;
    if (encode) {
      // The bytes below 0x7F (as signed bytes, 0 to 0x7E) become 0x9F less themselves.
      const __m128i below = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
      turned = choose(below, _mm_sub_epi8(_mm_set1_epi8(char(0x9F)), bytes), bytes);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), choose(blank, space, turned));
  }
#endif
  const QvSatLineBytes& turned = encode ? kEncodedLineBytes : kPlainLineBytes;
  for (; at < count; ++at) to[at] = char(turned[from[at]]);
}

// Where the first line end of text at or after start lies (text's size when none), one pass
// over the bytes: sixteen at a time while they lie in the text, the last ones by a load that
// ends with the text.
std::size_t lineEndFrom(std::string_view text, std::size_t start) {
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 16;
  const auto endsIn = [&text](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    return unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
  };
  if (text.size() >= kBlock) {
    std::size_t at = start;
    for (; text.size() - at >= kBlock; at += kBlock)
      if (const unsigned ends = endsIn(at)) return at + std::size_t(std::countr_zero(ends));
    if (at == text.size()) return at;
    // The last block overlaps the one before; the bytes before at are left out of it.
    const std::size_t last = text.size() - kBlock;
    if (const unsigned ends = endsIn(last) >> (at - last)) return at + std::size_t(std::countr_zero(ends));
    return text.size();
  }
#endif
  for (std::size_t at = start; at < text.size(); ++at)
    if (text[at] == '\n' || text[at] == '\r') return at;
  return text.size();
}


// Turns written SAT text into groups: a line per group 1, pieces of 255 bytes as groups 3.
class QvDxfOutSatStream : public QvStreamBuf {
 public:
  QvDxfOutSatStream(QvDbDxfFiler* filer, bool encode) : filer_(filer), encode_(encode) {}
  ~QvDxfOutSatStream() override { flush(kLineGroup); }

  void putByte(std::uint8_t byte) override { putBytes(&byte, 1); }
  // A line end ends the line (an empty one writes nothing); the bytes between go into the line
  // a run at a time.
  void putBytes(const void* source, std::uint32_t count) override {
    const std::string_view text(static_cast<const char*>(source), count);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t lineEnd = lineEndFrom(text, at);
      putRun(bytes + at, bytes + lineEnd);
      if (lineEnd == text.size()) return;
      flush(kLineGroup);
      at = lineEnd + 1;
    }
  }
  void flush(int group) {
    if (line_.empty()) return;
    const int count = int(line_.size());
    if (qvPlainAsciiBytes(line_.data(), line_.size())) {
      filer_->writePlainText(group, line_);
    } else {
      std::u16string wide(line_.size(), u'\0');
      qvWidenToUnits(line_.data(), line_.size(), wide.data());
      filer_->writeString(group, QvString(wide.c_str(), count));
    }
    line_.clear();
  }

 private:
  // The bytes from bytes to end (no line end among them) added to the line, blanks as spaces and
  // the others encoded when encode_ is set; a line that holds kPieceSize bytes is written as a
  // piece before a byte more is added.
  void putRun(const std::uint8_t* bytes, const std::uint8_t* end) {
    while (bytes != end) {
      if (line_.size() >= kPieceSize) flush(kPieceGroup);
      const std::size_t count = std::min<std::size_t>(std::size_t(end - bytes), kPieceSize - line_.size());
      const std::size_t at = line_.size();
      line_.resize(at + count);
      turnLineBytes(bytes, count, line_.data() + at, encode_);
      bytes += count;
    }
  }

  QvDbDxfFiler* filer_;
  bool encode_;
  std::string line_;
};

void writeLines(QvDbDxfFiler* filer, QvModelerGeometry* body, std::uint32_t word, bool encode, bool replace) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(kPageSize);
  const QvResultCode code = body->writeToStream(stream.get(), word, true);
  QvRxObjectImpl<QvDxfOutSatStream> lines(filer, encode);
  if (code == eQvOk && stream->length() > 0) {
    stream->rewind();
    stream->copyDataTo(&lines);
  } else if (replace) {
    lines.putBytes(kEmptyBodyText, std::uint32_t(std::strlen(kEmptyBodyText)));
  }
}

// Appends the narrow bytes of a value read from DXF: a unit beyond a byte becomes '?'.
void appendNarrow(std::string& bytes, const QvString& value) {
  const auto length = std::size_t(std::max(value.length(), 0));
  const char16_t* wide = value.c_str();
  const std::size_t at = bytes.size();
  bytes.resize(at + length);
  char* out = bytes.data() + at;
  for (std::size_t i = 0; i < length; ++i) out[i] = wide[i] <= 0xFF ? char(wide[i]) : '?';
}

// Appends the value of filer's current item: plain, the bytes the filer gave of a plain ASCII
// value, when it gave them, else its text's units.
void appendValue(std::string& bytes, QvDbDxfFiler* filer, const std::optional<std::string_view>& plain) {
  if (plain) {
    bytes.append(*plain);
    return;
  }
  QvString value;
  filer->readString(value);
  appendNarrow(bytes, value);
}

// Appends text read from one DXF line to lines as lines the writer gives back alike: a line
// end left inside the value (a damaged file's) ends a line there, and empty lines, which the
// writer never writes, are left out.
void appendLines(std::string& lines, std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = lineEndFrom(text, start);
    if (end > start) {
      lines.append(text.substr(start, end - start));
      lines.push_back('\n');
    }
    start = end + 1;
  }
}

// The lines read into lines as they stand in the DXF, pending holding the pieces of a line not
// yet ended.
void readAcisLines(QvDbDxfFiler* filer, std::string& lines, bool versionFirstOnly) {
  std::string pending;
  const auto put = [&]() {
    appendLines(lines, pending);
    pending.clear();
  };
  bool open = false;
  bool first = true;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    const bool leading = first;
    first = false;
    if (code == kFormGroup && (leading || !versionFirstOnly)) {
      filer->readInt16();
      continue;
    }
    if (code != kLineGroup && code != kPieceGroup) {
      filer->pushBackItem();
      break;
    }
    const std::optional<std::string_view> plain = filer->plainTextBytes();
    // A whole line of plain bytes goes to the lines at once.
    if (plain && code == kLineGroup && pending.empty()) {
      appendLines(lines, *plain);
      open = false;
      continue;
    }
    appendValue(pending, filer, plain);
    open = code == kPieceGroup && pending.size() >= kPieceSize;
    if (!open) put();
  }
  if (open) put();
}

// Decodes the lines read in files. The transform keeps every line end and makes none, so the
// lines split as they would decoded.
void decodeLines(QvDbDxfFiler* filer, std::string& lines) {
  if (inFile(filer)) qvAcisDecodeBytes(reinterpret_cast<std::uint8_t*>(lines.data()), lines.size());
}

// Puts the lines into stream in pieces its count can hold, decoded in files.
void putLines(QvDbDxfFiler* filer, QvStreamBuf* stream, std::string& lines) {
  decodeLines(filer, lines);
  constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;
  for (std::size_t at = 0; at < lines.size(); at += kMostAtOnce)
    stream->putBytes(lines.data() + at, std::uint32_t(std::min(kMostAtOnce, lines.size() - at)));
}

}  // namespace

void qvWriteDxfAcisData(QvDbDxfFiler* filer, QvModelerGeometry* body) {
  filer->writeInt16(kFormGroup, 1);
  if (body == nullptr) return;
  qvGiveAcisSaveTime(filer, body);
  const std::uint32_t version = qvAcisVersionForSave(inFile(filer) ? qvDwgAcisVersion(filer->dwgVersion()) : 0, body);
  writeLines(filer, body, kQvAcisSat | version, inFile(filer), true);
}

void qvWriteDxfAcisLines(QvDbDxfFiler* filer, const QvString& heading, QvModelerGeometry* body) {
  if (body == nullptr) return;
  filer->writeString(kLineGroup, heading);
  writeLines(filer, body, kQvAcisNoForm, false, false);
}

void qvReadDxfAcisLines(QvDbDxfFiler* filer, QvStreamBuf* stream, bool versionFirstOnly) {
  std::string lines;
  // The lines go to the stream at once; a read that fails midway leaves those read before.
  try {
    readAcisLines(filer, lines, versionFirstOnly);
  } catch (...) {
    putLines(filer, stream, lines);
    throw;
  }
  putLines(filer, stream, lines);
}

std::string qvReadDxfAcisText(QvDbDxfFiler* filer, bool versionFirstOnly) {
  std::string lines;
  readAcisLines(filer, lines, versionFirstOnly);
  decodeLines(filer, lines);
  return lines;
}
