#include "frontend/kit_host/drawing_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes/byte_text.h"
#include "frontend/convert/conversion.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/message_sink.h"
#include "frontend/convert/stop_signals.h"
#include "frontend/convert/temp_folder.h"
#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_source.h"
#include "frontend/convert/user_reasons.h"
#include "frontend/fonts/font_catalog.h"
#include "kit/host/fuzz/road_drawings.h"
#include "kit/host/ex_host_app_services.h"
#include "kit/host/kit_entry_points.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/file_path.h"
#include "tests/oracle/oracle_command.h"
#include "tests/support/caret_pairs.h"
#include "tests/support/test_paths.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/session/tests/long_record_names.h"

namespace {

// A private folder holding "in.dwg": the version stamp of an R2000 file and nothing after it.
std::optional<PrivateTempFolder> FolderWithDrawing() {
  std::string error;
  std::optional<PrivateTempFolder> temp = PrivateTempFolder::Create(error);
  if (temp) std::ofstream(temp->path() / "in.dwg") << "AC1015";
  return temp;
}

// A private folder, empty but for the owner file of a folder made for the run.
std::optional<PrivateTempFolder> EmptyFolder() {
  std::string error;
  std::optional<PrivateTempFolder> temp = PrivateTempFolder::Create(error);
  EXPECT_TRUE(temp) << error;
  return temp;
}

// The re-save of folder/input as folder/out.dwg through the program's kit binding.
ResaveResult ResaveInFolder(const std::filesystem::path& folder, const char* input) {
  auto kit = MakeDrawingKit();
  return ResaveAsOlderDwg(*kit, folder / input, folder / "out.dwg", "ACAD2000", "DWG", folder);
}

// A re-save that failed for reason, leaving no output in folder.
void ExpectRefused(const ResaveResult& result, const std::filesystem::path& folder, const std::string& reason) {
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.reason, reason);
  EXPECT_FALSE(std::filesystem::exists(folder / "out.dwg"));
}

// A drawing the kit reads whole (a new drawing's tables and dictionaries) written as path.
void WriteSoundDrawing(const std::filesystem::path& path) {
  QvKitHostSession session;
  session.start();
  const std::vector<std::uint8_t> bytes = qvRoadDrawingBytes(session.hostServices(), QvRoadShape::kBaseTables);
  std::ofstream(path, std::ios::binary).write(AsText(bytes.data()), std::streamsize(bytes.size()));
  session.stop();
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
              "Can't open file: \"" + (folder / "missing.dwg").string() + "\" (No such file or directory)");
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
  ResaveResult result = ResaveInFolder(folder, "in.dwg");
  ExpectRefused(result, folder, "Dwg file needs recovery");
}

// The re-save step over the kit writes the copy whole: a drawing the kit reads becomes the
// output, and nothing else is left beside it.
TEST(DrawingKit, ResaveWritesTheCopyAndLeavesNothingElse) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path folder = temp->path();
  WriteSoundDrawing(folder / "in.dwg");
  std::ofstream(folder / "out.dwg") << "placeholder";
  ResaveResult result = ResaveInFolder(folder, "in.dwg");
  EXPECT_TRUE(result.written) << result.reason;
  std::vector<std::string> names;
  // A folder made for the run holds its owner file from the start (the user's lasting one none).
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "owner") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.dwg", "out.dwg"}));
  std::ifstream written(folder / "out.dwg", std::ios::binary);
  std::string head(6, ' ');
  written.read(head.data(), 6);
  EXPECT_EQ(head, "AC1015");
}

// A stop asked while the kit re-saves (a signal to the converter) ends the re-save at the kit's
// next object with "User break", leaving no output.
TEST(DrawingKit, AStopEndsTheResaveAndLeavesNoOutput) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path folder = temp->path();
  WriteSoundDrawing(folder / "in.dwg");
  StopRequested().store(true);
  ResaveResult result = ResaveInFolder(folder, "in.dwg");
  StopRequested().store(false);
  ExpectRefused(result, folder, "User break");
}

