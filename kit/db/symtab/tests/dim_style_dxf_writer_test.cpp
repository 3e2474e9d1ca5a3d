// The dimension style record's DXF writers (R12, R13/R14, R2000 on), its R12 reader, the load
// resolvers its readers leave and what those resolvers do.
#include <algorithm>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/symtab/dim_style_dxf_resolver.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/tests/dim_style_fixture.h"

namespace {

// A DXF loader's controller keeping the resolvers it is handed.
class DimrestControllerBase : public TestControllerBase {
 public:
  bool isDxfLoader() const override { return true; }
  void addResolver(QvDbDxfLoadResolver* resolver) override { resolvers.emplace_back(resolver); }
  DimStyleDxfLoadResolver* only() const {
    EXPECT_EQ(resolvers.size(), 1u);
    return resolvers.empty() ? nullptr : static_cast<DimStyleDxfLoadResolver*>(resolvers[0].get());
  }
  std::vector<QvDbDxfLoadResolverPtr> resolvers;
};
using DimrestController = QvStaticRxObject<DimrestControllerBase>;

// The group codes of items from the first index on.
std::vector<int> dimrestCodes(const std::vector<RecordedItem>& items, std::size_t first = 0) {
  std::vector<int> codes;
  for (std::size_t i = first; i < items.size(); ++i) codes.push_back(items[i].code);
  return codes;
}

// from, from + 1, ..., to.
std::vector<int> dimrestRun(int from, int to) {
  std::vector<int> codes;
  for (int code = from; code <= to; ++code) codes.push_back(code);
  return codes;
}

std::vector<int> dimrestJoin(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> codes;
  for (const std::vector<int>& part : parts) codes.insert(codes.end(), part.begin(), part.end());
  return codes;
}

}  // namespace

class DimrestDxf : public DimstyleDxf {
 protected:
  // The items style writes at version (R12 through its own writer).
  static MarkerDxfFiler dimrestWrite(const QvDbDimStyleTableRecord& style, int version,
                                     bool writesDefaults = false) {
    MarkerDxfFiler filer;
    filer.version = version;
    filer.writesDefaults = writesDefaults;
    const QvResultCode result = version == kQvDwgVersionR12 ? style.writeDxfR12Fields(&filer)
                                                            : style.writeDxfFields(&filer);
    EXPECT_EQ(result, 0u);
    return filer;
  }
  // The codes of the record's own groups: those after its name and flags.
  static std::vector<int> dimrestOwnCodes(const QvDbDimStyleTableRecord& style, int version,
                                          bool writesDefaults = false) {
    const MarkerDxfFiler filer = dimrestWrite(style, version, writesDefaults);
    const auto flags = std::find_if(filer.items.begin(), filer.items.end(),
                                    [](const RecordedItem& item) { return item.code == 70; });
    return dimrestCodes(filer.items, std::size_t(flags - filer.items.begin()) + 1);
  }
};

// The old forms write every group they carry, in their order; R13/R14 add the groups from 179.
TEST_F(DimrestDxf, TheOldFormsWriteTheirGroupsInOrder) {
  const auto style = dimstyleNew();
  const std::vector<int> r12 = dimrestJoin({dimrestRun(3, 7), dimrestRun(40, 48), dimrestRun(140, 147),
                                            dimrestRun(71, 78), dimrestRun(170, 178)});
  EXPECT_EQ(dimrestOwnCodes(*style, kQvDwgVersionR12), r12);
  const std::vector<int> r14 = dimrestJoin(
      {r12, dimrestRun(270, 274), {340, 275}, dimrestRun(280, 288)});  // 179 DIMADEC left out at 0
  EXPECT_EQ(dimrestOwnCodes(*style, kQvDwgVersionR14), r14);
  style->assignDIMADEC(3);
  style->assignDIMATFIT(0);
  style->assignDIMTMOVE(0);  // DIMFIT 0: left out
  const std::vector<int> withDecimals =
      dimrestJoin({r12, {179}, dimrestRun(270, 274), {340, 275}, dimrestRun(280, 286), {288}});
  EXPECT_EQ(dimrestOwnCodes(*style, kQvDwgVersionR14), withDecimals);
}

