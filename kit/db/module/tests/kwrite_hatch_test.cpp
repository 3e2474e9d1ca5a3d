// Hatches built through the API reach the toolkit: an R2000 file holds a pattern hatch with its
// line families and a gradient hatch as a solid fill in its first gradient colour; the toolkit's
// check of the file passes and the kit reads both back, the gradient whole from its round-trip
// xrecord. An R13 file holds block references standing for them, which give way to the hatches
// again when the file is read. R12 saves, replacing hatches and MTexts, leave the drawing as
// it was.
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/entities/line.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/module/tests/kwrite_gradient.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/test_scratch.h"

class KwriteHatchTest : public KwriteTest {
 protected:
  QvDbObjectId addHatch(QvDbHatch* hatch) {
    QvDbBlockTableRecordPtr block(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    return block->appendEntity(hatch);
  }
  static void addSquare(QvDbHatch& hatch, double x) {
    QvGePolyline2d square;
    for (const QvGePoint2d p : {QvGePoint2d(x, 0), QvGePoint2d(x + 10, 0), QvGePoint2d(x + 10, 10), QvGePoint2d(x, 10)})
      square.vertices().append(p);
    square.setClosed(true);
    hatch.addBoundaryLoop(QvDbHatchImpl::kExternal, square);
  }
  // Two true colours of a gradient with their values.
  static void twoGradientColors(QvArray<QvCmColor>& colors, QvArray<double>& values) {
    for (const std::uint8_t red : {200, 40}) {
      QvCmColor color;
      color.setRGB(red, 100, 50);
      colors.append(color);
      values.append(red / 255.0);
    }
  }
  // A pattern "MINE" of level lines half a unit apart over the square at x.
  static QvSmartPtr<QvDbHatch> minePattern(double x) {
    QvSmartPtr<QvDbHatch> pattern = QvDbHatch::newInstance();
    QvArray<QvHatchPatternLine> lines;
    QvHatchPatternLine line;
    line.offset = QvGeVector2d(0, 0.5);
    lines.append(line);
    pattern->hatchImpl()->patternName = u"MINE";
    pattern->hatchImpl()->patternKind = QvDbHatchImpl::kCustomDefined;
    pattern->assignPatternLines(lines);
    addSquare(*pattern, x);
    return pattern;
  }
};

TEST_F(KwriteHatchTest, PatternAndGradientHatchesReachTheToolkitAsR2000) {
  kwriteBuild();
  QvSmartPtr<QvDbHatch> pattern = minePattern(0);
  addHatch(pattern.get());

  QvSmartPtr<QvDbHatch> gradient = QvDbHatch::newInstance();
  kwriteAssignGradient(*gradient);
  addSquare(*gradient, 20);
  const QvDbObjectId gradientId = addHatch(gradient.get());
  pattern.release();  // both closed before the save
  gradient.release();

  const std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "kwrite_hatches.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_hatches.dwg"), &dump), 0) << dump;
  const std::size_t patternAt = dump.find("ENTITY HATCH");
  ASSERT_NE(patternAt, std::string::npos);
  EXPECT_NE(dump.find(" 2 \"MINE\"\n 41 1.000000000\n 52 0.000000000\n 70 0\n 71 1\n 75 0\n 76 2\n 78 1\n", patternAt),
            std::string::npos)
      << dump.substr(patternAt, 400);
  const std::size_t gradientAt = dump.find("ENTITY HATCH", patternAt + 1);
  ASSERT_NE(gradientAt, std::string::npos);
  EXPECT_NE(dump.find(" 62 3\n", gradientAt), std::string::npos) << dump.substr(gradientAt, 400);
  EXPECT_NE(dump.find(" 2 \"SOLID\"\n 70 1\n", gradientAt), std::string::npos) << dump.substr(gradientAt, 400);
  EXPECT_EQ(QvSmartPtr<QvDbHatch>(gradientId.openObject(kQvDbForRead))->colorIndex(), 3);

  std::vector<std::uint8_t> copy = bytes;
  QvDbDatabasePtr back = loaderRead(copy, false);
  int hatches = 0;
  QvDbBlockTableRecordPtr space(back->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = space->newEntityIterator(true, false); !it->done(); it->step(true, false)) {
    QvSmartPtr<QvDbHatch> hatch(it->objectId().openObject(kQvDbForRead));
    if (hatch.isNull()) continue;
    ++hatches;
    EXPECT_EQ(hatch->loopCount(), 1);
  }
  EXPECT_EQ(hatches, 2);
}

