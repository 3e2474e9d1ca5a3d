/*
 * Creates drawings through BuiltDrawing without its defaults, adds default records one kind at a
 * time and reads them back by name or by iteration. The header matters to the later checks: once a
 * drawing has one, the viewport and dimension style added afterwards take their values from it.
 * Handles and class numbers come from counters kept in the drawing, so the expected numbers depend
 * on the order in which records are added. HeaderDrawing prepares one drawing with such a header
 * for the tests that need unusual values.
 */
#include "toolkit/core/default_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/zeroed_alloc.h"

namespace {

TEST(NewDrawing, StartsEmptyWithItsListsAndFreesNull) {
  BuiltDrawing d(false);
  ASSERT_NE(d.get(), nullptr);
  EXPECT_EQ(hctGetLastError(), 0);
  for (HctList* list : {d->layers, d->linetypes, d->ucsTable, d->views, d->vports, d->vpEntHeaders, d->dimStyles,
                        d->appIds, d->blocks, d->classes, d->textStyles, d->objects, d->viewportIndex}) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(hctListCount(list), 0);
  }
  EXPECT_EQ(d->modelSpace, nullptr);
  // The counter holds the next handle to give out, not the last one given, so the two calls below
  // return 1 and then 2.
  EXPECT_EQ(hctHandleToU64(d->nextHandle), 1u);
  EXPECT_EQ(hctHeaderOf(d.get()), nullptr);
  EXPECT_EQ(hctSourceFormat(d.get()), 0);
  EXPECT_EQ(hctFreeDrawing(nullptr), 0);
  HctHandle first, second;
  ASSERT_EQ(hctNewHandle(d.get(), &first), 1);
  ASSERT_EQ(hctNewHandle(d.get(), &second), 1);
  EXPECT_EQ(hctHandleToU64(first), 1u);
  EXPECT_EQ(hctHandleToU64(second), 2u);
}

TEST(NewDrawing, FailsCleanlyWhenMemoryRunsOut) {
  // Every allocation of the record and its lists in turn fails; nothing is left behind.
  for (int successes = 0; successes < 14; ++successes) {
    // The argument is how many allocations still succeed before one fails. The drawing record and
    // its 13 lists make 14 allocations, so 0 fails the first of them and 13 the last. A further
    // list in the drawing needs the loop bound raised with it.
    hctSysFailAllocationAfter(successes);
    HctDrawing* drawing = hctNewDrawing();
    // A count of -1 turns the failure off, which has to happen before anything else allocates
    // through the toolkit.
    hctSysFailAllocationAfter(-1);
    EXPECT_EQ(drawing, nullptr) << successes;
    EXPECT_EQ(hctGetLastError(), 1);
  }
  // Creation works again at once after 14 failed attempts, so a failure leaves no state that
  // blocks the next call.
  HctDrawing* drawing = hctNewDrawing();
  EXPECT_NE(drawing, nullptr);
  hctFreeDrawing(drawing);
}

TEST(NewDrawing, TakesTheDefaultHeaderOnRequest) {
  BuiltDrawing d(false);
  ASSERT_EQ(hctCreateHeader(d.get()), 1);
  HctHeader* header = hctHeaderOf(d.get());
  ASSERT_NE(header, nullptr);
  // A second request succeeds without building another header; callers may ask for one without
  // checking first, and pointers to the existing header stay good.
  EXPECT_EQ(hctCreateHeader(d.get()), 1);
  EXPECT_EQ(hctHeaderOf(d.get()), header);  // kept
  // Only the bytes before dwgcodepage are compared; that field and those after it may differ from
  // the built-in header.
  EXPECT_EQ(std::memcmp(header, &hctBuiltInDefaultHeader(), offsetof(HctHeader, dwgcodepage)), 0);
  ASSERT_EQ(hctAddDefaultDimStyle(d.get()), 1);
  HctDimStyleRecord style;
  hctRewindDimStyles(d.get());
  ASSERT_EQ(hctNextDimStyle(d.get(), &style), 1);
  EXPECT_EQ(style.dimasz, header->dimasz);
  // The two records name this value differently: the header's dimatfit becomes the style's dimfit.
  EXPECT_EQ(style.dimfit, header->dimatfit);
}  // the header is freed with the drawing