TEST_F(DimrestDxf, TheOldFormsNameArrowsWithoutTheirLeadingUnderscore) {
  const auto style = dimstyleNew();
  style->assignDIMBLK(add(u"_DOT"));
  style->assignDIMBLK2(add(u"OPEN"));
  for (int version : {kQvDwgVersionR12, kQvDwgVersionR14}) {
    const MarkerDxfFiler filer = dimrestWrite(*style, version);
    std::vector<std::string> names;
    for (const RecordedItem& item : filer.items) {
      if (item.code < 5 || item.code > 7) continue;
      EXPECT_EQ(item.integer, 1) << "written as a name";
      names.push_back(symtabNarrow(item.text));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"DOT", "", "OPEN"})) << version;
  }
}

TEST_F(DimrestDxf, R14CarriesUnitAndFitAsTheirLegacyComposites) {
  struct Case {
    std::int16_t lunit, frac;
    std::int64_t unit;
  };
  for (const Case& c : {Case{6, 0, 8}, Case{6, 2, 8}, Case{4, 2, 6}, Case{2, 0, 2}}) {
    const auto style = dimstyleNew();
    style->assignDIMLUNIT(c.lunit);
    style->assignDIMFRAC(c.frac);
    const MarkerDxfFiler filer = dimrestWrite(*style, kQvDwgVersionR14);
    const auto unit = std::find_if(filer.items.begin(), filer.items.end(),
                                   [](const RecordedItem& item) { return item.code == 270; });
    ASSERT_NE(unit, filer.items.end());
    EXPECT_EQ(unit->integer, c.unit) << c.lunit << "/" << c.frac;
  }
}

// R2000 on leave out values at their defaults; what stays is each rule's own.
TEST_F(DimrestDxf, R2000OnWriteOnlyWhatDiffersFromTheDefaults) {
  struct Case {
    const char* what;
    int version;
    void (*change)(QvDbDimStyleTableRecord&);
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {
      {"new style", 23, [](QvDbDimStyleTableRecord&) {}, {340}},
      {"new style, 2010", 29, [](QvDbDimStyleTableRecord&) {}, {340}},
      {"colour by index", 23, [](QvDbDimStyleTableRecord& s) { s.assignDIMCLRE(QvCmColor(kQvColorByLayer)); }, {177, 340}},
      {"fill colour without fill", 29,
       [](QvDbDimStyleTableRecord& s) {
         QvCmColor red;
         red.setColorIndex(1);
         s.assignDIMTFILLCLR(red);
       },
       {340}},
      {"fill", 29, [](QvDbDimStyleTableRecord& s) { s.assignDIMTFILL(1); }, {69, 70, 340}},
      {"2007 variables at 2004", 25,
       [](QvDbDimStyleTableRecord& s) {
         s.assignDIMTFILL(1);
         s.assignDIMFXLON(1);
         s.assignDIMARCSYM(2);
       },
       {340}},
      {"lineweight and decimals", 23,
       [](QvDbDimStyleTableRecord& s) {
         s.assignDIMLWD(-3);
         s.assignDIMDEC(2);
         s.assignDIMATFIT(1);
       },
       {271, 289, 340, 371}},
  };
  for (const Case& c : cases) {
    const auto style = dimstyleNew();
    c.change(*style);
    EXPECT_EQ(dimrestOwnCodes(*style, c.version), c.codes) << c.what;
  }
  // With defaults written: every value but the empty texts, by-block colours, the fill colour
  // without fill and null ids.
  const std::vector<int> all =
      dimrestJoin({dimrestRun(40, 50), {69, 90, 290}, dimrestRun(71, 79), dimrestRun(140, 148),
                   dimrestRun(170, 175), {179}, dimrestRun(271, 286), {288, 289, 340, 371, 372}});
  EXPECT_EQ(dimrestOwnCodes(*dimstyleNew(), 29, true), all);
}

// In a metric drawing a value is left out only where both measurements' defaults agree, so a
// reader taking either set of defaults for a missing group reads the value written.
TEST_F(DimrestDxf, AMetricDrawingLeavesOutOnlyValuesAtBothDefaults) {
  database_->assignMEASUREMENT(1);
  // DIMEXO, DIMTAD, DIMTOFL, DIMDSEP differ by measurement; DIMSCALE does not.
  const std::vector<int> differing = {42, 77, 172, 278};
  for (int styleMeasurement : {0, 1}) {
    const auto style = dimstyleNew();
    style->dimStyleImpl()->resetDefaults(styleMeasurement);
    MarkerDxfFiler filer = dimrestWrite(*style, 29);
    const std::vector<int> codes = dimrestCodes(filer.items);
    for (int code : differing)
      EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code << " at " << styleMeasurement;
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 40), codes.end()) << styleMeasurement;
    for (int readerMeasurement : {0, 1}) {
      const auto copy = dimstyleNew();
      copy->dimStyleImpl()->resetDefaults(readerMeasurement);
      MarkerDxfFiler again = dimrestWrite(*style, 29);
      ASSERT_EQ(copy->readDxfFields(&again), 0u);
      EXPECT_EQ(dimstyleDifferences(dimstyleWithout2010(*copy->dimStyleImpl()), dimstyleWithout2010(*style->dimStyleImpl())),
                "")
          << styleMeasurement << " read with " << readerMeasurement;
    }
  }
}

