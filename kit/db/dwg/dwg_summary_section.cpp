/*
 * Moves the summary record through a stream as one run of fields, reader and writer keeping the
 * same order. Text encoding is left to the caller's function. The reader drops the times it
 * passes, so the writer has to be given the dates and puts zeros for the editing time.
 */
#include "kit/db/dwg/dwg_summary_section.h"

#include <algorithm>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// The two words of the total editing time, then those of each date.
constexpr int kEditingTimeWords = 2;
constexpr int kDateWords = 2;
// A custom property's name and value take at least their two 16-bit counts.
constexpr std::uint64_t kLeastPropertyBytes = 4;
constexpr std::uint64_t kMostProperties = 0xFFFF;

void writeDate(QvStreamBuf& out, const QvDateTime& date) {
  qvDwgWriteLittle(out, date.dayNumber(), 4);
  qvDwgWriteLittle(out, date.milliseconds(), 4);
}

}  // namespace

QvDbSummaryRecord qvDwgReadSummarySection(QvStreamBuf& in, const QvDwgTextReader& readText) {
  QvDbSummaryRecord record;
  for (QvString& text : record.texts) text = readText(in);
  for (int i = 0; i < kEditingTimeWords + 2 * kDateWords; ++i) qvDwgReadLittle(in, 4);
  const std::uint64_t count = qvDwgReadLittle(in, 2);
  const std::uint64_t left = in.length() - std::min(in.length(), in.position());
  // Tested before reserve, so a damaged count cannot ask for memory the stream could never fill: a
  // count of 10 needs 40 bytes and raises with 39 left.
  if (count * kLeastPropertyBytes > left) qvRaise(eQvDwgFileNeedsRecovery);
  record.custom.reserve(std::size_t(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    // Read in its own statement because C++ leaves the order of call arguments open; two reads in
    // one call could swap name and value.
    QvString name = readText(in);
    record.custom.emplace_back(std::move(name), readText(in));
  }
  return record;
}

void qvDwgWriteSummarySection(QvStreamBuf& out, const QvDwgTextWriter& writeText, const QvDbSummaryRecord& record,
                              const QvDateTime& created, const QvDateTime& updated) {
  if (record.custom.size() > kMostProperties) qvRaise(eQvOutOfRange);
  for (const QvString& text : record.texts) writeText(out, text);
  for (int i = 0; i < kEditingTimeWords; ++i) qvDwgWriteLittle(out, 0, 4);
  writeDate(out, created);
  writeDate(out, updated);
  qvDwgWriteLittle(out, record.custom.size(), 2);
  for (const auto& [name, value] : record.custom) {
    writeText(out, name);
    writeText(out, value);
  }
  for (int i = 0; i < 2; ++i) qvDwgWriteLittle(out, 0, 4);
}
