// The PDF writer's output file: buffered, offset-counting, and able to Flate-compress a stream
// straight to disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

// A file written front to back. Errors are thrown as PdfError (class "I/O error").
class PdfOutputFile {
 public:
  PdfOutputFile() = default;
  PdfOutputFile(const PdfOutputFile&) = delete;
  PdfOutputFile& operator=(const PdfOutputFile&) = delete;
  // Closes the file when still open; it stays on disk.
  ~PdfOutputFile();

  // Creates (or truncates) the file at path; false when it cannot be created or is not a
  // regular file (a folder, a FIFO, a device).
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }

  // Appends bytes; throws when the disk refuses them.
  void write(std::string_view bytes);
  // Bytes written so far (buffered ones included).
  uint64_t offset() const { return offset_; }

  // Writes what is buffered and closes the file; throws when that fails.
  void finish();
  // Closes the file and removes it (a half-written document never stays behind).
  void discard();

 private:
  void flushBuffer();

  int fd_ = -1;
  std::string path_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  uint64_t offset_ = 0;
};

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
