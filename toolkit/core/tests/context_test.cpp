/*
 * Starts and ends the toolkit against good, damaged and absent init files and checks what is left
 * behind. hctInit builds one process-wide context from the file, hctContext returns it and hctTerm
 * ends it; a failed start must leave no context and put its code in both the error argument and
 * the last error. The fixture writes the files to a temporary folder and ends a running context
 * after the test, because a second hctInit is refused while one runs. Small recording functions
 * serve as host callbacks and readers, so that stored pointers can be compared and calls counted.
 */
#include "toolkit/core/context.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/font.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/tests/init_file_builder.h"
#include "toolkit/core/tests/temp_folder.h"

namespace {

// Ends any context a failed assertion left behind, and turns allocation failures off.
class StartUp : public ::testing::Test {
 protected:
  void TearDown() override {
    // The failure setting outlives a test, so it is turned off here even when an assertion ended
    // the test early.
    hctSysFailAllocationAfter(-1);
    hctTerm();
  }
  std::string goodFile(const InitFileSpec& layout = {}) {
    return folder_.write("cvt.dat", InitFileBuilder::build(layout));
  }
  TempFolder folder_;
};

}  // namespace

// No context is started here: the last error is kept outside it, which is how a failed hctInit can
// still report its code.
TEST(Context, LastErrorIsKept) {
  hctSetLastError(182);
  EXPECT_EQ(hctGetLastError(), 182);
  hctSetLastError(0);
  EXPECT_EQ(hctGetLastError(), 0);
}

TEST_F(StartUp, GoodFileStartsWithStartValues) {
  // Starting from -1 shows that a successful start writes 0 rather than leaving the argument
  // alone.
  int16_t error = -1;
  ASSERT_EQ(hctInit(goodFile().c_str(), &error), 1);
  EXPECT_EQ(error, 0);
  HctContext* context = hctContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->lastError, 0);
  EXPECT_EQ(context->hostProcs.findFontFile, &hctDefaultFindFontFile);
  EXPECT_EQ(context->hostProcs.fatalError, nullptr);
  EXPECT_EQ(context->hostProcs.progress, nullptr);
  EXPECT_EQ(context->allowAC1013, 0);
  EXPECT_EQ(context->codePage, 0);
  EXPECT_EQ(context->options.convertPolylines, 1);
  EXPECT_EQ(context->options.extraDefaultObjects, 1);
  EXPECT_EQ(context->options.entityReaderWord, 1);
  EXPECT_EQ(context->options.type1HeightFactor, 0.5);
  // Type 24 is the one entry that starts switched on.
  for (int type = 0; type < kHctEntityTypeFilterSize; ++type) {
    EXPECT_EQ(context->entityTypeFilter[type], type == 24 ? 1 : 0) << type;
  }
  EXPECT_EQ(hctHandleToU64(context->firstHandle), 1u);
  EXPECT_TRUE(hctHandleIsNull(context->nullHandle));
  for (void* buffer : {static_cast<void*>(context->recordBuffer), static_cast<void*>(context->spareRecordBuffer),
                       static_cast<void*>(context->textBuffer), static_cast<void*>(context->spareTextBuffer)}) {
    EXPECT_NE(buffer, nullptr);
  }
}

