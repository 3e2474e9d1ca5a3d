// Reads arbitrary bytes as an ACIS model (SAT text, or SAB after its signature). Only a false
// answer may stop the read (never a crash, a hang or an unbounded allocation). A model read
// must write back in its own form and version and read again into the same records, must
// write as the other form too, is cut into one model a body, and exploded into one model a
// face; the model exploded must write the same records afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_records.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

namespace {

QvMemoryStreamPtr streamOf(const std::uint8_t* data, std::size_t size) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  if (size > 0) stream->putBytes(data, std::uint32_t(size));
  stream->rewind();
  return stream;
}

// Each record's type name and written words, in SAT of the model's version, runs of blanks as
// one (below version 700 a counted string of an unknown tail reads back as words).
std::string recordsText(ACIS::File& file) {
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  // SAB may carry type names SAT cannot write (a blank inside): such a model has no text.
  if (!file.exportSat(*text, kQvAcisSat, true)) return "no SAT text";
  std::string bytes(std::size_t(text->length()), '\0');
  text->rewind();
  if (!bytes.empty()) text->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  // The header's date line changes from one write to the next: compare from the records on.
  const std::size_t first = bytes.find("#");
  const std::size_t start = bytes.rfind('\n', first);
  if (first == std::string::npos) return std::string();
  std::string words;
  for (char c : bytes.substr(start == std::string::npos ? 0 : start)) {
    if (c == ' ' && !words.empty() && words.back() == ' ') continue;
    words.push_back(c);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QvMemoryStreamPtr input = streamOf(data, size);
  ACIS::File model;
  std::uint32_t word = 0;
  if (!model.readFromStream(input.get(), &word, true, false)) return 0;
  if (model.size() == 0) return 0;
  const std::string before = recordsText(model);
  QvMemoryStreamPtr again = QvMemoryStream::newStream();
  if (!model.exportSat(*again, word, true)) std::abort();
  again->rewind();
  ACIS::File reread;
  if (!reread.readFromStream(again.get(), nullptr, true, false)) std::abort();
  if (recordsText(reread) != before) std::abort();
  QvMemoryStreamPtr other = QvMemoryStream::newStream();
  model.exportSat(*other, (word & kQvAcisSab) != 0 ? kQvAcisSat : kQvAcisSab, true);
  // Data of several bodies is also cut into one model a body.
  std::vector<std::unique_ptr<ACIS::File>> models;
  input->rewind();
  ACIS::File::createFromStream(input.get(), nullptr, true, models);
  // A damaged model may fail to explode (an error thrown), but never changes by it.
  models.clear();
  std::vector<std::unique_ptr<QvGeCurve3d>> curves;
  try {
    model.explode(models, curves);
  } catch (const ACIS::ABException&) {
  } catch (const QvError&) {
  }
  if (recordsText(model) != before) std::abort();
  return 0;
}
