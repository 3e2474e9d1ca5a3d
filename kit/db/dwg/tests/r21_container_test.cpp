// The 2007 container: the corpus files' header blocks, maps and every page of every section
// (all their checks pass, their code words are clean, their pages compress and expand back),
// repairs of damaged code words and refusals past them, a container written and read back
// (page boundaries, empty sections, the large page map), and damaged descriptors and maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_r21_checks.h"
#include "kit/db/dwg/dwg_r21_compressor.h"
#include "kit/db/dwg/dwg_r21_file_controller.h"
#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"
#include "tests/support/test_paths.h"

namespace {

using R21FileBytes = std::vector<std::uint8_t>;

const char* const kR21CorpusFiles[] = {"r2007-arc.dwg", "r2007-sample.dwg"};

R21FileBytes r21Corpus(const std::string& name) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dwg/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QvResultCode r21CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

QvSmartPtr<QvMemoryStream> r21Stream(const R21FileBytes& bytes) {
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  if (!bytes.empty()) stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->seek(0, kQvSeekFromStart);
  return stream;
}

R21FileBytes r21StreamBytes(QvStreamBuf& stream) {
  R21FileBytes bytes(stream.length());
  stream.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream.getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// A container read from bytes, with the stream it reads.
struct R21Opened {
  QvSmartPtr<QvMemoryStream> file;
  QvDwgR21FileController container;
  explicit R21Opened(const R21FileBytes& bytes) : file(r21Stream(bytes)) {
    container.setFileStream(file.get());
    container.readContainer();
  }
  // Every section's bytes by name.
  std::map<std::string, R21FileBytes> contents() {
    std::map<std::string, R21FileBytes> all;
    for (const auto& section : container.sections()) all[section->name.narrowText()] = r21StreamBytes(*section);
    return all;
  }
};

// The file offset of byte i of code word j of the header block.
std::size_t r21BlockByte(std::size_t word, std::size_t i) { return kQvDwgR21HeaderBlockAt + 3 * i + word; }

QvSmartPtr<QvDwgR21PagedStream> r21Section(QvDwgR21FileController& container) {
  return QvSmartPtr<QvDwgR21PagedStream>::adopt(new QvRxObjectImpl<QvDwgR21PagedStream>(&container));
}

}  // namespace

// Both corpus files: the three words of the header block are clean code words, every section
// reads through all its pages (every stored check and data check holds), and every page's
// data compresses and expands back.
TEST(R21ContainerTest, CorpusFilesReadWithEveryCheck) {
  for (const char* name : kR21CorpusFiles) {
    SCOPED_TRACE(name);
    const R21FileBytes bytes = r21Corpus(name);
    std::unique_ptr<R21Opened> opened;
    ASSERT_EQ(r21CodeOf([&] { opened = std::make_unique<R21Opened>(bytes); }), 0u);
    QvDwgR21FileController& container = opened->container;
    for (std::size_t j = 0; j < 3; ++j) {
      std::uint8_t word[255];
      for (std::size_t i = 0; i < 255; ++i) word[i] = bytes[r21BlockByte(j, i)];
      std::uint8_t copy[255];
      std::memcpy(copy, word, sizeof copy);
      EXPECT_TRUE(container.systemCoder().decode(word));
      EXPECT_EQ(std::memcmp(word, copy, sizeof copy), 0);
    }
    EXPECT_EQ(container.header().unsignedValue(QvDwgR21FileHeader::kFileSize), bytes.size());
    for (const char* needed : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"})
      EXPECT_NE(container.presentSection(QvString(needed, kQvCodePageThreadAnsi)), nullptr) << needed;
    QvDwgR21Compressor engine;
    std::size_t pages = 0;
    for (const auto& section : container.sections()) {
      SCOPED_TRACE(section->name.narrowText());
      R21FileBytes data;
      ASSERT_EQ(r21CodeOf([&] { data = r21StreamBytes(*section); }), 0u);
      for (const auto& page : section->pages()) {
        if (page.hole) continue;
        ++pages;
        const R21FileBytes plain(data.begin() + std::ptrdiff_t(page.start),
                                 data.begin() + std::ptrdiff_t(page.start + page.dataSize));
        R21FileBytes coded, back(plain.size());
        engine.compress(plain.data(), plain.size(), coded);
        QvDwgR21Compressor::decompress(coded.data(), coded.size(), back.data(), back.size());
        ASSERT_EQ(back, plain) << page.start;
      }
    }
    EXPECT_GT(pages, 10u);
  }
}

// Runs taken in place end where their part ends (a page, a hole, the zeros after the last
// page) and give the bytes reading gives; a run at the end gives 46.
TEST(R21ContainerTest, RunsTakenInPlaceEndWithTheirPart) {
  const R21FileBytes bytes = r21Corpus("r2007-sample.dwg");
  R21Opened opened(bytes);
  std::size_t runs = 0;
  for (const auto& section : opened.container.sections()) {
    SCOPED_TRACE(section->name.narrowText());
    const R21FileBytes data = r21StreamBytes(*section);
    for (const auto& page : section->pages()) {
      if (page.dataSize == 0) continue;
      const std::uint64_t end = page.start + page.dataSize;
      for (const auto& [at, most] : {std::pair{page.start, page.dataSize}, std::pair{end - 1, std::uint64_t(1)},
                                     std::pair{page.start, page.dataSize + 1}}) {
        if (at + most > data.size()) continue;
        section->seek(std::int64_t(at), kQvSeekFromStart);
        const QvDwgPagedStream::Run run = section->takeRun(std::uint32_t(most));
        ASSERT_EQ(run.count, std::min(most, end - at)) << at << " " << most;
        EXPECT_EQ(run.bytes == nullptr, page.hole);
        EXPECT_EQ(section->position(), at + run.count);
        const R21FileBytes expected(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + run.count));
        EXPECT_EQ(run.bytes == nullptr ? R21FileBytes(run.count, 0) : R21FileBytes(run.bytes, run.bytes + run.count),
                  expected);
        ++runs;
      }
    }
    section->seek(0, kQvSeekFromEnd);
    EXPECT_EQ(r21CodeOf([&] { section->takeRun(1); }), 46u);
  }
  EXPECT_GT(runs, 10u);
}

// A section's pages load side by side: a span running over page ends, holes and the zeros
// after the last page is read in place and gives the bytes reading gives, the pages it reaches
// loaded by it, in whatever order; one running past the size gives nothing and the position
// stays.
TEST(R21ContainerTest, SpansOverPageEndsReadInPlace) {
  const R21FileBytes bytes = r21Corpus("r2007-sample.dwg");
  const std::map<std::string, R21FileBytes> contents = R21Opened(bytes).contents();
  R21Opened opened(bytes);
  std::mt19937 random(2007);
  std::size_t spans = 0;
  for (const auto& section : opened.container.sections()) {
    const R21FileBytes& data = contents.at(section->name.narrowText());
    if (data.empty()) continue;
    SCOPED_TRACE(section->name.narrowText());
    for (int n = 0; n < 20; ++n) {
      const std::uint64_t at = n == 19 ? 0 : random() % data.size();
      const std::uint64_t count = n == 19 ? data.size() : 1 + random() % std::min<std::uint64_t>(data.size() - at, 0x20000);
      section->seek(std::int64_t(at), kQvSeekFromStart);
      const std::uint8_t* span = section->takeSpan(std::uint32_t(count));
      ASSERT_NE(span, nullptr) << at << " " << count;
      EXPECT_EQ(section->position(), at + count);
      EXPECT_TRUE(std::equal(span, span + count, data.begin() + std::ptrdiff_t(at))) << at << " " << count;
      ++spans;
    }
    section->seek(1, kQvSeekFromStart);
    EXPECT_EQ(section->takeSpan(std::uint32_t(data.size())), nullptr);
    EXPECT_EQ(section->position(), 1u);
  }
  EXPECT_GT(spans, 100u);
}

// The header block reads from its first copy only: the second copy zeroed changes nothing.
// Up to 8 changed bytes in one of its words, and up to 2 in one word of each data page, are
// repaired and every section reads as the original's; 9 in a header word, or 3 in a data word,
// give 81.
TEST(R21ContainerTest, CodeWordsRepairUpToTheirLimit) {
  const R21FileBytes original = r21Corpus("r2007-arc.dwg");
  const auto expected = R21Opened(original).contents();
  std::mt19937 random(20261215);
  R21FileBytes bytes = original;
  std::fill(bytes.end() - std::ptrdiff_t(kQvDwgR21HeaderBlockSize), bytes.end(), std::uint8_t(0));
  for (std::size_t word = 0; word < 3; ++word)
    for (std::size_t k = 0; k < 8; ++k) bytes[r21BlockByte(word, 20 * k + word)] ^= std::uint8_t(1 + random() % 255);
  R21Opened cleanFirst(original);
  std::vector<std::pair<std::size_t, std::size_t>> dataWords;  // (file offset, word count) of data pages
  for (const auto& section : cleanFirst.container.sections()) {
    if (section->encoding != 4) continue;
    for (const auto& page : section->pages()) {
      if (page.hole) continue;
      const auto& entry = cleanFirst.container.pageEntry(page.id);
      dataWords.emplace_back(std::size_t(kQvDwgR21DataAreaAt + entry.offset),
                             std::size_t((qvDwgRoundUp8(page.storedSize) + 250) / 251));
    }
  }
  ASSERT_FALSE(dataWords.empty());
  for (const auto& [at, words] : dataWords)
    for (std::size_t j = 0; j < words; ++j)
      for (std::size_t i : {std::size_t(3), std::size_t(200)}) bytes[at + words * i + j] ^= 0x5A;
  std::map<std::string, R21FileBytes> repaired;
  ASSERT_EQ(r21CodeOf([&] { repaired = R21Opened(bytes).contents(); }), 0u);
  EXPECT_TRUE(repaired == expected);

  R21FileBytes nine = original;
  // The first word carries the packet's checks and stored values (the others its repeats).
  for (std::size_t k = 0; k < 9; ++k) nine[r21BlockByte(0, 25 * k)] ^= 0x33;
  EXPECT_EQ(r21CodeOf([&] { R21Opened opened(nine); }), 81u);
  R21FileBytes three = original;
  const auto [at, words] = dataWords.front();
  for (std::size_t i : {1, 2, 3}) three[at + words * i] ^= 0x77;
  EXPECT_EQ(r21CodeOf([&] { R21Opened(three).contents(); }), 81u);
}

namespace {

// A written container: sections of varied sizes and page sizes, read back.
struct R21Written {
  QvSmartPtr<QvMemoryStream> file = QvMemoryStream::newStream();
  QvDwgR21FileController writer;
  std::map<std::string, R21FileBytes> contents;

