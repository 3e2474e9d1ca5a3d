// Finding fonts for a drawing: built-in GDT fonts, the host's procedures, the cache, the
// missing-name ring and the style tags of TrueType names.
#include "toolkit/text/tests/text_test_support.h"

namespace {

const char* const kFont = "*0,4,f\n21,7,0,0\n*65,3,A\n1,024,0\n";

// A host TrueType procedure that records its requests, resolves "arial" names and stands
// another face in for "stand" names.
struct TrueTypeHost {
  static std::vector<HctFontRequest>& requests() {
    static std::vector<HctFontRequest> list;
    return list;
  }
  static void proc(HctFontRequest* request, void*) {
    requests().push_back(*request);
    request->found = 1;
    if (strncasecmp(request->fileName, "arial", 5) == 0 || strncasecmp(request->faceName, "arial", 5) == 0)
      std::strcpy(request->fileName, "/fonts/Arial.ttf");
    if (strncasecmp(request->fileName, "stand", 5) == 0 || strncasecmp(request->faceName, "stand", 5) == 0) {
      std::strcpy(request->fileName, "/fonts/Other.ttf");
      request->substitute = 1;
    }
  }
};

class FontSearch : public text_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    TrueTypeHost::requests().clear();
    hctSetTrueTypeFontProc(TrueTypeHost::proc);
    hctContext()->trueTypeTextRoutine = reinterpret_cast<void*>(&TrueTypeHost::proc);  // the renderer's stand-in
  }
  HctFont* find(const char* name, uint8_t kinds = kHctFontKindsShape, HctFont* fallback = hctBuiltinSimplexFont(),
                const char* alternate = nullptr, int32_t style = -1) {
    return hctFindFontFileInternal(drawing_, name, kinds, fallback, alternate, style);
  }
};

TEST_F(FontSearch, GdtIsBuiltInAndNeedsNoHostCall) {
  for (const char* name : {"gdt", "GDT", "gdt.shx", "Gdt.SHX"}) EXPECT_EQ(find(name), hctBuiltinGdtFont()) << name;
  EXPECT_TRUE(hostCalls_.empty());
}

TEST_F(FontSearch, AmGdtIsBuiltInOnlyAfterTheHostFailed) {
  EXPECT_EQ(find("amgdt"), hctBuiltinGdtFont());
  EXPECT_EQ(hostCalls_, std::vector<std::string>{"AMGDT.SHX"});
  addFont("amgdt.shx", kFont);
  HctFont* real = find("amgdt.shx");
  EXPECT_NE(real, hctBuiltinGdtFont());
  EXPECT_EQ(real->fontKind, kHctFontShx10);
}

TEST_F(FontSearch, ShapeNamesGetShxAndUpperCaseAndAreCached) {
  addFont("txt.shx", kFont);
  HctFont* font = find("txt");
  ASSERT_NE(font, hctBuiltinSimplexFont());
  EXPECT_STREQ(font->requestedName, "TXT.SHX");
  EXPECT_EQ(font->trueTypeRequest.style, -1);
  EXPECT_EQ(font->above, 21);
  EXPECT_EQ(find("txt"), font);
  EXPECT_EQ(find("TXT.SHX"), font);
  EXPECT_EQ(hostCalls_, std::vector<std::string>{"TXT.SHX"});
  EXPECT_EQ(drawing_->fonts, font);
  EXPECT_EQ(font->next, nullptr);

  // A name with another three-letter extension is only upper-cased; a short one gets ".shx".
  find("ab.c");
  find("font.xyz");
  EXPECT_EQ(hostCalls_[1], "AB.C.SHX");
  EXPECT_EQ(hostCalls_[2], "FONT.XYZ");
}

TEST_F(FontSearch, TheSixthMissingNameEvictsTheFirst) {
  const char* names[] = {"m1", "m2", "m3", "m4", "m5", "m6"};
  for (const char* name : names) EXPECT_EQ(find(name), hctBuiltinSimplexFont());
  EXPECT_EQ(hostCalls_.size(), 6u);
  find("m3");  // still remembered
  EXPECT_EQ(hostCalls_.size(), 6u);
  find("m1");  // evicted: searched again
  EXPECT_EQ(hostCalls_.size(), 7u);
  const HctMissingFontRing* ring = hctMissingFontRing(drawing_);
  EXPECT_EQ(ring->count, 5);
}

