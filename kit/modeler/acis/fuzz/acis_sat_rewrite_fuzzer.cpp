// Reads arbitrary bytes as SAT text of version 700 and as SAB for the rewrites at version 400:
// a rewrite may leave any bytes (never crashing, hanging or reading past them), and bytes it
// takes must give what the model read from the same bytes writes at version 400.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_sab_rewrite.h"
#include "kit/modeler/acis/acis_sat_rewrite.h"
#include "kit/rx/date_time.h"
#include "kit/rx/memory_stream.h"

namespace {

// A fixed save time: both writes then name the same date.
QvDateTime saveTime() {
  QvDateTime time;
  time.setCalendarDate(5, 13, 2022);
  time.setTimeOfDay(8, 1, 59, 0);
  return time;
}

// What the model read from the bytes writes at version 400 when it reads one body it builds
// whole; empty otherwise.
std::string modelWrites(const std::uint8_t* data, std::size_t size, const QvDateTime& time) {
  QvMemoryStreamPtr input = QvMemoryStream::newStream();
  if (size > 0) input->putBytes(data, std::uint32_t(size));
  input->rewind();
  std::vector<std::unique_ptr<ACIS::File>> models;
  if (!ACIS::File::createFromStream(input.get(), nullptr, true, models) || models.size() != 1) return {};
  if (models.front()->keepsUnreadRecords()) return {};
  models.front()->setSaveTime(time);
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  if (!models.front()->exportSat(*out, kQvAcisSat | 400, true)) return {};
  std::string bytes(std::size_t(out->length()), '\0');
  out->rewind();
  if (!bytes.empty()) out->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QvDateTime time = saveTime();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto rewrite : {ACIS::rewriteSat700As400, ACIS::rewriteSabAsSat400}) {
    std::string rewritten;
    if (!rewrite(bytes, time, rewritten)) continue;
    if (rewritten.empty() || rewritten != modelWrites(data, size, time)) std::abort();
  }
  return 0;
}
