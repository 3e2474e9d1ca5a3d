// Run-time adapters: the only way the toolkit reaches files and memory. Each is a thin
// wrapper over the C library's buffered streams and allocator; numbers are converted
// without regard to the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct stat;

// The toolkit's file: the C library's buffered stream.
using HctFile = std::FILE;

// Opens path for reading, but only as a regular file: the open never waits (a named pipe
// without a writer does not hold it up) and a folder, pipe, device or socket is refused.
// The descriptor (close-on-exec, reads block as usual), or -1 with errno set: the open's
// own error, EISDIR for a folder, EINVAL for any other kind of file. When info is not null
// it receives the file's status (st_mode 0 when the open itself failed).
int hctSysOpenRegular(const char* path, struct stat* info);
// Opens path (hctSysOpenRegular) for binary reading with a fully buffered 8,192-byte stream
// buffer. Null when the path is null or the file cannot be opened as a regular file.
HctFile* hctSysFopen(const char* path);
// Closes the file; the library's result (0 on success, EOF on failure or for null).
int hctSysFclose(HctFile* file);
// Reads up to count items of itemSize bytes; the number of whole items read (short at the
// end of the file, 0 for a null file or buffer).
size_t hctSysFread(void* buffer, size_t itemSize, size_t count, HctFile* file);
// Seeks: origin 0 from the start, 1 from the current position, 2 from the end. 0 on
// success, -1 on failure or for an unknown origin.
int hctSysFseek(HctFile* file, int64_t offset, int origin);
// The current byte position; -1 on failure.
int64_t hctSysFtell(HctFile* file);
// Has a stream being read hold its whole file (of at most 1 MB) in its buffer from then on,
// read at once, so that reads and seeks anywhere in it cost no system call: for a reader that
// goes back and forth over a file (a DWG's objects and their map). The position is kept, and
// so is everything for a larger file, a stream at its end or written to, or when memory is
// short.
void hctSysReadWhole(HctFile* file);
// Copies up to count bytes of the stream's file from offset on into buffer by one read of the
// file itself: the stream, its position and its buffer are left as they are. The number of
// bytes copied (short at the end of the file), 0 on failure or for a stream without a file.
size_t hctSysReadFileAt(HctFile* file, int64_t offset, void* buffer, size_t count);
// The bytes the stream's read buffer holds from the current position on, left where they
// are and the position kept: their count, and where they start into *bytes (a stream holding
// its whole file holds every byte from there to the file's end). 0, with *bytes null, when it
// holds none or the stream is null.
size_t hctSysHeldBytes(HctFile* file, const uint8_t** bytes);
// Copies up to count bytes at the current position into buffer and leaves the position where
// it was; the number of bytes copied (short at the end of the file, 0 on failure).
size_t hctSysFpeek(void* buffer, size_t count, HctFile* file);
// The file's size in bytes (the position is kept); -1 when it cannot be found.
int64_t hctSysFileSize(HctFile* file);
// Whether hctSysFileSize on a stream of a regular file, or of none, takes its seeks, which clear
// the end mark and may drop the buffer: at the end of the file, with bytes waiting to be
// written, or with no file descriptor (a stream in memory). Null takes none.
bool hctSysFileSizeSeeks(HctFile* file);
// The next byte, 0 to 255, or -1 at the end of the file.
int hctSysGetc(HctFile* file);
// Non-zero once a read has reached the end of the file.
int hctSysFeof(HctFile* file);

// Reads one text line into buffer (size bytes). Bytes are stored until a CR or LF has been
// stored, the end of the file is met or size - 1 bytes are stored; no byte is lost (a line
// longer than size - 1 comes back in pieces). The first line-end byte stays at the end of
// the text; its partner right after it (CR LF or LF CR) is consumed, any other byte read to
// check is pushed back. The text is NUL-terminated. Returns buffer, or null when size is 0,
// an argument is null or the file was already at its end.
char* hctSysReadLine(char* buffer, size_t size, HctFile* file);

// The text's leading decimal number: blanks skipped, an optional sign, digits with an
// optional point and exponent; conversion stops at the first character that cannot
// continue the number; 0.0 when there is none (or for null). Never depends on the locale
// and never returns a non-finite value: "inf" and "nan" are not numbers, and a magnitude
// beyond the double range gives the largest double of that sign.
double hctSysAtof(const char* text);

// 0 when path exists (mode 0), is writable (mode 2), readable (4) or both (6); -1
// otherwise or for a null path or another mode.
int hctSysAccess(const char* path, int mode);

// A new block of count bytes (contents undefined); null when memory is short. Records no
// error: each caller sets its own code.
void* hctSysMalloc(size_t count);
// Frees a block from hctSysMalloc; null is allowed.
void hctSysFree(void* block);
// Frees the block and returns 1.
int hctSysFreeChecked(void* block);
// Copies count bytes, correct for overlapping ranges. Only the low 16 bits of count are
// used (one call moves at most 65,535 bytes); debug builds assert that count fits. 1.
int hctSysMemMove(void* destination, const void* source, uint32_t count);
// Called by hctInit at the start and hctTerm at the end; does nothing and returns 1.
int hctSysMemoryHook();

// Test support: makes hctSysMalloc fail once successes more allocations have succeeded
// (0 fails the next one); a negative value turns failures off (the default).
void hctSysFailAllocationAfter(int32_t successes);
