#include "kit/rx/file_buf.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <filesystem>
#include <vector>

#include "kit/rx/file_path.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_temp_folder.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

QvSmartPtr<QvRdFileBuf> openForReading(const std::string& path) {
  auto stream = QvRxObjectImpl<QvRdFileBuf>::createObject();
  stream->open(qvPathFromUtf8(path), kQvShareDenyWrite, kQvAccessRead, kQvOpenExisting);
  return stream;
}

QvSmartPtr<QvWrFileBuf> openForWriting(const std::string& path) {
  auto stream = QvRxObjectImpl<QvWrFileBuf>::createObject();
  stream->open(qvPathFromUtf8(path), kQvShareDenyAll, kQvAccessWrite, kQvCreateAlways);
  return stream;
}

std::vector<std::uint8_t> patternBytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t((i * 31) ^ (i >> 8));
  return bytes;
}

TEST(FileStreams, WrittenBytesReadBackWhateverTheWriteSizes) {
  QvTestFolder folder;
  std::string path = folder / "out.bin";
  auto bytes = patternBytes(20000);
  auto writer = openForWriting(path);
  writer->putBytes(bytes.data(), 100);
  for (std::size_t i = 100; i < 9000; ++i) writer->putByte(bytes[i]);
  writer->putBytes(bytes.data() + 9000, 11000);
  EXPECT_EQ(writer->position(), 20000u);
  writer->close();
  EXPECT_FALSE(writer->isOpen());

  auto reader = openForReading(path);
  EXPECT_EQ(reader->length(), 20000u);
  EXPECT_EQ(qvText(reader->fileName()), qvText(qvPathFromUtf8(path)));
  std::vector<std::uint8_t> back(20000);
  reader->getBytes(back.data(), 20000);
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(reader->isEof());
}

// Names with characters beyond U+FFFF (a surrogate pair in the kit's text) name the same
// file to the system and back: a file the system made is found under its name.
TEST(FileStreams, NamesWithCharactersBeyondTheBasicPlaneOpenTheirFiles) {
  QvTestFolder folder;
  const std::string path = folder / "drawing \xf0\x9f\x98\x80 \xf0\xa0\x80\x8b.dwg";
  { std::ofstream(path, std::ios::binary) << "bytes"; }
  auto reader = openForReading(path);
  EXPECT_EQ(reader->length(), 5u);
  EXPECT_EQ(qvPathToUtf8(reader->fileName()), path);
  auto writer = openForWriting(path + ".copy");
  writer->putBytes("copy", 4);
  writer->close();
  EXPECT_TRUE(std::filesystem::exists(path + ".copy"));
}

