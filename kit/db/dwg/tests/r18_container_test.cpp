// The 2004 container: the header block of the corpus files, every section of the corpus files
// read through its pages, a container written and read back (page numbers, alignment, the
// last page left out when it holds only zeros), the page map's gaps and checks, and the
// section descriptors' checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_r18_compressor.h"
#include "kit/db/dwg/dwg_r18_container.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"
#include "tests/support/test_paths.h"

namespace {

using R18FileBytes = std::vector<std::uint8_t>;

const char* const kR18CorpusFiles[] = {"r2004-line.dwg", "r2004-sample.dwg", "r2010-text.dwg", "r2010-sample.dwg"};

R18FileBytes r18Corpus(const std::string& name) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dwg/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QvResultCode r18CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

// The bytes of a stream from its start.
R18FileBytes r18StreamBytes(QvStreamBuf& stream) {
  R18FileBytes bytes(stream.length());
  stream.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream.getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

R18FileBytes r18Random(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  R18FileBytes bytes(count);
  for (std::uint8_t& b : bytes) b = std::uint8_t(1 + random() % 255);
  return bytes;
}

// A container being written to a memory stream: the file header's place and the unnamed
// section are taken; finish writes the maps and the file header and gives the file's bytes.
struct R18Writing {
  QvDwgR18FileController writer;
  QvSmartPtr<QvMemoryStream> out = QvMemoryStream::newStream();

  R18Writing() {
    writer.setFileStream(out.get());
    out->putBytes(qvDwgR18Sequence().data(), 256);
    writer.addSection(u"", 0x7400, 2, 0)->startWriting();
  }
  R18FileBytes finish() {
    writer.writeMaps();
    writer.writeFileHeader("AC1018");
    return r18StreamBytes(*out);
  }
};

// A container of three sections written to a memory stream: "A" (page size 0x100,
// compressed) one full page, "B" (0x80, stored) a page and one byte, "C" (0x100, compressed)
// a page and 16 zero bytes.
struct R18Written {
  R18FileBytes a = r18Random(0x100, 1), b = r18Random(0x81, 2), c = r18Random(0x100, 3);
  R18FileBytes file;
  std::size_t pagesAfterA = 0, pagesAfterATruncate = 0;
  std::vector<QvDwgR18FileController::PageEntry> table;

  R18Written() {
    R18Writing writing;
    QvDwgR18FileController& writer = writing.writer;
    QvDwgR18PagedStream* sa = writer.addSection(u"A", 0x100, 2, 0);
    QvDwgR18PagedStream* sb = writer.addSection(u"B", 0x80, 1, 0);
    QvDwgR18PagedStream* sc = writer.addSection(u"C", 0x100, 2, 0);
    for (QvDwgR18PagedStream* s : {sa, sb, sc}) s->startWriting();
    sa->putBytes(a.data(), std::uint32_t(a.size()));
    pagesAfterA = writer.pageTable().size();
    sa->truncate();
    pagesAfterATruncate = writer.pageTable().size();
    sb->putBytes(b.data(), std::uint32_t(b.size()));
    sb->truncate();
    sc->putBytes(c.data(), std::uint32_t(c.size()));
    const std::uint8_t zeros[16] = {};
    sc->putBytes(zeros, sizeof zeros);
    sc->truncate();
    c.insert(c.end(), 16, 0);
    file = writing.finish();
    table = writer.pageTable();
  }
};

R18FileBytes r18SectionBytes(QvDwgR18PagedStream& section) {
  R18FileBytes bytes(section.size);
  section.rewind();
  if (!bytes.empty()) section.getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// A container of one section, "Pages" (page size 0x100, compressed), holding data.
R18FileBytes r18PagesFile(const R18FileBytes& data) {
  R18Writing writing;
  QvDwgR18PagedStream* written = writing.writer.addSection(u"Pages", 0x100, 2, 0);
  written->startWriting();
  written->putBytes(data.data(), std::uint32_t(data.size()));
  written->truncate();
  return writing.finish();
}

// A controller reading bytes.
struct R18Reader {
  explicit R18Reader(R18FileBytes& bytes) : stream(QvFlatMemStream::newStream(bytes.data(), bytes.size())) {
    controller.setFileStream(stream.get());
  }
  QvSmartPtr<QvFlatMemStream> stream;
  QvDwgR18FileController controller;
};

// A section descriptor's bytes: size, page size, the records (number, stored size, start).
R18FileBytes r18Descriptor(std::uint64_t size, std::uint32_t pageSize,
                           const std::vector<std::pair<std::int32_t, std::uint64_t>>& records) {
  R18FileBytes bytes(96 + 16 * records.size());
  auto out = QvFlatMemStream::newStream(bytes.data(), bytes.size());
  qvDwgWriteLittle(*out, size, 8);
  for (std::uint32_t value : {std::uint32_t(records.size()), pageSize, 1u, 2u, 1u, 0u}) qvDwgWriteLittle(*out, value, 4);
  out->putBytes("S\0", 2);
  out->seek(96, kQvSeekFromStart);
  for (const auto& [number, start] : records) {
    qvDwgWriteLittle(*out, std::uint32_t(number), 4);
    qvDwgWriteLittle(*out, 0, 4);
    qvDwgWriteLittle(*out, start, 8);
  }
  return bytes;
}

QvSmartPtr<QvDwgR18PagedStream> r18NewSection(QvDwgR18FileController& controller) {
  return QvSmartPtr<QvDwgR18PagedStream>::adopt(new QvRxObjectImpl<QvDwgR18PagedStream>(&controller));
}

}  // namespace

TEST(DwgR18ContainerTest, TheGeneratorUnscramblesTheHeaderBlockOfEveryCorpusFile) {
  for (const char* name : kR18CorpusFiles) {
    R18FileBytes bytes = r18Corpus(name);
    ASSERT_GT(bytes.size(), 0x100u) << name;
    std::uint8_t block[kQvDwgR18HeaderBlockSize];
    std::memcpy(block, bytes.data() + kQvDwgR18HeaderBlockAt, sizeof block);
    QvDwgR18HeaderBlock copy;
    std::uint8_t plain[kQvDwgR18HeaderBlockSize];
    std::memcpy(plain, block, sizeof plain);
    qvDwgR18ScrambleHeaderBlock(plain, sizeof plain);
    EXPECT_EQ(std::memcmp(plain, "AcFssFcAJMB", 12), 0) << name;
    EXPECT_NO_THROW(copy.read(block)) << name;  // the CRC agrees
    EXPECT_EQ(std::memcmp(bytes.data() + 0xEC, qvDwgR18Sequence().data() + 0xEC, 20), 0) << name;
  }
}

TEST(DwgR18ContainerTest, EverySectionOfTheCorpusFilesReadsToItsSizeWithEveryPageChecked) {
  for (const char* name : kR18CorpusFiles) {
    SCOPED_TRACE(name);
    R18FileBytes bytes = r18Corpus(name);
    R18Reader reader(bytes);
    ASSERT_EQ(r18CodeOf([&] { reader.controller.readContainer(); }), 0u);
    for (const char16_t* needed : {u"AcDb:Header", u"AcDb:Classes", u"AcDb:Handles", u"AcDb:AcDbObjects"})
      EXPECT_NE(reader.controller.presentSection(needed), nullptr);
    std::size_t pages = 0;
    for (const auto& section : reader.controller.sections()) {
      EXPECT_EQ(r18CodeOf([&] { r18SectionBytes(*section); }), 0u);
      for (const QvDwgR18PagedStream::Page& page : section->pages()) {
        if (!page.loaded()) continue;
        ++pages;
        // Every page the files hold codes and expands back to itself.
        const std::vector<std::uint8_t> held(page.bytes(), page.bytes() + section->pageSize);
        std::vector<std::uint8_t> coded, back(held.size());
        QvDwgR18Compressor().compress(held.data(), held.size(), coded);
        QvDwgR18Compressor::decompress(coded.data(), coded.size(), back.data(), back.size());
        EXPECT_EQ(back, held);
      }
    }
    EXPECT_GT(pages, 8u);
  }
}

// Reads that jump between pages (back, forth, across page ends, inside the page read last)
// give the bytes a reading from the start gives; runs taken in place give the same bytes and
// end where the part ends (a page, or the zeros after the last page), and bytes of a run given
// back are taken again from the same place.
TEST(DwgR18ContainerTest, ReadsInAnyOrderGiveTheBytesOfTheWholeSection) {
  for (const char* name : kR18CorpusFiles) {
    SCOPED_TRACE(name);
    R18FileBytes bytes = r18Corpus(name);
    R18Reader reader(bytes);
    ASSERT_EQ(r18CodeOf([&] { reader.controller.readContainer(); }), 0u);
    std::mt19937 random(2004);
    for (const auto& section : reader.controller.sections()) {
      const R18FileBytes whole = r18SectionBytes(*section);
      if (whole.empty()) continue;
      SCOPED_TRACE(section->name.narrowText());
      const std::uint64_t page = section->pageSize;
      // Where the part holding an offset ends: the next page start or page end, or the size.
      const auto partEnd = [&](std::uint64_t at) {
        std::uint64_t end = section->size;
        for (const QvDwgR18PagedStream::Page& p : section->pages())
          for (const std::uint64_t bound : {p.start, p.start + page})
            if (bound > at) end = std::min(end, bound);
        return end;
      };
      for (int n = 0; n < 200; ++n) {
        const std::uint64_t sizes[] = {1, 2, 17, page - 1, page, page + 3, 3 * page};
        const std::uint64_t at = random() % whole.size();
        const std::uint64_t size = std::min<std::uint64_t>(sizes[random() % std::size(sizes)], whole.size() - at);
        R18FileBytes part(size);
        section->seek(std::int64_t(at), kQvSeekFromStart);
        section->getBytes(part.data(), std::uint32_t(size));
        ASSERT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + std::ptrdiff_t(at))) << at << " " << size;
        section->seek(std::int64_t(at), kQvSeekFromStart);
        const QvDwgPagedStream::Run run = section->takeRun(std::uint32_t(size));
        ASSERT_EQ(run.count, std::min(size, partEnd(at) - at)) << at << " " << size;
        EXPECT_EQ(section->position(), at + run.count);
        const R18FileBytes expected(whole.begin() + std::ptrdiff_t(at), whole.begin() + std::ptrdiff_t(at + run.count));
        EXPECT_EQ(run.bytes == nullptr ? R18FileBytes(run.count, 0) : R18FileBytes(run.bytes, run.bytes + run.count),
                  expected);
        // Its last bytes given back, they are taken again in place from where they begin.
        const std::uint32_t back = std::uint32_t(random() % run.count) + 1;
        section->unread(back);
        EXPECT_EQ(section->position(), at + run.count - back);
        const QvDwgPagedStream::Run again = section->takeRun(back);
        ASSERT_EQ(again.count, back);
        EXPECT_EQ(again.bytes, run.bytes == nullptr ? nullptr : run.bytes + (run.count - back));
      }
      section->seek(0, kQvSeekFromEnd);
      EXPECT_EQ(r18CodeOf([&] { section->takeRun(1); }), 46u);
    }
  }
}

