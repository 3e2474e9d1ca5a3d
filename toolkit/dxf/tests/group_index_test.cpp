// Groups read again through the opening pass's record are the groups the bytes hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "toolkit/core/runtime.h"
#include "toolkit/dxf/group_reader.h"

namespace {

// What one read gave, to compare a read through the record with one from the bytes.
struct GroupRead {
  int result = 0;
  uint16_t code = 0;
  std::string text;
  double real = 0;
  int64_t groupStart = 0;
  int64_t end = 0;
  bool operator==(const GroupRead&) const = default;
};

void PrintTo(const GroupRead& r, std::ostream* out) {
  *out << "result " << r.result << " code " << r.code << " \"" << r.text << "\" real " << r.real << " group at "
       << r.groupStart << " end " << r.end;
}

class Reader {
 public:
  explicit Reader(const std::string& bytes) {
    file_ = hctDxfOpenMemory(bytes.data(), bytes.size());
    opened_ = file_ != nullptr && hctDxfOpenReader(&reader_, file_, false, -1) == 1;
  }
  ~Reader() {
    hctDxfCloseReader(&reader_);
    hctSysFclose(file_);
  }
  bool opened() const { return opened_; }
  HctDxfReader* reader() { return &reader_; }
  GroupRead readAt(int64_t position) {
    hctDxfSeek(&reader_, position);
    return read();
  }
  GroupRead read() {
    GroupRead r;
    r.result = hctDxfReadGroup(&reader_);
    r.code = reader_.group.code;
    r.text = reader_.group.text;
    // Fields of other kinds keep what earlier reads left.
    if (hctDxfValueKind(r.code, false) == HctDxfValueKind::real) r.real = reader_.group.real;
    r.groupStart = reader_.groupStart;
    r.end = hctDxfTell(&reader_);
    return r;
  }

 private:
  HctFile* file_ = nullptr;
  HctDxfReader reader_{};
  bool opened_ = false;
};

// Where the walk's reader is moved straight to (as a caller that sets the reader's position
// does, without a seek) before the read of step at; none by default.
struct Jump {
  int at = -1;
  int64_t to = 0;
};

// Reads text whole with a record made by a first walk, then at the places a table gives,
// each against a reader of the same bytes without a record.
void expectSameReads(const std::string& text, const std::vector<int64_t>& places, Jump jump = {}) {
  Reader indexed(text), plain(text);
  ASSERT_TRUE(indexed.opened() && plain.opened());
  hctDxfStartGroupIndex(indexed.reader());
  std::vector<int64_t> starts;  // where each read of the walk starts
  for (int step = 0;; ++step) {
    if (step == jump.at) indexed.reader()->position = jump.to;
    starts.push_back(hctDxfTell(indexed.reader()));
    const GroupRead read = indexed.read();
    ASSERT_NE(read.result, kHctDxfReadFailed);
    if (read.result == kHctDxfReadEnd) break;
  }
  hctDxfStopGroupIndex(indexed.reader());
  // Every read start in order, backwards, every read again after a step back (the record
  // passes' look at the next group), then the table's places (inside lines too).
  std::vector<int64_t> order(starts);
  order.insert(order.end(), starts.rbegin(), starts.rend());
  for (int64_t start : starts) {
    order.push_back(start);
    order.push_back(start);
  }
  order.insert(order.end(), places.begin(), places.end());
  for (int64_t place : order) {
    const GroupRead expected = plain.readAt(place);
    EXPECT_EQ(indexed.readAt(place), expected) << "at " << place;
    for (int i = 0; i < 3 && expected.result == kHctDxfReadOk; ++i) {  // and the reads after it
      const GroupRead next = plain.read();
      EXPECT_EQ(indexed.read(), next) << "after " << place;
    }
  }
}

TEST(DxfGroupIndex, GroupsReadAgainAreTheGroupsTheBytesHold) {
  const std::string longValue(300, 'x');  // longer than a record keeps
  const std::string many = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += " 10\n" + std::to_string(i) + ".5\n";  // past several marks
    return s;
  }();
  const std::vector<std::string> texts = {
      "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.5\n  0\nENDSEC\n  0\nEOF\n",
      "  0\r\nLINE\r\n 10\r\n2.25\r\n  0\n\rEOF\n\r",            // CR LF and LF CR
      "999\ncomment\n  0\nLINE\n\n\n  8\nlayer\n 62\n7\n",       // a comment, empty lines
      "  1\n" + longValue + "\n  0\nLINE\n" + many + "  0\nEOF",  // a long value, no last line end
      "  1\nab\x01" "cd\n  8\n0\n  1\nend\n",                      // a value cut by a control byte
      "  0\nLINE\n  8\n",                                           // a value missing at the end
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    expectSameReads(text, {1, 3, 5, static_cast<int64_t>(text.size()) - 1, static_cast<int64_t>(text.size())});
  }
}

TEST(DxfGroupIndex, AWalkThatSkipsGroupsIsRecordedOnlyUpToTheSkip) {
  // Groups of several codes and lengths, so that a group recorded in another's place reads
  // differently; the skip lies between the record's marks, among groups recorded alike.
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += std::to_string(10 + i % 7) + "\n" + std::string(static_cast<size_t>(1 + i % 5), '1') + "\n";
  }
  std::vector<int64_t> starts;
  Reader plain(text);
  ASSERT_TRUE(plain.opened());
  while (plain.read().result == kHctDxfReadOk) starts.push_back(plain.reader()->groupStart);
  ASSERT_EQ(starts.size(), 300u);
  expectSameReads(text, starts, Jump{100, starts[110]});
}

TEST(DxfGroupIndex, AFileOfTinyGroupsIsRecordedOnlyInPartAndReadsTheSame) {
  // Three bytes a group: a record of every group would outgrow half the file.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "1\n\n";
  expectSameReads(text, {0, 3000, 5997});
}

}  // namespace