// A drawing that got a font or a missing name from the text library is freed through it
// (its missing names forgotten with its fonts).
TEST_F(FontSearch, FreeingTheDrawingGoesThroughTheTextLibrary) {
  hctContext()->readerHooks.drawingFontsFree = nullptr;
  EXPECT_EQ(find("nosuch"), hctBuiltinSimplexFont());
  EXPECT_EQ(hctReaderHooks().drawingFontsFree, &hctFreeDrawingFonts);

  hctContext()->readerHooks.drawingFontsFree = nullptr;
  addFont("txt.shx", kFont);
  ASSERT_NE(find("txt"), hctBuiltinSimplexFont());
  EXPECT_EQ(hctReaderHooks().drawingFontsFree, &hctFreeDrawingFonts);
}

TEST_F(FontSearch, FilesThatAreNoFontOfTheKindAreMissing) {
  addFile("text.shx", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
  addFont("shape.shx", kFont);
  addFile("type1.pfb", std::vector<uint8_t>{1, 2, 3});
  EXPECT_EQ(find("text"), hctBuiltinSimplexFont());
  EXPECT_EQ(find("shape", kHctFontKindsBig, nullptr), nullptr);  // a shape file is no big font
  EXPECT_EQ(find("type1.pfb", kHctFontKindsShapeOrTrueType), hctBuiltinSimplexFont());
  EXPECT_EQ(hctIsMissingFont(drawing_, "text"), 1);
  EXPECT_EQ(hctIsMissingFont(drawing_, "shape"), 1);
  EXPECT_EQ(hctIsMissingFont(drawing_, "type1.pfb"), 1);
  EXPECT_TRUE(TrueTypeHost::requests().empty());
}

TEST_F(FontSearch, AShapeNameTheHostCannotFindIsRetriedAsTrueTypeOnlyWhenAccepted) {
  EXPECT_EQ(find("arial", kHctFontKindsShape), hctBuiltinSimplexFont());
  EXPECT_TRUE(TrueTypeHost::requests().empty());
  hctFreeDrawingFonts(drawing_);  // forgets the missing name

  HctFont* font = find("arial", kHctFontKindsShapeOrTrueType);
  ASSERT_EQ(TrueTypeHost::requests().size(), 1u);
  EXPECT_STREQ(TrueTypeHost::requests()[0].fileName, "arial");  // the name as the caller gave it
  ASSERT_NE(font, hctBuiltinSimplexFont());
  EXPECT_EQ(font->fontKind, kHctFontTrueType);
  EXPECT_EQ(font->above, 1000);
  EXPECT_STREQ(font->trueTypeRequest.fileName, "/fonts/Arial.ttf");
  EXPECT_STREQ(font->path, "/FONTS/ARIAL.TTF");
}

// A face the host stands another in for is drawn in that one, and told of as a missing
// TrueType name once per drawing, asked for by its file or by its face; a face found is not.
TEST_F(FontSearch, AFaceTheHostSubstitutesIsToldOncePerDrawing) {
  static std::vector<std::pair<std::string, bool>> told;
  told.clear();
  hctContext()->missingFontReport = [](const char* name, bool trueType) { told.emplace_back(name, trueType); };
  HctFont* font = find("Stand-in.ttf", kHctFontKindsShapeOrTrueType);
  find("Stand-in.ttf", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), nullptr, 1);  // asked again
  find("", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), "Standing Face");
  find("arial.ttf", kHctFontKindsShapeOrTrueType);
  hctContext()->missingFontReport = nullptr;
  EXPECT_EQ(TrueTypeHost::requests().size(), 4u);
  const std::vector<std::pair<std::string, bool>> want = {{"Stand-in.ttf", true}, {"Standing Face", true}};
  EXPECT_EQ(told, want);
  ASSERT_NE(font, hctBuiltinSimplexFont());
  EXPECT_EQ(font->fontKind, kHctFontTrueType);
  EXPECT_STREQ(font->trueTypeRequest.fileName, "/fonts/Other.ttf");
  EXPECT_EQ(hctIsMissingFont(drawing_, "Stand-in.ttf"), 0);
}