TEST_F(StartUp, BuiltinFontsComeFromTheInitData) {
  InitFileSpec layout;
  layout.simplexGlyphs = InitFileBuilder::defaultGlyphs(100);
  // The simplex block is 4998 bytes long, so 4997 is the last offset a shape may have. 4998 is
  // refused in the test of bad files.
  layout.simplexGlyphs[99] = {0x2000, 4997};
  ASSERT_EQ(hctInit(goodFile(layout).c_str(), nullptr), 1);
  struct Expected {
    HctFont* font;
    const char* path;
    uint8_t kind;
    uint16_t count;
    uint16_t pageBytes;
    uint8_t fill;
  };
  const Expected cases[] = {
      {hctBuiltinSimplexFont(), "SIMPLEX.SHX", 4, 100, 4998, 0x10},
      {hctBuiltinGdtFont(), "GDT.SHX", 68, 103, 4832, 0x20},
  };
  for (const Expected& c : cases) {
    ASSERT_NE(c.font, nullptr);
    EXPECT_STREQ(c.font->path, c.path);
    EXPECT_STREQ(c.font->requestedName, "");
    EXPECT_EQ(c.font->fontKind, c.kind);
    EXPECT_EQ(c.font->above, 21);
    EXPECT_EQ(c.font->below, 6);
    EXPECT_EQ(c.font->indexCount, c.count);
    EXPECT_EQ(c.font->trueTypeRequest.style, -1);
    ASSERT_EQ(c.font->pageCount, 1);
    EXPECT_EQ(c.font->pages[0].start, 0u);
    EXPECT_EQ(c.font->pages[0].bytesRead, c.pageBytes);
    // The last byte of the page shows that the whole block was read, and the different fill values
    // show that the two fonts did not get each other's block.
    EXPECT_EQ(c.font->pages[0].buffer[c.pageBytes - 1], c.fill);
    EXPECT_EQ(c.font->shapeIndex[1].number, 2);
    EXPECT_EQ(c.font->shapeIndex[1].position, 40u);
  }
  EXPECT_EQ(hctBuiltinSimplexFont()->shapeIndex[99].number, 0x2000);
  EXPECT_EQ(hctBuiltinSimplexFont()->shapeIndex[99].position, 4997u);
}

TEST_F(StartUp, BadFilesFailWithTheirCodeAndLeaveNoContext) {
  std::vector<uint8_t> good = InitFileBuilder::build({});
  // The mark is stored with a closing NUL, so this is the offset of the first byte after it; the
  // cuts below are measured from here.
  size_t markEnd = InitFileSpec{}.mark.size() + 1;
  InitFileSpec badMark;
  badMark.mark = "mireval init data 1 G";
  InitFileSpec noMark;
  noMark.mark = "";
  InitFileSpec unordered;
  unordered.gdtGlyphs = InitFileBuilder::defaultGlyphs(103);
  // Shape numbers must ascend in the directory, and swapping two neighbours is enough to break
  // that.
  std::swap(unordered.gdtGlyphs[5], unordered.gdtGlyphs[6]);
  InitFileSpec outside;
  outside.simplexGlyphs = InitFileBuilder::defaultGlyphs(100);
  // This is one past the last byte of the 4998-byte simplex block.
  outside.simplexGlyphs[10].second = 4998;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t code;
  };
  const Case cases[] = {
      {"mark ends in G", InitFileBuilder::build(badMark), 183},
      {"empty mark", InitFileBuilder::build(noMark), 183},
      {"empty file", {}, 183},
      {"no NUL at all", {'H', 'H', 'H'}, 183},
      {"cut inside the offsets", {good.begin(), good.begin() + markEnd + 10}, 183},
      {"cut inside the simplex shapes", {good.begin(), good.begin() + markEnd + 1000}, 183},
      {"cut one byte short", {good.begin(), good.end() - 1}, 183},
      {"directory out of order", InitFileBuilder::build(unordered), 183},
      {"shape outside its block", InitFileBuilder::build(outside), 183},
  };
  for (const Case& c : cases) {
    int16_t error = 0;
    EXPECT_EQ(hctInit(folder_.write("bad.dat", c.bytes).c_str(), &error), 0) << c.what;
    EXPECT_EQ(error, c.code) << c.what;
    // The code must still be readable here, although there is no context any more.
    EXPECT_EQ(hctGetLastError(), c.code) << c.what;
    EXPECT_EQ(hctContext(), nullptr) << c.what;
  }
}

