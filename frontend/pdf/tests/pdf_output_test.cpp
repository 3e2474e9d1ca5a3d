// Streams compressed whole by the writer's one deflater: each inflates to its bytes whatever
// came before it, and a compression that cannot be done is the writer's memory error.
#include "frontend/pdf/pdf_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/pdf/pdf_error.h"
#include "frontend/pdf/pdf_format.h"
#include "pdf_test_support.h"

namespace {

// n bytes of page operators, of random bytes or of one byte repeated.
std::string Content(size_t n, int kind) {
  std::string text;
  uint64_t seed = 7 + n;
  while (text.size() < n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    if (kind == 0) {
      text += std::to_string(seed >> 54) + "." + std::to_string((seed >> 40) % 1000) + " " +
              std::to_string((seed >> 20) % 700) + (seed % 7 == 0 ? " m\n" : " l\n");
    } else {
      text.push_back(kind == 1 ? static_cast<char>(seed >> 56) : 'x');
    }
  }
  text.resize(n);
  return text;
}

// One deflater for streams of every length, long ones before short ones, so that anything a
// stream left in the compressor or its output room would show in the next.
TEST(PdfOutput, EveryStreamOfOneDeflaterInflatesToItsBytes) {
  const size_t lengths[] = {3000000, 70000, 8192, 8191, 4095, 500, 128, 127, 2, 1, 0, 20000};
  PdfDeflater shared;
  for (const size_t n : lengths) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE("length " + std::to_string(n) + ", kind " + std::to_string(kind));
      const std::string bytes = Content(n, kind);
      const std::string deflated(shared.deflate(bytes));
      ASSERT_GE(deflated.size(), 2u);
      EXPECT_EQ(pdftest::Inflated(deflated), bytes);
      PdfDeflater fresh;
      EXPECT_EQ(std::string(fresh.deflate(bytes)), deflated) << "the same bytes as a new deflater's";
    }
  }
}

TEST(PdfOutput, ACompressionThatDoesNotFitIsAMemoryError) {
  PdfDeflater deflater;
  const std::string bytes = Content(5000, 1);  // random bytes: they do not shrink
  std::vector<char> room(bytes.size());
  try {
    deflater.deflateInto(bytes, room.data(), room.size());
    ADD_FAILURE() << "no error";
  } catch (const PdfError& error) {
    EXPECT_EQ(error.errorClass(), PdfErrorClass::Memory);
    EXPECT_EQ(error.message(), "could not compress a stream");
  }
  // The deflater stays usable: the failure left nothing behind.
  EXPECT_EQ(pdftest::Inflated(deflater.deflate(bytes)), bytes);
  room.resize(bytes.size() + 64);
  const size_t length = deflater.deflateInto(bytes, room.data(), room.size());
  EXPECT_EQ(pdftest::Inflated(std::string_view(room.data(), length)), bytes);
}

// Operators gathered across many growths of the room, under a limit far below their size.
TEST(PdfOutput, TheContentRoomKeepsEveryByteAcrossItsGrowths) {
  PdfContentBuffer buffer(1000);
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    const std::string piece = Content(static_cast<size_t>(1 + i % 97), 0);
    buffer.append(piece);
    expected += piece;
    if (i % 5 == 0) {
      buffer.appendNumber(i * 0.125, 3);
      AppendPdfNumber(expected, i * 0.125, 3);
    }
  }
  ASSERT_EQ(buffer.size(), expected.size());
  EXPECT_EQ(buffer.text(), expected);
  buffer.clear();
  buffer.append("q\n");
  EXPECT_EQ(buffer.text(), "q\n");
  buffer.release();
  EXPECT_EQ(buffer.size(), 0u);
  buffer.append("Q\n");
  EXPECT_EQ(buffer.text(), "Q\n");
}

}  // namespace