// What the R2000-on writer writes, the reader reads back into the same variables; only the
// variables the version's form lacks keep the reading style's values.
TEST_F(DimrestDxf, EveryVariableOfTheFormRoundTripsThroughWriterAndReader) {
  const auto source = dimstyleChanged();
  for (int version : {23, 25, 27, 29}) {
    MarkerDxfFiler filer = dimrestWrite(*source, version);
    const auto copy = dimstyleNew();
    ASSERT_EQ(copy->readDxfFields(&filer), 0u);
    EXPECT_EQ(filer.itemsLeft(), 0u) << version;
    QvDimensionInfo expected = dimstyleWithout2010(*source->dimStyleImpl());  // no DXF groups
    if (version < 27) expected = dimstyleWithout2007(expected);
    EXPECT_EQ(dimstyleDifferences(*copy->dimStyleImpl(), expected), "") << version;
  }
}

// What the R12 writer writes, the R12 reader reads back: written again, the groups are the same
// (arrow names aside: they wait for the resolver).
TEST_F(DimrestDxf, TheR12FormReadsBackWhatItWrote) {
  const auto source = dimstyleChanged();
  MarkerDxfFiler first = dimrestWrite(*source, kQvDwgVersionR12);
  const auto copy = dimstyleNew();
  ASSERT_EQ(copy->readDxfR12Fields(&first), 0u);
  EXPECT_EQ(first.itemsLeft(), 0u);
  const MarkerDxfFiler again = dimrestWrite(*copy, kQvDwgVersionR12);
  ASSERT_EQ(again.items.size(), first.items.size());
  for (std::size_t i = 0; i < first.items.size(); ++i) {
    const RecordedItem& a = first.items[i];
    const RecordedItem& b = again.items[i];
    EXPECT_EQ(b.code, a.code) << i;
    if (a.code >= 5 && a.code <= 7) continue;
    EXPECT_EQ(b.integer, a.integer) << a.code;
    EXPECT_EQ(b.real, a.real) << a.code;
    EXPECT_EQ(symtabNarrow(b.text), symtabNarrow(a.text)) << a.code;
  }
}