// An absent file, a null path and a 600-character name give the same code. The good start at the
// end shows that failed ones leave nothing behind that blocks a later one.
TEST_F(StartUp, MissingFileGives182AndASecondCallSucceeds) {
  int16_t error = 0;
  EXPECT_EQ(hctInit((folder_.path() + "/absent.dat").c_str(), &error), 0);
  EXPECT_EQ(error, 182);
  EXPECT_EQ(hctContext(), nullptr);
  EXPECT_EQ(hctInit(nullptr, &error), 0);
  EXPECT_EQ(error, 182);
  EXPECT_EQ(hctInit(std::string(600, 'a').c_str(), &error), 0);
  EXPECT_EQ(error, 182);
  EXPECT_EQ(hctInit(goodFile().c_str(), &error), 1);
  EXPECT_EQ(error, 0);
}

// The number is how many allocations succeed before one fails. With 3, the context and two scratch
// buffers are made and the third buffer fails, giving 9. The last two pairs of steps, 11 to 14,
// are the record and page table of each built-in font. An allocation added to or moved within
// hctInit shifts these numbers, so the table must change with it.
TEST_F(StartUp, EachFailingAllocationNamesItsStep) {
  // Allocation order: context, four scratch buffers, four init data blocks, slots 0 and 1,
  // then each built-in font's record and page table.
  const std::pair<int32_t, int16_t> steps[] = {
      {0, 284}, {1, 11}, {2, 12}, {3, 9}, {4, 10}, {5, 182}, {8, 182},
      {9, 182}, {10, 182}, {11, 293}, {12, 293}, {13, 293}, {14, 293},
  };
  std::string path = goodFile();
  for (auto [successes, code] : steps) {
    hctSysFailAllocationAfter(successes);
    int16_t error = 0;
    EXPECT_EQ(hctInit(path.c_str(), &error), 0) << successes;
    EXPECT_EQ(error, code) << successes;
    EXPECT_EQ(hctContext(), nullptr) << successes;
  }
  // The same path now starts normally, so the codes above came from the failed allocations and not
  // from the file.
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(hctInit(path.c_str(), nullptr), 1);
}

TEST_F(StartUp, InitTermInitAndASecondInitIsRefused) {
  std::string path = goodFile();
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(hctInit(path.c_str(), nullptr), 1);
    hctTerm();
    EXPECT_EQ(hctContext(), nullptr);
  }
  hctTerm();  // nothing to end
  ASSERT_EQ(hctInit(path.c_str(), nullptr), 1);
  // The refused call must leave the running context in place, so its address is kept for
  // comparison.
  HctContext* running = hctContext();
  int16_t error = 0;
  EXPECT_EQ(hctInit(path.c_str(), &error), 0);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(hctContext(), running);
}

namespace {
// Written by recordFatal; a test that counts calls sets it to 0 first.
int g_fatalCalls = 0;
int32_t g_lastFatal = 0;
void recordFatal(int32_t code) { ++g_fatalCalls, g_lastFatal = code; }
// This and the empty functions below are not called for an effect. The tests need their addresses,
// to see which pointer was stored.
void otherFatal(int32_t) {}
void progress(int16_t) {}
void findFont(char*, char*, void*) {}
void trueType(HctFontRequest*, void*) {}
void releaseImage(void*, void*) {}
int32_t readerOp(HctDrawing*, void*, void*, void*) { return 1; }
}  // namespace