TEST(DwgR18ContainerTest, AWrittenContainerNumbersItsPagesAndReadsBack) {
  R18Written written;
  EXPECT_EQ(written.pagesAfterA, 2u);  // the full page went out at once
  EXPECT_EQ(written.pagesAfterATruncate, 2u);
  // Four data pages (A, B twice, C once: its zero tail is not written), the section map k + 2,
  // the page map k + 3.
  ASSERT_EQ(written.table.size(), 7u);
  const std::int32_t numbers[] = {0, 1, 2, 3, 4, 6, 7};
  for (std::size_t i = 0; i < written.table.size(); ++i) {
    EXPECT_EQ(written.table[i].number, numbers[i]);
    EXPECT_EQ(written.table[i].address % 32, 0u);
    if (i > 0) {
      EXPECT_EQ(written.table[i].address, written.table[i - 1].address + written.table[i - 1].size);
    }
  }
  R18Reader reader(written.file);
  ASSERT_EQ(r18CodeOf([&] { reader.controller.readContainer(); }), 0u);
  EXPECT_EQ(reader.controller.headerBlock().pageArraySize, 7);
  EXPECT_EQ(reader.controller.headerBlock().sectionMapNumber, 6);
  EXPECT_EQ(reader.controller.headerBlock().pageMapNumber, 7);
  EXPECT_EQ(reader.controller.sections().size(), 3u);  // the unnamed one is dropped
  EXPECT_EQ(r18SectionBytes(*reader.controller.section(u"A")), written.a);
  EXPECT_EQ(r18SectionBytes(*reader.controller.section(u"B")), written.b);
  EXPECT_EQ(r18SectionBytes(*reader.controller.section(u"C")), written.c);
  EXPECT_EQ(reader.controller.section(u"C")->pages().size(), 1u);
  for (std::size_t i = 1; i <= 4; ++i) {
    const auto& entry = written.table[i];
    std::uint32_t storedSize = 0;
    std::memcpy(&storedSize, written.file.data() + entry.address + 8, 4);
    storedSize ^= kQvDwgR18PageHeaderMask ^ std::uint32_t(entry.address);
    EXPECT_EQ(entry.size, 32 + qvDwgR18Aligned(storedSize));
  }
}

