// What the toolkit tells about a file before opening it, for hosts that look first: the kind
// its first bytes (kHctHeadSize of them) say it is, the largest DXF file read
// (kHctDxfLargest) and the open of a regular file only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct stat;

// Bytes of a file's head the toolkit looks at.
inline constexpr std::size_t kHctHeadSize = 2000;

// Largest DXF file the toolkit reads, in bytes (2 GiB less one byte).
inline constexpr int64_t kHctDxfLargest = 2147483647;

// Bytes of a DWG file's version stamp ("AC1015").
inline constexpr std::size_t kHctStampSize = 6;

// What a file's head says it is.
struct HctDrawingKind {
  bool dxf = false;          // the head does not start with "AC": a DXF file, if anything
  bool dxfSection = false;   // "SECTION" in the head, or it starts with "999"
  bool dwgReadable = false;  // a DWG stamp of a version the toolkit reads
  // For a DXF head, the stamp its $ACADVER variable gives ("AC1032"): the first "AC" within
  // the 32 bytes that follow the name, when four digits follow it, in ASCII and binary files
  // alike; empty when the head gives none.
  std::string dxfStamp;
};

// The kind of the head (its first kHctHeadSize bytes at most are looked at).
HctDrawingKind hctDrawingKindOf(std::span<const uint8_t> head);

// Opens path for reading when it is a regular file, without waiting on a FIFO: the
// descriptor (close-on-exec), or -1 with errno set (EISDIR for a folder, EINVAL for any other
// kind of file). info, when not null, receives the file's status (st_mode 0 when the open
// itself failed).
int hctOpenRegularFile(const char* path, struct stat* info);
