// The 2004, 2007 and 2010 saves of the shared sample re-saved by the kit as R2000: the copy
// keeps the frame setting of clipped block references where an R2000 reader looks for it.
#include <gtest/gtest.h>

#include <string>

#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

// The text after head on the first line of dump that begins with it; "(none)" without one.
std::string lineValue(const std::string& dump, const std::string& head) {
  const std::string text = "\n" + dump;
  const std::size_t at = text.find("\n" + head);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + 1 + head.size();
  return text.substr(from, text.find('\n', from) - from);
}

// The value of the dictionary variable an R2000 drawing lists under name in its variable
// dictionary, as hctdump prints it ("(none)" when it lists none).
std::string dictionaryVariable(const std::string& dump, const std::string& name) {
  const std::string entry = " 3 \"" + name + "\"\n 350 ";
  const std::size_t at = dump.find(entry);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + entry.size();
  const std::string handle = dump.substr(from, dump.find('\n', from) - from);
  for (const std::string& record : kdumpRecords(dump, {"OBJECT DICTIONARYVAR "}))
    if (record.rfind("OBJECT DICTIONARYVAR " + handle + "\n", 0) == 0) return lineValue(record, " 1 ");
  return "(none)";
}

// A 2010 drawing keeps XCLIPFRAME in its header, the older ones in their variable dictionary;
// the R2000 copy of each lists it there with the drawing's value, so that the clipped block
// reference of the sample is framed in the copy of every save.
TEST(ResaveSampleFrames, ClippedReferenceFrameSettingReachesEveryCopy) {
  for (const char* drawing : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(drawing);
    const CorpusCopy copy = corpusCopy(drawing);
    ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
    const KittoolRun kit = kittoolRun("kitdump", std::string(testDrawingsDir()) + "/dwg/" + drawing, false);
    const KittoolRun toolkit = kittoolRun("hctdump", copy.path, false);
    ASSERT_EQ(kit.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    const std::string value = lineValue(kit.out, "$XCLIPFRAME 290 ");
    ASSERT_EQ(value, "2");
    EXPECT_EQ(dictionaryVariable(toolkit.out, "XCLIPFRAME"), "\"" + value + "\"");
  }
}

}  // namespace
