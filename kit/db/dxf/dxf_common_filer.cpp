/*
 * Gives the DXF filers buffered reading, text conversion and id bookkeeping over one stream. While
 * a block is loaded the stream stands at its end, so the filer's own position is that end less the
 * unread bytes; writes and relative seeks must first step the stream back with dropBlock. Text
 * takes a short path when it reads as ASCII and otherwise goes through a conversion chosen by file
 * version and database. Values too long for a line are cut by a binary search over encoded
 * prefixes.
 */
#include "kit/db/dxf/dxf_common_filer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/raise.h"
#include "kit/rx/text_escapes.h"
#include "kit/db/core/object/core_messages.h"

namespace {

constexpr std::uint32_t kReadBlock = 4096;

}  // namespace

bool QvDbCommonDxfFiler::fillBlock() {
  QvStreamBuf& in = *stream();
  // Emptied first, so that a read that throws leaves no stale bytes counted as unread.
  blockAt_ = blockEnd_ = 0;
  if (in.isEof()) return false;
  if (!block_) block_ = std::make_unique<char[]>(kReadBlock + kReadBlockSlack);
  const std::uint64_t start = in.position();
  auto count = std::uint32_t(std::min<std::uint64_t>(in.length() - start, kReadBlock));
  // A failed read is tried again from the same start with half the count, 4096, 2048 and so on
  // down to 1; the error gets out only when a single byte cannot be had.
  for (;; count /= 2) {
    try {
      in.getBytes(block_.get(), count);
      break;
    } catch (const QvError&) {
      if (count <= 1) throw;
      in.seek(std::int64_t(start), kQvSeekFromStart);
    }
  }
  blockEnd_ = count;
  blockEndPosition_ = start + count;
  return true;
}

void QvDbCommonDxfFiler::dropBlock() {
  if (unread() != 0) stream()->seek(-std::int64_t(unread()), kQvSeekFromCurrent);
  blockAt_ = blockEnd_ = 0;
}

void QvDbCommonDxfFiler::readBytes(void* out, std::uint32_t count) {
  auto* bytes = static_cast<char*>(out);
  if (count > unread()) {
    QvStreamBuf& in = *stream();
    // The whole request is checked before any byte is taken: with 10 unread bytes and 20 more in
    // the stream, a request for 31 fails and moves nothing.
    if (count - unread() > in.length() - in.position()) qvRaise(eQvUnexpectedEof);
  }
  while (count > 0) {
    if (unread() == 0 && !fillBlock()) qvRaise(eQvUnexpectedEof);
    const auto take = std::uint32_t(std::min<std::size_t>(count, unread()));
    std::memcpy(bytes, unreadBytes(), take);
    skipUnread(take);
    bytes += take;
    count -= take;
  }
}

void QvDbCommonDxfFiler::moveTo(std::uint64_t offset) {
  // An empty block counts as one of no bytes at the stream's position. The block's end is accepted
  // too: for 4096 bytes read from 8192, offset 9000 sets blockAt_ to 808, and 12288 sets it to
  // 4096, where the stream already stands.
  const std::uint64_t blockStart = blockEnd_ != 0 ? blockEndPosition_ - blockEnd_ : stream_->position();
  if (offset >= blockStart && offset - blockStart <= blockEnd_) {
    blockAt_ = std::size_t(offset - blockStart);
    return;
  }
  blockAt_ = blockEnd_ = 0;
  stream_->seek(std::int64_t(offset), kQvSeekFromStart);
}

void QvDbCommonDxfFiler::seekStream(std::int64_t offset, int origin) {
  if (origin == kQvSeekFromCurrent) dropBlock();
  blockAt_ = blockEnd_ = 0;
  stream_->seek(offset, origin);
}

void QvDbCommonDxfFiler::putBytes(const void* bytes, std::uint32_t count) {
  dropBlock();
  stream_->putBytes(bytes, count);
}