// A drawing whose paper space block record keeps handle 1, which the writer gives the block
// table, made copies the toolkit refused; the record now gets a new handle as it is read, and
// the copy, read back with the toolkit's check before it takes the output's place, is sound.
// A copy the check refuses is never put in place: the write fails with the check's reason and
// leaves no output.
TEST(DrawingKit, ACopyIsCheckedBeforeItTakesItsPlace) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path folder = temp->path();
  std::ifstream source(std::filesystem::path(testDrawingsDir()) / "dxf" / "text_alignments.dxf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(source)), {});
  const std::size_t record = text.find("\n  5\n1C\n", text.find("\nBLOCKS\n"));
  ASSERT_NE(record, std::string::npos);
  text.replace(record, 8, "\n  5\n1\n");
  std::ofstream(folder / "in.dxf", std::ios::binary) << text;
  const ResaveResult result = ResaveInFolder(folder, "in.dxf");
  EXPECT_TRUE(result.written) << result.reason;
  EXPECT_EQ(ToolkitCopyRefusal((folder / "out.dwg").string()), "");
  std::filesystem::remove(folder / "out.dwg");
  TermToolkit();  // the check started it

  auto kit = MakeDrawingKit();
  std::string reason;
  ASSERT_TRUE(kit->Start(reason)) << reason;
  kit->SetCopyCheck([](const std::string&) { return std::string("refused by the check"); });
  try {
    kit->ReadAuditWrite(folder / "in.dxf", folder / "out.dwg", KitOutputKind::Dwg, 23);
    ADD_FAILURE() << "a refused copy was put in place";
  } catch (const KitError& error) {
    EXPECT_NE(std::string(error.what()).find("refused by the check"), std::string::npos) << error.what();
  }
  kit->Stop();
  EXPECT_FALSE(std::filesystem::exists(folder / "out.dwg"));
}

// A source that counts what it is asked to open, over the toolkit's, keeping each file's first
// bytes.
class CountingSource : public DrawingSource {
 public:
  bool Open(const std::filesystem::path& path, std::string& reason) override {
    opened.push_back(path);
    std::ifstream file(path, std::ios::binary);
    std::string head(64, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    heads.push_back(head.substr(0, std::size_t(file.gcount())));
    return inner_->Open(path, reason);
  }
  bool RefusalWantsResave() const override { return inner_->RefusalWantsResave(); }
  std::string RefusedRelease() const override { return inner_->RefusedRelease(); }
  bool RefusalIsInstallation() const override { return inner_->RefusalIsInstallation(); }
  bool ResaveKeepsMore() const override { return inner_->ResaveKeepsMore(); }
  void SetEndOpenForResave(bool on) override { inner_->SetEndOpenForResave(on); }
  bool OpenEndedForResave() const override { return inner_->OpenEndedForResave(); }
  std::vector<std::string> Warnings(std::size_t first, std::size_t last) const override {
    return inner_->Warnings(first, last);
  }
  std::vector<std::string> EntitiesLeftOut(std::size_t first, std::size_t last) const override {
    return inner_->EntitiesLeftOut(first, last);
  }
  std::vector<std::string> TakeDrawingWarnings() override { return inner_->TakeDrawingWarnings(); }
  void Close() override { inner_->Close(); }
  std::vector<std::string> Layouts() const override { return inner_->Layouts(); }
  bool DrawLayout(std::size_t index, const PdfPageSetup& setup, PdfDrawContext& context) override {
    return inner_->DrawLayout(index, setup, context);
  }
  std::vector<std::filesystem::path> opened;
  std::vector<std::string> heads;  // of the files opened, in order

 private:
  std::unique_ptr<DrawingSource> inner_ = MakeToolkitDrawingSource();
};

// A sink that keeps the messages' texts.
struct TextSink : MessageSink {
  void Show(MessageKind, std::string_view, std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

// A drawing the toolkit cannot open is converted from the kit's copy, a file of the input's own
// kind named with its extension: an R2000 text DXF for a DXF, a binary DXF for a DXB (a DXF
// under that name), an R2000 DWG for a DWG.
TEST(DrawingKit, ADrawingsCopyIsOfItsOwnKind) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path folder = temp->path();
  const std::filesystem::path longTexts = std::filesystem::path(testDataDir()) / "long_texts.dxf";
  std::filesystem::copy_file(longTexts, folder / "long_texts.dxb");
  struct Case {
    std::filesystem::path input;
    std::string head;  // of the copy
  };
  const Case cases[] = {
      {longTexts, "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n"},
      {folder / "long_texts.dxb", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)},
      {std::filesystem::path(testDrawingsDir()) / "dwg" / "r2004-line.dwg", "AC1015"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.filename().string());
    CountingSource source;
    auto kit = MakeDrawingKit();
    TextSink sink;
    ConversionServices services{source, *kit, sink};
    ConversionJob job;
    job.inputs = {c.input};
    job.outputs = {folder / (c.input.filename().string() + ".pdf")};
    const ConversionSummary summary = ConvertDrawings(job, SettingsSnapshot{}, services);
    EXPECT_TRUE(summary.AllCompleted(1)) << ::testing::PrintToString(summary.problems);
    ASSERT_EQ(source.opened.size(), 2u) << ::testing::PrintToString(source.opened);
    EXPECT_EQ(source.opened[0], c.input);
    EXPECT_EQ(source.opened[1].extension(), c.input.extension());
    EXPECT_EQ(source.heads[1].substr(0, c.head.size()), c.head);
  }
}

// Checked through the source that draws it, the copy is read once: the check's opening stays
// open once the copy is in place, holding the original's layouts. A drawing that writes no
// copy leaves the source as it was.
TEST(DrawingKit, ACopyCheckedThroughItsReaderIsReadOnce) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path input = std::filesystem::path(testDrawingsDir()) / "dwg" / "r2000-entities-2d.dwg";
  const std::filesystem::path output = temp->path() / "copy.dwg";
  CountingSource reader;
  auto kit = MakeDrawingKit();
  const ResaveResult result = ResaveAsOlderDwg(*kit, input, output, "ACAD2000", "DWG", temp->path(), &reader);
  ASSERT_TRUE(result.written) << result.reason;
  EXPECT_TRUE(result.openInReader);
  EXPECT_EQ(reader.opened.size(), 1u);
  const std::vector<std::string> layouts = reader.Layouts();
  std::string reason;
  const std::unique_ptr<DrawingSource> plain = MakeToolkitDrawingSource();
  ASSERT_TRUE(plain->Open(input, reason)) << reason;
  EXPECT_EQ(layouts, plain->Layouts());
  plain->Close();