  void section(const char16_t* name, std::uint64_t pageSize, std::uint64_t encoding, bool compressed,
               const R21FileBytes& data) {
    QvDwgR21PagedStream* made = writer.addSection(name, 0x1234, pageSize, 0, encoding, compressed);
    made->startWriting();
    if (!data.empty()) {
      made->putBytes(data.data(), std::uint32_t(data.size()));
      // The pages written keep their own buffers: there is no span over them.
      made->seek(0, kQvSeekFromStart);
      EXPECT_EQ(made->takeSpan(std::uint32_t(data.size())), nullptr);
      made->seek(0, kQvSeekFromEnd);
    }
    made->truncate();
    contents[QvString(name).narrowText()] = data;
  }
  R21FileBytes finish() {
    writer.finishFile("AC1021");
    return r21StreamBytes(*file);
  }
};

R21FileBytes r21Pattern(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  R21FileBytes bytes(count);
  for (std::uint8_t& b : bytes) b = std::uint8_t(random() % 5 == 0 ? random() : 7);
  return bytes;
}

}  // namespace

// Written and read back: a page of exactly the largest size is written at once and the next
// byte opens a new record; a page whose compressed form is not smaller is kept as it is; an
// empty section is left out of the map and H20 counts the sections created; many small pages
// take the page map out of the reserved pages (their ids free and negative). The same seeds
// write the same bytes.
TEST(R21ContainerTest, WrittenContainersReadBack) {
  const auto write = [](int smallPages) {
    R21Written made;
    made.writer.random().seed(0x1111, 0x2222);
    made.writer.setFileStream(made.file.get());
    made.writer.beginFile();
    made.section(u"Exact", 0x100, 4, true, r21Pattern(0x101, 1));
    made.section(u"Plain", 0x80, 1, false, r21Pattern(300, 2));
    made.section(u"Empty", 0x100, 4, true, {});
    made.section(u"Random", 0x400, 4, true, r21Pattern(0, 3));
    R21FileBytes noise(0x300);
    std::mt19937 random(4);
    for (std::uint8_t& b : noise) b = std::uint8_t(random());
    made.section(u"Noise", 0x400, 4, true, noise);
    made.section(u"Small", 0x20, 4, true, r21Pattern(std::size_t(smallPages) * 0x20, 5));
    const R21FileBytes bytes = made.finish();
    return std::make_pair(bytes, made.contents);
  };
  for (int smallPages : {3, 200}) {
    SCOPED_TRACE(smallPages);
    const auto [bytes, contents] = write(smallPages);
    EXPECT_EQ(write(smallPages).first, bytes);
    R21Opened opened(bytes);
    QvDwgR21FileController& read = opened.container;
    EXPECT_EQ(read.header()[QvDwgR21FileHeader::kSectionCount], 7);
    EXPECT_EQ(read.header().unsignedValue(QvDwgR21FileHeader::kFillerSeeds), 0x0000222200001111u);
    EXPECT_EQ(read.section(u"Empty"), nullptr);
    EXPECT_EQ(read.section(u"Random"), nullptr);
    auto all = opened.contents();
    all.erase("Empty");
    all.erase("Random");
    auto wanted = contents;
    wanted.erase("Empty");
    wanted.erase("Random");
    EXPECT_TRUE(all == wanted);
    const auto& exact = read.section(u"Exact")->pages();
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_EQ(exact[0].dataSize, 0x100u);
    EXPECT_EQ(exact[1].start, 0x100u);
    EXPECT_EQ(exact[1].dataSize, 1u);
    const auto& noisy = read.section(u"Noise")->pages();
    ASSERT_EQ(noisy.size(), 1u);
    EXPECT_EQ(noisy[0].storedSize, noisy[0].dataSize);
    std::size_t freePages = 0;
    for (const auto& entry : read.pageTable()) freePages += entry.id < 0 ? 1 : 0;
    EXPECT_EQ(freePages, smallPages > 100 ? 2u : 0u);
  }
}

// Stream edges: a section of size 0 is at its end and reading throws 46; seeking to the size
// is the end and one byte further 46; a hole between two page records reads as zeros without
// touching the file (which is empty here).
TEST(R21ContainerTest, SectionStreamEdges) {
  QvDwgR21FileController container;
  QvSmartPtr<QvMemoryStream> empty = QvMemoryStream::newStream();
  container.setFileStream(empty.get());
  QvSmartPtr<QvDwgR21PagedStream> none = r21Section(container);
  EXPECT_TRUE(none->isEof());
  EXPECT_EQ(r21CodeOf([&] { none->getByte(); }), 46u);
  // A descriptor of 300 bytes whose only page record starts at 200: a hole of 200 bytes.
  QvSmartPtr<QvMemoryStream> map = QvMemoryStream::newStream();
  for (std::uint64_t value : {300u, 0x100u, 0u, 0u, 0u, 0u, 4u, 1u}) qvDwgWriteLittle(*map, value, 8);
  for (std::uint64_t value : {200u, 0x100u, 1u, 100u, 100u, 0u, 0u}) qvDwgWriteLittle(*map, value, 8);
  map->seek(0, kQvSeekFromStart);
  QvSmartPtr<QvDwgR21PagedStream> stream = r21Section(container);
  QvDwgR21PagedStream& holed = *stream;
  holed.readDescriptor(*map, 1 << 20);
  ASSERT_EQ(holed.pages().size(), 2u);
  EXPECT_TRUE(holed.pages()[0].hole);
  R21FileBytes zeros(200, 0xFF);
  holed.getBytes(zeros.data(), 200);
  EXPECT_EQ(zeros, R21FileBytes(200, 0));
  EXPECT_EQ(holed.seek(0, kQvSeekFromEnd), 300u);
  EXPECT_TRUE(holed.isEof());
  EXPECT_EQ(r21CodeOf([&] { holed.seek(301, kQvSeekFromStart); }), 46u);
  EXPECT_EQ(r21CodeOf([&] { holed.seek(0, 3); }), 5u);
  holed.seek(199, kQvSeekFromStart);
  EXPECT_EQ(r21CodeOf([&] { holed.getByte(); }), 0u);
  EXPECT_NE(r21CodeOf([&] { holed.getByte(); }), 0u);  // the page itself is not in the file
  // The hole, and the zeros past the last page of the same descriptor with a size of 400 (and
  // a page size that covers them), read in place as zeros; a span reaching the page fails as
  // reading it does.
  QvSmartPtr<QvMemoryStream> longer = QvMemoryStream::newStream();
  for (std::uint64_t value : {400u, 0x200u, 0u, 0u, 0u, 0u, 4u, 1u}) qvDwgWriteLittle(*longer, value, 8);
  for (std::uint64_t value : {200u, 0x100u, 1u, 100u, 100u, 0u, 0u}) qvDwgWriteLittle(*longer, value, 8);
  longer->seek(0, kQvSeekFromStart);
  holed.readDescriptor(*longer, 1 << 20);
  for (const std::uint64_t at : {0u, 300u}) {
    holed.seek(std::int64_t(at), kQvSeekFromStart);
    const std::uint8_t* span = holed.takeSpan(100);
    ASSERT_NE(span, nullptr) << at;
    EXPECT_EQ(R21FileBytes(span, span + 100), R21FileBytes(100, 0)) << at;
  }
  holed.seek(100, kQvSeekFromStart);
  EXPECT_NE(r21CodeOf([&] { holed.takeSpan(200); }), 0u);
  // The pages go side by side up to kSideBySideSize, and only where the holes and the end come
  // to at most the page size: not for a page far into a section that claims the span before it.
  const std::uint64_t sideBySide = QvDwgR21PagedStream::kSideBySideSize;
  const struct {
    std::uint64_t size, pageSize;
    bool spans;
  } limits[] = {{sideBySide, QvDwgR21PagedStream::kMaxPageSize, true},
                {sideBySide + 1, QvDwgR21PagedStream::kMaxPageSize, false},
                {sideBySide, 0x100, false}};
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.size);
    QvSmartPtr<QvMemoryStream> wide = QvMemoryStream::newStream();
    for (std::uint64_t value : {limit.size, limit.pageSize, std::uint64_t(0), std::uint64_t(0), std::uint64_t(0),
                                std::uint64_t(0), std::uint64_t(4), std::uint64_t(1)})
      qvDwgWriteLittle(*wide, value, 8);
    for (std::uint64_t value : {200u, 0x100u, 1u, 100u, 100u, 0u, 0u}) qvDwgWriteLittle(*wide, value, 8);
    wide->seek(0, kQvSeekFromStart);
    holed.readDescriptor(*wide, 1 << 20);
    EXPECT_EQ(holed.takeSpan(100) != nullptr, limit.spans);
  }
}

