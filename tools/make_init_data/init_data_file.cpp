/*
 * Gathers two fonts and the code-page tables in memory, lays them out as one byte image and writes
 * that image to disk. Building tolerates a missing character table but not a bad font, and
 * serialising checks every size before it writes a section. The offsets near the start are
 * reserved first and filled in once each table's place is known. Failures travel as exceptions, so
 * an image that could not be completed never reaches the file writer.
 */
#include "tools/make_init_data/init_data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "tools/make_init_data/code_page_tables.h"
#include "tools/make_init_data/gdt_font.h"
#include "tools/make_init_data/hershey_reader.h"
#include "tools/make_init_data/simplex_font.h"

namespace mireval::init_data {
namespace {

// Splits values by shifting, so the output is little-endian on any host.
class LittleEndianWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  // Overwrites four bytes that must already exist; it does not extend the buffer. An offset of -1
  // is stored as FF FF FF FF.
  void i32At(std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  void raw(const std::vector<std::uint8_t>& v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
  std::size_t size() const { return bytes_.size(); }
  // Moves the buffer out, so this must be the last use of the writer.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

void writeFont(LittleEndianWriter& out, const FontBlock& font, std::size_t count, std::size_t blockSize,
               const char* name) {
  // The file stores neither the count nor the block size of a font, so a font of another size
  // would shift everything behind it.
  if (font.index.size() != count || font.data.size() != blockSize) {
    throw std::runtime_error(std::string(name) + " font does not have the layout's shape count and block size");
  }
  for (const ShapeIndexEntry& e : font.index) {
    out.u16(e.number);
    out.u32(e.position);
  }
  out.raw(font.data);
}

void writeTable(LittleEndianWriter& out, const CharacterTable& table) {
  // The count is stored in 16 bits, and codes and values share that one count.
  if (table.codes.size() != table.values.size() || table.codes.size() > std::numeric_limits<std::uint16_t>::max()) {
    throw std::runtime_error("a character table has mismatched or too many double-byte codes");
  }
  for (std::uint16_t v : table.highBytes) out.u16(v);
  out.u16(static_cast<std::uint16_t>(table.codes.size()));
  for (std::uint16_t c : table.codes) out.u16(c);
  for (std::uint16_t v : table.values) out.u16(v);
}

// Reads errno, so callers must restore it if clean-up calls came between the failure and this
// call.
[[noreturn]] void systemFailure(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

InitData buildInitData(const std::string& hersheySimplexPath, std::vector<std::string>* notes) {
  InitData data;
  data.simplex = buildSimplexFont(readHersheyFile(hersheySimplexPath));
  data.gdt = buildGdtFont();
  for (const CodePageSlot& slot : codePageSlots()) {
    std::string note;
    // Slots 0 and 1 are not in the list, so their entries stay empty and are stored with offset
    // -1.
    data.tables[static_cast<std::size_t>(slot.slot)] = buildCharacterTable(slot, &note);
    if (!note.empty() && notes != nullptr) notes->push_back(note);
  }
  return data;
}

std::vector<std::uint8_t> serializeInitData(const InitData& data) {
  LittleEndianWriter out;
  for (char c : kVersionMark) out.u8(static_cast<std::uint8_t>(c));
  out.u8(0);
  // The mark's 23 characters and the NUL put the offsets at 24, and 38 * 4 bytes put the fonts at
  // 176. The fonts take 600 + 4,998 and 618 + 4,832 bytes, so the first table starts at 11,224.
  const std::size_t offsetsAt = out.size();
  for (int i = 0; i < kSlotCount; ++i) out.u32(0);
  writeFont(out, data.simplex, kSimplexShapeCount, kSimplexBlockSize, "SIMPLEX");
  writeFont(out, data.gdt, kGdtShapeCount, kGdtBlockSize, "GDT");
  for (std::size_t slot = 0; slot < data.tables.size(); ++slot) {
    std::int32_t offset = -1;
    if (data.tables[slot]) {
      if (out.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::runtime_error("init data file grows past 2 GB");
      }
      offset = static_cast<std::int32_t>(out.size());
      writeTable(out, *data.tables[slot]);
    }
    // The entry of slot 2, for example, lies at 24 + 4 * 2 = 32.
    out.i32At(offsetsAt + 4 * slot, offset);
  }
  return out.take();
}

void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path target(path);
  std::string temp = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the X characters inside temp, so from here on temp holds the real name used
  // for clean-up and renaming.
  const int fd = mkstemp(temp.data());
  if (fd < 0) systemFailure("cannot create a temporary file beside", path);
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from what is done; an interrupted
  // call is repeated.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close and unlink can change errno, which must still hold the write's reason when the
      // message is made.
      const int saved = errno;
      close(fd);
      unlink(temp.c_str());
      errno = saved;
      systemFailure("cannot write", temp);
    }
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file for its owner only; this lets others read it.
  const bool modeSet = fchmod(fd, 0644) == 0;
  const int modeErrno = errno;
  // close stands first in the condition so that the descriptor is released even when the mode
  // could not be set.
  if (close(fd) != 0 || !modeSet) {
    const int saved = modeSet ? errno : modeErrno;
    unlink(temp.c_str());
    errno = saved;
    systemFailure("cannot finish", temp);
  }
  // rename replaces an existing target in one step, so a program opening the path finds the old
  // file or the new one.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    unlink(temp.c_str());
    errno = saved;
    systemFailure("cannot rename the new file to", path);
  }
}

}  // namespace mireval::init_data
