// The ACIS data of a solid, region or body inside its DWG record: an empty flag, then either
// format 1 (SAT text in blocks, each an Int32 length and its bytes, ended by a length of 0) or
// format 2 (SAB bytes, in files running on to their end mark, elsewhere after an Int32 count).
// Files keep SAT text under a character transform. Also the ACIS version each drawing version
// takes.
#pragma once

#include <array>
#include <cstdint>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/modeler/modeler_geometry.h"
#include "kit/rx/memory_stream.h"

// Gives body the update time of the filer's drawing (TDUUPDATE, universal time) as the date of
// data it makes anew while it is saved, so that saves of one drawing repeat byte for byte.
// Nothing without a drawing or a body.
void qvGiveAcisSaveTime(const QvDbFiler* filer, QvModelerGeometry* body);

// The ACIS version of a drawing version: 106 up to R14 (21), 400 for R2000 (22, 23), 20800 for
// 2004 (24, 25), 21200 for 2007 (26, 27), 21500 for 2010 (28, 29); code 5 above 29.
std::uint32_t qvDwgAcisVersion(int dwgVersion);
// The version to write a body in when version is asked: versions below 21200 (and no body)
// as asked; from 21200 on the body's own version, at least 400 and at most the one asked.
std::uint32_t qvAcisVersionForSave(std::uint32_t version, QvModelerGeometry* body);

// The character transform of SAT text in files: bytes 0x21 to 0x7F become 0x9F minus the byte,
// a tab a space, others stay. Its own inverse on the printable bytes.
constexpr std::uint8_t qvAcisDecodeByte(std::uint8_t byte) {
  if (byte == '\t') return ' ';
  if (byte >= 0x21 && byte <= 0x7F) return std::uint8_t(0x9F - byte);
  return byte;
}
void qvAcisDecodeBytes(std::uint8_t* bytes, std::size_t count);
// qvAcisDecodeByte of every byte, by the byte.
inline constexpr std::array<std::uint8_t, 256> kQvAcisDecodedBytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) table[byte] = qvAcisDecodeByte(std::uint8_t(byte));
  return table;
}();

// The SAT blocks of a record into a new stream (rewound), decoded for file filers. 83 for a
// negative length, a length past the record's end or a chain without its zero length.
QvMemoryStreamPtr qvReadDwgSatBlocks(QvDbDwgFiler* filer);
// The stream's bytes from its position as blocks of at most 4096 bytes and a zero length.
void qvWriteDwgSatBlocks(QvDbDwgFiler* filer, QvStreamBuf* stream);

// One ACIS data block into body: an empty flag releases it (null); otherwise the body (made
// from the stream when null) reads the data. 5 for a format other than 1 or 2; 83 for SAB
// sizes past the record and, through the body, a SAB stream without its end mark.
void qvReadDwgAcisData(QvDbDwgFiler* filer, QvModelerGeometryPtr& body, bool acisStreamFlag);

// What qvWriteDwgAcisData wrote.
enum class QvAcisWritten {
  kEmpty,    // no body: the empty flag
  kData,     // the body's data
  kRefused,  // a body whose data the version cannot take (it cannot be made older here): the
             // empty flag
};
// One ACIS data block of body for the filer's version: format 1 up to R2000, 2 from 2004 (SAT
// when the body cannot give SAB).
QvAcisWritten qvWriteDwgAcisData(QvDbDwgFiler* filer, QvModelerGeometry* body, bool acisStreamFlag);

// Memory running out while a body is read or written is no damage of its data: code 9 throws
// it as QvError 9 ("Out of memory"), so that the file fails instead of losing the body; any
// other code is returned.
QvResultCode qvRaiseOnOutOfMemory(QvResultCode code);
// A body made from stream: the creator's when it makes exactly one, else a raw keeper holding
// the bytes (null when that fails; memory running out throws 9).
QvModelerGeometryPtr qvCreateModelerGeometryFromStream(QvStreamBuf* stream, bool acisStreamFlag);
