// The search for sections that may begin after a place, against the group reader's own walk.
#include "toolkit/dxf/detail/section_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/dxf/group_reader.h"

namespace {

const char* const kNames[] = {"HEADER", "BLOCKS", "ENTITIES"};

class Reader {
 public:
  Reader(std::string bytes, bool binary) : bytes_(std::move(bytes)) {
    file_ = hctDxfOpenMemory(bytes_.data(), bytes_.size());
    opened_ = file_ != nullptr && hctDxfOpenReader(&reader_, file_, binary, binary ? 7 : -1) == 1;
  }
  ~Reader() {
    hctDxfCloseReader(&reader_);
    hctSysFclose(file_);
  }
  bool opened() const { return opened_; }
  HctDxfReader& reader() { return reader_; }

 private:
  std::string bytes_;
  HctFile* file_ = nullptr;
  HctDxfReader reader_{};
  bool opened_ = false;
};

// What the group reader finds from the data start: a 0 "SECTION" group at or after from whose
// next group is a 2 naming one of kNames.
bool readerFindsSection(HctDxfReader& reader, int64_t from) {
  hctDxfSeek(&reader, reader.dataStart);
  bool afterSection = false;
  while (hctDxfReadGroup(&reader) == kHctDxfReadOk) {
    const HctDxfGroup& group = reader.group;
    if (afterSection && group.code == 2) {
      for (const char* name : kNames)
        if (std::strcmp(group.text, name) == 0) return true;
    }
    afterSection = reader.groupStart >= from && group.code == 0 && std::strcmp(group.text, "SECTION") == 0;
  }
  return false;
}

std::string binaryGroup(uint16_t code, const std::string& text) {
  std::string bytes{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
  return bytes + text + '\0';
}

// Every case as the walk reads it: the search finds each section the walk finds (whatever
// bytes come before, so that the SECTION lies at every place of a step of the search), and
// passes over values that only look like one.
TEST(DxfSectionSearch, FindsEverySectionTheWalkFindsAndPassesOverOtherTexts) {
  struct Case {
    const char* what;
    std::string tail;  // after the place the search starts at
    bool found;
  } ascii[] = {
      {"a section", "0\nSECTION\n2\nHEADER\n", true},
      {"CR LF line ends", "0\r\nSECTION\r\n2\r\nBLOCKS\r\n", true},
      {"CR line ends", "0\rSECTION\r2\rENTITIES\r", true},
      {"LF CR line ends", "0\n\rSECTION\n\r2\n\rHEADER\n\r", true},
      {"trailing spaces", "0\nSECTION   \n2\nHEADER  \n", true},
      {"codes with spaces and a tab", "  0\nSECTION\n  2\t\nENTITIES\n", true},
      {"comments before the name", "0\nSECTION\n999\nSECTION\n999\n\n2\nBLOCKS\n", true},
      {"empty lines before the name's code", "0\nSECTION\n\n\n2\nHEADER\n", true},
      {"lines cut by a control byte", "0\nSECTION\x01x\n2\nHEADER\x02y\n", true},
      {"a name at the end of the file", "0\nSECTION\n2\nENTITIES", true},
      {"another section", "0\nSECTION\n2\nOBJECTS\n0\nENDSEC\n", false},
      {"a value with a space before", "1\n SECTION\n2\nHEADER\n", false},
      {"longer values", "1\nXSECTION\n2\nHEADER\n1\nSECTIONS\n2\nBLOCKS\n", false},
      {"a name that is not the next group", "0\nSECTION\n5\nA\n2\nHEADER\n", false},
      {"a section at the end of the file", "0\nSECTION", false},
  };
  std::string many = "0\nSECTION\n";
  for (int i = 0; i < 40; ++i) many += "999\nnote\n";
  const std::string head = "0\nSECTION\n2\nHEADER\n0\nENDSEC\n";  // before the place: not looked at
  for (const Case& c : ascii) {
    for (int pad = 0; pad < 40; ++pad) {
      SCOPED_TRACE(std::string(c.what) + ", padded by " + std::to_string(pad));
      const std::string before = head + "999\n" + std::string(pad, 'x') + "\n";
      Reader r(before + c.tail, false);
      ASSERT_TRUE(r.opened());
      const auto from = static_cast<int64_t>(before.size());
      EXPECT_EQ(readerFindsSection(r.reader(), from), c.found);
      EXPECT_EQ(hctDxfMayBeginSection(r.reader(), from, kNames), c.found);
    }
  }
  {
    SCOPED_TRACE("a name after many comments counts");
    Reader r(many + "2\nOBJECTS\n", false);
    EXPECT_TRUE(hctDxfMayBeginSection(r.reader(), 0, kNames));
  }
  const std::string sentinel(kHctDxfBinarySentinel, kHctDxfBinarySentinelSize);
  const Case binary[] = {
      {"a section", binaryGroup(0, "SECTION") + binaryGroup(2, "HEADER"), true},
      {"a name with trailing spaces", binaryGroup(0, "SECTION") + binaryGroup(2, "BLOCKS  "), true},
      {"a comment before the name",
       binaryGroup(0, "SECTION") + binaryGroup(999, "x") + binaryGroup(2, "ENTITIES"), true},
      {"another section", binaryGroup(0, "SECTION") + binaryGroup(2, "OBJECTS"), false},
      {"longer values", binaryGroup(1, "XSECTION") + binaryGroup(2, "HEADER") + binaryGroup(1, "SECTIONS") +
                            binaryGroup(2, "HEADER"), false},
  };
  for (const Case& c : binary) {
    for (int pad = 0; pad < 40; ++pad) {
      SCOPED_TRACE(std::string("binary: ") + c.what + ", padded by " + std::to_string(pad));
      const std::string before = sentinel + binaryGroup(0, "SECTION") + binaryGroup(2, "HEADER") +
                                 binaryGroup(1, std::string(pad, 'x'));
      Reader r(before + c.tail, true);
      ASSERT_TRUE(r.opened());
      const auto from = static_cast<int64_t>(before.size());
      EXPECT_EQ(readerFindsSection(r.reader(), from), c.found);
      EXPECT_EQ(hctDxfMayBeginSection(r.reader(), from, kNames), c.found);
    }
  }
}

// A section at every place of the search's steps after where it starts (the widest step is
// sixty-four places), with values that only look like one before it, and any count of bytes
// after it up to the file's end: found where the walk finds it, passed over where the walk
// passes over it.
TEST(DxfSectionSearch, FindsASectionAtEveryPlaceOfTheSearchsSteps) {
  const std::string head = "0\nSECTION\n2\nHEADER\n0\nENDSEC\n";
  const char* const decoys[] = {"", "1\nXSECTION\n1\nSECTIONS\n1\nSxxxxxN\n"};
  const char* const names[] = {"ENTITIES", "OBJECTS"};
  for (const char* decoy : decoys) {
    for (const char* name : names) {
      for (int place = 0; place < 140; ++place) {
        for (int after = 0; after < 80; after += 13) {
          SCOPED_TRACE(std::string(name) + (*decoy != 0 ? " after look-alikes" : "") + ", at " +
                       std::to_string(place) + ", " + std::to_string(after) + " bytes after");
          const std::string tail = std::string(decoy) + "999\n" + std::string(std::size_t(place), 'x') +
                                   "\n0\nSECTION\n2\n" + name + "\n999\n" + std::string(std::size_t(after), 'y');
          Reader r(head + tail, false);
          ASSERT_TRUE(r.opened());
          const auto from = static_cast<int64_t>(head.size());
          const bool found = readerFindsSection(r.reader(), from);
          EXPECT_EQ(found, std::strcmp(name, "ENTITIES") == 0);
          EXPECT_EQ(hctDxfMayBeginSection(r.reader(), from, kNames), found);
        }
      }
    }
  }
}

}  // namespace