TEST_F(StartUp, HostProceduresAndReaderTablesAreStored) {
  ASSERT_EQ(hctInit(goodFile().c_str(), nullptr), 1);
  hctSetFontFileProc(findFont);
  hctSetTrueTypeFontProc(trueType);
  hctSetProgressProc(progress);
  hctSetImageReleaseProc(releaseImage);
  HctHostProcs& procs = hctContext()->hostProcs;
  EXPECT_EQ(procs.findFontFile, &findFont);
  EXPECT_EQ(procs.trueTypeFont, &trueType);
  EXPECT_EQ(procs.progress, &progress);
  EXPECT_EQ(procs.releaseImage, &releaseImage);

  hctReportFatal(2);  // nothing registered: no call
  // The exchange returns the procedure registered before: null the first time, recordFatal the
  // second.
  EXPECT_EQ(hctExchangeFatalErrorProc(recordFatal), nullptr);
  g_fatalCalls = 0;
  hctReportFatal(5);
  EXPECT_EQ(g_fatalCalls, 1);
  EXPECT_EQ(g_lastFatal, 5);
  EXPECT_EQ(hctExchangeFatalErrorProc(otherFatal), &recordFatal);

  hctAllowAC1013();
  EXPECT_EQ(hctContext()->allowAC1013, 1);

  // The braces clear the other entries, so entry 9 is the one reader in the table.
  HctReaderTable dwg{};
  dwg.ops[9] = readerOp;
  hctRegisterReaders(HctReaderKind::Dwg, &dwg);
  // Registering only sets a table aside; installing copies it into the context, which is where the
  // checks below look.
  hctInstallDwgReaders();
  hctInstallDxfReaders();
  EXPECT_EQ(hctContext()->dwgReaders.ops[9], &readerOp);
  // No DXF table was registered, so installing must leave that table empty.
  for (HctReaderOp op : hctContext()->dxfReaders.ops) EXPECT_EQ(op, nullptr);
  // Registering null withdraws the table, and the next install clears the context's copy. It also
  // keeps readerOp from reaching later tests.
  hctRegisterReaders(HctReaderKind::Dwg, nullptr);
  hctInstallDwgReaders();
  EXPECT_EQ(hctContext()->dwgReaders.ops[9], nullptr);
}

namespace {
HctDrawing* g_fontsFreedFor = nullptr;
void noteFontsFreed(HctDrawing* drawing) { g_fontsFreedFor = drawing; }
}  // namespace

// The reader hooks belong to the context: empty at start-up, used by hctFreeDrawing, and gone
// with the context, so the next start-up begins without them.
TEST_F(StartUp, ReaderHooksLiveAndEndWithTheContext) {
  // The call must work without a context and give empty hooks, so callers can test a hook without
  // checking for a context first.
  EXPECT_EQ(hctReaderHooks().drawingFontsFree, nullptr);  // no context yet
  ASSERT_EQ(hctInit(goodFile().c_str(), nullptr), 1);
  const HctReaderHooks& hooks = hctReaderHooks();
  EXPECT_EQ(hooks.entityName, nullptr);
  EXPECT_EQ(hooks.headerName, nullptr);
  EXPECT_EQ(hooks.recordXdata, nullptr);
  EXPECT_EQ(hooks.drawingFontsFree, nullptr);

  hctContext()->readerHooks.drawingFontsFree = noteFontsFreed;
  HctDrawing* drawing = hctNewDrawing();
  ASSERT_NE(drawing, nullptr);
  // Cleared just before the call, so the value checked afterwards can only come from
  // hctFreeDrawing.
  g_fontsFreedFor = nullptr;
  hctFreeDrawing(drawing);
  // The drawing is already freed; its address is compared but not followed.
  EXPECT_EQ(g_fontsFreedFor, drawing);

  hctTerm();
  // The hooks are fetched afresh, because the reference taken earlier must not be used once its
  // context has ended.
  EXPECT_EQ(hctReaderHooks().drawingFontsFree, nullptr);
  ASSERT_EQ(hctInit(goodFile().c_str(), nullptr), 1);
  EXPECT_EQ(hctReaderHooks().drawingFontsFree, nullptr);
}

TEST(ContextWithout, SettersAndTermAreHarmless) {
  // The test depends on earlier ones having ended their context, so it stops here if one is still
  // running.
  ASSERT_EQ(hctContext(), nullptr);
  hctSetProgressProc(progress);
  hctAllowAC1013();
  hctInstallDwgReaders();
  EXPECT_EQ(hctExchangeFatalErrorProc(recordFatal), nullptr);
  hctReportFatal(2);
  hctTerm();
  EXPECT_EQ(hctContext(), nullptr);
}