// The write stream hands the file whole blocks of kBufferSize bytes from the file's start:
// the buffer fills up to the end of the block it starts in, and a write with nothing waiting
// goes straight up to the last block end it reaches, the rest waiting.
TEST(FileStreams, WriteStreamWritesTheFileInWholeBlocks) {
  constexpr std::uint32_t block = QvWrFileBuf::kBufferSize;
  QvTestFolder folder;
  const auto bytes = patternBytes(4 * block);
  const std::string bytewise = folder / "bytewise.bin";
  auto writer = openForWriting(bytewise);
  for (std::uint32_t i = 0; i < block; ++i) writer->putByte(bytes[i]);
  EXPECT_EQ(std::filesystem::file_size(bytewise), 0u);
  writer->putByte(bytes[block]);
  EXPECT_EQ(std::filesystem::file_size(bytewise), block);
  EXPECT_EQ(writer->waitingBytes(), 1u);

  const std::string path = folder / "blocks.bin";
  const auto written = [&] { return std::filesystem::file_size(path); };
  writer = openForWriting(path);
  writer->putBytes(bytes.data(), 100);
  writer->seek(100, kQvSeekFromStart);  // writes out what waits: the stream stands inside a block
  writer->putBytes(bytes.data() + 100, block);
  EXPECT_EQ(written(), block);  // up to the block's end, the next 100 bytes waiting
  EXPECT_EQ(writer->waitingBytes(), 100u);
  writer->putBytes(bytes.data() + 100 + block, 2 * block + 5);
  EXPECT_EQ(written(), 3 * block);  // what waited, then the bytes up to the next block end
  EXPECT_EQ(writer->waitingBytes(), 105u);
  EXPECT_EQ(writer->position(), 3 * block + 105);
  writer->putBytes(bytes.data() + 3 * block + 105, block - 105);  // up to the block's end exactly
  EXPECT_EQ(written(), 4 * block);
  EXPECT_EQ(writer->waitingBytes(), 0u);
  writer->close();
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> disk{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(disk.size() == 4 * block && std::equal(disk.begin(), disk.end(), bytes.begin()));
}

// Reads come through the window or straight, whatever their size and position: bytes on
// both sides of a window's edge, a read larger than the window, reads as large as a straight
// one starting outside the window and inside it, a small read after a straight one, a copy,
// and seeks back into bytes read before.
TEST(FileStreams, ReadStreamServesEveryRangeThroughItsWindowOrStraight) {
  QvTestFolder folder;
  const auto bytes = patternBytes(3 * QvRdFileBuf::kWindowSize + 123);
  std::string path = folder / "large.bin";
  auto writer = openForWriting(path);
  writer->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  writer->close();
  auto reader = openForReading(path);
  struct Range {
    std::uint64_t start;
    std::uint32_t count;
  };
  const Range ranges[] = {{QvRdFileBuf::kWindowSize - 3, 7},
                          {10, QvRdFileBuf::kWindowSize + 5},
                          {5, 1},
                          {bytes.size() - 4, 4},
                          {QvRdFileBuf::kWindowSize * 2 - 1, 2},
                          {3, QvRdFileBuf::kStraightReadSize},
                          {QvRdFileBuf::kStraightReadSize + 3, 5},
                          {QvRdFileBuf::kWindowSize + 1, QvRdFileBuf::kStraightReadSize + 9},
                          {2 * QvRdFileBuf::kWindowSize + 2, QvRdFileBuf::kStraightReadSize - 1},
                          {QvRdFileBuf::kStraightReadSize + 1, 2}};
  for (const Range& range : ranges) {
    SCOPED_TRACE(range.start);
    reader->seek(std::int64_t(range.start), kQvSeekFromStart);
    std::vector<std::uint8_t> got(range.count);
    reader->getBytes(got.data(), range.count);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + std::ptrdiff_t(range.start)));
    EXPECT_EQ(reader->position(), range.start + range.count);
  }
  auto copy = QvMemoryStream::newStream(4096);
  reader->copyDataTo(copy.get(), 1, bytes.size());
  std::vector<std::uint8_t> copied(bytes.size() - 1);
  copy->seek(0, kQvSeekFromStart);
  copy->getBytes(copied.data(), std::uint32_t(copied.size()));
  EXPECT_TRUE(std::equal(copied.begin(), copied.end(), bytes.begin() + 1));
}

void expectCutAway(const std::function<void()>& read) {
  try {
    read();
    ADD_FAILURE() << "no error";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvUnexpectedEof);
    EXPECT_NE(qvText(error.description()).find(u"drawing.bin\""), std::u16string::npos);
  }
}

// A file cut short by another program after it was opened: the missing bytes are an
// unexpected end naming the file, never other bytes, read through the window or straight.
TEST(FileStreams, ReadStreamReportsBytesCutAwayAfterItOpened) {
  QvTestFolder folder;
  std::string path = folder.write("drawing.bin", "0123456789");
  auto reader = openForReading(path);
  std::filesystem::resize_file(path, 2);
  EXPECT_EQ(reader->length(), 10u);
  EXPECT_EQ(reader->getByte(), '0');
  reader->seek(-3, kQvSeekFromEnd);
  expectCutAway([&] { reader->getByte(); });

  const std::uint32_t straight = QvRdFileBuf::kStraightReadSize;
  const auto bytes = patternBytes(3 * straight);
  auto writer = openForWriting(path);
  writer->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  writer->close();
  reader = openForReading(path);
  std::filesystem::resize_file(path, straight + 10);
  std::vector<std::uint8_t> got(straight);
  reader->seek(straight, kQvSeekFromStart);
  expectCutAway([&] { reader->getBytes(got.data(), straight); });

  // Cut after the reading began: bytes beyond those already read are asked of the file again,
  // not kept from before the cut or made up.
  const std::uint32_t window = QvRdFileBuf::kWindowSize;
  const auto large = patternBytes(2 * window);
  writer = openForWriting(path);
  writer->putBytes(large.data(), std::uint32_t(large.size()));
  writer->close();
  reader = openForReading(path);
  EXPECT_EQ(reader->getByte(), large[0]);
  std::filesystem::resize_file(path, window + 10);
  reader->seek(window + 5, kQvSeekFromStart);
  expectCutAway([&] { reader->getBytes(got.data(), 10); });
}

