// The dimension style's round trip through older files: the extended data written before an
// R2000/2004 save and taken back (and removed) after a load, and the other after-load steps.
#include <optional>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_lookups.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/dim_style_fixture.h"
#include "kit/db/core/database/db_services.h"
#include "kit/rx/host_app_services.h"

namespace {

// The items of chain as "code:value" texts (integers, reals, texts, binary chunks as their
// 32-bit little-endian words).
std::vector<std::string> dimrestItems(const QvResBuf* chain) {
  std::vector<std::string> items;
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
    std::string value;
    switch (item->typeCode()) {
      case 1001: value = symtabNarrow(item->getString()); break;
      case 1070: value = std::to_string(item->getInt16()); break;
      case 1040: value = std::to_string(item->getDouble()); break;
      case 1004: {
        const QvBinaryData bytes = item->getBinaryChunk();
        // Only whole words are shown: a block of 8 bytes gives two numbers, and one to three bytes
        // left over at the end give none.
        for (std::uint32_t at = 0; at + 4 <= bytes.length(); at += 4) {
          // The top byte is widened to unsigned before its shift, since a byte of 128 or more
          // moved up by 24 bits does not fit a signed int. The bytes 24, 0, 0, 0 read as 24.
          const std::uint32_t word = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
          value += (value.empty() ? "" : ",") + std::to_string(word);
        }
        break;
      }
      // An item of a code not handled above still takes its place in the list, so a comparison
      // with the expected items fails instead of missing it.
      default: value = "?";
    }
    items.push_back(std::to_string(item->typeCode()) + ":" + value);
  }
  return items;
}

// A new buffer of code holding text.
QvResBufPtr dimrestText(int code, const char16_t* text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(text);
  return item;
}

// The items linked into one chain; its head.
QvResBufPtr dimrestChain(std::initializer_list<QvResBufPtr> items) {
  QvResBuf* tail = nullptr;
  // The first item becomes the tail, and each later one is linked behind it; what setNext returns
  // serves as the next tail.
  for (const QvResBufPtr& item : items) tail = tail == nullptr ? item.get() : tail->setNext(item.get());
  // The head is read straight from the list, so at least one item must be given.
  return *items.begin();
}

}  // namespace