TEST(DwgR18ContainerTest, DamagedPagesAndHeaderBlocksAreRefused) {
  R18Written written;
  const auto page = written.table[1];
  const struct {
    const char* what;
    std::uint64_t at;
    QvResultCode code;
    bool atOpen;
  } cases[] = {
      {"page data", page.address + 40, 169, false},
      {"page header", page.address + 4, 169, false},
      {"header block id", kQvDwgR18HeaderBlockAt + 2, 169, true},
      {"header block field", kQvDwgR18HeaderBlockAt + 0x40, 81, true},
  };
  for (const auto& c : cases) {
    R18FileBytes bytes = written.file;
    bytes[c.at] ^= 0x24;
    R18Reader reader(bytes);
    const QvResultCode open = r18CodeOf([&] { reader.controller.readContainer(); });
    if (c.atOpen) {
      EXPECT_EQ(open, c.code) << c.what;
      continue;
    }
    ASSERT_EQ(open, 0u) << c.what;
    EXPECT_EQ(r18CodeOf([&] { r18SectionBytes(*reader.controller.section(u"A")); }), c.code) << c.what;
  }
}

// Section A's page (written.table[1]) given other coded bytes, its header fields and checks
// made anew and masked again as the file holds them.
void r18ReplacePageData(R18Written& written, const R18FileBytes& coded) {
  const auto entry = written.table[1];
  std::uint8_t* header = written.file.data() + entry.address;
  const auto mask = [&] {
    const std::uint32_t word = kQvDwgR18PageHeaderMask ^ std::uint32_t(entry.address);
    for (std::size_t i = 0; i < kQvDwgR18DataPageHeaderSize; ++i) header[i] ^= std::uint8_t(word >> (8 * (i % 4)));
  };
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
  };
  ASSERT_LE(coded.size(), entry.size - kQvDwgR18DataPageHeaderSize);
  mask();
  put32(8, std::uint32_t(coded.size()));
  std::memcpy(header + kQvDwgR18DataPageHeaderSize, coded.data(), coded.size());
  const std::uint32_t dataCheck = qvDwgPageChecksum(0, coded.data(), coded.size());
  put32(24, 0);
  put32(28, dataCheck);
  put32(24, qvDwgPageChecksum(dataCheck, header, kQvDwgR18DataPageHeaderSize));
  mask();
}