TEST(FileStreams, ReadStreamRefusesToMovePastTheEndOrToWrite) {
  QvTestFolder folder;
  auto reader = openForReading(folder.write("small.bin", "abcd"));
  std::uint8_t got[5] = {};
  struct Case {
    const char* what;
    std::function<void()> call;
    QvResultCode code;
  };
  const Case cases[] = {
      {"read past the end", [&] { reader->getBytes(got, 5); }, eQvUnexpectedEof},
      {"seek past the end", [&] { reader->seek(5, kQvSeekFromStart); }, eQvUnexpectedEof},
      {"seek before the start", [&] { reader->seek(-1, kQvSeekFromCurrent); }, eQvUnexpectedEof},
      {"write", [&] { reader->putByte(1); }, eQvFileWriteError},
      {"truncate", [&] { reader->truncate(); }, eQvFileWriteError},
      {"copy beyond the end", [&] { reader->copyDataTo(reader.get(), 0, 5); }, eQvUnexpectedEof},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_NE(qvText(error.description()).find(u"small.bin\""), std::u16string::npos);
    }
    EXPECT_EQ(reader->position(), 0u);
  }
  EXPECT_EQ(reader->seek(2, 7), 0u);  // an unknown origin leaves the position
}

TEST(FileStreams, OpenFailuresNameTheFile) {
  QvTestFolder folder;
  std::string existing = folder.write("there.dwg", "x");
  std::filesystem::create_directory(folder / "folder.dwg");
  struct Case {
    std::string path;
    std::uint32_t access;
    QvResultCode code;
  };
  const Case cases[] = {
      {folder / "missing.dwg", kQvAccessRead, eQvCantOpenFile},
      {folder / "folder.dwg", kQvAccessRead, eQvCantOpenFile},
      {folder / "folder.dwg", kQvAccessWrite, eQvCantOpenFile},
      {folder / "no/such/folder/out.dwg", kQvAccessWrite, eQvCantOpenFile},
      {folder / "new.dwg", kQvAccessRead | kQvAccessWrite, eQvCantOpenFile},  // read stream
      {"", kQvAccessRead, eQvNoFilename},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    bool reading = (c.access & kQvAccessRead) != 0;
    QvSmartPtr<QvBaseFileBuf> stream;
    if (reading)
      stream =
          QvSmartPtr<QvBaseFileBuf>::adopt(QvRxObjectImpl<QvRdFileBuf>::createObject().detach());
    else
      stream =
          QvSmartPtr<QvBaseFileBuf>::adopt(QvRxObjectImpl<QvWrFileBuf>::createObject().detach());
    try {
      stream->open(qvPathFromUtf8(c.path), kQvShareDenyNone, c.access, kQvOpenAlways);
      ADD_FAILURE() << "opened";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), c.code);
      if (!c.path.empty()) {
        EXPECT_NE(qvText(error.description()).find(qvText(qvPathFromUtf8(c.path))),
                  std::u16string::npos);
      }
    }
    EXPECT_FALSE(stream->isOpen());
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "new.dwg"));  // refused before touching
  auto writer = QvRxObjectImpl<QvWrFileBuf>::createObject();
  EXPECT_EQ(qvCodeThrownBy(
                [&] { writer->open(qvPathFromUtf8(existing), 0, kQvAccessRead, kQvOpenExisting); }),
            eQvCantOpenFile);
}

// The status flags of the descriptor this process holds open on path; -1 when there is none.
int statusFlagsOfOpenFile(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path)
      return fcntl(std::stoi(entry.path().filename().string()), F_GETFL);
  }
  return -1;
}

// An open never waits (a named pipe is refused without waiting for a writer), yet reads and
// writes of the file opened block as usual and keep the access asked for.
TEST(FileStreams, OpenedFilesAreNotLeftNonBlocking) {
  QvTestFolder folder;
  const std::string path = folder.write("there.dwg", "x");
  struct Case {
    std::uint32_t access;
    int mode;  // O_ACCMODE bits of the descriptor
  };
  const Case cases[] = {
      {kQvAccessRead, O_RDONLY},
      {kQvAccessWrite, O_WRONLY},
      {kQvAccessRead | kQvAccessWrite, O_RDWR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    QvSmartPtr<QvBaseFileBuf> stream;
    if (c.access == kQvAccessRead)
      stream = QvSmartPtr<QvBaseFileBuf>::adopt(QvRxObjectImpl<QvRdFileBuf>::createObject().detach());
    else
      stream = QvSmartPtr<QvBaseFileBuf>::adopt(QvRxObjectImpl<QvWrFileBuf>::createObject().detach());
    stream->open(qvPathFromUtf8(path), kQvShareDenyNone, c.access, kQvOpenExisting);
    const int flags = statusFlagsOfOpenFile(path);
    ASSERT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, c.mode);
    stream->close();
  }
}