// Plays a save and a load without a file: dimrestPrepare runs the step before a save, the
// dimrestLoad methods write the record, read it into a new style and run the step after a load.
// Source and copy live in the same database, so they share its application table and its saving
// flag.
class DimrestXData : public DimstyleRecord {
 protected:
  // The database gets an application table; applications are looked up in it.
  void SetUp() override {
    DimstyleRecord::SetUp();
    QvDbRegAppTable::registerClass();
    QvDbRegAppTableRecord::registerClass();
    // The lookups are installed for the length of the scope object, which TearDown ends first,
    // while the classes are still registered.
    dbServices_.emplace(QvDbServices{.symbolLookups = qvSymtabSymbolLookups()});
    QvSmartPtr<QvDbRegAppTable> apps = QvDbRegAppTable::newInstance();
    // The id goes into the database's own slot, because dimrestApps finds the table through
    // regAppTableId.
    database_->databaseImpl()->regAppTableId = database_->addObject(apps.get());
  }
  void TearDown() override {
    dbServices_.reset();
    QvDbRegAppTableRecord::unregisterClass();
    QvDbRegAppTable::unregisterClass();
    DimstyleRecord::TearDown();
  }
  // The names of the application table's records, in order.
  std::vector<std::string> dimrestApps() const {
    std::vector<std::string> names;
    const QvSmartPtr<QvDbSymbolTable> apps(database_->regAppTableId().openObject(kQvDbForRead));
    for (QvDbObjectId id : apps->tableImpl()->items()) names.push_back(symtabNarrow(qvRecordNameOfId(id)));
    return names;
  }
  // What a load of a file of version makes of source: its DWG record of that version (the
  // record's part and the extended data), then the after-load step.
  QvSmartPtr<QvDbDimStyleTableRecord> dimrestLoad(const QvDbDimStyleTableRecord& source, int version) {
    VersionedCopyFiler filer(version);
    source.writeDwgRecord(&filer);
    // One filer serves both ways, so it has to go back to the start before the copy reads what the
    // source wrote.
    filer.seek(0, 0);
    QvSmartPtr<QvDbDimStyleTableRecord> copy = dimstyleNew();
    copy->readDwgRecord(&filer);
    copy->dimStyleImpl()->convertForVersion(copy.get(), 0, version);
    return copy;
  }
  // The same through the DWG file stream.
  QvSmartPtr<QvDbDimStyleTableRecord> dimrestLoadFromFile(const QvDbDimStyleTableRecord& source, int version) {
    DimstyleVersionStream out(version);
    QvArray<std::uint8_t> bytes;
    out.attachBuffer(&bytes);
    source.writeDwgRecord(&out);
    // The stream is finished before the second one opens the same bytes, so that the last bits
    // written are in the buffer.
    out.finishBuffer();
    DimstyleVersionStream in(version);
    in.init(&bytes);
    QvSmartPtr<QvDbDimStyleTableRecord> copy = dimstyleNew();
    copy->readDwgRecord(&in);
    // Fewer than 8 bits left means that the reader took everything but the padding of the last
    // byte; a field read in the wrong width or skipped would show here.
    EXPECT_LT(in.bitsLeft(), 8u) << version;
    copy->dimStyleImpl()->convertForVersion(copy.get(), 0, version);
    return copy;
  }
  // Fill 2 with a true colour of red, green, blue on style; the colour.
  static QvCmColor dimrestFill(QvDbDimStyleTableRecord& style, std::uint8_t red, std::uint8_t green,
                               std::uint8_t blue) {
    style.assignDIMTFILL(2);
    QvCmColor fill;
    fill.setRGB(red, green, blue);
    style.assignDIMTFILLCLR(fill);
    return fill;
  }
  static void dimrestPrepare(QvDbDimStyleTableRecord& style, int version) {
    style.dimStyleImpl()->prepareForSave(&style, 0, version);
  }
  // Optional, so that the scope can start in SetUp after the base fixture and end in TearDown
  // before it.
  std::optional<QvDbServicesScope> dbServices_;
};

TEST_F(DimrestXData, TextFillGoesIntoItsApplicationAtR2000AndComesBackOnce) {
  const auto source = dimstyleNew();
  const QvCmColor fill = dimrestFill(*source, 10, 20, 30);
  dimrestPrepare(*source, 23);
  const QvResBufPtr written = source->xData(u"ACAD_DSTYLE_DIMTEXT_FILL");
  // Each value follows its number: 376 is followed by the fill, 2, and 377 by the colour's block.
  // The block is six words, 24 bytes, with the colour in the third word.
  EXPECT_EQ(dimrestItems(written.get()),
            (std::vector<std::string>{"1001:ACAD_DSTYLE_DIMTEXT_FILL", "1070:376", "1070:2", "1070:377",
                                      "1004:24,1," + std::to_string(fill.entityColor()) + ",0,0,0"}));
  // Asked for without a name, the style gives the data of all its applications; the same five
  // items mean that only the fill's was written.
  EXPECT_EQ(dimrestItems(source->xData().get()).size(), 5u) << "no other application";
  EXPECT_EQ(dimrestApps(), std::vector<std::string>{"ACAD_DSTYLE_DIMTEXT_FILL"});
  // The flag must be down again before dimrestLoad: the copy is in this database too, and with the
  // flag up its data would stay in place as the source's does.
  database_->databaseImpl()->savingFile = true;
  source->dimStyleImpl()->convertForVersion(source.get(), 0, 23);
  database_->databaseImpl()->savingFile = false;
  EXPECT_TRUE(source->xData()) << "the style in a database being saved keeps its data";

  const auto loaded = dimrestLoad(*source, 23);
  EXPECT_EQ(loaded->valueDIMTFILL(), 2);
  EXPECT_TRUE(loaded->valueDIMTFILLCLR() == fill);
  EXPECT_FALSE(loaded->xData()) << "the data is removed";
}

