// Reading only the preview image of a DXF file: the THUMBNAILIMAGE section found from the end
// of the file, for text files of AC1015 and later whose header comes first; nothing else of
// the file is read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/dxf/dxf_file_controller.h"
#include "kit/db/dxf/dxf_loader.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/flat_mem_stream.h"
#include "tests/support/test_paths.h"

namespace {

class DxfPreviewOnly : public StartedDwgModule {
 protected:
  std::vector<std::uint8_t> previewOf(std::string bytes) {
    bytes_ = std::move(bytes);
    QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(bytes_.data(), bytes_.size());
    QvDbFilerControllerPtr controller = qvDxfCreateFileController(stream.get());
    auto* loader = dynamic_cast<QvDbDxfLoader*>(controller.get());
    EXPECT_NE(loader, nullptr);
    QvArray<std::uint8_t> image;
    image.append(0xEE);  // emptied by the read
    if (loader != nullptr) loader->openDrawing(image);
    return {image.begin(), image.end()};
  }
  std::string bytes_;
};

std::string fileSection(const char* name, const std::string& body) {
  return dxfItems({{0, "SECTION"}, {2, name}}) + body + dxfItems({{0, "ENDSEC"}});
}

// Lines enough to put the preview section past the first blocks searched.
std::string lines(int count) {
  std::string body;
  for (int i = 0; i < count; ++i)
    body += dxfItems({{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}});
  return body;
}

// count bytes of 0x5A as 310 chunks of up to 127 bytes.
std::string previewChunks(int count) {
  std::string body = dxfItems({{90, std::to_string(count).c_str()}});
  for (int left = count; left > 0; left -= 127) body += "310\n" + std::string(std::size_t(std::min(left, 127)) * 2, 'A') + "\n";
  for (char& c : body)
    if (c == 'A') c = '5';
  return body;
}

TEST_F(DxfPreviewOnly, OnlyTextFilesOfAC1015AndLaterWithTheHeaderFirstGiveTheirPreview) {
  struct Case {
    const char* what;
    std::string file;
    int bytes;  // of the preview read
  };
  const auto file = [](const char* version, int lineCount, int previewBytes) {
    return fileSection("HEADER", dxfItems({{9, "$ACADVER"}, {1, version}})) + fileSection("ENTITIES", lines(lineCount)) +
           fileSection("THUMBNAILIMAGE", previewChunks(previewBytes)) + dxfItems({{0, "EOF"}});
  };
  const Case cases[] = {
      {"AC1015, the section in the last block", file("AC1015", 20, 100), 100},
      {"AC1024, a preview of many blocks", file("AC1024", 60, 3000), 3000},
      {"a stamp no version names", file("AC1032", 20, 100), 100},
      {"AC1014", file("AC1014", 20, 100), 0},
      {"a file of less than 1,024 bytes", file("AC1015", 0, 20), 0},
      {"a header without a version", fileSection("HEADER", "") + fileSection("ENTITIES", lines(20)) +
                                         fileSection("THUMBNAILIMAGE", previewChunks(100)) + dxfItems({{0, "EOF"}}), 0},
      {"another section before the header",
       fileSection("ENTITIES", lines(20)) + fileSection("HEADER", dxfItems({{9, "$ACADVER"}, {1, "AC1015"}})) +
           fileSection("THUMBNAILIMAGE", previewChunks(100)) + dxfItems({{0, "EOF"}}), 0},
      {"the last section is another",
       file("AC1015", 20, 1000) + fileSection("OBJECTS", lines(30)) + dxfItems({{0, "EOF"}}), 0},
      // What lies between the header and the preview is not read.
      {"damage in between",
       fileSection("HEADER", dxfItems({{9, "$ACADVER"}, {1, "AC1015"}})) + "1O\nbroken\n" + lines(20) +
           fileSection("THUMBNAILIMAGE", previewChunks(100)) + dxfItems({{0, "EOF"}}), 100},
      {"CR LF line ends", [&] {
         std::string crlf;
         for (char c : file("AC1015", 20, 300)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return crlf;
       }(), 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> image = previewOf(c.file);
    ASSERT_EQ(int(image.size()), c.bytes);
    for (const std::uint8_t byte : image) ASSERT_EQ(byte, 0x55);
  }
}

// Wherever the preview's "SECTION" falls (across the border of two blocks searched, in the
// file's first kilobyte, after another section's in one block), a file of 1,024 bytes or more
// gives its preview.
TEST_F(DxfPreviewOnly, ThePreviewIsFoundWhereverItsSectionFalls) {
  for (const int lineCount : {0, 3, 40}) {
    for (int previewBytes = 300; previewBytes <= 1200; previewBytes += 3) {
      const std::string file = fileSection("HEADER", dxfItems({{9, "$ACADVER"}, {1, "AC1015"}})) +
                               fileSection("ENTITIES", lines(lineCount)) +
                               fileSection("THUMBNAILIMAGE", previewChunks(previewBytes)) + dxfItems({{0, "EOF"}});
      SCOPED_TRACE(testing::Message() << lineCount << " lines, " << previewBytes << " preview bytes, " << file.size()
                                      << " file bytes");
      EXPECT_EQ(int(previewOf(file).size()), file.size() < 1024 ? 0 : previewBytes);
    }
  }
}

TEST_F(DxfPreviewOnly, CorpusFiles) {
  const auto bytesOf = [](const char* name) {
    std::ifstream in(std::string(testDrawingsDir()) + "/dxf/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // A drawing the loader refuses for its version still gives its preview: a bitmap of 8,488
  // bytes whose header is 40 bytes long.
  const std::vector<std::uint8_t> image = previewOf(bytesOf("mtext_complex_inline_codes.dxf"));
  ASSERT_EQ(image.size(), 8488u);
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 4), std::vector<std::uint8_t>({0x28, 0, 0, 0}));
  // Binary files never give one.
  EXPECT_TRUE(previewOf(bytesOf("bin_dxf_r2000.dxf")).empty());
  EXPECT_TRUE(previewOf(bytesOf("sample_AC1015_ascii.dxf")).empty());
}

}  // namespace