TEST(DefaultRecords, ByBlockByLayerAndGivenHandles) {
  BuiltDrawing d(false);
  ASSERT_EQ(hctAddByBlockByLayer(d.get()), 1);
  HctHandle found;
  ASSERT_EQ(hctFindLinetypeByName(d.get(), "BYBLOCK", &found), 1);
  EXPECT_EQ(found, d->byBlockLinetype);
  // The lookup ignores case, so the lower-case name still finds the byLayerLinetype record.
  ASSERT_EQ(hctFindLinetypeByName(d.get(), "bylayer", &found), 1);
  EXPECT_EQ(found, d->byLayerLinetype);
  EXPECT_FALSE(d->byBlockLinetype == d->byLayerLinetype);
  // A handle passed in is used as it stands for the new record instead of one drawn from the
  // drawing's counter.
  const HctHandle given = hctHandleFromU32(0x4242);
  ASSERT_EQ(hctAddDefaultLayer(d.get(), &given), 1);
  ASSERT_EQ(hctFindLayerByName(d.get(), "0", &found), 1);
  EXPECT_EQ(found, given);
  EXPECT_EQ(hctAddDefaultAppId(d.get(), &given), 0);  // the handle is taken
  EXPECT_EQ(hctGetLastError(), 172);
}

TEST(DefaultRecords, DefaultClassesAreNumberedAfterTheDrawingsOwn) {
  BuiltDrawing d(false);
  // The return value is the number given to the class. The first one gets 500, so the 24 defaults
  // follow as 501 to 524 and the count becomes 1 + 24 = 25.
  ASSERT_EQ(hctAddClass(d.get(), "MYCLASS", "MyClass", "Me", 0, 0, 499), 500);
  ASSERT_EQ(hctAddDefaultClasses(d.get()), 1);
  EXPECT_EQ(hctClassCount(d.get()), 25);
  EXPECT_EQ(hctClassLwPolyline(d.get()), 501);
  EXPECT_EQ(hctClassArcAlignedText(d.get()), 524);
  EXPECT_EQ(hctClassDimAssoc(d.get()), 0);  // not among the defaults
  struct Case {
    const char* dxfName;
    const char* className;
    const char* appPrefix;
    uint16_t proxyFlags;
    int16_t item;
  };
  const Case cases[] = {
      {"IMAGE", "AcDbRasterImage", "ISM", 0x807F, 498},
      {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", 0x8001, 499},
      {"OBJECT_PTR", "CAseDLPNTableRecord", "\"ASE-LPNTableRecord\"", 0x8001, 499},
      {"WIPEOUT", "AcDbWipeout", "WipeOut|AutoCAD Express Tool|", 0x807F, 498},
      {"ARCALIGNEDTEXT", "AcDbArcAlignedText", "ATEXT|AutoCAD Express Tool|", 0x8000, 498},
  };
  for (const Case& c : cases) {
    HctClassRecord record;
    ASSERT_EQ(hctFindClassByName(d.get(), c.dxfName, &record), 1) << c.dxfName;
    EXPECT_STREQ(record.className, c.className);
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // appName goes unchecked.
    EXPECT_EQ(std::string(record.appName).rfind(c.appPrefix, 0), 0u) << record.appName;
    EXPECT_EQ(record.proxyFlags, c.proxyFlags);
    EXPECT_EQ(record.itemClassId, c.item);
    EXPECT_EQ(record.wasProxy, 0);
  }
  // A repeated call finds the default names already present, adds nothing and still reports
  // success.
  ASSERT_EQ(hctAddDefaultClasses(d.get()), 1);
  EXPECT_EQ(hctClassCount(d.get()), 25);
}

TEST(DefaultRecords, DefaultClassesSkipTheNamesTheDrawingHasAndNumberOnFromItsLargest) {
  struct Present {
    const char* dxfName;
    uint16_t number;
  };
  struct Case {
    const char* what;
    std::vector<Present> present;
    int result;
    int32_t count;
    uint16_t lwPolyline, hatch, layout, arcAlignedText;
  };
  // Numbering goes on from the largest number present, but starts no lower than 500. In the second
  // row hatch and Layout are matched whatever their case and keep 700 and 510; the other 22
  // defaults take 801 to 822, and 3 + 22 gives 25 classes. In the last row 65534 leaves room for
  // 65535 alone, so one default is added before the call fails, and it stays in the list.
  const Case cases[] = {
      {"none", {}, 1, 24, 500, 503, 515, 523},
      {"some in other cases, numbers out of order",
       {{"hatch", 700}, {"MYCLASS", 800}, {"Layout", 510}},
       1, 25, 801, 700, 510, 822},
      {"numbers below the first", {{"MYCLASS", 3}}, 1, 25, 500, 503, 515, 523},
      {"a name longer than a default's", {{"HATCHES", 600}}, 1, 25, 601, 604, 616, 624},
      {"numbers run out at once", {{"MYCLASS", 65535}}, 0, 1, 0, 0, 0, 0},
      {"numbers run out after one", {{"MYCLASS", 65534}}, 0, 2, 65535, 0, 0, 0},
  };
  for (const Case& c : cases) {
    BuiltDrawing d(false);
    for (const Present& p : c.present) {
      // Clearing the record first keeps the name terminated, because strncpy is told to leave the
      // last byte alone.
      HctClassRecord record{};
      record.classNumber = p.number;
      std::strncpy(record.dxfName, p.dxfName, sizeof record.dxfName - 1);
      ASSERT_EQ(hctAppendClass(d.get(), &record), 1);
      hctSetClassNumber(d.get(), record.dxfName, p.number);
    }
    EXPECT_EQ(hctAddDefaultClasses(d.get()), c.result) << c.what;
    EXPECT_EQ(hctClassCount(d.get()), c.count) << c.what;
    // A class that was not added reads as number 0, which is what the rows that run out of numbers
    // expect.
    EXPECT_EQ(hctClassLwPolyline(d.get()), c.lwPolyline) << c.what;
    EXPECT_EQ(hctClassHatch(d.get()), c.hatch) << c.what;
    EXPECT_EQ(hctClassLayout(d.get()), c.layout) << c.what;
    EXPECT_EQ(hctClassArcAlignedText(d.get()), c.arcAlignedText) << c.what;
  }
}

TEST(DefaultRecords, ArrowBlocksResolveByNameThenWithAnUnderscore) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle dot = d.addBlock("_DOT");
  const HctHandle mine = d.addBlock("MYARROW");
  const HctHandle underscoredMine = d.addBlock("_MYARROW");
  struct Case {
    const char* name;
    HctHandle expected;
  };
  // An exact name wins over the underscored one: MyArrow gives MYARROW although _MYARROW exists
  // too. DOT has no block of its own and falls back to _DOT.
  const Case cases[] = {{"DOT", dot}, {"_dot", dot}, {"MyArrow", mine}, {"", kHctNullHandle},
                        {"OPEN30", kHctNullHandle}, {"_MYARROW", underscoredMine}};
  for (const Case& c : cases) {
    // Starting from a handle that is not null shows that a failed lookup sets the result to null
    // rather than leaving it untouched.
    HctHandle handle = hctHandleFromU32(0xFFFF);
    EXPECT_EQ(hctResolveArrowBlock(d.get(), kHctNullHandle, c.name, 5, &handle), hctHandleIsNull(c.expected) ? 0 : 1)
        << c.name;
    EXPECT_EQ(handle, c.expected) << c.name;
  }
  // The two space blocks and the three added above make five.
  EXPECT_EQ(hctBlockCount(d.get()), 5);  // nothing created
}