  // A drawing the kit cannot read writes no copy to check: the reader keeps what it held.
  std::ofstream(temp->path() / "in.dwg") << "AC1015";
  reader.opened.clear();
  const ResaveResult refused =
      ResaveAsOlderDwg(*kit, temp->path() / "in.dwg", temp->path() / "refused.dwg", "ACAD2000", "DWG", temp->path(), &reader);
  EXPECT_FALSE(refused.written);
  EXPECT_FALSE(refused.openInReader);
  EXPECT_FALSE(refused.readerUsed);
  EXPECT_TRUE(reader.opened.empty());
  EXPECT_EQ(reader.Layouts(), layouts);

  // A copy the check refuses (a record's check value fails) is not kept open.
  std::ifstream sound(std::filesystem::path(testDrawingsDir()) / "dwg" / "r2000-entities-3d.dwg", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(sound)), {});
  ASSERT_GT(bytes.size(), 0x53f7u);
  bytes[0x53f7] = char(bytes[0x53f7] ^ 1);
  std::ofstream(temp->path() / "damaged.dwg", std::ios::binary) << bytes;
  bool opened = true, used = false;
  const std::string refusal = ReaderCopyCheck(reader, opened, used)((temp->path() / "damaged.dwg").string());
  EXPECT_EQ(refusal.rfind("the re-saved copy is refused: ", 0), 0u) << refusal;
  EXPECT_FALSE(opened);
  EXPECT_TRUE(used);
  EXPECT_TRUE(reader.Layouts().empty());
  reader.Close();
}