// A compressed page reads as the bytes its stored data expands to, and as zeros from there to
// the page's data size (checks made over those zeros): the page's buffer is not filled before
// the expansion, so its tail is zeroed after it.
TEST(R21ContainerTest, ACompressedPageReadsZerosPastTheBytesItExpandsTo) {
  const R21FileBytes eight = {'p', 'a', 'g', 'e', 'd', 'a', 't', 'a'};
  for (const R21FileBytes& plain : {R21FileBytes{'a', 'b', 'c'}, eight, R21FileBytes(0x3F, 'z')}) {
    SCOPED_TRACE(plain.size());
    QvDwgR21FileController container;
    QvSmartPtr<QvMemoryStream> file = QvMemoryStream::newStream();
    container.setFileStream(file.get());
    container.beginFile();
    R21FileBytes stored;
    QvDwgR21Compressor().compress(plain.data(), plain.size(), stored);
    ASSERT_NE(stored.size(), 0x40u);
    R21FileBytes padded = stored;
    padded.resize((stored.size() + 7) / 8 * 8, 0);
    const std::int64_t id = container.appendPage(padded, 2);  // read back by its place in the table
    R21FileBytes expected = plain;
    expected.resize(0x40, 0);
    const std::uint64_t seed = container.checkSeed();
    QvSmartPtr<QvMemoryStream> map = QvMemoryStream::newStream();
    for (std::uint64_t value : {0x40u, 0x40u, 0u, 0u, 0u, 0u, 1u, 1u}) qvDwgWriteLittle(*map, value, 8);
    for (std::uint64_t value : {std::uint64_t(0), std::uint64_t(0x40), std::uint64_t(id), std::uint64_t(0x40),
                                std::uint64_t(stored.size()), qvDwgR21DataCheck(expected.data(), expected.size(), seed),
                                qvDwgCrc64Reflected(stored.data(), stored.size(), qvDwgR21PageSeed(stored.size() + seed))})
      qvDwgWriteLittle(*map, value, 8);
    map->seek(0, kQvSeekFromStart);
    QvSmartPtr<QvDwgR21PagedStream> section = r21Section(container);
    section->readDescriptor(*map, 1 << 20);
    EXPECT_EQ(r21StreamBytes(*section), expected);
  }
}

