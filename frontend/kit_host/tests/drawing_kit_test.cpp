#include "frontend/kit_host/drawing_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/convert/temp_folder.h"

namespace {

TEST(DrawingKit, StartsAndStopsTwiceInOneProcess) {
  for (int round = 0; round < 2; ++round) {
    auto kit = MakeDrawingKit();
    std::string reason;
    ASSERT_TRUE(kit->Start(reason)) << reason;
    kit->Stop();
  }
}

TEST(DrawingKit, KitFailuresBecomeKitErrorsWithTheKitsDescription) {
  std::string error;
  std::optional<PrivateTempFolder> temp = PrivateTempFolder::Create(error);
  ASSERT_TRUE(temp) << error;
  const std::filesystem::path folder = temp->path();
  std::ofstream(folder / "in.dwg") << "AC1015";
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
    EXPECT_EQ(std::string(error.what()), "the drawing kit cannot read drawings yet");
  }
  kit->Stop();
  EXPECT_FALSE(std::filesystem::exists(folder / "out.dwg"));
}

// The re-save step over the kit: a failed read leaves no output and names the reason.
TEST(DrawingKit, ResaveFailsCleanlyUntilTheKitReadsDrawings) {
  std::string error;
  std::optional<PrivateTempFolder> temp = PrivateTempFolder::Create(error);
  ASSERT_TRUE(temp) << error;
  const std::filesystem::path folder = temp->path();
  std::ofstream(folder / "in.dwg") << "AC1015";
  auto kit = MakeDrawingKit();
  ResaveResult result =
      ResaveAsOlderDwg(*kit, folder / "in.dwg", folder / "out.dwg", "ACAD2000", "DWG", folder);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.reason, "the drawing kit cannot read drawings yet");
  EXPECT_FALSE(std::filesystem::exists(folder / "out.dwg"));
}

}  // namespace