// A corpus drawing re-saved through the program's kit binding is a drawing the toolkit opens,
// with the layouts of the original.
TEST(DrawingKit, ResavedCorpusDrawingOpensInTheToolkit) {
  std::string error;
  std::optional<PrivateTempFolder> temp = PrivateTempFolder::Create(error);
  ASSERT_TRUE(temp) << error;
  const std::filesystem::path input = std::filesystem::path(testDrawingsDir()) / "dwg" / "r2000-entities-2d.dwg";
  const std::filesystem::path output = temp->path() / "copy.dwg";
  auto kit = MakeDrawingKit();
  ResaveResult result = ResaveAsOlderDwg(*kit, input, output, "ACAD2000", "DWG", temp->path());
  ASSERT_TRUE(result.written) << result.reason;
  const std::unique_ptr<DrawingSource> toolkit = MakeToolkitDrawingSource();
  std::string reason;
  ASSERT_TRUE(toolkit->Open(input, reason)) << reason;
  const std::vector<std::string> layouts = toolkit->Layouts();
  ASSERT_TRUE(toolkit->Open(output, reason)) << reason;
  EXPECT_EQ(toolkit->Layouts(), layouts);
  toolkit->Close();
}

// The re-save step hands on the kit's warnings of the attempt that wrote the copy: the 2010
// sample's two solids and region keep their models in the R2000 copy, so it tells only the
// entities whose transparency (by block or by value) an R2000 file has no place for, and its
// two gradient hatches, filled in their first colours there.
TEST(DrawingKit, ResaveOfTheSampleKeepsItsSolidsAndTellsOnlyWhatTheCopyHasNoPlaceFor) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path folder = temp->path();
  auto kit = MakeDrawingKit();
  const ResaveResult result =
      ResaveAsOlderDwg(*kit, std::filesystem::path(testDrawingsDir()) / "dwg" / "r2010-sample.dwg",
                       folder / "out.dwg", "ACAD2000", "DWG", folder);
  ASSERT_TRUE(result.written) << result.reason;
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{
                "8 header variables saved without their values: a file of this version has no place for SOLIDHIST, "
                "INTERFERECOLOR, INTERFEREOBJVS, INTERFEREVPVS, DGNFRAME, DIMLTYPE, DIMLTEX1, DIMLTEX2, and a reader "
                "takes their defaults",
                "151 entities saved without their transparency: a file of this version has no place for it",
                "2 hatches saved filled in the first colours of their gradients: a file of this version has no place "
                "for gradients",
                "2 annotative objects saved as a file of this version holds them: each on a layer named after its "
                "annotation scale, or as a block of its copies at each scale"}));
}


// Host services keeping the kit's warnings, each as one line.
struct WarningServices : QvKitServices {
  void warnText(const QvString& text) override { warnings.push_back(qvWarningLine(text)); }
  std::vector<std::string> warnings;
};

