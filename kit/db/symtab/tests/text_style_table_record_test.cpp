// Text style records: the flags the record byte and the drawing style share, the TrueType
// description in "ACAD" data, DWG files of every version, in-memory copies, DXF and audit.
#include "kit/db/symtab/text_style_table_record.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/db/symtab/tests/tstyle_dwg_round_trip.h"
#include "kit/db/symtab/tests/tstyle_dxf_filer.h"

namespace {

using TstyleRecordPtr = QvSmartPtr<QvDbTextStyleTableRecord>;

// The (code, text or integer) pairs of a record's "ACAD" data.
std::vector<std::pair<int, std::string>> tstyleAcadItems(const QvDbObject& record) {
  std::vector<std::pair<int, std::string>> items;
  // A record without "ACAD" data gives a null chain and so an empty list. Only code 1071 is read
  // as an integer; the other items must hold text.
  for (QvResBufPtr item = record.xData(u"ACAD"); item; item = item->next()) {
    const int code = item->typeCode();
    items.emplace_back(code, code == 1071 ? std::to_string(item->getInt32())
                                          : symtabNarrow(item->getString()));
  }
  return items;
}

// Host services that find "Arial" (its bold face apart) and count every search.
class FontSearchCounter : public QvDbHostAppServices {
 public:
  bool findTrueTypeFontFile(const QvString& typeface, bool bold, bool, QvString& fileName) override {
    // Counted before the name is compared, so a search that finds nothing counts as well.
    ++searches;
    if (qvText(typeface) != u"Arial") return false;
    fileName = bold ? u"/fonts/arialbd.ttf" : u"/fonts/arial.ttf";
    return true;
  }
  int searches = 0;
};

}  // namespace

class TstyleRecord : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    QvDbTextStyleTableRecord::registerClass();
  }
  void TearDown() override {
    // The record class goes before the base fixture unregisters the class it derives from.
    QvDbTextStyleTableRecord::unregisterClass();
    SymtabTest::TearDown();
  }
  // A style with a big font and a TrueType description, every value off its default.
  static TstyleRecordPtr tstyleFull() {
    TstyleRecordPtr style = QvDbTextStyleTableRecord::newInstance();
    qvAssignRecordName(style.get(), u"Notes");
    style->setFileName(u"romans.shx");
    style->setBigFontFileName(u"bigfont.shx");
    // The font comes after the file name because setFileName drops the TrueType description; in
    // the other order the style would have no typeface.
    style->setFont(u"Arial", false, false, 0, 34);
    style->setTextSize(2.5);
    style->setXScale(0.8);
    style->setObliquingAngle(0.25);
    style->setBackward(true);
    style->setVertical(true);
    style->setLastHeightUsed(3.5);
    return style;
  }
  // Values are compared exactly, without tolerance, so the filers under test must keep every
  // double bit for bit.
  static void tstyleExpectSame(const QvDbTextStyleTableRecord& a, const QvDbTextStyleTableRecord& b) {
    EXPECT_TRUE(a.styleImpl()->style.sameValues(b.styleImpl()->style));
    EXPECT_EQ(a.recordName(), b.recordName());
    EXPECT_EQ(a.recordImpl()->flags(), b.recordImpl()->flags());
    EXPECT_EQ(a.lastHeightUsed(), b.lastHeightUsed());
  }
};