// A drawing with a header block whose view and dimension values differ from the built-in
// records.
class HeaderDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drawing frees its header when it is destroyed, so the block comes from the toolkit's own
    // allocator. Zeroing it leaves the fields not set below at 0.
    d.get()->header = static_cast<HctHeader*>(hctSysZeroAlloc(sizeof(HctHeader)));
    ASSERT_NE(d->header, nullptr);
    HctHeader& h = *d->header;
    h.viewdir = {0.0, -1.0, 0.0};
    h.viewsize = 297.0;
    h.viewtwist = 0.5;
    h.viewctr = {210.0, 148.5, 0.0};
    h.dimasz = 2.5;
    h.dimscale = 10.0;
    h.dimatfit = 5;
    h.dimdsep = ',';
    // Six bytes are the five characters and their terminator.
    std::memcpy(h.dimpost, "<> mm\0", 6);
    std::memset(h.dimapost, 'Z', sizeof h.dimapost);  // no terminator
    h.dimblk1Handle = hctHandleFromU32(0xB1);
    h.dimtxsty = hctHandleFromU32(0x77);
  }
  BuiltDrawing d{false};
};

TEST_F(HeaderDrawing, ActiveViewportAndStandardDimStyleComeFromTheHeader) {
  // The text style has to exist before the dimension style is added, since the new style's
  // dimtxsty refers to it.
  ASSERT_EQ(hctAddDefaultTextStyle(d.get()), 1);
  ASSERT_EQ(hctAddDefaultVport(d.get()), 1);
  ASSERT_EQ(hctAddDefaultDimStyle(d.get()), 1);
  HctVportRecord vport;
  hctRewindVports(d.get());
  ASSERT_EQ(hctNextVport(d.get(), &vport), 1);
  EXPECT_STREQ(vport.name, "*ACTIVE");
  EXPECT_EQ(vport.viewDirection.y, -1.0);
  EXPECT_EQ(vport.viewHeight, 297.0);
  EXPECT_EQ(vport.twistAngle, 0.5);
  EXPECT_EQ(vport.viewCenter.x, 210.0);
  EXPECT_EQ(vport.lensLength, 50.0);  // the built-in record's
  HctDimStyleRecord style;
  hctRewindDimStyles(d.get());
  ASSERT_EQ(hctNextDimStyle(d.get(), &style), 1);
  EXPECT_STREQ(style.name, "Standard");
  EXPECT_EQ(style.dimasz, 2.5);
  EXPECT_EQ(style.dimscale, 10.0);
  EXPECT_EQ(style.dimfit, 5);
  EXPECT_EQ(style.dimdsep, ',');
  EXPECT_STREQ(style.dimpost, "<> mm");
  // The unterminated field is cut by one character to make room for the terminator.
  EXPECT_EQ(std::strlen(style.dimapost), sizeof d->header->dimapost - 1);
  EXPECT_EQ(style.dimblk1, hctHandleFromU32(0xB1));
  HctHandle standard;
  ASSERT_EQ(hctFindTextStyleByName(d.get(), "Standard", &standard), 1);
  EXPECT_EQ(style.dimtxsty, standard);  // the first text style, not the header's
  HctDimStyleRecord fromHeader;
  // Taken straight from the header, the record keeps the header's text style handle; only adding
  // the default style replaces it.
  hctDimStyleFromHeader(d.get(), &fromHeader);
  EXPECT_EQ(fromHeader.dimtxsty, hctHandleFromU32(0x77));
}