// Damaged descriptors give 169: pages falling back, starting past the section or reaching
// past it, more records than the map holds, an odd or overlong name, too large a page.
TEST(R21ContainerTest, DamagedDescriptorsNeedRecovery) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> head;
    std::vector<std::vector<std::uint64_t>> records;
  };
  const std::vector<Case> cases = {
      {"falling start", {300, 0x100, 0, 0, 0, 0, 4, 2}, {{100, 0x100, 1, 50, 50, 0, 0}, {50, 0x100, 2, 10, 10, 0, 0}}},
      {"start past the size", {300, 0x100, 0, 0, 0, 0, 4, 1}, {{301, 0x100, 1, 0, 0, 0, 0}}},
      {"page past the size", {300, 0x100, 0, 0, 0, 0, 4, 1}, {{200, 0x100, 1, 101, 50, 0, 0}}},
      {"more records than the map", {300, 0x100, 0, 0, 0, 0, 4, 5}, {{0, 0x100, 1, 10, 10, 0, 0}}},
      {"odd name length", {300, 0x100, 0, 0, 3, 0, 4, 0}, {{0, 0, 0, 0, 0, 0, 0}}},
      {"name past the map", {300, 0x100, 0, 0, 4000, 0, 4, 0}, {}},
      {"page too large", {300, 0x2000000, 0, 0, 0, 0, 4, 0}, {}},
      {"head cut short", {300, 0x100, 0, 0}, {}},
  };
  QvDwgR21FileController container;
  for (const Case& c : cases) {
    QvSmartPtr<QvMemoryStream> map = QvMemoryStream::newStream();
    for (std::uint64_t value : c.head) qvDwgWriteLittle(*map, value, 8);
    for (const auto& record : c.records)
      for (std::uint64_t value : record) qvDwgWriteLittle(*map, value, 8);
    map->seek(0, kQvSeekFromStart);
    QvSmartPtr<QvDwgR21PagedStream> stream = r21Section(container);
    EXPECT_EQ(r21CodeOf([&] { stream->readDescriptor(*map, 1 << 20); }), 169u) << c.what;
  }
}