// A page reads as the bytes its coded data expands to, and as zeros past them to the page's
// end: the expansion of a page is not filled beforehand, so its tail is zeroed after it.
TEST(DwgR18ContainerTest, APageReadsZerosPastTheBytesItsDataExpandsTo) {
  const R18FileBytes half = r18Random(0x80, 7), whole = r18Random(0x100, 8);
  const auto coded = [](const R18FileBytes& plain) {
    R18FileBytes out;
    QvDwgR18Compressor().compress(plain.data(), plain.size(), out);
    return out;
  };
  const struct {
    const char* what;
    R18FileBytes coded, expanded;
  } cases[] = {
      {"nothing", {0x11, 0, 0}, {}},
      {"four literals", {0x01, 'a', 'b', 'c', 'd', 0x11, 0, 0}, {'a', 'b', 'c', 'd'}},
      {"a literal and a match", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x00, 0x11, 0, 0}, {'a', 'b', 'c', 'd', 'd', 'd', 'd'}},
      {"half the page", coded(half), half},
      {"the whole page", coded(whole), whole},
  };
  for (const auto& c : cases) {
    R18Written written;
    r18ReplacePageData(written, c.coded);
    R18Reader reader(written.file);
    ASSERT_EQ(r18CodeOf([&] { reader.controller.readContainer(); }), 0u) << c.what;
    R18FileBytes expected = c.expanded;
    expected.resize(0x100, 0);
    EXPECT_EQ(r18SectionBytes(*reader.controller.section(u"A")), expected) << c.what;
  }
}