TEST_F(DimrestXData, OnlyR2000And2004TargetsOfChangedStylesGetExtendedData) {
  // No variable is away from its default here, so even 23 and 25, the versions that can get
  // extended data, get none.
  for (int version : {21, 23, 25, 27, 29}) {
    const auto plain = dimstyleNew();
    dimrestPrepare(*plain, version);
    EXPECT_FALSE(plain->xData()) << "a default style, " << version;
  }
  // 23 and 25 are left out because a changed style does get data there. From 27 on the record's
  // own form carries DIMARCSYM.
  for (int version : {21, 27, 29}) {
    const auto changed = dimstyleNew();
    changed->assignDIMARCSYM(1);
    dimrestPrepare(*changed, version);
    EXPECT_FALSE(changed->xData()) << version;
  }
  // Changed and prepared for 23 like a style that would get data, but never added to a database.
  const auto outside = QvDbDimStyleTableRecord::newInstance();
  outside->assignDIMARCSYM(1);
  dimrestPrepare(*outside, 23);
  EXPECT_FALSE(outside->xData()) << "no database";
}

TEST_F(DimrestXData, TheHostsSaveRoundTripSwitchDecidesWhetherTheDataIsWritten) {
  QvStaticRxObject<QvDbHostAppServices> services;
  QvDbHostAppServices* before = database_->appServices();
  database_->setAppServices(&services);
  for (bool roundTrip : {true, false}) {
    services.writeSAVEROUNDTRIP(roundTrip);
    // Each pass needs a new style, since the data written in the first pass would still be there
    // when the switch is off.
    const auto changed = dimstyleNew();
    changed->assignDIMARCSYM(1);
    dimrestPrepare(*changed, 23);
    EXPECT_EQ(bool(changed->xData()), roundTrip);
  }
  // The database outlives the local services object, so the earlier services go back before the
  // test returns.
  database_->setAppServices(before);
}

// With the extended data the 2007 variables come back at R2000 and 2004; the 2010 ones need the
// round-trip xrecord, which only a started database module makes.
TEST_F(DimrestXData, The2007VariablesComeBackFieldForFieldAtR2000And2004) {
  // The fill values from dimstyleChanged are replaced by fill 2 and a true colour, so the extended
  // data has to bring back a colour that is no index.
  const auto source = dimstyleChanged();
  dimrestFill(*source, 200, 100, 0);
  // The same source is prepared twice. At 25 it still holds the data written for 23, so the second
  // pass also covers preparing a style that already has its data.
  for (int version : {23, 25}) {
    dimrestPrepare(*source, version);
    // Only the 2010 variables go back to their defaults; the 2007 ones stay in the expected
    // values, as the extended data must restore them.
    const QvDimensionInfo expected = dimstyleWithout2010(*source->dimStyleImpl());
    for (const auto& loaded : {dimrestLoad(*source, version), dimrestLoadFromFile(*source, version)}) {
      EXPECT_EQ(dimstyleDifferences(*loaded->dimStyleImpl(), expected), "") << version;
      EXPECT_FALSE(loaded->xData()) << version;
    }
  }
}

// Damaged data: value items of another code are skipped, a short colour block keeps the colour,
// and the data goes either way.
TEST_F(DimrestXData, DamagedApplicationDataIsSkippedAndStillRemoved) {
  const auto style = dimstyleNew();
  database_->registerApplication(u"ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL");
  database_->registerApplication(u"ACAD_DSTYLE_DIMTEXT_FILL");
  // Eight bytes are two words, while the colour is the third word, bytes 8 to 11, of a full block.
  // The block ends before the colour starts.
  const QvResBufPtr shortBlock = QvResBuf::create(1004);
  QvBinaryData eightBytes;
  for (int i = 0; i < 8; ++i) eightBytes.append(0xFF);
  shortBlock->setBinaryChunk(eightBytes);
  // The fill's items come in the reverse of the written order, with the good pair 376, 1 last. It
  // is still read, which shows that neither the wrong type after 384 nor the short block ends the
  // reading.
  const QvResBufPtr chain = dimrestChain({dimrestText(1001, u"ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL"),
                                          qvNewResBufInt16(1070, 384), qvNewResBufInt16(1070, 7),  // a real expected
                                          dimrestText(1001, u"ACAD_DSTYLE_DIMTEXT_FILL"), qvNewResBufInt16(1070, 377),
                                          shortBlock, qvNewResBufInt16(1070, 376), qvNewResBufInt16(1070, 1)});
  style->setXData(chain.get());

  style->dimStyleImpl()->convertForVersion(style.get(), 0, 23);
  EXPECT_EQ(style->valueDIMJOGANG(), QvDimensionInfo().dimjogang);
  EXPECT_EQ(style->valueDIMTFILL(), 1);
  EXPECT_TRUE(style->valueDIMTFILLCLR().isByBlock());
  EXPECT_FALSE(style->xData());
}