TEST_F(DimrestDxf, TheR12ReaderTakesItsGroupsAndAlwaysLeavesAResolver) {
  MarkerDxfFiler filer;
  auto push = [&](int code, std::int64_t integer, double real = 0.0, const char16_t* text = u"") {
    RecordedItem item;
    item.code = code;
    item.integer = integer;
    item.real = real;
    item.text = text;
    filer.items.push_back(item);
  };
  push(2, 0, 0.0, u"ARCH");
  push(70, 0);
  push(5, 0, 0.0, u"OBLIQUE");
  push(40, 0, 2.0);
  push(73, 0);
  push(171, 3);
  push(176, 4);
  push(271, 6);  // not an R12 group
  push(1001, 0, 0.0, u"ACAD");
  push(1000, 0, 0.0, u"kept");
  DimrestController controller;
  filer.setController(&controller);
  const auto style = dimstyleNew();
  ASSERT_EQ(style->readDxfR12Fields(&filer), 0u);
  const QvDbDimStyleTableRecordImpl& read = *style->dimStyleImpl();
  EXPECT_EQ(symtabNarrow(read.name()), "ARCH");
  EXPECT_EQ(read.dimscale, 2.0);
  EXPECT_EQ(read.dimtih, 0);
  EXPECT_EQ(read.dimaltd, 3);
  EXPECT_EQ(read.dimclrd.colorIndex(), 4);
  EXPECT_EQ(read.dimdec, 4);
  EXPECT_EQ(filer.itemsLeft(), 2u) << "stops at the extended data";
  EXPECT_FALSE(read.modified);
  const DimStyleDxfLoadResolver* resolver = controller.only();
  ASSERT_NE(resolver, nullptr);
  EXPECT_EQ(resolver->mode, DimStyleDxfLoadResolver::kTextStyleOfHeader);
  EXPECT_EQ(symtabNarrow(resolver->blockNames[0]), "OBLIQUE");
  EXPECT_EQ(resolver->record, style->objectId());

  MarkerDxfFiler bare;
  bare.items.push_back(RecordedItem{0, 0, 0.0, u"DIMSTYLE", {}, {}});
  bare.setController(&controller);
  ASSERT_EQ(dimstyleNew()->readDxfR12Fields(&bare), 0u);
  EXPECT_EQ(controller.resolvers.size(), 2u) << "a record without names gets one too";

  TestController notALoader;  // would refuse a resolver with code 3
  MarkerDxfFiler plain;
  plain.setController(&notALoader);
  EXPECT_EQ(dimstyleNew()->readDxfR12Fields(&plain), 0u);
}