// A DXF holding a TEXT of 3,000 characters, a line the toolkit's reader refuses, saved by the kit
// as an R2000 text DXF: the lines of the TEXT and of an attribute are cut to the longest the DXF
// readers take and "String too long" names each, in the DWG writer's words; the MTEXT goes out in its pieces and the xrecord text in pieces of 255
// (told as well), both whole. The toolkit opens the copy and ezdxf reads it back.
TEST(DrawingKit, ALineTooLongForTheToolkitIsCutInAKitDxfAndTold) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path input = std::filesystem::path(testDataDir()) / "long_texts.dxf";
  const std::filesystem::path output = temp->path() / "copy.dxf";
  const std::unique_ptr<DrawingSource> toolkit = MakeToolkitDrawingSource();
  std::string reason;
  ASSERT_FALSE(toolkit->Open(input, reason)) << "the toolkit reads the long line itself";
  std::vector<std::string> warnings;
  {
    QvKitHostSession session;
    session.start(qvNewKitServicesOf<WarningServices>());
    QvDbDatabasePtr database = session.readAndAudit(qvPathFromUtf8(input.string()));
    session.writeReplacing(*database, qvPathFromUtf8(output.string()), kQvDwgVersionR2000, 1);
    database.release();
    warnings = static_cast<WarningServices*>(session.hostServices())->warnings;
    session.stop();
  }
  std::vector<std::string> tooLong;
  for (const std::string& warning : warnings)
    if (warning.rfind("String too long", 0) == 0) tooLong.push_back(warning.substr(0, warning.find(", handle")));
  const std::string cut = "String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), "
                          "\"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF...\" of entity ";
  EXPECT_EQ(tooLong, (std::vector<std::string>{cut + "AcDbText(2F), cut to 2049 units",
                                                cut + "AcDbAttribute(38), cut to 2049 units",
                                                "String too long: a text of 3000 units (an xrecord's DXF line "
                                                "holds at most 2047 units), \"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF...\" "
                                                "of record AcDbXrecord(39), kept in pieces of 255 units"}))
      << ::testing::PrintToString(warnings);
  // The converter tells the two cut texts drawn cut, as it tells a text the DWG copy cuts.
  for (std::size_t i = 0; i < std::min<std::size_t>(tooLong.size(), 2); ++i)
    EXPECT_EQ(UserWarning(tooLong[i], "DWG 2010").sentence,
              "a text was drawn cut short: it is longer than the copy this program draws from holds. Split it "
              "into shorter texts in your CAD program and convert the drawing again.")
        << tooLong[i];
  // The xrecord's text, kept whole in pieces, is told as nothing lost.
  if (tooLong.size() == 3)
    EXPECT_EQ(UserWarning(tooLong[2], "DWG 2010").sentence,
              "a text the drawing keeps for other programs was kept in pieces in the copy this program draws from, "
              "as it is longer than one of the copy's lines holds; nothing of it is lost. Such texts are not drawn: "
              "the page needs nothing done.");
  ASSERT_TRUE(toolkit->Open(output, reason)) << reason;
  toolkit->Close();
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  const std::string script =
      "import ezdxf,sys\n"
      "d=ezdxf.readfile(sys.argv[1])\n"
      "m=d.modelspace()\n"
      "print(*sorted(len(t.dxf.text) for t in m.query('TEXT')), len(m.query('MTEXT')[0].text))\n"
      "print(*[len(a.dxf.text) for i in m.query('INSERT') for a in i.attribs])\n"
      "print(len(''.join(v for c,v in d.rootdict['LONG_TEXTS'].tags if c==1)))\n";
  int status = 0;
  const std::string read = runCommand("/usr/bin/python3 -c \"" + script + "\" '" + output.string() + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read, "5 2049 3000\n2049\n3000\n");
}

// The extended-data texts of a drawing's R2000 copy hold at most the 255 bytes a file's text item
// holds: a longer one keeps its first whole characters (an escape across the cut is left out
// whole), the object whose data was cut is told once, and the toolkit reads every item of the
// copy in step; one of 255 bytes is kept whole.
TEST(DrawingKit, ExtendedDataTextsPastTheirItemAreCutWholeInTheCopy) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path output = temp->path() / "copy.dwg";
  std::vector<std::string> warnings;
  {
    QvKitHostSession session;
    session.start(qvNewKitServicesOf<WarningServices>());
    QvDbDatabasePtr database = session.readAndAudit(qvPathFromUtf8(testDataDir() + "/xdata_texts.dxf"));
    session.writeReplacing(*database, qvPathFromUtf8(output.string()), kQvDwgVersionR2000);
    database.release();
    warnings = static_cast<WarningServices*>(session.hostServices())->warnings;
    session.stop();
  }
  std::vector<std::string> tooLong;
  std::copy_if(warnings.begin(), warnings.end(), std::back_inserter(tooLong),
               [](const std::string& warning) { return warning.starts_with("String too long"); });
  // Each of the LINE's cut texts is told, and none as a text drawn cut.
  const std::string held = " bytes in the file's code page (an extended-data text of this version holds at most "
                           "255 bytes), \"";
  EXPECT_EQ(tooLong, (std::vector<std::string>{
                         "String too long: a text of 256" + held + std::string(32, 'b') + "...\" of entity "
                         "AcDbLine(30), cut to 255 bytes",
                         "String too long: a text of 300" + held + std::string(32, 'c') + "...\" of entity "
                         "AcDbLine(30), cut to 255 bytes",
                         "String too long: a text of 264" + held + std::string(32, 'd') + "...\" of entity "
                         "AcDbLine(30), cut to 250 bytes"}))
      << ::testing::PrintToString(warnings);
  for (const std::string& line : tooLong)
    EXPECT_EQ(UserWarning(line, "DWG 2010").sentence,
              "a text the drawing keeps for other programs was longer than the copy this program draws from "
              "holds. Such texts are not drawn: the page needs nothing done.")
        << line;
  ToolkitDrawingSource toolkit;
  std::string reason;
  ASSERT_TRUE(toolkit.Open(output, reason)) << reason;
  HctList* model = toolkit.session().drawing()->modelSpace;
  HctEntityHeader header{};
  ASSERT_TRUE(hctRewindEntities(model) && hctNextEntity(model, &header, nullptr));
  ASSERT_EQ(header.type, kHctEntLine);
  std::vector<std::string> items;
  HctStream* stream = hctStreamOpenRead(header.xdata);
  for (HctXdataItem item{}; stream != nullptr && hctStreamTell(stream) < hctBlobSize(header.xdata) &&
                            hctReadXdataItem(stream, &item) == 1;)
    items.push_back(item.code == 1000   ? item.value.text
                    : item.code == 1070 ? std::to_string(item.value.int16)
                                        : std::to_string(item.code));
  hctStreamFree(stream);
  EXPECT_EQ(items, (std::vector<std::string>{"1001", std::string(255, 'a'), "1", std::string(255, 'b'), "2",
                                             std::string(255, 'c'), "3", std::string(250, 'd'), "4", "end"}));
  EXPECT_EQ(toolkit.Warnings(0, toolkit.Layouts().size()), std::vector<std::string>{});
  toolkit.Close();
}

