#include "frontend/kit_host/drawing_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/convert/temp_folder.h"

namespace {

// A private folder holding "in.dwg": the version stamp of an R2000 file and nothing after it.
std::optional<PrivateTempFolder> FolderWithDrawing() {
  std::string error;
  std::optional<PrivateTempFolder> temp = PrivateTempFolder::Create(error);
  if (temp) std::ofstream(temp->path() / "in.dwg") << "AC1015";
  return temp;
}

TEST(DrawingKit, StartsAndStopsTwiceInOneProcess) {
  for (int round = 0; round < 2; ++round) {
    auto kit = MakeDrawingKit();
    std::string reason;
    ASSERT_TRUE(kit->Start(reason)) << reason;
    kit->Stop();
  }
}

TEST(DrawingKit, KitFailuresBecomeKitErrorsWithTheKitsDescription) {
  std::optional<PrivateTempFolder> temp = FolderWithDrawing();
  ASSERT_TRUE(temp);
  const std::filesystem::path folder = temp->path();
  auto kit = MakeDrawingKit();
  std::string reason;
  ASSERT_TRUE(kit->Start(reason)) << reason;
  try {
    kit->ReadAuditWrite(folder / "missing.dwg", folder / "out.dwg", KitOutputKind::Dwg, 23);
    ADD_FAILURE() << "read";
  } catch (const KitError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Can't open file: \"" + (folder / "missing.dwg").string() + "\"");
  }
  try {
    kit->ReadAuditWrite(folder / "in.dwg", folder / "out.dwg", KitOutputKind::Dwg, 23);
    ADD_FAILURE() << "read";
  } catch (const KitError& error) {
    EXPECT_EQ(std::string(error.what()), "Dwg file needs recovery");
  }
  kit->Stop();
  EXPECT_FALSE(std::filesystem::exists(folder / "out.dwg"));
}

// The re-save step over the kit: a failed read leaves no output and names the reason.
TEST(DrawingKit, ResaveOfADamagedDrawingFailsCleanly) {
  std::optional<PrivateTempFolder> temp = FolderWithDrawing();
  ASSERT_TRUE(temp);
  const std::filesystem::path folder = temp->path();
  auto kit = MakeDrawingKit();
  ResaveResult result =
      ResaveAsOlderDwg(*kit, folder / "in.dwg", folder / "out.dwg", "ACAD2000", "DWG", folder);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.reason, "Dwg file needs recovery");
  EXPECT_FALSE(std::filesystem::exists(folder / "out.dwg"));
}

}  // namespace