// A newer DXF record leaves a resolver only for a missing 340 or for names it could not look up
// yet (no block table).
TEST_F(DimrestDxf, NewerRecordsLeaveAResolverOnlyWhenSomethingWaits) {
  struct Case {
    const char* what;
    bool blockTable;
    std::initializer_list<DimstyleGroup> groups;
    int resolvers;
    int mode;
    const char* pendingBlock1;
  };
  const Case cases[] = {
      {"340 and no names", false, {{340, 0}, {40, 0, 2.0}}, 0, 0, ""},
      {"no 340", false, {{40, 0, 2.0}}, 1, DimStyleDxfLoadResolver::kFirstTextStyle, ""},
      {"names before blocks", false, {{6, 0, 0.0, u"DOT"}, {340, 0}}, 1, DimStyleDxfLoadResolver::kTextStyleGiven, "DOT"},
      {"names with blocks", true, {{6, 0, 0.0, u"DOT"}, {340, 0}}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    database_->databaseImpl()->blockTableId = c.blockTable ? tableId_ : QvDbObjectId();
    DimrestController controller;
    dimstyleRead(c.groups, true, &controller);
    ASSERT_EQ(int(controller.resolvers.size()), c.resolvers) << c.what;
    if (c.resolvers == 0) continue;
    EXPECT_EQ(controller.only()->mode, c.mode) << c.what;
    EXPECT_EQ(symtabNarrow(controller.only()->blockNames[1]), c.pendingBlock1) << c.what;
  }
  DimrestController controller;
  dimstyleRead({}, false, &controller);
  EXPECT_TRUE(controller.resolvers.empty()) << "a record without its marker reads nothing";
}

TEST_F(DimrestDxf, ResolversSetTheTextStyleByTheirModeAndKeepArrowsWithoutNames) {
  const QvDbObjectId first = add(u"FIRST");
  const QvDbObjectId current = add(u"CURRENT");
  const QvDbObjectId own = add(u"OWN");
  const QvDbObjectId arrow = add(u"ARROW");
  database_->databaseImpl()->textStyleTableId = tableId_;
  database_->databaseImpl()->header.textstyle = current;
  struct Case {
    int mode;
    QvDbObjectId expected;
  };
  for (const Case& c : {Case{DimStyleDxfLoadResolver::kTextStyleGiven, own},
                        Case{DimStyleDxfLoadResolver::kFirstTextStyle, first},
                        Case{DimStyleDxfLoadResolver::kTextStyleOfHeader, current}}) {
    QvDbObjectId id;
    {
      const auto style = dimstyleNew();
      style->dimStyleImpl()->dimtxsty = own;
      style->dimStyleImpl()->dimblk = arrow;
      id = style->objectId();
    }
    DimStyleDxfLoadResolver::create(id, c.mode, u"", u"", u"")->resolve();
    const QvSmartPtr<QvDbDimStyleTableRecord> style(id.openObject(kQvDbForRead));
    EXPECT_EQ(style->valueDIMTXSTY(), c.expected) << c.mode;
    EXPECT_EQ(style->valueDIMBLK(), arrow) << "empty names keep the arrows";
    EXPECT_FALSE(qvDimStyleWasModified(style.get()));
  }

  QvDbObjectId namedId;
  {
    const auto named = dimstyleNew();
    named->dimStyleImpl()->dimblk2 = arrow;
    namedId = named->objectId();
  }
  DimStyleDxfLoadResolver::create(namedId, 0, u"", u"", u"_DOT")->resolve();
  EXPECT_TRUE(QvSmartPtr<QvDbDimStyleTableRecord>(namedId.openObject(kQvDbForRead))->valueDIMBLK2().isNull())
      << "no arrowhead block is found by name until block records exist";

  EXPECT_EQ(qvCodeThrownBy([&] { DimStyleDxfLoadResolver::create(first, 1, u"", u"", u"")->resolve(); }),
            eQvNotThatKindOfClass);
  ASSERT_EQ(erase(own), 0u);
  const auto erased = DimStyleDxfLoadResolver::create(own, 1, u"A", u"", u"");
  EXPECT_EQ(qvCodeThrownBy([&] { erased->resolve(); }), eQvOk) << "an erased record is skipped";
}

// Files before 2007 hold DIMPOST narrow: in the code page of the big font of the style's text
// style (double-byte characters as "\M+" escapes), a character no code page here holds as a
// "\U+" escape; 2007 files and in-memory filers keep the text. Reading a 2000 file back decodes
// through the same code page.
TEST_F(DimrestDxf, PostfixTextsOfOlderFilesGoThroughTheTextStylesCodePage) {
  QvDbTextStyleTableRecord::registerClass();
  auto textStyle = QvDbTextStyleTableRecord::newInstance();
  database_->addObject(textStyle.get());
  textStyle->setBigFontFileName(u"gbcbig.shx");
  struct Case {
    bool bigFont;
    int version;
    int kind;
    const char* written;
  };
  const Case cases[] = {
      {true, kQvDwgVersionR2000, kQvFileFiler, "x\\M+5D6D0"},  // 5: code page 936
      {false, kQvDwgVersionR2000, kQvFileFiler, "x\\U+4E2D"},
      {true, 29, kQvFileFiler, nullptr},
      {true, kQvDwgVersionR2000, kQvCopyFiler, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bigFont << " " << c.version << " " << c.kind);
    QvSmartPtr<QvDbDimStyleTableRecord> style = dimstyleNew();
    style->assignDIMPOST(QvString(u"x\u4E2D"));
    if (c.bigFont) style->assignDIMTXSTY(textStyle->objectId());
    MarkerDxfFiler filer;
    filer.version = c.version;
    filer.kind = c.kind;
    ASSERT_EQ(style->writeDxfFields(&filer), 0u);
    const auto post = std::find_if(filer.items.begin(), filer.items.end(), [](const RecordedItem& item) { return item.code == 3; });
    ASSERT_NE(post, filer.items.end());
    if (c.written == nullptr) {
      EXPECT_EQ(qvText(post->text), u"x\u4E2D");
    } else {
      const QvAnsiString bytes = post->text.narrowForm(QvCodePageId(database_->valueDWGCODEPAGE()));
      EXPECT_EQ(std::string(bytes.c_str(), std::size_t(bytes.length())), c.written);
    }
  }
  // Bytes of the big font's code page read from a 2000 file come back as its characters.
  QvSmartPtr<QvDbDimStyleTableRecord> read = dimstyleNew();
  read->assignDIMTXSTY(textStyle->objectId());
  read->assignDIMPOST(QvString("x\xD6\xD0", QvCodePageId(database_->valueDWGCODEPAGE())));
  read->dimStyleImpl()->convertForVersion(read.get(), 0, kQvDwgVersionR2000);
  EXPECT_EQ(qvText(read->valueDIMPOST()), u"x\u4E2D");
  textStyle.release();
  QvDbTextStyleTableRecord::unregisterClass();
}