// Opens path in the toolkit, started for it alone, and checks the drawing read.
template <class Check>
void CheckInToolkit(const std::filesystem::path& path, Check check) {
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  {
    HctSession toolkit;
    std::string reason;
    EXPECT_TRUE(toolkit.Open(path.string(), reason)) << reason;
    if (reason.empty()) check(toolkit);
  }
  HctSession::Stop();
}

// Layers, blocks and text styles whose names are alike in their first 640 bytes stay apart in
// the drawing the toolkit reads from the kit's copy, each entity finding its own record there:
// an R2000 text DXF (names of up to 2,049 bytes, referred to by name) and an R2000 DWG (names
// whole, referred to by handle).
TEST(DrawingKit, LongRecordNamesStayApartThroughTheCopy) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  for (const auto& [file, fileType] : {std::pair{"copy.dxf", 1}, std::pair{"copy.dwg", 0}}) {
    SCOPED_TRACE(file);
    const std::filesystem::path output = temp->path() / file;
    {
      QvKitHostSession session;
      session.start();
      session.readAuditWrite(qvPathFromUtf8(longRecordNamesDrawing()), qvPathFromUtf8(output.string()),
                             kQvDwgVersionR2000, {}, nullptr, QvOutputUse::kPrivateCopy, fileType);
      session.stop();
    }
    CheckInToolkit(output, [](HctSession& toolkit) {
      // Each name cut told once, however many records and entities name it.
      EXPECT_EQ(toolkit.warnings(), (std::vector<std::string>{"7 names or other texts were longer than the "
                                                               "toolkit's records hold and were cut short"}));
      expectLongRecordNamesKeptApart(toolkit);
    });
  }
}