// A page is read from the file as far as its entry and the file reach: a file ending after
// its stored bytes (inside the entry's padding) still gives them, one ending among them, or
// inside the header, is a short file.
TEST(DwgR18ContainerTest, APageNeedsItsStoredBytesInTheFileNotTheRestOfItsEntry) {
  R18Written written;
  const auto entry = written.table[1];
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= std::uint32_t(written.file[entry.address + 8 + std::size_t(i)]) << (8 * i);
  stored ^= kQvDwgR18PageHeaderMask ^ std::uint32_t(entry.address);
  const std::uint64_t end = entry.address + kQvDwgR18DataPageHeaderSize + stored;
  ASSERT_LT(end, entry.address + entry.size);
  const struct {
    const char* what;
    std::uint64_t length;
    QvResultCode code;
  } cases[] = {
      {"the whole entry", entry.address + entry.size, 0},
      {"the stored bytes", end, 0},
      {"a stored byte short", end - 1, eQvUnexpectedEof},
      {"inside the header", entry.address + 10, eQvUnexpectedEof},
  };
  for (const auto& c : cases) {
    R18Reader reader(written.file);
    ASSERT_EQ(r18CodeOf([&] { reader.controller.readContainer(); }), 0u) << c.what;
    const auto cut = QvFlatMemStream::newStream(written.file.data(), std::size_t(c.length));
    reader.controller.setFileStream(cut.get());
    QvDwgR18PagedStream& section = *reader.controller.section(u"A");
    R18FileBytes bytes;
    EXPECT_EQ(r18CodeOf([&] { bytes = r18SectionBytes(section); }), c.code) << c.what;
    if (c.code == 0) EXPECT_EQ(bytes, written.a) << c.what;
  }
}

// A header block whose page map address is at the top of its 64 bits: read without
// overflowing, the address names no page map and the open needs recovery.
TEST(DwgR18ContainerTest, PageMapAddressesAtTheTopAreRefused) {
  R18Written written;
  for (const std::uint64_t stored : {0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFF00ull, 0xFFFFFFFFFFFFFFFFull}) {
    R18FileBytes bytes = written.file;
    std::uint8_t* block = bytes.data() + kQvDwgR18HeaderBlockAt;
    QvDwgR18HeaderBlock header;
    header.read(block);
    header.pageMapAddress = std::int64_t(stored + kQvDwgR18FileHeaderSize);  // written less the file header
    header.write(block);
    R18Reader reader(bytes);
    EXPECT_EQ(r18CodeOf([&] { reader.controller.readContainer(); }), eQvDwgFileNeedsRecovery) << std::hex << stored;
  }
}

// The "Pages" section of the container reader reads, holding loaded pages to budget.
QvDwgR18PagedStream& r18PagesSection(R18Reader& reader, std::size_t budget) {
  reader.controller.readContainer();
  QvDwgR18PagedStream& section = *reader.controller.section(u"Pages");
  section.setLoadedPageBudget(budget);
  return section;
}

// A section read whole keeps its loaded pages within the budget, letting go of the earliest;
// read again, the pages let go load anew and give the same bytes.
TEST(DwgR18ContainerTest, LoadedPagesAreHeldToTheBudget) {
  const R18FileBytes data = r18Random(8 * 0x100, 4);
  R18FileBytes file = r18PagesFile(data);
  const struct {
    std::size_t budget;
    std::size_t heldAtMost;
  } cases[] = {{QvDwgR18PagedStream::kLoadedPageBudget, 8 * 0x100}, {0x300, 0x300}, {0, 0x100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    R18Reader reader(file);
    QvDwgR18PagedStream& section = r18PagesSection(reader, c.budget);
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(r18SectionBytes(section), data);
      EXPECT_EQ(section.loadedBytes(), c.heldAtMost);
    }
    std::size_t held = 0;
    for (const QvDwgR18PagedStream::Page& page : section.pages()) held += page.loaded() ? 0x100 : 0;
    EXPECT_EQ(held, section.loadedBytes());
  }
}