std::uint32_t QvDbCommonDxfFiler::textCodePage() const { return textCodePageOf(dwgVersion()); }

std::uint32_t QvDbCommonDxfFiler::textCodePageOf(int version) const {
  if (version > kQvDwgVersionR2004) return 0;
  QvDbDatabase* owner = database();
  // Without a database, or with a page of 0 or less, ANSI 1252 serves.
  const std::int32_t page = owner != nullptr ? owner->databaseImpl()->header.dwgcodepage : 0;
  return page <= 0 ? kQvCodePageAnsi1252 : std::uint32_t(page);
}

namespace {

// Bytes below 128 as the units of the same values.
QvString widenedAscii(const char* bytes, std::size_t count) {
  std::array<char16_t, 512> room;
  std::u16string large;
  char16_t* units = room.data();
  if (count > room.size()) {
    large.resize(count);
    units = large.data();
  }
  qvWidenToUnits(bytes, count, units);
  return QvString(units, int(count));
}

}  // namespace

QvString QvDbCommonDxfFiler::textOfBytes(const char* bytes, std::size_t count) const {
  bool byteForUnit = false;
  return textOfBytes(bytes, count, byteForUnit);
}

namespace {

// Most texts of a drawing are plain ASCII, which every code page and UTF-8 read alike: the
// text of such bytes into text, made at once for plain bytes and widened byte for unit for the
// others that read as ASCII; false, with text untouched, for any other bytes.
bool asciiTextOf(const char* bytes, std::size_t count, QvString& text) {
  // The calls below take an int count, so a larger one is turned down before the casts.
  if (count > INT32_MAX) return false;
  if (qvPlainAsciiBytes(bytes, count)) {
    text = QvString::fromPlainAscii(bytes, int(count));
    return true;
  }
  if (!qvReadsAsAscii(bytes, int(count))) return false;
  text = widenedAscii(bytes, count);
  return true;
}

// Bytes that do not read as ASCII, as text in codePage (0 for UTF-8).
QvString textOfOtherBytes(std::uint32_t codePage, const char* bytes, std::size_t count) {
  if (codePage != 0) return QvString(bytes, int(count), codePage);
  QvArray<char16_t> units;
  qvUtf8ToWide(bytes, int(count), units);
  // The conversion's last unit is its terminator, not text.
  return QvString(units.begin(), units.length() > 0 ? units.length() - 1 : 0);
}

}  // namespace

QvString QvDbCommonDxfFiler::textOfBytes(const char* bytes, std::size_t count, bool& byteForUnit) const {
  // An empty text also counts as byte for unit; the flag falls only when the bytes need a code
  // page or UTF-8 conversion.
  byteForUnit = true;
  QvString text;
  if (count == 0 || asciiTextOf(bytes, count, text)) return text;
  byteForUnit = false;
  return textOfOtherBytes(textCodePage(), bytes, count);
}

QvString QvDbCommonDxfFiler::textOfBytesIn(std::uint32_t codePage, const char* bytes, std::size_t count) {
  QvString text;
  if (count == 0 || asciiTextOf(bytes, count, text)) return text;
  return textOfOtherBytes(codePage, bytes, count);
}

std::string QvDbCommonDxfFiler::bytesOfText(const QvString& value) const {
  if (value.isEmpty()) return std::string();
  const std::uint32_t page = textCodePage();
  if (page != 0) return qvWideToMultiByteText(page, value.c_str(), value.length());
  QvArray<char> bytes;
  qvWideToUtf8(value.c_str(), value.length(), bytes);
  return bytes.length() > 0 ? std::string(bytes.begin(), std::size_t(bytes.length() - 1)) : std::string();
}