// A file up to R2000 has no gradients: each save tells the gradient hatches it fills in their
// first colours once, with their count; a file of 2004 keeps them and tells nothing.
TEST_F(KwriteHatchTest, ASaveWithoutGradientsTellsTheGradientHatchesOnce) {
  const std::u16string one =
      u"1 hatch saved filled in the first colour of its gradient: a file of this version has no place for gradients";
  const std::u16string two = u"2 hatches saved filled in the first colours of their gradients: a file of this "
                             u"version has no place for gradients";
  const struct {
    const char* name;
    int version;
    int fileType;  // 0 DWG, 1 DXF
    int gradients;
    std::u16string told;  // empty: none told
  } cases[] = {
      {"R2000 DWG", kQvDwgVersionR2000, 0, 2, two},
      {"R2000 DXF", kQvDwgVersionR2000, 1, 2, two},
      {"R14 DWG, one", kQvDwgVersionR14, 0, 1, one},
      {"R2000 DWG, none", kQvDwgVersionR2000, 0, 0, u""},
      {"R2004 DWG", kQvDwgVersionR2004, 0, 2, u""},
  };
  QvArray<QvCmColor> colors;
  QvArray<double> values;
  twoGradientColors(colors, values);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvStaticRxObject<RecordingServices> services;
    QvDbDatabasePtr database = kwriteNewDrawing(&services);
    {
      QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
      for (int i = 0; i < 3; ++i) {
        QvSmartPtr<QvDbHatch> hatch = i < c.gradients ? QvDbHatch::newInstance() : minePattern(20.0 * i);
        if (i < c.gradients) {
          hatch->assignGradient(u"LINEAR", colors, values);
          addSquare(*hatch, 20.0 * i);
        }
        model->appendEntity(hatch.get());
      }
    }
    kwriteFileBytes(*database, c.version, c.fileType);
    EXPECT_EQ(kwriteWarningsHolding(services.warnings, u"gradient"),
              c.told.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.told});
  }
}