// Extended data of applications with long names (300 bytes, and two alike in their first 600)
// keeps its application through the kit's DXF writer and reader, and through the toolkit's
// reader of the copy: each line's data stands under an application record of its own.
TEST(DrawingKit, LongApplicationNamesKeepTheirDataThroughTheCopy) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  const std::filesystem::path output = temp->path() / "copy.dxf";
  {
    QvKitHostSession session;
    session.start();
    session.readAuditWrite(qvPathFromUtf8(longApplicationNamesDrawing()), qvPathFromUtf8(output.string()),
                           kQvDwgVersionR2000, {}, nullptr, QvOutputUse::kPrivateCopy, 1);
    QvDbDatabasePtr copy = session.readAndAudit(qvPathFromUtf8(output.string()));
    std::vector<std::pair<int, std::u16string>> found;  // the value and its application's name
    QvDbBlockTableRecordPtr space(copy->modelSpaceId().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = space->newEntityIterator(); !it->done(); it->step()) {
      const QvResBufPtr data = it->entity(kQvDbForRead)->xData();
      ASSERT_FALSE(data.isNull());
      ASSERT_FALSE(data->next().isNull());
      const QvString name = data->getString();
      EXPECT_FALSE(qvRegAppIdOfName(copy.get(), name).isNull());
      found.emplace_back(data->next()->getInt16(), std::u16string(name.c_str(), std::size_t(name.length())));
    }
    const std::u16string b600(600, u'B');
    EXPECT_EQ(found, (std::vector<std::pair<int, std::u16string>>{
                         {1, std::u16string(300, u'A')}, {2, b600 + u"1"}, {3, b600 + u"2"}}));
    copy.release();
    session.stop();
  }
  CheckInToolkit(output, [](HctSession& toolkit) { expectApplicationsFound(toolkit.drawing()); });
}

// TEXTs holding a caret before each printable character, written as ezdxf writes them (the
// caret as it is): the kit reads "^ " as a caret, "^A" to "^_" as the control character 64
// below and keeps any other pair ("^@" among them: a text holds no zero), and the toolkit reads
// the same texts from the kit's DWG copy and from its DXF copy, where each caret goes out
// escaped (but before "@", which both readers keep as written).
TEST(DrawingKit, CaretsOfTextsReadAlikeThroughTheKitsCopies) {
  std::optional<PrivateTempFolder> temp = EmptyFolder();
  ASSERT_TRUE(temp);
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  const std::filesystem::path input = temp->path() / "carets.dxf";
  const std::string script =
      "import ezdxf,sys\n"
      "d=ezdxf.new('R2010')\n"
      "[d.modelspace().add_text('a^'+chr(b)+'z') for b in range(32,127)]\n"
      "d.saveas(sys.argv[1])\n";
  int status = 0;
  runCommand("/usr/bin/python3 -c \"" + script + "\" '" + input.string() + "' 2>&1", &status);
  ASSERT_EQ(status, 0);
  std::vector<std::string> expected;
  for (char second = 0x20; second <= 0x7E; ++second) expected.push_back("a" + caretPairRead(second) + "z");
  for (const int fileType : {0, 1}) {
    SCOPED_TRACE(fileType == 0 ? "DWG copy" : "DXF copy");
    const std::filesystem::path output = temp->path() / (fileType == 0 ? "copy.dwg" : "copy.dxf");
    {
      QvKitHostSession session;
      session.start();
      QvDbDatabasePtr database = session.readAndAudit(qvPathFromUtf8(input.string()));
      session.writeReplacing(*database, qvPathFromUtf8(output.string()), kQvDwgVersionR2000, fileType);
      database.release();
      session.stop();
    }
    ToolkitDrawingSource toolkit;
    std::string reason;
    ASSERT_TRUE(toolkit.Open(output, reason)) << reason;
    HctDrawing* drawing = toolkit.session().drawing();
    std::vector<std::string> texts;
    HctEntityHeader header{};
    auto data = std::make_unique<HctEntityData>();
    for (bool more = hctRewindEntities(drawing->modelSpace) && hctNextEntity(drawing->modelSpace, &header, data.get());
         more; more = hctNextEntity(drawing->modelSpace, &header, data.get())) {
      if (header.type == kHctEntText) texts.push_back(data->text.text);
      hctFreeEntityData(drawing, &header, data.get());
    }
    EXPECT_EQ(texts, expected);
    toolkit.Close();
  }
}

}  // namespace

// The font folders the converter's catalog keeps give the kit the folders it lists from
// fontconfig itself.
TEST(DrawingKitFonts, TheCatalogsFontFoldersAreTheKitsOwn) {
  const FontCatalog catalog = FontCatalog::FromFontconfig();
  ASSERT_FALSE(catalog.FontFolders().empty());
  const QvKitServicesPtr services = qvNewKitServices();
  const std::vector<QvString> own = services->systemFontFolders();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(qvFolderTrees(catalog.FontFolders()), own);
}