TEST_F(DimrestXData, OldFilesDeriveTheLeaderArrowAndR12TheUnitsFromTheDrawing) {
  const QvDbObjectId dot = add(u"DOT");
  const QvDbObjectId open = add(u"OPEN");
  database_->databaseImpl()->header.lunits = 3;
  struct Case {
    int version;
    bool blockSet;
    QvDbObjectId leader;
    std::int16_t lunit;
  };
  // With DIMBLK set the leader takes it, dot, although DIMBLK1 is open; with DIMBLK null it takes
  // DIMBLK1. At 23 nothing is derived and the leader stays null. Only version 16 takes the
  // drawing's units, 3; the others keep 2.
  for (const Case& c : {Case{16, true, dot, 3}, Case{21, true, dot, 2}, Case{21, false, open, 2},
                        Case{23, true, QvDbObjectId(), 2}}) {
    const auto style = dimstyleNew();
    if (c.blockSet) style->dimStyleImpl()->dimblk = dot;
    style->dimStyleImpl()->dimblk1 = open;
    style->dimStyleImpl()->convertForVersion(style.get(), 0, c.version);
    EXPECT_EQ(style->valueDIMLDRBLK(), c.leader) << c.version << c.blockSet;
    EXPECT_EQ(style->valueDIMLUNIT(), c.lunit) << c.version;
  }
}

TEST_F(DimrestXData, TheJogHeightIsTheRealAfterItsNumberElseFive) {
  database_->registerApplication(u"ACAD_DSTYLE_DIMJAG");
  auto withItems = [&](std::initializer_list<QvResBufPtr> items) {
    const auto style = dimstyleNew();
    const QvResBufPtr chain = dimrestText(1001, u"ACAD_DSTYLE_DIMJAG");
    // The chain is a single application name at this point, so its last item is that name and the
    // given items follow it.
    QvResBuf::lastOfChain(chain.get())->setNext(dimrestChain(items).get());
    style->setXData(chain.get());
    return style;
  };
  EXPECT_EQ(dimstyleNew()->jogHeightFactor(), 5.0);
  EXPECT_EQ(withItems({qvNewResBufInt16(1070, 388), qvNewResBufDouble(1040, 0.75)})->jogHeightFactor(), 0.75);
  // The real 2.0 belongs to the number 1 and is passed over; only the 0.5 right after 388 counts.
  EXPECT_EQ(withItems({qvNewResBufInt16(1070, 1), qvNewResBufDouble(1040, 2.0), qvNewResBufInt16(1070, 388),
                       qvNewResBufDouble(1040, 0.5)})
                ->jogHeightFactor(),
            0.5);
  EXPECT_EQ(withItems({qvNewResBufInt16(1070, 1), qvNewResBufDouble(1040, 2.0)})->jogHeightFactor(), 5.0);
  EXPECT_EQ(withItems({qvNewResBufInt16(1070, 388)})->jogHeightFactor(), 5.0) << "a number without its value";
  // A value of the wrong type after 388 throws, unlike a missing value, which gives 5.
  const auto notReal = withItems({qvNewResBufInt16(1070, 388), qvNewResBufInt16(1070, 3)});
  EXPECT_EQ(qvCodeThrownBy([&] { notReal->jogHeightFactor(); }), eQvInvalidResBuf);
}