std::string QvDbCommonDxfFiler::fittedBytes(const QvString& value, const Encoder& encode) {
  // Each unit takes a byte at least: a value of more units than a line holds bytes is cut.
  if (std::size_t(value.length()) <= kQvDxfLongestValueLine) {
    std::string bytes = encode(value);
    if (bytes.size() <= kQvDxfLongestValueLine) return bytes;
  }
  const int kept = fittingUnits(value, encode, kQvDxfLongestValueLine);
  cutTexts_.push_back({std::uint32_t(value.length()), std::uint32_t(kept), false, value});
  return encode(value.substring(0, kept));
}

int QvDbCommonDxfFiler::fittingUnits(const QvString& value, const Encoder& encode, std::size_t room) {
  // A prefix of low units fits, one of high units does not.
  int low = 0;
  int high = int(std::min<std::size_t>(std::size_t(value.length()), room + 1));
  // Keeps low fitting and high not fitting until they are neighbours. In UTF-8 with room 4 and a
  // value of one ASCII letter and four two-byte letters, high starts at 5; 2 units take 3 bytes
  // and fit, 3 take 5 and do not, so 2 are kept.
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (encode(value.substring(0, middle)).size() <= room ? low : high) = middle;
  }
  return qvWholeWideUnits(value.c_str(), low);  // not half of a surrogate pair
}

std::optional<QvString> QvDbCommonDxfFiler::nameCutToFit(const QvString& name, std::size_t spare) {
  const Encoder encode = [this](const QvString& text) { return bytesOfText(text); };
  // The spare matters only for a name that must be cut: one that just fills the line is left
  // whole.
  if (std::size_t(name.length()) <= kQvDxfLongestValueLine && encode(name).size() <= kQvDxfLongestValueLine)
    return std::nullopt;
  // The min keeps the unsigned subtraction from wrapping; a spare as large as the line leaves room
  // 0 and so an empty name.
  const std::size_t room = kQvDxfLongestValueLine - std::min(spare, kQvDxfLongestValueLine);
  return name.substring(0, fittingUnits(name, encode, room));
}

void QvDbCommonDxfFiler::writeBinaryItem(int code, const std::uint8_t* data, std::uint32_t length) {
  if (length > kQvDxfChunkItemBytes) ++splitItems_;
  writeBinaryChunk(code, data, length);
}

// The result refers to the argument or to an entry of replacedNames_, so it must not outlive
// either. With no replacements set, no lookup key is built.
const QvString& QvDbCommonDxfFiler::nameToWrite(const QvString& name) const {
  if (replacedNames_.empty()) return name;
  const auto replaced = replacedNames_.find(std::u16string(name.c_str(), std::size_t(name.length())));
  return replaced != replacedNames_.end() ? replaced->second : name;
}

QvDbObjectId QvDbCommonDxfFiler::idOfHandle(QvDbHandle handle, int code) const {
  QvDbDatabase* owner = database();
  if (handle == kQvDbNullHandle || owner == nullptr) return QvDbObjectId();
  const QvDbObjectId id = owner->idFromHandle(handle, true);
  const QvDxfValueKind kind = qvDxfFileValueKind(code);
  // Pointer kinds leave the stub's owner as it is, and so does an owner code met while the
  // controller has no current record.
  if ((kind == kQvDxfSoftOwner || kind == kQvDxfHardOwner) && controller_ != nullptr) {
    const QvDbObjectId reader = controller_->currentRecordId();
    if (!reader.isNull() && id.stub() != nullptr) id.stub()->setOwnerId(reader);
  }
  return id;
}

void QvDbCommonDxfFiler::noteWrittenId(int code, QvDbObjectId id) const {
  if (controller_ == nullptr || id.isNull() || id.isErased()) return;
  const QvDxfValueKind kind = qvDxfFileValueKind(code);
  // Entries keep the order of writing, and an id written twice is listed twice.
  if (kind == kQvDxfSoftOwner) controller_->typedIds().push_back({id, kQvSoftOwnerRef});
  if (kind == kQvDxfHardOwner) controller_->typedIds().push_back({id, kQvHardOwnerRef});
}
