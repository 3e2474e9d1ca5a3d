// Reads arbitrary bytes as an ACIS model (SAT text, or SAB after its signature). Only a false
// answer may stop the read (never a crash, a hang or an unbounded allocation). A model read
// must write back in its own form and version and read again into records of the same types;
// what that second read writes must then read and write again unchanged (a first read may
// still settle a value, as a 2D spline found closed is written "closed" and read back
// periodic). It must write as the other form too, is cut into one model a body, and exploded
// into one model a face; the model exploded must write the same records afterwards.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// The type name of each record in text as recordsText gives it.
std::vector<std::string> recordTypes(const std::string& text) {
  std::vector<std::string> types;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find("#\n", start), text.size());
    const std::size_t first = text.find_first_not_of(" \t\n", start);
    if (first < end) types.push_back(text.substr(first, text.find_first_of(" \t\n", first) - first));
    start = end + 2;
  }
  return types;
}

// model written in form and version word and read again; the read must succeed.
std::unique_ptr<ACIS::File> writtenAndRead(ACIS::File& model, std::uint32_t word) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  if (!model.exportSat(*stream, word, true)) std::abort();
  stream->rewind();
  auto read = std::make_unique<ACIS::File>();
  if (!read->readFromStream(stream.get(), nullptr, true, false)) std::abort();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QvMemoryStreamPtr input = streamOf(data, size);
  ACIS::File model;
  std::uint32_t word = 0;
  if (!model.readFromStream(input.get(), &word, true, false)) return 0;
  if (model.size() == 0) return 0;
  const std::string before = recordsText(model);
  const std::unique_ptr<ACIS::File> reread = writtenAndRead(model, word);
  const std::string settled = recordsText(*reread);
  if (recordTypes(settled) != recordTypes(before)) std::abort();
  if (recordsText(*writtenAndRead(*reread, word)) != settled) std::abort();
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