// A missing name is told without its style tags, once for all the names alike but for their
// folder and the case of their letters.
TEST_F(FontSearch, AMissingNameIsToldOnceWithoutItsTags) {
  static std::vector<std::string> told;
  told.clear();
  hctContext()->missingFontReport = [](const char* name, bool) { told.emplace_back(name); };
  for (const char* face : {"Standing|b0|i0|c0|p34", "Standing|b1|i0|c0|p34", "Standing|b0|i1|c0|p34"})
    find("", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), face);
  for (const char* file : {"Stand.ttf", "STAND.TTF", "C:\\Fonts\\Stand.ttf"}) find(file, kHctFontKindsShapeOrTrueType);
  for (const char* file : {"nosuch", "NOSUCH", "D:\\shx\\nosuch"}) find(file);
  hctContext()->missingFontReport = nullptr;
  EXPECT_EQ(told, (std::vector<std::string>{"Standing", "Stand.ttf", "nosuch"}));
}

struct TagCase {
  const char* name;
  int32_t styleWord;
  int32_t style;
  bool honoured;
};

TEST(FontStyleTags, ReadTheirStyleWord) {
  const TagCase cases[] = {
      {"Arial.ttf|b1|i0|c0|p34", -1, kHctFontStyleBold + 34, true},
      {"Arial|b0|i1|c128|p2", -1, kHctFontStyleItalic + (128 << 8) + 2, true},
      {"Arial.ttf|b", 77, 0, false},  // a bare tag is not honoured, but "|" zeroes the style
      {"Arial.ttf", 77, 77, false},
  };
  for (const TagCase& c : cases) {
    const HctFontStyleTags tags = hctParseFontStyleTags(c.name, c.styleWord);
    EXPECT_EQ(tags.style, c.style) << c.name;
    EXPECT_EQ(tags.honoured, c.honoured) << c.name;
  }
}

TEST_F(FontSearch, HonouredStyleTagsCutTheNameAndAskForTheFace) {
  HctFont* font = find("Arial.ttf|b1|i0|c0|p34", kHctFontKindsShapeOrTrueType);
  ASSERT_EQ(TrueTypeHost::requests().size(), 1u);
  const HctFontRequest& request = TrueTypeHost::requests()[0];
  EXPECT_EQ(request.style, kHctFontStyleBold + 34);
  EXPECT_STREQ(request.faceName, "Arial.ttf");
  EXPECT_STREQ(request.fileName, "");
  EXPECT_STREQ(font->requestedName, "Arial.ttf");
  EXPECT_EQ(font->trueTypeRequest.style, kHctFontStyleBold + 34);
  EXPECT_TRUE(hostCalls_.empty());  // TrueType names never go to the font-file procedure

  // A bare "|b" stays in the name, which goes to the host as a file name with style 0.
  find("Arial.ttf|b", kHctFontKindsShapeOrTrueType);
  ASSERT_EQ(TrueTypeHost::requests().size(), 2u);
  EXPECT_STREQ(TrueTypeHost::requests()[1].fileName, "Arial.ttf|b");
  EXPECT_EQ(TrueTypeHost::requests()[1].style, 0);
}

// Styles that name no font file but a face each get the font of their face, once: the
// first face found is not handed to the next style.
TEST_F(FontSearch, StylesNamingOnlyAFaceGetTheirOwnFace) {
  HctFont* times = find("", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), "Times");
  HctFont* courier = find("", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), "Courier");
  ASSERT_NE(times, hctBuiltinSimplexFont());
  ASSERT_NE(courier, hctBuiltinSimplexFont());
  EXPECT_NE(times, courier);
  EXPECT_STREQ(times->trueTypeRequest.faceName, "Times");
  EXPECT_STREQ(courier->trueTypeRequest.faceName, "Courier");
  EXPECT_EQ(find("", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), "Times"), times);
  EXPECT_EQ(find("", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), "Courier"), courier);
  EXPECT_EQ(TrueTypeHost::requests().size(), 2u);  // the repeated ones came from the cache
}

TEST_F(FontSearch, WithoutTheRenderersTrueTypeRoutineTrueTypeFontsAreMissing) {
  hctContext()->trueTypeTextRoutine = nullptr;
  EXPECT_EQ(find("arial.ttf", kHctFontKindsShapeOrTrueType), hctBuiltinSimplexFont());
  EXPECT_TRUE(TrueTypeHost::requests().empty());
  EXPECT_EQ(hctIsMissingFont(drawing_, "arial.ttf"), 1);
}

