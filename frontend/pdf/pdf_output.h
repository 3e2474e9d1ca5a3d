// The PDF writer's output file (buffered, offset-counting), the room a page's operators are
// gathered in and the Flate compressor of its streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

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
  std::unique_ptr<char[]> buffer_;  // made at the first open, kept for the files after
  size_t used_ = 0;
  uint64_t offset_ = 0;
};

// A page's operators as they are written, before they go to the page's stream: numbers are
// written straight into its room (PutPdfNumber) instead of being appended one by one.
class PdfContentBuffer {
 public:
  // The room is roomLimit bytes from the first byte written, and grows past it only as far as a
  // step needs.
  explicit PdfContentBuffer(size_t roomLimit) : roomLimit_(roomLimit) {}

  // Bytes a writing step may put at cursor() once it made sure of them by makeRoom().
  char* cursor() { return bytes_.get() + used_; }
  // Takes the bytes up to end (a pointer past cursor(), within the room made).
  void advance(char* end) { used_ = static_cast<size_t>(end - bytes_.get()); }
  // Makes room for at least n more bytes.
  void makeRoom(size_t n) {
    if (room_ - used_ < n) grow(n);
  }
  void append(std::string_view text);
  // AppendPdfNumber's text.
  void appendNumber(double v, int decimals);
  std::string_view text() const { return {bytes_.get(), used_}; }
  size_t size() const { return used_; }
  void clear() { used_ = 0; }
  // Clears and gives back the room.
  void release();

 private:
  void grow(size_t n);

  struct Free {
    void operator()(char* bytes) const;
  };

  size_t roomLimit_;
  std::unique_ptr<char, Free> bytes_;  // room_ bytes from malloc, used_ of them written
  size_t room_ = 0;
  size_t used_ = 0;
};

// Flate-compresses streams whole (zlib format, the writer's one level) with one compressor and
// one room for its output, both made at the first stream and kept for the ones after.
class PdfDeflater {
 public:
  PdfDeflater() = default;
  PdfDeflater(const PdfDeflater&) = delete;
  PdfDeflater& operator=(const PdfDeflater&) = delete;
  ~PdfDeflater();

  // The compressed bytes, valid until the next call. Throws PdfError (memory) on failure.
  std::string_view deflate(std::string_view bytes);
  // Compresses bytes into the capacity bytes at out and returns the compressed length; throws
  // PdfError (memory) when the compressor cannot be made or the result does not fit.
  size_t deflateInto(std::string_view bytes, char* out, size_t capacity);

 private:
  libdeflate_compressor* compressor();

  libdeflate_compressor* compressor_ = nullptr;
  std::unique_ptr<char[]> out_;
  size_t outRoom_ = 0;
};
