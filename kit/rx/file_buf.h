// Streams over files. The read stream reads on demand through a 65,536-byte window, so a
// drawing costs that much memory however large its file; the write stream gathers writes in
// a 65,536-byte buffer that it writes out in whole blocks of the file. File errors carry the
// file name, so their description ends with it.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/rx/stream_buf.h"

// Access bits of open.
inline constexpr std::uint32_t kQvAccessRead = 0x80000000u;
inline constexpr std::uint32_t kQvAccessWrite = 0x40000000u;
// Share modes of open (kept and answered by storedFlags; files are not locked here).
inline constexpr std::uint32_t kQvShareDenyAll = 16;
inline constexpr std::uint32_t kQvShareDenyWrite = 32;
inline constexpr std::uint32_t kQvShareDenyRead = 48;
inline constexpr std::uint32_t kQvShareDenyNone = 64;
// Creation dispositions of open.
enum QvFileCreation : std::uint32_t {
  kQvCreateNew = 1,
  kQvCreateAlways = 2,
  kQvOpenExisting = 3,
  kQvOpenAlways = 4,
  kQvTruncateExisting = 5,
};

class QvBaseFileBuf : public QvStreamBuf {
 public:
  QvBaseFileBuf() = default;
  QvBaseFileBuf(const QvBaseFileBuf&) = delete;
  QvBaseFileBuf& operator=(const QvBaseFileBuf&) = delete;
  ~QvBaseFileBuf() override;

  // Closes what was open, then opens path. Code 51 for an empty path; QvError_FileException
  // 48 with the path when the file cannot be opened (missing, unreadable, a folder).
  virtual void open(const QvString& path, std::uint32_t shareMode, std::uint32_t access,
                    std::uint32_t creation) = 0;
  // Ends the stream's use of the file; a write stream writes out what waits first and fails
  // with 50 naming the file when that or the flush fails (the file is closed anyway).
  virtual void close();

  QvString fileName() override { return name_; }
  std::uint32_t storedFlags() override { return shareMode_; }
  bool isOpen() const { return descriptor_ >= 0; }

 protected:
  // Opens the platform file: flags for open(2) besides the creation flags. Returns the file's
  // size at the open.
  std::uint64_t openDescriptor(const QvString& path, std::uint32_t shareMode, int flags,
                               std::uint32_t creation);
  [[noreturn]] void raise(QvResultCode code) const;

  int descriptor_ = -1;
  QvString name_;
  std::uint32_t shareMode_ = 0;
};

// A file read on demand: the length is the file's size at open; bytes come through a window
// of kWindowSize bytes; a read that starts outside the window (or the rest of one past it)
// of kStraightReadSize bytes or more goes straight to the caller, its bytes copied once. A
// file cut short by another program afterwards gives code 46 naming it once a read
// reaches the missing bytes. Writing fails with code 50.
class QvRdFileBuf : public QvBaseFileBuf {
 public:
  static constexpr std::uint32_t kWindowSize = 65536;
  static constexpr std::uint32_t kStraightReadSize = 4096;

  ~QvRdFileBuf() override;
  // Code 48 when access asks for writing, before any file is touched. The file is never
  // created or truncated, whatever creation says.
  void open(const QvString& path, std::uint32_t shareMode, std::uint32_t access,
            std::uint32_t creation) override;
  void close() override;

  std::uint64_t position() override { return position_; }
  std::uint64_t length() override { return size_; }
  // Code 50.
  void truncate() override;
  // Code 46 naming the file for a target outside 0 to the length; another origin leaves the
  // position as it is and returns it.
  std::uint64_t seek(std::int64_t offset, int origin) override;
  // Code 46 naming the file past the end, before anything moves; 55 when the platform read
  // fails.
  void getBytes(void* destination, std::uint32_t count) override;
  // Code 50.
  void putBytes(const void* source, std::uint32_t count) override;
  // The bytes through the window: code 20 for a null destination, 46 for an end beyond the
  // length.
  void copyDataTo(QvStreamBuf* destination, std::uint64_t start = 0,
                  std::uint64_t end = 0) override;

