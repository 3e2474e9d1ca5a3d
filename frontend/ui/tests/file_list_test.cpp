/*
 * Checks the rows of the drawing list: which paths AddFile takes, how a selection is removed, and
 * that states and duplicates follow the rows. The steps of each test build on one list, so their
 * order matters.
 */
#include "frontend/ui/file_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileListTest, AddFileRefusesShortNamesOtherKindsAndExactDuplicates) {
  CFileListView list;
  const std::string longPath = "/" + std::string(300, 'd') + ".dwg";
  struct Case {
    std::string path;
    AddFileResult result;
  };
  // The cases run in order on one list: a path is a duplicate because an earlier case added it.
  // Five of them are added, which the row count below confirms.
  const Case cases[] = {
      {"/ab", AddFileResult::TooShort},
      {"a.dxf", AddFileResult::Added},
      {"xdwg", AddFileResult::Added},  // only the last three characters count
      {"b.dwgx", AddFileResult::NotADrawing},
      {"c.dwf", AddFileResult::NotADrawing},
      {"A.DXF", AddFileResult::Added},  // Linux names differ in case
      {"a.dxf", AddFileResult::Duplicate},
      {"plan.Dwg", AddFileResult::Added},
      {longPath, AddFileResult::Added},
      {longPath, AddFileResult::Duplicate},  // no cut at 259 characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.AddFile(c.path), c.result) << c.path.substr(0, 20);
  ASSERT_EQ(list.RowCount(), 5u);
  EXPECT_EQ(list.Row(0).path, "a.dxf");
  EXPECT_EQ(list.Row(4).path, longPath);
}

TEST(FileListTest, RemovingRowsKeepsTheOrderAndFreesTheirPaths) {
  CFileListView list;
  for (const char* path : {"1.dwg", "2.dwg", "3.dwg", "4.dwg"}) list.AddFile(path);
  // Row 99 does not exist and is ignored, so two rows are selected: 2.dwg and 4.dwg.
  list.SetSelection({1, 3, 99});
  EXPECT_EQ(list.SelectedCount(), 2u);
  // Row 2 is 3.dwg. After the removal it is row 1 and still reads "Failed": the state moves with
  // its row.
  list.SetState(2, RowState::Failed, {"why"});
  list.RemoveSelected();
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"1.dwg", "3.dwg"}));
  EXPECT_EQ(list.Row(1).status(), "Failed");
  EXPECT_EQ(list.AddFile("2.dwg"), AddFileResult::Added);  // no longer a duplicate
  list.ClearStates();
  EXPECT_EQ(list.Row(1).status(), "");
  EXPECT_TRUE(list.Row(1).reasons.empty());
  list.RemoveAll();
  EXPECT_EQ(list.AddFile("1.dwg"), AddFileResult::Added);
}

}  // namespace