TEST_F(HeaderDrawing, FinishDimStylesSplitsDimfitOfOlderDrawings) {
  struct Case {
    int16_t version;
    uint8_t dimfit;
    uint8_t fit;
    int16_t move;
  };
  // At version 6 a dimfit above 3 becomes 3 and the excess moves to dimtmove: 4 gives 3 and 1, 5
  // gives 3 and 2, while 2 stays whole. At version 7 the value 4 is left alone.
  const Case cases[] = {{6, 4, 3, 1}, {6, 5, 3, 2}, {6, 2, 2, 0}, {3, 3, 3, 0}, {7, 4, 4, 0}};
  for (const Case& c : cases) {
    BuiltDrawing drawing(false);
    drawing->versionIndex = c.version;
    HctDimStyleRecord style;
    hctInitDimStyleRecord(drawing.get(), &style);
    std::strcpy(style.name, "S");
    style.handle = drawing.newHandle();
    style.dimfit = c.dimfit;
    ASSERT_EQ(hctAddDimStyle(drawing.get(), &style), 1);
    ASSERT_EQ(hctFinishDimStyles(drawing.get()), 1);
    HctDimStyleRecord back;
    ASSERT_EQ(hctGetDimStyleByHandle(drawing.get(), style.handle, &back), 1);
    EXPECT_EQ(back.dimfit, c.fit) << c.version << " " << int(c.dimfit);
    EXPECT_EQ(back.dimtmove, c.move) << c.version << " " << int(c.dimfit);
  }
  // The header follows the same rule even though this drawing has no styles: its dimatfit of 5
  // splits into 3 and 2.
  d->versionIndex = 6;
  ASSERT_EQ(hctFinishDimStyles(d.get()), 1);
  EXPECT_EQ(d->header->dimatfit, 3);
  EXPECT_EQ(d->header->dimtmove, 2);
}

}  // namespace