TEST_F(TstyleRecord, TheFlagsByteSendsShapeFileAndVerticalToTheStyle) {
  TstyleRecordPtr style = QvDbTextStyleTableRecord::newInstance();
  QvDbTextStyleTableRecordImpl& impl = *style->styleImpl();
  // 0x45 is 0x40 + 4 + 1. The 1 (shape file) and the 4 (vertical) move to the drawing style, and
  // only 0x40 stays in the record's byte.
  impl.setFlags(0x45);
  EXPECT_TRUE(style->isShapeFile());
  EXPECT_TRUE(style->isVertical());
  // The qualified call bypasses the override and reads the stored byte alone; the virtual flags()
  // below joins both parts to 0x45 again.
  EXPECT_EQ(impl.QvDbSymbolTableRecordImpl::flags(), 0x40) << "the byte keeps the rest";
  EXPECT_EQ(impl.flags(), 0x45);
  TstyleDxfFiler filer;
  ASSERT_EQ(style->writeDxfFields(&filer), 0u) << "a shape file may file an empty name";
  ASSERT_GE(filer.items.size(), 4u);
  // Items 0 and 1 are the two 100 markers, so the name is item 2 and the flags are item 3. The
  // flags are filed as 5, which is 0x45 without 0x40.
  EXPECT_EQ(filer.items[2].code, 2);
  EXPECT_TRUE(filer.items[2].text.isEmpty());
  EXPECT_EQ(filer.items[3].integer, 5) << "70 without the DWG flag";
}

TEST_F(TstyleRecord, TheTrueTypeDescriptionLivesInAcadDataUntilAFileNameReplacesIt) {
  TstyleRecordPtr style = tstyleFull();
  EXPECT_EQ(tstyleAcadItems(*style),
            (std::vector<std::pair<int, std::string>>{{1001, "ACAD"}, {1000, "Arial"}, {1071, "34"}}));
  QvString typeface;
  // The outputs start at values the call has to overwrite: italic must turn false, and the two -1
  // must become 2 and 34.
  bool bold = true, italic = true;
  int charset = -1, pitch = -1;
  style->setFont(u"Arial", true, false, 2, 34);
  style->font(typeface, bold, italic, charset, pitch);
  EXPECT_EQ(symtabNarrow(typeface), "Arial");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 2);
  EXPECT_EQ(pitch, 34);
  // Naming a file removes the "ACAD" items from the record as well as the typeface, so the
  // description can't come back from old extended data.
  style->setFileName(u"txt");
  EXPECT_TRUE(tstyleAcadItems(*style).empty());
  style->font(typeface, bold, italic, charset, pitch);
  EXPECT_TRUE(typeface.isEmpty());
}

