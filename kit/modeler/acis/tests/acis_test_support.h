// Streams made from texts and bytes, and the records of a model as SAT text, for the tests of
// the ACIS model.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/rx/memory_stream.h"
#include "tests/support/test_paths.h"

inline QvMemoryStreamPtr streamOf(const std::string& bytes) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  if (!bytes.empty()) stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->rewind();
  return stream;
}

inline std::string bytesOf(QvStreamBuf& stream) {
  std::string bytes(std::size_t(stream.length()), '\0');
  stream.rewind();
  if (!bytes.empty()) stream.getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// The model written in the form and version of the word.
inline std::string written(ACIS::File& file, std::uint32_t word) {
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  file.writeToStream(*out, word, true);
  return bytesOf(*out);
}

// The records of the model as SAT of that version (0: its own), without the header lines
// (whose date changes).
inline std::string satRecords(ACIS::File& file, std::uint32_t version = 0) {
  const std::uint32_t target = version != 0 ? version : std::uint32_t(file.version());
  const std::string text = written(file, kQvAcisSat | version);
  std::size_t at = 0;
  for (int line = 0; line < (target >= 200 ? 3 : 1); ++line) at = text.find("\r\n", at) + 2;
  return text.substr(at);
}

// An int32 and an SAB double token as SAB writes them.
inline std::string le32(std::int32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = char(std::uint32_t(value) >> (8 * i));
  return bytes;
}

inline std::string sabDouble(double value) {
  std::string bytes(8, '\0');
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) bytes[std::size_t(i)] = char(bits >> (8 * i));
  return "\x06" + bytes;
}

inline bool readModel(ACIS::File& file, const std::string& bytes, std::uint32_t* word = nullptr) {
  QvMemoryStreamPtr stream = streamOf(bytes);
  return file.readFromStream(stream.get(), word, true, false);
}

inline int acisCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ACIS::ABException& error) {
    return int(error.code());
  }
  return 0;
}

inline std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A SAT model of that version holding the records given.
inline std::string modelOf(std::int32_t version, const std::string& records) {
  std::string text = std::to_string(version) + " 0 1 0 \n";
  if (version >= 200) text += "4 seed 12 ACIS 1.00 NT 3 now \n1 1e-06 1e-10 \n";
  return text + records + "End-of-ACIS-data\n";
}

// The words of a text, one blank between them (SAT breaks and indents lines inside records).
inline std::string words(const std::string& text) {
  std::istringstream in(text);
  std::string word, joined;
  while (in >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}