TEST_F(FontSearch, KindsComeFromTheFile) {
  addFont("regular.shx", std::string(kFont) + "*127,2,d\n010,0\n*248,2,o\n010,0\n");
  addFont("simplex6.shx", kFont, mireval::shx::ShxVersion::V11);
  EXPECT_EQ(find("regular")->fontKind, kHctFontRegularShx);
  EXPECT_EQ(find("SIMPLEX6")->fontKind, kHctFontShx11 | kHctFontSimplex6);
}

TEST_F(FontSearch, ACachedFontOfAnotherKindIsNotReturned) {
  addFont("shape.shx", kFont);
  ASSERT_NE(find("shape", kHctFontKindsShape), hctBuiltinSimplexFont());
  // The cached shape font does not serve a big-font request; the file is read again and refused.
  EXPECT_EQ(find("shape", kHctFontKindsBig, nullptr), nullptr);
  EXPECT_EQ(hostCalls_.size(), 2u);
}


// A quiet search answers what the search would answer where that asks the host nothing and
// changes nothing (the cache by name of the kinds asked for, the missing ring, the built-in
// GDT font, an empty name), and refuses where the search would ask or remember a name: after
// a quiet search the host has seen nothing and the ring is as it was, and an answered one is
// what the search gives, without asking either.
TEST_F(FontSearch, AQuietSearchAnswersOnlyWithoutTheHost) {
  addFont("txt.shx", kFont);
  HctFont* txt = find("txt");
  find("m1");
  HctFont* bold = find("arial.ttf|b1", kHctFontKindsShapeOrTrueType);
  HctFont* face = find("", kHctFontKindsShapeOrTrueType, hctBuiltinSimplexFont(), "Times");
  const std::string tooLong(300, 'n');
  const struct {
    const char* name;
    uint8_t kinds;
    const char* alternate;
    bool answered;
    HctFont* font;  // where answered
  } cases[] = {
      {"", kHctFontKindsShape, nullptr, true, hctBuiltinSimplexFont()},
      {"gdt.shx", kHctFontKindsShape, nullptr, true, hctBuiltinGdtFont()},
      {"txt", kHctFontKindsShape, nullptr, true, txt},
      {"TXT.SHX", kHctFontKindsShape, nullptr, true, txt},
      {"txt", kHctFontKindsBig, nullptr, false, nullptr},
      {"m1", kHctFontKindsShape, nullptr, true, hctBuiltinSimplexFont()},
      {"m2", kHctFontKindsShape, nullptr, false, nullptr},
      {"arial.ttf|b1", kHctFontKindsShapeOrTrueType, nullptr, true, bold},
      {"arial.ttf|b0", kHctFontKindsShapeOrTrueType, nullptr, false, nullptr},
      {"", kHctFontKindsShapeOrTrueType, "Times", true, face},
      {"", kHctFontKindsShapeOrTrueType, "Courier", false, nullptr},
      {tooLong.c_str(), kHctFontKindsShape, nullptr, false, nullptr},
      {"amgdt", kHctFontKindsShape, nullptr, false, nullptr},
  };
  const HctMissingFontRing ring = *hctMissingFontRing(drawing_);
  const size_t calls = hostCalls_.size(), requests = TrueTypeHost::requests().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name).substr(0, 20) + (c.alternate != nullptr ? c.alternate : ""));
    HctFont* font = nullptr;
    EXPECT_EQ(hctFindFontFileQuietly(drawing_, c.name, c.kinds, hctBuiltinSimplexFont(), c.alternate, -1, &font),
              c.answered);
    EXPECT_EQ(hostCalls_.size(), calls);
    EXPECT_EQ(TrueTypeHost::requests().size(), requests);
    EXPECT_EQ(std::memcmp(hctMissingFontRing(drawing_), &ring, sizeof ring), 0);
    if (!c.answered) continue;
    EXPECT_EQ(font, c.font);
    EXPECT_EQ(find(c.name, c.kinds, hctBuiltinSimplexFont(), c.alternate), font);
    EXPECT_EQ(hostCalls_.size(), calls);
    EXPECT_EQ(TrueTypeHost::requests().size(), requests);
  }
}

}  // namespace