// A section whose pages all fit the budget keeps them: the bytes a run gave stay where it gave
// them while the rest of the section is read (a reader may read a record in place). One page
// more than the budget holds and the section no longer says so.
TEST(DwgR18ContainerTest, RunsStayInPlaceWhileEveryPageFitsTheBudget) {
  const R18FileBytes data = r18Random(8 * 0x100, 7);
  R18FileBytes file = r18PagesFile(data);
  const struct {
    std::size_t budget;
    bool keeps;
  } cases[] = {{QvDwgR18PagedStream::kLoadedPageBudget, true}, {8 * 0x100, true}, {8 * 0x100 - 1, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    R18Reader reader(file);
    QvDwgR18PagedStream& section = r18PagesSection(reader, c.budget);
    EXPECT_EQ(section.keepsLoadedPages(), c.keeps);
    if (!c.keeps) continue;
    section.seek(0x10, kQvSeekFromStart);
    const QvDwgPagedStream::Run run = section.takeRun(0x20);
    ASSERT_NE(run.bytes, nullptr);
    ASSERT_EQ(run.count, 0x20u);
    EXPECT_EQ(r18SectionBytes(section), data);
    EXPECT_TRUE(std::equal(run.bytes, run.bytes + run.count, data.begin() + 0x10));
  }
}

// Where a section's span fits the budget its pages load side by side: a span running over page
// ends is read in place and gives the section's bytes, whatever order the pages were loaded in
// (a page read straight into its place puts back the bytes of its neighbours that the read
// covers), as does one over a hole (zeros) between pages whose records name no stored size;
// past the size, or where the span does not fit the budget, there is no span and the position
// stays.
TEST(DwgR18ContainerTest, SpansOverPageEndsReadInPlaceWhereTheSectionFitsTheBudget) {
  // Pages that do not compress (read straight into place) beside pages that do (expanded there).
  R18FileBytes data = r18Random(8 * 0x100, 9);
  std::fill(data.begin() + 0x200, data.begin() + 0x300, std::uint8_t(7));
  std::fill(data.begin() + 0x500, data.begin() + 0x580, std::uint8_t(0));
  R18FileBytes file = r18PagesFile(data);
  const struct {
    std::size_t budget;
    bool sideBySide;
  } cases[] = {{QvDwgR18PagedStream::kLoadedPageBudget, true}, {8 * 0x100, true}, {8 * 0x100 - 1, false}};
  const struct {
    std::uint64_t at, count;
  } spans[] = {{0x3F0, 0x20}, {0, 0x800}, {0x10, 0x2F5}, {0x7FF, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    R18Reader reader(file);
    QvDwgR18PagedStream& section = r18PagesSection(reader, c.budget);
    for (const std::uint64_t page : {4, 3, 5, 7}) {
      section.seek(std::int64_t(page * 0x100 + 1), kQvSeekFromStart);
      section.getByte();
    }
    EXPECT_EQ(section.pagesSideBySide(), c.sideBySide);
    for (const auto& span : spans) {
      section.seek(std::int64_t(span.at), kQvSeekFromStart);
      const std::uint8_t* bytes = section.takeSpan(std::uint32_t(span.count));
      if (!c.sideBySide) {
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(section.position(), span.at);
        continue;
      }
      ASSERT_NE(bytes, nullptr) << span.at;
      EXPECT_EQ(section.position(), span.at + span.count);
      EXPECT_TRUE(std::equal(bytes, bytes + span.count, data.begin() + std::ptrdiff_t(span.at))) << span.at;
    }
    section.seek(0x7F0, kQvSeekFromStart);
    EXPECT_EQ(section.takeSpan(0x11), nullptr);
    EXPECT_EQ(section.position(), 0x7F0u);
    // The first and third pages of the file with a hole between them.
    const auto& pages = section.pages();
    QvSmartPtr<QvDwgR18PagedStream> holed = r18NewSection(reader.controller);
    R18FileBytes descriptor = r18Descriptor(0x300, 0x100, {{pages[0].number, 0}, {pages[2].number, 0x200}});
    auto map = QvFlatMemStream::newStream(descriptor.data(), descriptor.size());
    holed->readDescriptor(*map, file.size());
    holed->setLoadedPageBudget(c.budget);
    const std::uint8_t* bytes = holed->takeSpan(0x300);
    ASSERT_NE(bytes, nullptr);
    R18FileBytes expected(data.begin(), data.begin() + 0x300);
    std::fill(expected.begin() + 0x100, expected.begin() + 0x200, std::uint8_t(0));
    EXPECT_TRUE(std::equal(bytes, bytes + 0x300, expected.begin()));
    // One page alone far into a section that claims the span before it: its hole is not given
    // room, and the page loads on its own.
    const std::uint64_t far = QvDwgR18PagedStream::kLoadedPageBudget - 0x100;
    R18FileBytes farDescriptor = r18Descriptor(far + 0x100, 0x100, {{pages[0].number, far}});
    auto farMap = QvFlatMemStream::newStream(farDescriptor.data(), farDescriptor.size());
    holed->readDescriptor(*farMap, file.size());
    holed->seek(std::int64_t(far), kQvSeekFromStart);
    EXPECT_EQ(holed->getByte(), data[0]);
    EXPECT_FALSE(holed->pagesSideBySide());
    holed->seek(0, kQvSeekFromStart);
    EXPECT_EQ(holed->takeSpan(0x100), nullptr);
  }
}

// A page that fails to load straight into its place leaves its neighbours' bytes as they were:
// the bytes its read covered are put back though the load throws.
TEST(DwgR18ContainerTest, AFailedReadIntoPlaceLeavesTheNeighboursBytes) {
  const R18FileBytes data = r18Random(8 * 0x100, 9);
  R18FileBytes file = r18PagesFile(data);
  R18Reader reader(file);
  QvDwgR18PagedStream& section = r18PagesSection(reader, QvDwgR18PagedStream::kLoadedPageBudget);
  for (const std::uint64_t page : {3, 5}) {
    section.seek(std::int64_t(page * 0x100 + 1), kQvSeekFromStart);
    section.getByte();
  }
  ASSERT_TRUE(section.pagesSideBySide());
  // A byte of page 4's stored data flipped: its checksum no longer agrees.
  const auto& entry = reader.controller.pageEntry(section.pages()[4].number);
  file[std::size_t(entry.address) + 32 + 0x80] ^= 0x55;
  section.seek(0x401, kQvSeekFromStart);
  EXPECT_NE(r18CodeOf([&] { section.getByte(); }), 0u);
  for (const std::ptrdiff_t at : {0x300, 0x500}) {
    R18FileBytes got(0x100);
    section.seek(at, kQvSeekFromStart);
    section.getBytes(got.data(), 0x100);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + at)) << at;
  }
}

