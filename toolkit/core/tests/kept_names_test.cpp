// Names longer than their field: each is kept as its beginning, cut at a whole character,
// with a "~N" that no other kept name and no record has; the same name (case aside) keeps the
// same name wherever it comes, and each is told once.
#include "toolkit/core/kept_names.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/codepage.h"
#include "toolkit/core/header.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/tests/started_toolkit.h"
#include "toolkit/core/text_cuts.h"

namespace {

class KeptNames : public StartedToolkitTest {};

// Gives drawing a header of the code page of that name.
void setCodePage(BuiltDrawing& drawing, const char* name) {
  ASSERT_TRUE(drawing.ok());
  ASSERT_EQ(hctCreateHeader(drawing.get()), 1);
  int16_t index = 0;
  ASSERT_EQ(hctCodePageFromName(name, &index), 1);
  drawing->header->dwgcodepage = index;
}

std::string kept(HctDrawing* drawing, const std::string& name, size_t capacity = 512) {
  std::string field(capacity, '\x7f');
  hctKeepName(drawing, field.data(), capacity, name.c_str());
  return field.c_str();
}

// The cases run in order in one drawing: the numbers go on from one name to the next.
TEST_F(KeptNames, AreCutWholeAndNumberedApart) {
  BuiltDrawing drawing;
  setCodePage(drawing, "ANSI_1252");
  drawing.addLayer((std::string(509, 'M') + "~3").c_str());
  const std::string n600(600, 'N');
  const struct {
    const char* what;
    std::string name;
    size_t capacity;
    std::string kept;
  } cases[] = {
      {"a name that fits", std::string(511, 'F'), 512, std::string(511, 'F')},
      {"the first long name", n600 + "a", 512, std::string(509, 'N') + "~1"},
      {"one alike in its first 600 bytes", n600 + "b", 512, std::string(509, 'N') + "~2"},
      {"the first again, case aside", std::string(600, 'n') + "A", 512, std::string(509, 'N') + "~1"},
      {"one whose number a layer holds", std::string(600, 'M'), 512, std::string(509, 'M') + "~4"},
      {"an escape across the cut", std::string(505, 'x') + "\\U+0416\\U+0416", 512, std::string(505, 'x') + "~5"},
      {"a UTF-8 sequence across the cut", std::string(508, 'y') + "\xD0\x96\xD0\x96", 512,
       std::string(508, 'y') + "~6"},
      {"a byte of its own in this code page", std::string(508, 'z') + "\x82\xA0\x82\xA0", 512,
       std::string(508, 'z') + "\x82~7"},
      {"an application's name", std::string(300, 'A'), 256, std::string(253, 'A') + "~8"},
  };
  hctResetLoadTextCuts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kept(drawing.get(), c.name, c.capacity), c.kept);
  }
  EXPECT_EQ(hctLoadTextCuts().other, 7u);  // each name kept, once
}

// A record's name met after a kept name took it (a header naming a layer before the table
// lists its records) keeps its name: the longer name is kept anew, and the old kept name
// follows it. Only a name of the form a kept name takes is held.
TEST_F(KeptNames, GiveWayToARecordsNameMetLater) {
  BuiltDrawing drawing;
  setCodePage(drawing, "ANSI_1252");
  const std::string q600(600, 'Q');
  const std::string first = std::string(509, 'Q') + "~1";
  const std::string second = std::string(509, 'Q') + "~2";
  EXPECT_EQ(kept(drawing.get(), q600), first);
  hctReserveName(drawing.get(), (std::string(509, 'q') + "~1").c_str());  // case aside
  for (const char* other : {"~", "~12", "Q~1x", "Q1"}) hctReserveName(drawing.get(), other);
  EXPECT_EQ(kept(drawing.get(), q600), second);
  std::string field = first;
  field.resize(512, '\0');
  EXPECT_EQ(hctMovedName(drawing.get(), field.data(), field.size()), 1);
  EXPECT_EQ(std::string(field.c_str()), second);
  field = "Q~1";
  field.resize(512, '\0');
  EXPECT_EQ(hctMovedName(drawing.get(), field.data(), field.size()), 0);
  EXPECT_EQ(kept(drawing.get(), std::string(600, 'R')), std::string(509, 'R') + "~3");
}

// In a double-byte code page a lead byte and its trail byte stay together.
TEST_F(KeptNames, KeepADoubleByteCharacterWhole) {
  BuiltDrawing drawing;
  setCodePage(drawing, "ANSI_932");
  EXPECT_EQ(kept(drawing.get(), std::string(508, 'z') + "\x82\xA0\x82\xA0"), std::string(508, 'z') + "~1");
}

// Without a drawing to keep them in, a long name is still cut at a whole character.
TEST_F(KeptNames, WithoutADrawingAreCutPlainly) {
  EXPECT_EQ(kept(nullptr, std::string(510, 'w') + "\xD0\x96"), std::string(510, 'w'));
}

}  // namespace