// The description taken from "ACAD" items is the last typeface and the last word there,
// whatever other items and applications stand around them; without them the style keeps its own.
TEST_F(TstyleRecord, TheDescriptionTakenFromAcadDataIsTheLastOfEach) {
  const auto text = [](int code, const char16_t* value) {
    QvResBufPtr item = QvResBuf::create(code);
    item->setString(value);
    return item;
  };
  const auto word = [](int code, std::int32_t value) {
    QvResBufPtr item = QvResBuf::create(code);
    item->setInt32(value);
    return item;
  };
  // Each call builds new items. The first case uses this list twice in one chain, and sharing the
  // items would make setNext link the chain into a loop.
  const auto other = [&] {
    return std::vector<QvResBufPtr>{text(1001, u"OTHER"), text(1000, u"Other"), word(1071, 7)};
  };
  // Both values occur twice, the second word inside braces, so "Last" and 34 show that later items
  // win and that braces do not hide them.
  const auto acad = [&] {
    return std::vector<QvResBufPtr>{text(1001, u"ACAD"), text(1000, u"First"), word(1071, 1),
                                    text(1000, u"Last"), text(1002, u"{"), word(1071, 34), text(1002, u"}")};
  };
  const struct {
    const char* what;
    std::vector<QvResBufPtr> items;
    const char* typeface;
    std::uint32_t descriptor;
  } cases[] = {
      {"ACAD items between others", [&] {
         std::vector<QvResBufPtr> items = other();
         for (QvResBufPtr& item : acad()) items.push_back(item);
         for (QvResBufPtr& item : other()) items.push_back(item);
         return items;
       }(), "Last", 34},
      {"another application only", other(), "Kept", 9},
      {"no extended data", {}, "Kept", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TstyleRecordPtr style = QvDbTextStyleTableRecord::newInstance();
    // The condition adds to i instead of subtracting from the size, which for the empty case would
    // wrap around to a huge unsigned number.
    for (std::size_t i = 0; i + 1 < c.items.size(); ++i) c.items[i]->setNext(c.items[i + 1].get());
    if (!c.items.empty()) style->setXData(c.items.front().get());
    QvDbTextStyleTableRecordImpl& impl = *style->styleImpl();
    // These values are planted after the extended data is attached and just before it is read. A
    // call that cleared the description when it finds no "ACAD" items would lose "Kept" and 9.
    impl.style.setTypeface(u"Kept");
    impl.style.setFontDescriptor(9);
    impl.takeFontXData(style.get());
    EXPECT_EQ(symtabNarrow(impl.style.typeface()), c.typeface);
    EXPECT_EQ(impl.style.fontDescriptor(), c.descriptor);
  }
}

TEST_F(TstyleRecord, DwgFilesOfEveryVersionKeepTheStyleWithItsAcadData) {
  // 21, 23 and 25 go through the early split stream, 27 through the 2007 stream and 29 through the
  // 2010 stream, so each stream class is used.
  for (int version : {21, 23, 25, 27, 29}) {
    SCOPED_TRACE(version);
    TstyleRecordPtr source = tstyleFull();
    TstyleRecordPtr target = QvDbTextStyleTableRecord::newInstance();
    // The data must be attached before the fields are read, because the DWG fields of a file do
    // not carry the typeface; the reading style takes it from its own extended data.
    target->setXData(source->xData(u"ACAD").get());  // the object header's part of the file
    ASSERT_EQ(tstyleDwgRoundTrip(version, *source, *target, database_.get()), 0u);
    tstyleExpectSame(*source, *target);
    EXPECT_EQ(symtabNarrow(target->styleImpl()->style.typeface()), "Arial");

    // The same fields read into a style without that data leave an empty typeface and descriptor
    // 0, which proves that the description came from the "ACAD" items above.
    TstyleRecordPtr plain = QvDbTextStyleTableRecord::newInstance();
    ASSERT_EQ(tstyleDwgRoundTrip(version, *source, *plain, database_.get()), 0u);
    EXPECT_TRUE(plain->styleImpl()->style.typeface().isEmpty()) << "no ACAD data: by file name";
    EXPECT_EQ(plain->styleImpl()->style.fontDescriptor(), 0u);
  }
}

TEST_F(TstyleRecord, InMemoryCopiesCarryTheDescriptionThemselves) {
  TstyleRecordPtr source = tstyleFull();
  CopyFiler filer;
  ASSERT_EQ(source->writeDwgFields(&filer), 0u);
  // One filer serves both directions, so it has to return to its start before the copy reads.
  filer.seek(0, 0);
  TstyleRecordPtr copy = QvDbTextStyleTableRecord::newInstance();
  // Unlike the file trips, nothing was attached to the copy beforehand. The typeface and
  // descriptor therefore travel among the fields, and the copy still ends up without "ACAD" data.
  ASSERT_EQ(copy->readDwgFields(&filer), 0u);
  tstyleExpectSame(*source, *copy);
  EXPECT_TRUE(tstyleAcadItems(*copy).empty());
}

TEST_F(TstyleRecord, DxfGroupsReadAndWriteFlagsAndGenerationFlags) {
  // In group 71, 2 means backward and 4 upside down, so 6 sets both. written70 is group 70 as it
  // is filed again, for example 5 after reading 0x45.
  struct Case {
    int flags70;
    int generation71;
    bool backward;
    bool upsideDown;
    int written70;
  };
  for (const Case& c : {Case{0x45, 6, true, true, 5}, Case{0, 2, true, false, 0},
                        Case{4, 4, false, true, 4}}) {
    SCOPED_TRACE(c.flags70);
    TstyleDxfFiler filer;
    ASSERT_EQ(tstyleFull()->writeDxfFields(&filer), 0u);
    // A complete set of groups is written first and only 70 and 71 are replaced, so the remaining
    // values can be checked as those of the full style.
    for (RecordedItem& item : filer.items) {
      if (item.code == 70) item.integer = c.flags70;
      if (item.code == 71) item.integer = c.generation71;
    }
    tstyleUseFileMarker(filer, u"AcDbTextStyleTableRecord");
    TstyleRecordPtr read = QvDbTextStyleTableRecord::newInstance();
    ASSERT_EQ(read->readDxfFields(&filer), 0u);
    EXPECT_EQ(read->isBackward(), c.backward);
    EXPECT_EQ(read->isUpsideDown(), c.upsideDown);
    // The record keeps 0x40 after reading; it is dropped only on writing.
    EXPECT_EQ(read->recordImpl()->flags(), c.flags70);
    EXPECT_EQ(symtabNarrow(read->recordName()), "Notes");
    EXPECT_EQ(symtabNarrow(read->bigFontFileName()), "bigfont.shx");
    EXPECT_NEAR(read->obliquingAngle(), 0.25, 1e-12);
    EXPECT_EQ(read->lastHeightUsed(), 3.5);

    TstyleDxfFiler again;
    ASSERT_EQ(read->writeDxfFields(&again), 0u);
    std::vector<int> codes;
    for (const RecordedItem& item : again.items) {
      codes.push_back(item.code);
      if (item.code == 70) EXPECT_EQ(item.integer, c.written70 & ~0x40);
      if (item.code == 71) EXPECT_EQ(item.integer, c.generation71);
    }
    // The order of groups is fixed: two subclass markers, name and flags, then the seven groups of
    // the drawing style.
    EXPECT_EQ(codes, (std::vector<int>{100, 100, 2, 70, 40, 41, 50, 71, 42, 3, 4}));
  }
  TstyleDxfFiler r12;
  ASSERT_EQ(tstyleFull()->writeDxfR12Fields(&r12), 0u);
  // These are the eleven groups above without the two 100 markers.
  EXPECT_EQ(r12.items.size(), 9u) << "2 and 70, then the seven style groups";
  TstyleRecordPtr fromR12 = QvDbTextStyleTableRecord::newInstance();
  ASSERT_EQ(fromR12->readDxfR12Fields(&r12), 0u);
  EXPECT_EQ(symtabNarrow(fromR12->fileName()), "romans.shx");
  EXPECT_EQ(fromR12->xScale(), 0.8);
}

TEST_F(TstyleRecord, AuditRepairsHeightWidthAndSize) {
  struct Case {
    double lastHeight, width, size;
    int errors;
  };
  // The measurement decides the height a repair puts in; 1 is metric and gives 2.5.
  database_->assignMEASUREMENT(1);
  // The first case breaks all three rules: height 0 becomes 2.5, width 0.005 is below 0.01 and
  // becomes 1, and size -1 becomes 0. The second shows that a text size of 0 is valid. In the
  // third only the width of 150 is wrong, being over 100.
  for (const Case& c : {Case{0.0, 0.005, -1.0, 3}, Case{0.5, 1.0, 0.0, 0}, Case{0.5, 150.0, 2.0, 1}}) {
    SCOPED_TRACE(c.errors);
    TstyleRecordPtr style = QvDbTextStyleTableRecord::newInstance();
    database_->addObject(style.get(), tableId_);
    qvAssignRecordName(style.get(), u"A");
    style->setLastHeightUsed(c.lastHeight);
    style->styleImpl()->style.setXScale(c.width);
    style->setTextSize(c.size);
    QvAuditInfo audit;
    audit.setFixErrors(true);
    style->styleImpl()->audit(style.get(), &audit);
    EXPECT_EQ(audit.errorsFoundCount(), c.errors);
    EXPECT_EQ(style->lastHeightUsed(), c.lastHeight > 0 ? c.lastHeight : 2.5) << "metric";
    EXPECT_EQ(style->xScale(), c.width <= 100 && c.width >= 0.01 ? c.width : 1.0);
    EXPECT_EQ(style->textSize(), c.size < 0 ? 0.0 : c.size);
  }
}

TEST_F(TstyleRecord, FontDependenciesNameShapeFilesWithTheirExtension) {
  // A name without an extension gets ".shx", one that has an extension keeps it, and an empty name
  // stays empty instead of turning into a bare extension.
  const struct {
    const char16_t* name;
    const char* listed;
  } cases[] = {{u"romans", "romans.shx"}, {u"simplex.shx", "simplex.shx"}, {u"a.ttf", "a.ttf"},
               {u"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(symtabNarrow(qvShapeFontFileName(QvString(c.name))), c.listed);
  }
  TstyleRecordPtr style = QvDbTextStyleTableRecord::newInstance();
  // The style joins the database before its big font is named; setting the name is then enough to
  // register the dependency.
  database_->addObject(style.get(), tableId_);
  style->setBigFontFileName(u"big");
  EXPECT_EQ(symtabNarrow(style->styleImpl()->bigFontDependency.fileName), "big.shx");
  EXPECT_TRUE(style->styleImpl()->bigFontDependency.registered);
}

// Loading a drawing must not wait for the system's fonts: a TrueType face's file is searched
// for once, when the dependency is asked for it; a face not found falls back to the file name.
TEST_F(TstyleRecord, ReadingAFileLeavesTheTrueTypeFileToBeFoundWhenAskedFor) {
  QvStaticRxObject<FontSearchCounter> services;
  database_->setAppServices(&services);
  const struct {
    const char16_t* typeface;
    bool bold;
    const char* listed;
  } cases[] = {{u"Arial", false, "/fonts/arial.ttf"},
               {u"Arial", true, "/fonts/arialbd.ttf"},
               {u"Missing Face", false, "romans.shx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    TstyleRecordPtr source = tstyleFull();
    source->setFont(c.typeface, c.bold, false, 0, 34);
    TstyleRecordPtr target = QvDbTextStyleTableRecord::newInstance();
    target->setXData(source->xData(u"ACAD").get());  // the object header's part of the file
    // The target is in the database before it is read, and reading registers its font dependency
    // without looking for the file.
    database_->addObject(target.get(), tableId_);
    // Reset after both styles are set up, so that only searches made by the reading count.
    services.searches = 0;
    ASSERT_EQ(tstyleDwgRoundTrip(29, *source, *target, database_.get()), 0u);
    EXPECT_EQ(services.searches, 0) << "nothing searched while loading";
    QvFontFileDependency& font = target->styleImpl()->fontDependency;
    EXPECT_TRUE(font.registered);
    EXPECT_EQ(symtabNarrow(font.resolvedFileName(database_.get())), c.listed);
    // The second request must reuse the first answer. This holds for the missing face too: its
    // failed search is remembered, and "romans.shx" from the full style is given both times.
    EXPECT_EQ(symtabNarrow(font.resolvedFileName(database_.get())), c.listed);
    EXPECT_EQ(services.searches, 1) << "searched once, when asked";
    // Updating the dependencies of a face already resolved must not search again, and neither must
    // the plain file name given next, so the count stays at 1.
    target->styleImpl()->updateDependencies(database_.get());
    font.update(u"txt.shx", database_.get(), true);
    EXPECT_EQ(symtabNarrow(font.resolvedFileName(database_.get())), "txt.shx") << "a name replaces the face";
    EXPECT_EQ(services.searches, 1);
  }
  // The services live on this test's stack, so the database has to forget them before the test
  // returns.
  database_->setAppServices(nullptr);
}

TEST_F(TstyleRecord, ResetDefaultsFollowsTheMeasurement) {
  TstyleRecordPtr style = tstyleFull();
  EXPECT_TRUE(style->resetDefaults(true));
  EXPECT_EQ(style->lastHeightUsed(), 2.5);
  EXPECT_EQ(style->textSize(), 0.0);
  EXPECT_FALSE(style->isBackward());
  // The second call changes the height from 2.5 to 0.2 and still returns false, so the result does
  // not tell whether anything changed.
  EXPECT_FALSE(style->resetDefaults(false));
  EXPECT_EQ(style->lastHeightUsed(), 0.2);
  // The reset clears the style's values but not its name.
  EXPECT_EQ(symtabNarrow(style->drawingStyle().styleName()), "Notes");
}