// A file that cannot grow (a full disk, a size limit) is reported at the write or at close,
// never passed as written.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST(FileStreams, WriteFailureAtFlushOrCloseIsFileWriteErrorNamingTheFile) {
  QvTestFolder folder;
  auto bytes = patternBytes(2 * QvWrFileBuf::kBufferSize);
  auto atClose = openForWriting(folder / "close.dwg");
  auto atWrite = openForWriting(folder / "write.dwg");
  FileSizeLimit limit(4096);
  atClose->putBytes(bytes.data(), 5000);  // waits in the buffer
  try {
    atClose->close();
    ADD_FAILURE() << "closed without error";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvFileWriteError);
    EXPECT_NE(qvText(error.description()).find(u"close.dwg\""), std::u16string::npos);
  }
  EXPECT_FALSE(atClose->isOpen());
  EXPECT_EQ(qvCodeThrownBy([&] { atWrite->putBytes(bytes.data(), std::uint32_t(bytes.size())); }),
            eQvFileWriteError);
  EXPECT_EQ(qvCodeThrownBy([&] { atWrite->close(); }), eQvFileWriteError);
}

// The write stream answers its position from the file pointer it keeps itself: after any mix
// of small and large writes, seeks from each origin, reads, truncations and a reopen it must
// agree with a plain model of the file, and so must the bytes on disk.
TEST(FileStreams, WriteStreamPositionFollowsEveryWriteSeekReadAndTruncation) {
  QvTestFolder folder;
  const std::string path = folder / "mixed.bin";
  auto stream = QvRxObjectImpl<QvWrFileBuf>::createObject();
  constexpr std::uint32_t block = QvWrFileBuf::kBufferSize;
  const auto pattern = patternBytes(3 * block + 1000);
  std::mt19937 random(93);
  for (int round = 0; round < 2; ++round) {
    stream->open(qvPathFromUtf8(path), kQvShareDenyAll, kQvAccessRead | kQvAccessWrite, kQvCreateAlways);
    std::vector<std::uint8_t> model;
    std::size_t at = 0;
    const auto write = [&](const std::uint8_t* bytes, std::size_t count) {
      if (model.size() < at + count) model.resize(at + count);
      std::copy(bytes, bytes + count, model.begin() + std::ptrdiff_t(at));
      at += count;
    };
    for (int step = 0; step < 400; ++step) {
      // Small writes, and large ones from less than a block to more than two.
      const std::size_t count = random() % 3 == 0 ? block - 500 + random() % (2 * block) : random() % 300;
      const std::uint8_t* bytes = pattern.data() + random() % 1000;
      switch (random() % 6) {
        case 0: stream->putByte(bytes[0]); write(bytes, 1); break;
        case 1: stream->putBytes(bytes, std::uint32_t(count)); write(bytes, count); break;
        case 2: at = std::size_t(stream->seek(std::int64_t(random() % (model.size() + 1)), kQvSeekFromStart)); break;
        case 3: {
          const bool fromEnd = random() % 2 == 0;
          const std::size_t base = fromEnd ? model.size() : at;
          const std::size_t target = random() % (base + 1);
          at = std::size_t(stream->seek(std::int64_t(target) - std::int64_t(base),
                                        fromEnd ? kQvSeekFromEnd : kQvSeekFromCurrent));
          EXPECT_EQ(at, target);
          break;
        }
        case 4: {
          const std::size_t n = std::min<std::size_t>(count, model.size() - std::min(at, model.size()));
          std::vector<std::uint8_t> got(n);
          if (n > 0) stream->getBytes(got.data(), std::uint32_t(n));
          EXPECT_TRUE(std::equal(got.begin(), got.end(), model.begin() + std::ptrdiff_t(at)));
          at += n;
          break;
        }
        default: stream->truncate(); model.resize(at); break;
      }
      ASSERT_EQ(stream->position(), at) << "round " << round << " step " << step;
      ASSERT_EQ(stream->length(), std::max(model.size(), at));
    }
    stream->close();
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> disk{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(disk, model);
  }
}

// An adopted descriptor may stand anywhere in its file: the stream starts from there.
TEST(FileStreams, AdoptedDescriptorWritesFromWhereItsPointerStands) {
  QvTestFolder folder;
  const std::string path = folder / "adopted.bin";
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::write(descriptor, "abcdef", 6), 6);
  ASSERT_EQ(::lseek(descriptor, 2, SEEK_SET), 2);
  auto stream = QvRxObjectImpl<QvWrFileBuf>::createObject();
  stream->adoptDescriptor(descriptor, qvPathFromUtf8(path));
  EXPECT_EQ(stream->position(), 2u);
  stream->putBytes("XY", 2);
  EXPECT_EQ(stream->position(), 4u);
  stream->close();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abXYef");
}

}  // namespace