 private:
  // Reads count bytes at offset into destination: 46 when the file ends before, 55 when the
  // platform read fails.
  void readAt(std::uint64_t offset, std::uint8_t* destination, std::size_t count);
  // Makes the window hold the bytes from offset on (up to kWindowSize, not past the length,
  // fewer where the file was cut short); 46 when not even one is there.
  void fillWindow(std::uint64_t offset);

  std::unique_ptr<std::uint8_t[]> window_;
  std::uint64_t windowStart_ = 0;
  std::uint32_t windowLength_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

// A file written through a buffer of kBufferSize bytes. The file is cut into blocks of that
// size from its start: the buffer gathers the bytes up to the end of the block they begin
// in, and a write that reaches the end of a block goes to the file with what waits in one
// platform write, its own bytes straight from the caller's up to the last block end it
// covers (only the bytes after that wait). So
// the system takes the file in large pieces that start and end on its pages, which it keeps
// in large pages of its cache, not in many small writes across page edges. A failed
// platform write throws code 50 naming the file.
class QvWrFileBuf : public QvBaseFileBuf {
 public:
  static constexpr std::uint32_t kBufferSize = 65536;

  ~QvWrFileBuf() override;
  // Code 48 when access is the read bit alone.
  void open(const QvString& path, std::uint32_t shareMode, std::uint32_t access,
            std::uint32_t creation) override;
  // Closes what was open, then takes over descriptor, a regular file its caller opened for
  // writing (an exclusively created temporary), as the file named path. Code 48 naming path
  // for a descriptor that is no open regular file (it is then left to the caller).
  void adoptDescriptor(int descriptor, const QvString& path);
  // Writes out what waits, flushes the file to disk (unless told not to) and closes it; code
  // 50 naming the file, with the system's reason (a full disk, the file size limit), when a
  // write, the flush or the close failed.
  void close() override;
  // Whether close flushes the file to disk: on by default, kept across opens. A private
  // temporary that is read at once and removed needs no flush.
  void setFlushToDisk(bool flush) { flushToDisk_ = flush; }
  bool flushesToDisk() const { return flushToDisk_; }

  // The file pointer plus the bytes waiting (the pointer as the stream's own writes, reads and
  // seeks left it; known at 0 after an open, asked of the system once after an adoption).
  std::uint64_t position() override;
  // The larger of the file's size and the position.
  std::uint64_t length() override;
  // Sets the file's end at the file pointer; code 55 when that fails.
  void truncate() override;
  // Writes out what waits first; code 55 when the platform refuses the target.
  std::uint64_t seek(std::int64_t offset, int origin) override;
  // Reads from the file (opened with the read bit too): 55 when the read fails, 46 when fewer
  // bytes come.
  void getBytes(void* destination, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* source, std::uint32_t count) override;
  void copyDataTo(QvStreamBuf* destination, std::uint64_t start = 0,
                  std::uint64_t end = 0) override;

  // Bytes gathered and not yet written (tests watch the buffering through it).
  std::uint32_t waitingBytes() const { return waiting_; }

 private:
  void flushWaiting();
  // Writes the first bytes, then the second ones (none by default), in as few platform writes
  // as the system takes them in.
  void writeOut(const std::uint8_t* first, std::size_t firstCount, const std::uint8_t* second = nullptr,
                std::size_t secondCount = 0);
  // Starts an empty buffer: it takes the bytes up to the end of the block the file pointer
  // stands in (a whole buffer while the pointer is not known).
  void startBuffer();
  // The descriptor's file pointer: the one known, else the system's answer, kept.
  std::uint64_t filePointer();
  // Moves the known file pointer count bytes on (when it is known).
  void advanceFilePointer(std::size_t count);

  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint32_t waiting_ = 0;
  std::uint32_t room_ = kBufferSize;  // the bytes the buffer takes before it is written out
  bool written_ = false;
  bool writeFailed_ = false;
  bool flushToDisk_ = true;
  int writeErrno_ = 0;  // the system's reason of the first failed write, 0 when unknown
  std::int64_t filePointer_ = -1;  // the descriptor's file pointer, -1 when not known yet
};