// A gradient saved as R2000 keeps its gradient in the round-trip xrecord (one 123-byte chunk
// for "LINEAR", two for a long name) while the toolkit sees a solid fill in the first colour;
// read back, the gradient returns whole and the xrecord and its dictionary are gone.
TEST_F(KwriteHatchTest, GradientsComeBackFromR2000Files) {
  kwriteBuild();
  struct Made {
    const char16_t* name;
    std::vector<std::uint32_t> chunkSizes;
    QvDbObjectId id;
  };
  std::vector<Made> made = {{u"LINEAR", {123}, {}}, {u"HEMISPHERICAL", {112, 26}, {}}};
  QvArray<QvCmColor> colors;
  QvArray<double> values;
  twoGradientColors(colors, values);
  for (std::size_t i = 0; i < made.size(); ++i) {
    QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
    hatch->assignGradient(made[i].name, colors, values);
    hatch->assignPatternAngle(0.5);
    hatch->assignGradientShift(0.125);
    hatch->assignGradientTint(0.75);
    hatch->assignGradientOneColor(false);
    addSquare(*hatch, 20.0 * double(i));
    made[i].id = addHatch(hatch.get());
  }
  const std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  for (const Made& m : made) {
    QvSmartPtr<QvDbHatch> hatch(m.id.openObject(kQvDbForRead));
    QvDbXrecordPtr xrecord(hatch->xrecordInExtensionDictionary(u"ACAD_XREC_ROUNDTRIP", false));
    ASSERT_FALSE(xrecord.isNull());
    std::vector<std::uint32_t> sizes;
    for (QvResBufPtr item = xrecord->dataAsResBufChain(); item; item = item->next())
      if (item->typeCode() == 1004) sizes.push_back(item->getBinaryChunk().length());
    EXPECT_EQ(sizes, m.chunkSizes);
  }
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "kwrite_gradients.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_gradients.dwg"), &dump), 0) << dump;
  const std::size_t first = dump.find("ENTITY HATCH");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(dump.find(" 2 \"SOLID\"\n 70 1\n", first), std::string::npos) << dump.substr(first, 400);

  std::vector<std::uint8_t> copy = bytes;
  QvDbDatabasePtr back = loaderRead(copy, false);
  for (const Made& m : made) {
    SCOPED_TRACE(qvText(m.name).size());
    QvSmartPtr<QvDbHatch> hatch(back->idFromHandle(m.id.handle()).safeOpenObject(kQvDbForRead));
    EXPECT_TRUE(hatch->isGradient());
    EXPECT_EQ(qvText(hatch->gradientName()), qvText(m.name));
    EXPECT_DOUBLE_EQ(hatch->patternAngle(), 0.5);
    EXPECT_DOUBLE_EQ(hatch->gradientShift(), 0.125);
    EXPECT_DOUBLE_EQ(hatch->gradientTint(), 0.75);
    EXPECT_FALSE(hatch->gradientOneColor());
    ASSERT_EQ(hatch->gradientColors().length(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(hatch->gradientColors()[i].entityColor(), colors[i].entityColor());
      EXPECT_DOUBLE_EQ(hatch->gradientValues()[i], values[i]);
    }
    EXPECT_EQ(hatch->colorIndex(), colors[0].colorIndex()) << "the index nearest to the first colour";
    EXPECT_FALSE(hatch->xData(u"ACAD")) << "no round-trip items of the entity's own";
    EXPECT_TRUE(hatch->extensionDictionary().isNull());
  }
}

