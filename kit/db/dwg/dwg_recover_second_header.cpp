// The recovering reader's reads of the ObjFreeSpace record and of the second header, which
// repeats the file header's section locator records behind the ObjFreeSpace record. The
// second header's records stand in for lost addresses of the file header before the sections'
// sentinels are searched for.
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_recover.h"
#include "kit/db/dwg/dwg_sentinels.h"
#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

std::uint32_t readLittle32(QvStreamBuf& stream) {
  std::uint8_t bytes[4] = {};
  stream.getBytes(bytes, 4);
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

}  // namespace

// Its fields must end where its locator record says (reported otherwise); answers where they
// end, 0 when the record is absent or cannot be read.
std::uint64_t QvDwgRecover::recoverFreeSpace() {
  const Locator record = locators[kFreeSpace];
  if (record.address == 0) return 0;
  try {
    if (record.address >= fileLength()) {
      reportFinding(message(eQvSectionAddressText, message(eQvFreeSpaceSectionText), record.address), eQvSkipText);
      return 0;
    }
    QvStreamWithCrc& in = checkedFile();
    seekChecked(record.address);
    for (int field = 0; field < 5; ++field) readLittle32(in);  // two counts, a date, the objects' start
    const std::uint8_t pairs = in.getByte();
    for (int i = 0; i < 2 * pairs; ++i) readLittle32(in);
    const std::uint64_t end = in.position();
    if (end != std::uint64_t(record.address) + record.size) reportFinding(message(eQvFreeSpaceSizeMismatchText), eQvSkipText);
    return end;
  } catch (const QvError&) {
    reportFinding(message(eQvFreeSpaceSectionText), eQvSkipText);
    return 0;
  }
}

// Tried right after the ObjFreeSpace data, then where the ObjFreeSpace record says it ends,
// then where its sentinel stands; the first try that reads ends the search.
void QvDwgRecover::recoverSecondHeader(std::uint64_t afterFreeSpace) {
  const std::uint64_t byRecord = std::uint64_t(locators[kFreeSpace].address) + locators[kFreeSpace].size;
  const struct {
    std::uint64_t address;
    QvResultCode failure;
  } tries[] = {{afterFreeSpace, eQvSecondHeaderAfterFreeSpaceText}, {byRecord == afterFreeSpace ? 0 : byRecord, eQvSecondHeaderByAddressText}};
  for (const auto& attempt : tries) {
    if (attempt.address == 0) continue;
    try {
      readSecondHeaderAt(attempt.address);
      return;
    } catch (const QvError& error) {
      if (error.code() == eQvRecoveryFailed) throw;
      reportFinding(message(attempt.failure), eQvSkipText);
    }
  }
  const std::uint64_t found = findInFile(
      checkedFile(), std::string_view(reinterpret_cast<const char*>(kQvDwgSecondHeaderStart), kQvDwgSentinelSize));
  if (found == 0) return;
  try {
    readSecondHeaderAt(found);
  } catch (const QvError& error) {
    if (error.code() == eQvRecoveryFailed) throw;
    reportFinding(message(eQvSecondHeaderSentinelMissingText), eQvSkipText);
  }
}

// A header whose size passes the file's end, or whose stored address is not where it stands,
// is passed over without a finding.
void QvDwgRecover::readSecondHeaderAt(std::uint64_t address) {
  if (address >= fileLength()) qvRaise(eQvInvalidInput);
  QvStreamWithCrc& in = checkedFile();
  seekChecked(address, kQvDwgSentinelSize);
  in.setCheckValue(kQvDwgSectionCrcSeed);
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  const bool later = version > kQvDwgVersionR13c3 || (version == kQvDwgVersionR13c3 && maintenance >= 6);
  const std::int64_t size = std::int64_t(readLittle32(in)) - (later ? 14 : 6);
  const std::uint64_t left = fileLength() - in.position();
  if (size < 0 || std::uint64_t(size) >= left) return;
  QvArray<std::uint8_t> bytes;
  bytes.resize(std::int32_t(size));
  if (size != 0) in.getBytes(bytes.mutableData(), std::uint32_t(size));
  std::uint8_t stored[2];
  in.getBytes(stored, 2);
  if (in.checkValue() != 0) reportFinding(message(eQvCrcMismatchInText, message(eQvSecondHeaderText)), eQvOk);
  QvDwgStream data;
  data.init(&bytes);
  if (std::uint64_t(std::uint32_t(data.readInt32())) != address) return;
  for (int i = 0; i < 6 + 5 + 2; ++i) data.readRawByte();  // stamp, zero bytes, releases
  data.readInt16();
  data.readRawShort();
  const std::int32_t count = data.readInt32();
  for (std::int32_t i = 0; i < count && i < kLocatorCount * 8; ++i) {
    const std::uint8_t number = data.readRawByte();
    const std::uint32_t at = std::uint32_t(data.readInt32()), length = std::uint32_t(data.readInt32());
    if (number < kLocatorCount) secondLocators_[number] = {at, length};
  }
}