// A section read and then written anew reads the bytes written last, from the page a read
// held before on: that page is let go with the pages written over.
TEST(DwgR18ContainerTest, ASectionWrittenAnewReadsItsNewBytes) {
  const R18FileBytes first = r18Random(0x180, 5), second = r18Random(0x180, 6);
  R18Writing writing;
  QvDwgR18PagedStream& section = *writing.writer.addSection(u"S", 0x100, 2, 0);
  for (const R18FileBytes* data : {&first, &second}) {
    section.startWriting();
    section.putBytes(data->data(), std::uint32_t(data->size()));
    section.truncate();
    // The pages written keep their own buffers: there is no span over them.
    section.seek(0, kQvSeekFromStart);
    EXPECT_EQ(section.takeSpan(std::uint32_t(data->size())), nullptr);
    EXPECT_EQ(section.position(), 0u);
    R18FileBytes last(0x80);
    section.seek(0x100, kQvSeekFromStart);
    section.getBytes(last.data(), std::uint32_t(last.size()));
    EXPECT_TRUE(std::equal(last.begin(), last.end(), data->begin() + 0x100));
    EXPECT_EQ(r18SectionBytes(section), *data);
  }
}

// A page map with a gap entry: the gap's size still moves the running address, and its four
// further values are passed over; the last page named by the block must end where it says.
TEST(DwgR18ContainerTest, PageMapGapsAdvanceTheAddressAndTheLastPageIsChecked) {
  const auto build = [](std::int32_t lastNumber, std::int64_t endAdjust) {
    QvDwgR18FileController writer;
    QvSmartPtr<QvMemoryStream> out = QvMemoryStream::newStream();
    writer.setFileStream(out.get());
    const std::vector<std::uint8_t> zeros(0x160, 0);
    out->putBytes(zeros.data(), std::uint32_t(zeros.size()));
    std::vector<std::uint8_t> map(40);
    auto entries = QvFlatMemStream::newStream(map.data(), map.size());
    for (std::uint32_t value : {1u, 64u, 0xFFFFFFFFu, 32u, 7u, 7u, 7u, 7u, 3u, 0x80u}) qvDwgWriteLittle(*entries, value, 4);
    const std::uint64_t at = writer.writeSystemPage(kQvDwgR18PageMapMarker, map);
    const std::vector<std::uint8_t> pad(0x160 + 0x80 - out->length(), 0);
    out->putBytes(pad.data(), std::uint32_t(pad.size()));
    QvDwgR18HeaderBlock& block = writer.headerBlock();
    block.pageMapAddress = std::int64_t(at);
    block.pageArraySize = 3;
    block.lastPageNumber = lastNumber;
    block.lastPageEnd = 0x160 + 0x80 - 0x100 + endAdjust;
    QvDwgR18FileController reader;
    reader.setFileStream(out.get());
    reader.headerBlock() = block;
    const QvResultCode code = r18CodeOf([&] { reader.readPageMap(); });
    return std::make_pair(code, reader.pageTable());
  };
  const auto [code, table] = build(3, 0);
  ASSERT_EQ(code, 0u);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1].address, 0x100u);
  EXPECT_EQ(table[2].number, 0);  // never named
  EXPECT_EQ(table[3].address, 0x160u);
  EXPECT_EQ(build(3, 1).first, 169u);
  EXPECT_EQ(build(2, 0).first, 169u);
  EXPECT_EQ(build(9, 0).first, 28u);
}