// Saved as R13, which knows no hatch, each hatch becomes a reference to an anonymous block
// holding its explode ("*U" for a solid fill, "*X" for a pattern) with the hatch's record at
// the end of its "ACAD" items, and the boundary line of the associative pattern points back at
// it (two patterns over one line: both listed). The toolkit's check of the file passes; the
// drawing saved keeps its hatches and the line its reactors.
TEST_F(KwriteHatchTest, R13FilesHoldABlockReferenceInEachHatchsPlace) {
  kwriteBuild();
  QvSmartPtr<QvDbLine> edge = QvDbLine::newInstance();
  edge->assignEndPoint({10, 0, 0});
  QvDbBlockTableRecordPtr(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite))->appendEntity(edge.get());
  // Two associative patterns over the square at 0, both sourced from the line.
  QvDbObjectId patternIds[2];
  QvArray<QvRxObjectPtr> strokes;
  for (QvDbObjectId& id : patternIds) {
    QvSmartPtr<QvDbHatch> pattern = minePattern(0);
    pattern->hatchImpl()->boundaryLoops.at(0).sourceIds.append(edge->objectId());
    pattern->assignAssociative(true);
    pattern->assignColorIndex(3);
    id = addHatch(pattern.get());
    edge->addPersistentReactor(id);
    strokes.resize(0);
    ASSERT_EQ(pattern->explode(strokes), eQvOk);
  }
  QvSmartPtr<QvDbHatch> solid = QvDbHatch::newInstance();
  solid->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  addSquare(*solid, 20);
  const QvDbObjectId solidId = addHatch(solid.get());
  const QvDbObjectId edgeId = edge->objectId();
  solid.release();
  edge.release();

  // A drawing read records its changes, so that the save takes back what it made.
  std::vector<std::uint8_t> r2000 = kwriteBytes(*database_, 23);
  QvDbDatabasePtr drawing = loaderRead(r2000, false);
  const auto blocks = [&drawing] {
    int count = 0;
    QvSmartPtr<QvDbSymbolTable> table(drawing->blockTableId().safeOpenObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step()) ++count;
    return count;
  };
  const int blocksBefore = blocks();
  const std::vector<std::uint8_t> bytes = kwriteBytes(*drawing, 19);
  // The same as an R13 DXF file.
  QvSmartPtr<QvMemoryStream> dxf = QvMemoryStream::newStream();
  drawing->writeFile(dxf.get(), 1, QvDbFileVersion(19), false);
  std::vector<std::uint8_t> dxfBytes(dxf->length());
  dxf->seek(0, kQvSeekFromStart);
  dxf->getBytes(dxfBytes.data(), std::uint32_t(dxfBytes.size()));
  EXPECT_EQ(blocks(), blocksBefore);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "kwrite_r13_hatches.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_r13_hatches.dwg"), &dump), 0) << dump;
  EXPECT_TRUE(kwriteHatches(dump).empty());
  const std::vector<std::string> references = kwriteRecords(dump, "ENTITY INSERT ");
  ASSERT_EQ(references.size(), 3u) << dump;
  const auto handleOf = [](QvDbObjectId id) { return std::string(qvHandleHexText(id.handle()).narrowText()); };
  const auto blockOf = [](const std::string& record) {
    const std::size_t at = record.find(" 2 \"") + 4;
    return record.substr(at, record.find('"', at) - at);
  };
  EXPECT_EQ(blockOf(references[0]).substr(0, 2), "*X");
  EXPECT_NE(references[0].find(" 62 3\n"), std::string::npos) << references[0];
  EXPECT_EQ(blockOf(references[2]).substr(0, 2), "*U");
  EXPECT_EQ(kwriteLinesInBlock(dump, blockOf(references[0])), int(strokes.length()));
  const std::vector<std::string> edges = kwriteRecords(dump, "ENTITY LINE " + handleOf(edgeId));
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_NE(edges[0].find(" 1000 \"ASC_BOUNDS\"\n 1002 \"{\"\n 1070 19\n 1005 " + handleOf(patternIds[0]) +
                          "\n 1005 " + handleOf(patternIds[1]) + "\n 1002 \"}\"\n"),
            std::string::npos)
      << edges[0];

  // The drawing as before the save.
  for (const QvDbObjectId id : {patternIds[0], patternIds[1], solidId})
    EXPECT_EQ(qvText(drawing->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead)->runtimeClass()->className()),
              u"AcDbHatch");
  const QvDbObjectPtr boundary = drawing->idFromHandle(edgeId.handle()).safeOpenObject(kQvDbForRead);
  EXPECT_EQ(boundary->persistentReactorIds().length(), 2u);
  EXPECT_FALSE(boundary->xData(u"ACAD"));

  // Read back from the DWG and from an R13 DXF, each reference gives way to its hatch again,
  // under its id, with the pattern's strokes; the line's back-references become reactors
  // again and leave its items.
  QvDbDatabasePtr back;
  const std::vector<std::uint8_t>* files[] = {&dxfBytes, &bytes};
  for (const std::vector<std::uint8_t>* file : files) {
    SCOPED_TRACE(file == &bytes ? "DWG" : "DXF");
    std::vector<std::uint8_t> copy = *file;
    back = loaderRead(copy, false);
    for (const auto& [id, solidFill] : {std::pair{patternIds[0], false}, std::pair{patternIds[1], false},
                                        std::pair{solidId, true}}) {
      SCOPED_TRACE(handleOf(id));
      QvSmartPtr<QvDbHatch> hatch =
          QvSmartPtr<QvDbHatch>::cast(back->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead).get());
      ASSERT_TRUE(hatch);
      EXPECT_EQ(hatch->isSolidFill(), solidFill);
      EXPECT_EQ(hatch->loopCount(), 1);
      EXPECT_EQ(hatch->isAssociative(), !solidFill);
      EXPECT_EQ(hatch->colorIndex(), solidFill ? 256 : 3);
      EXPECT_FALSE(hatch->xData(u"ACAD")) << "the hatch's record leaves with the reference";
      QvArray<QvRxObjectPtr> pieces;
      ASSERT_EQ(hatch->explode(pieces), eQvOk);
      EXPECT_EQ(pieces.length(), solidFill ? 1u : strokes.length()) << "a fill of four corners is one solid";
    }
    const QvDbObjectPtr line = back->idFromHandle(edgeId.handle()).safeOpenObject(kQvDbForRead);
    ASSERT_EQ(line->persistentReactorIds().length(), 2u);
    EXPECT_EQ(line->persistentReactorIds()[0].handle(), patternIds[0].handle());
    EXPECT_EQ(line->persistentReactorIds()[1].handle(), patternIds[1].handle());
    EXPECT_FALSE(line->xData(u"ACAD"));
  }
  // Saved again as R2000, the hatches are hatches in the file.
  const std::vector<std::uint8_t> again = kwriteBytes(*back, 23);
  std::string againCheck;
  ASSERT_EQ(kwriteToolkitCheck(again, "kwrite_r13_hatches_again.dwg", &againCheck), 0) << againCheck;
  std::string againDump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_r13_hatches_again.dwg"), &againDump), 0) << againDump;
  EXPECT_EQ(kwriteHatches(againDump).size(), 3u);
  EXPECT_TRUE(kwriteRecords(againDump, "ENTITY INSERT ").empty());
}

