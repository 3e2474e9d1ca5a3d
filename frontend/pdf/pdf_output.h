// The PDF writer's output file: buffered, offset-counting, and able to Flate-compress a stream
// straight to disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

// A document file written front to back under a private temporary name beside its final name
// (".NAME.XXXXXX" in the same folder), which it replaces only once it is complete and on disk.
// Whatever fails or stops before that, the final name keeps what it held. Errors are thrown as
// PdfError (class "I/O error") naming the final file and the system's reason.
class PdfOutputFile {
 public:
  PdfOutputFile() = default;
  PdfOutputFile(const PdfOutputFile&) = delete;
  PdfOutputFile& operator=(const PdfOutputFile&) = delete;
  // Discards a file that was not finished.
  ~PdfOutputFile();

  // Creates the temporary file for the final name path (exclusively, mode 0666 less the
  // umask). False, with openError() telling why, when it cannot be created, or when path names
  // something that is not a regular file (a folder, a FIFO, a device) or a write-protected
  // file. A symbolic link to a file is followed: the file it points to is replaced.
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // The reason the last open failed ("" after a successful one).
  const std::string& openError() const { return openError_; }
  // The temporary file being written; empty when none is open.
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Appends bytes; throws when the disk refuses them.
  void write(std::string_view bytes);
  // Bytes written so far (buffered ones included).
  uint64_t offset() const { return offset_; }

  // Writes what is buffered, flushes the file to disk, closes it, renames it over the final
  // name and flushes the folder. Throws when a step fails, after removing the temporary file.
  void finish();
  // Closes and removes the temporary file. The final name is never touched.
  void discard();

 private:
  void flushBuffer();
  void commit();

  int fd_ = -1;
  std::string path_;           // the final name
  std::string temporaryPath_;  // the file being written
  std::string openError_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  uint64_t offset_ = 0;
};

// A page's operators as they are written, before they go to the page's stream: numbers are
// written straight into its room (PutPdfNumber) instead of being appended one by one.
class PdfContentBuffer {
 public:
  // Bytes a writing step may put at cursor() once it made sure of them by makeRoom().
  char* cursor() { return bytes_.data() + used_; }
  // Takes the bytes up to end (a pointer past cursor(), within the room made).
  void advance(char* end) { used_ = static_cast<size_t>(end - bytes_.data()); }
  // Makes room for at least n more bytes.
  void makeRoom(size_t n) {
    if (bytes_.size() - used_ < n) grow(n);
  }
  void append(std::string_view text);
  // AppendPdfNumber's text.
  void appendNumber(double v, int decimals);
  std::string_view text() const { return {bytes_.data(), used_}; }
  size_t size() const { return used_; }
  void clear() { used_ = 0; }
  // Clears and gives back the room.
  void release();

 private:
  void grow(size_t n);

  std::vector<char> bytes_;
  size_t used_ = 0;
};

// Flate-compresses a small stream whole, at the level PdfFlateStream uses, for an object that
// states its length before its data. Throws PdfError (memory) on failure. The stream is
// compressed at PdfDeflateMemoryLevel's memory level: a stream of 8,191 bytes or more exactly
// as PdfFlateStream compresses it, a shorter one with a hash table near its own size instead
// of one of 32,768 entries (the same single block; the matches found may differ).
std::string PdfDeflated(std::string_view bytes);
// zlib's memory level for a stream of length bytes: the least that keeps it one block, at most
// the default (8).
int PdfDeflateMemoryLevel(size_t length);

// Flate-compresses one stream into a PdfOutputFile as its data arrives, so that no stream is
// ever held whole in memory.
class PdfFlateStream {
 public:
  explicit PdfFlateStream(PdfOutputFile& file);
  PdfFlateStream(const PdfFlateStream&) = delete;
  PdfFlateStream& operator=(const PdfFlateStream&) = delete;
  ~PdfFlateStream();

  // Compresses bytes; throws PdfError (memory or I/O) on failure.
  void write(std::string_view bytes);
  // Ends the stream and returns the number of compressed bytes written.
  uint64_t finish();

 private:
  void pump(int flushMode);

  PdfOutputFile& file_;
  z_stream zstream_{};
  bool active_ = false;
  uint64_t written_ = 0;
  std::vector<unsigned char> out_;
};