TEST(DwgR18ContainerTest, SectionDescriptorsAreCheckedAndHolesReadAsZeros) {
  QvDwgR18FileController controller;
  const auto read = [&](R18FileBytes descriptor, QvDwgR18PagedStream& section) {
    auto map = QvFlatMemStream::newStream(descriptor.data(), descriptor.size());
    return r18CodeOf([&] { section.readDescriptor(*map, 1 << 20); });
  };
  QvSmartPtr<QvDwgR18PagedStream> empty = r18NewSection(controller);
  ASSERT_EQ(read(r18Descriptor(0x100, 0x100, {}), *empty), 0u);
  EXPECT_EQ(r18SectionBytes(*empty), R18FileBytes(0x100, 0));  // no records but a size
  QvSmartPtr<QvDwgR18PagedStream> holed = r18NewSection(controller);
  ASSERT_EQ(read(r18Descriptor(0x300, 0x100, {{5, 0x200}}), *holed), 0u);
  R18FileBytes front(0x200, 1);
  holed->getBytes(front.data(), 0x200);
  EXPECT_EQ(front, R18FileBytes(0x200, 0));  // two pages of zeros before the first record
  EXPECT_EQ(r18CodeOf([&] { holed->getByte(); }), 169u);  // page 5 is not in the file
  QvSmartPtr<QvDwgR18PagedStream> two = r18NewSection(controller);
  EXPECT_EQ(read(r18Descriptor(0x7401, 0x7400, {{1, 0}, {2, 0x7400}}), *two), 0u);
  EXPECT_EQ(two->pages().size(), 2u);
  const struct {
    const char* what;
    R18FileBytes descriptor;
  } refused[] = {
      {"more than the records and one page", r18Descriptor(0x101, 0x100, {})},
      {"records out of order", r18Descriptor(0x400, 0x100, {{1, 0x100}, {2, 0}})},
      {"a start off the page grid", r18Descriptor(0x400, 0x100, {{1, 0x80}})},
      {"a start past the size", r18Descriptor(0x100, 0x100, {{1, 0x100}})},
      {"page size 0", r18Descriptor(0x100, 0, {})},
      {"a huge page size", r18Descriptor(0x100, 0x40000000, {})},
      {"a huge size", r18Descriptor(std::uint64_t(1) << 60, 0x100, {{1, 0}})},
  };
  for (const auto& c : refused) {
    QvSmartPtr<QvDwgR18PagedStream> section = r18NewSection(controller);
    EXPECT_EQ(read(c.descriptor, *section), 169u) << c.what;
  }
}

TEST(DwgR18ContainerTest, SeeksAreCheckedAgainstTheSize) {
  QvDwgR18FileController controller;
  R18FileBytes descriptor = r18Descriptor(0x100, 0x100, {});
  auto map = QvFlatMemStream::newStream(descriptor.data(), descriptor.size());
  QvSmartPtr<QvDwgR18PagedStream> section = r18NewSection(controller);
  section->readDescriptor(*map, 1 << 20);
  EXPECT_EQ(section->seek(0, kQvSeekFromEnd), 0x100u);
  EXPECT_TRUE(section->isEof());
  EXPECT_EQ(r18CodeOf([&] { section->getByte(); }), 46u);
  EXPECT_EQ(r18CodeOf([&] { section->seek(1, kQvSeekFromEnd); }), 46u);
  EXPECT_EQ(r18CodeOf([&] { section->seek(0, 3); }), 5u);
}