// A save recording whole an entity it then replaces (the gradient hatch takes its first colour
// before a block reference takes its place in an R12 file) and an MText with columns exploded
// for R12: after each R12 save, DWG and DXF, the drawing read holds every entity as it was.
TEST_F(KwriteHatchTest, R12SavesLeaveTheDrawingAsItWas) {
  kwriteBuild();
  QvSmartPtr<QvDbHatch> gradient = QvDbHatch::newInstance();
  QvArray<QvCmColor> colors;
  QvArray<double> values;
  twoGradientColors(colors, values);
  gradient->assignGradient(u"LINEAR", colors, values);
  addSquare(*gradient, 0);
  addHatch(gradient.get());
  gradient.release();
  QvDbMTextPtr text = QvDbMText::newInstance();
  text->applyDatabaseDefaults(database_.get());
  text->assignContents(u"Hello\\PWorld");
  text->assignColumnType(2);
  text->assignColumnCount(2);
  text->assignColumnWidth(10.0);
  text->assignColumnGutter(1.0);
  QvDbBlockTableRecordPtr(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite))->appendEntity(text.get());
  text.release();

  // A drawing read records its changes, so that the save takes back what it made.
  std::vector<std::uint8_t> r2000 = kwriteBytes(*database_, 23);
  QvDbDatabasePtr drawing = loaderRead(r2000, false);
  const auto records = [&drawing] {
    std::vector<std::pair<std::u16string, std::vector<std::uint8_t>>> made;
    QvDbBlockTableRecordPtr space(drawing->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = space->newEntityIterator(); !it->done(); it->step()) {
      const QvDbObjectPtr entity = it->entity(kQvDbForRead);
      QvStaticRxObject<QvDbDwgCopyFiler> filer;
      entity->writeDwgRecord(&filer);
      std::vector<std::uint8_t> bytes(std::size_t(filer.length()));
      filer.seek(0, kQvSeekFromStart);
      filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
      made.emplace_back(entity->runtimeClass()->className().c_str(), std::move(bytes));
    }
    return made;
  };
  const auto before = records();
  ASSERT_EQ(before.size(), 2u);
  for (const int fileType : {0, 1}) {
    SCOPED_TRACE(fileType);
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    EXPECT_EQ(qvCodeThrownBy([&] { drawing->writeFile(stream.get(), fileType, QvDbFileVersion(16), false); }), 0);
    EXPECT_GT(stream->length(), 0u);
    const auto after = records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first);
      EXPECT_TRUE(after[i].second == before[i].second) << i;
    }
  }
}