// Damaged header values are caught before anything is read or allocated: a page table larger
// than the file can hold, a repeat factor of 0 or past the file, a map expanding past what the
// file can give, a page map offset past the file (169); a section map page id past the table
// (28). The header block is written anew with each value.
TEST(R21ContainerTest, DamagedHeaderValuesAreRefused) {
  R21Written made;
  made.writer.random().seed(1, 2);
  made.writer.setFileStream(made.file.get());
  made.writer.beginFile();
  made.section(u"Data", 0x100, 4, true, r21Pattern(1000, 6));
  const R21FileBytes bytes = made.finish();
  R21Opened good(bytes);
  using H = QvDwgR21FileHeader;
  const std::vector<std::tuple<const char*, H::Value, std::int64_t, QvResultCode>> cases = {
      {"page table", H::kHighestPageId, std::int64_t(1) << 40, 169},
      {"repeat 0", H::kPageMapRepeat, 0, 169},
      {"repeat past the file", H::kPageMapRepeat, std::int64_t(1) << 40, 169},
      {"stored size past the file", H::kPageMapStored, std::int64_t(1) << 40, 169},
      {"expansion", H::kPageMapSize, std::int64_t(1) << 40, 169},
      {"page map offset", H::kPageMapOffset, std::int64_t(1) << 40, 169},
      {"section map id", H::kSectionMapId, 1000, 28},
      {"section map size", H::kSectionMapSize, 5, 5},
  };
  for (const auto& [what, value, set, code] : cases) {
    QvDwgR21FileHeader header = good.container.header();
    header[value] = set;
    // Hidden again as a writer hides them, with the file's check seed of 0.
    header[H::kCheckSeed] = 0;
    R21FileBytes changed = bytes;
    std::uint8_t block[kQvDwgR21HeaderBlockSize];
    QvDwgR21Compressor engine;
    QvDwgR21Random random(3, 4);
    const QvDwgR21FileHeader before = header;
    qvDwgR21WriteHeaderBlock(header, bytes.size() - kQvDwgR21HeaderBlockSize, block,
                             {good.container.systemCoder(), engine, &random});
    ASSERT_EQ(header[value], before[value]) << what;
    std::memcpy(changed.data() + kQvDwgR21HeaderBlockAt, block, sizeof block);
    EXPECT_EQ(r21CodeOf([&] { R21Opened opened(changed); }), code) << what;
  }
}
