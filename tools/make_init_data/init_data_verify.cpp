/*
 * Walks a whole init data file front to back and returns the text of the first problem, or an
 * empty string. The mark decides where the slot offsets begin, and one reader then passes over the
 * offsets and both fonts in turn, so these steps cannot be reordered. Where that reader stands
 * after the second font is the lowest offset a character table may have. Tables are reached by
 * absolute offset through a fresh reader, while the bytes of the shapes are left to walkFontHeader
 * and walkShape.
 */
#include "tools/make_init_data/init_data_verify.h"

#include <array>
#include <set>

#include "tools/make_init_data/init_data_layout.h"
#include "tools/make_init_data/shape_decoder.h"

namespace mireval::init_data {
namespace {

// Little-endian reads that never pass the end of the bytes.
class BoundedReader {
 public:
  explicit BoundedReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t position() const { return pos_; }
  std::size_t left() const { return bytes_.size() - pos_; }
  // Comparing with what is left avoids a pos_ + n sum that could wrap. The reads below do not
  // check for themselves, so a caller must ask has() first.
  bool has(std::size_t n) const { return n <= left(); }
  void seek(std::size_t at) { pos_ = at; }  // callers check at <= size
  std::uint16_t u16() {
    const std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    // The low half is read in its own statement because two u16() calls in one expression could
    // run in either order.
    const std::uint32_t lo = u16();
    return lo | static_cast<std::uint32_t>(u16()) << 16;
  }
  std::span<const std::uint8_t> take(std::size_t n) {
    const auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

std::string verifyMark(BoundedReader& in, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0) continue;
    if (i == 0 || bytes[i - 1] != 'H') return "the version mark does not end in \"H\" before its NUL byte";
    // The mark has no fixed length, so the reader is placed behind its NUL for the slot offsets
    // that follow.
    in.seek(i + 1);
    return {};
  }
  return "no NUL byte ends the version mark";
}

std::string verifyFont(BoundedReader& in, const char* name, std::size_t count, std::size_t blockSize) {
  const std::string font = std::string(name) + " font: ";
  if (!in.has(count * kIndexEntrySize)) return font + "the file ends inside the glyph index";
  std::vector<ShapeIndexEntry> index(count);
  for (std::size_t i = 0; i < count; ++i) {
    index[i].number = in.u16();
    index[i].position = in.u32();
    if (i > 0 && index[i].number <= index[i - 1].number) {
      return font + "index entry " + std::to_string(i) + " (shape " + std::to_string(index[i].number) +
             ") is not above the entry before it";
    }
    // Positions count from the start of the shape block, not of the file, so the block size is the
    // limit.
    if (index[i].position >= blockSize) {
      return font + "shape " + std::to_string(index[i].number) + " starts outside its " +
             std::to_string(blockSize) + "-byte block";
    }
  }
  if (!in.has(blockSize)) return font + "the file ends inside the shape block";
  const auto block = in.take(blockSize);
  for (const ShapeIndexEntry& e : index) {
    // Shape 0 holds a name and metrics instead of pen commands, so walkShape would take its metric
    // bytes for commands.
    const ShapeWalk walk = e.number == 0 ? walkFontHeader(block, e.position) : walkShape(block, e.position);
    if (!walk.ok) return font + "shape " + std::to_string(e.number) + ": " + walk.message;
  }
  return {};
}

std::string verifyTable(std::span<const std::uint8_t> bytes, int slot, std::int32_t offset, std::size_t fontsEnd) {
  const std::string table = "slot " + std::to_string(slot) + " character table at offset " + std::to_string(offset);
  // The casts to an unsigned type rely on the caller having skipped negative offsets.
  if (static_cast<std::size_t>(offset) < fontsEnd) return table + " overlaps the header or the fonts";
  if (static_cast<std::size_t>(offset) > bytes.size()) return table + " starts past the end of the file";
  BoundedReader in(bytes);
  in.seek(static_cast<std::size_t>(offset));
  if (!in.has(2 * kHighByteCount + 2)) return table + " runs past the end of the file";
  in.take(2 * kHighByteCount);
  const std::size_t n = in.u16();
  // Four bytes are required per code, but the loop below reads just the first 2 * n of them, the
  // codes themselves.
  if (!in.has(4 * n)) return table + ": its " + std::to_string(n) + " double-byte codes run past the end of the file";
  std::set<std::uint8_t> leads;
  std::uint16_t previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t code = in.u16();
    if (code < 0x100) return table + ": double-byte code " + std::to_string(code) + " has no lead byte";
    if (i > 0 && code <= previous) {
      return table + ": double-byte code " + std::to_string(i) + " is not above the code before it";
    }
    previous = code;
    // The high byte is the lead byte: code 0x8140 adds 0x81, and 0x8141 after it adds nothing new
    // to the set.
    leads.insert(static_cast<std::uint8_t>(code >> 8));
  }
  if (leads.size() > kMaxLeadBytes) return table + " has more than 128 distinct lead bytes";
  return {};
}

}  // namespace

std::string verifyInitData(std::span<const std::uint8_t> bytes) {
  BoundedReader in(bytes);
  if (std::string e = verifyMark(in, bytes); !e.empty()) return e;
  if (!in.has(4 * kSlotCount)) return "the file ends inside the 38 slot offsets";
  std::array<std::int32_t, kSlotCount> offsets{};
  // Stored as unsigned and reinterpreted as signed, so the bytes FF FF FF FF become -1, which the
  // slot loop below skips.
  for (auto& o : offsets) o = static_cast<std::int32_t>(in.u32());
  if (std::string e = verifyFont(in, "SIMPLEX", kSimplexShapeCount, kSimplexBlockSize); !e.empty()) return e;
  if (std::string e = verifyFont(in, "GDT", kGdtShapeCount, kGdtBlockSize); !e.empty()) return e;
  const std::size_t fontsEnd = in.position();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::int32_t offset = offsets[static_cast<std::size_t>(slot)];
    if (offset < 0) continue;
    if (std::string e = verifyTable(bytes, slot, offset, fontsEnd); !e.empty()) return e;
  }
  return {};
}

}  // namespace mireval::init_data
