// A save leaves the database as it was: the names a save to an older version shortens for its
// file are the records' own again afterwards, so that a later save (to another version or the
// same one) writes the names the user gave, and the tables find them by those names. Checked on a
// drawing read from a file (a database built through the API records no changes until it has
// default contents or is read, and keeps what its saves prepare), also with its undo recording
// switched off, for long names and names an older file spells otherwise, of every named table.
#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"

namespace {

// One save: file type (0 DWG, 1 text DXF, 2 binary DXF) and version.
struct Save {
  int fileType;
  int version;
};

struct SaveSequenceCase {
  const char* label;
  std::vector<Save> saves;  // made in turn before the R2000 save read back
  bool recordingOff = false;  // the drawing's undo recording switched off before the saves
};

const SaveSequenceCase kSaveSequenceCases[] = {
    {"DwgR13ThenR14", {{0, 19}, {0, 21}}},
    {"DwgR14Twice", {{0, 21}, {0, 21}}},
    {"DwgR12", {{0, 16}}},
    {"DxfR12", {{1, 16}}},
    {"BinaryDxfR14", {{2, 21}}},
    {"DxfR13ThenDwgR2004", {{1, 19}, {0, 25}}},
    {"DwgR2010ThenR14", {{0, 29}, {0, 21}}},
    {"DwgR2000", {{0, 23}}},
    {"DwgR14RecordingOff", {{0, 21}}, true},
    {"DxfR12ThenDwgR13RecordingOff", {{1, 16}, {0, 19}}, true},
};

class KwriteSaveSequenceTest : public KwriteTest, public ::testing::WithParamInterface<SaveSequenceCase> {};

// A name of 900 characters in mixed case, told apart by number from its siblings' (their first
// 26 characters, all an R14 file keeps, alike but for the number).
QvString kwriteLongName(const char* kind, int number) {
  std::string text = std::string(kind) + std::to_string(number) + "_";
  while (text.size() < 900) text.push_back(char((text.size() % 2 == 0 ? 'a' : 'A') + text.size() % 26));
  return QvString(text.c_str(), QvCodePageId(0));
}

struct NamedRecord {
  QvDbObjectId table;
  QvString name;
};

}  // namespace

TEST_P(KwriteSaveSequenceTest, EverySaveLeavesTheRecordNamesAsTheyWere) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  std::vector<NamedRecord> named;
  const auto add = [&](QvDbObjectId table, QvDbSymbolTableRecord* record, const QvString& name) {
    kwriteRecord(table, record, name.c_str());
    named.push_back({table, name});
  };
  for (int n = 0; n < 3; ++n) {
    add(impl.layerTableId, QvDbLayerTableRecord::newInstance().get(), kwriteLongName("Layer", n));
    add(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), kwriteLongName("Block", n));
    add(impl.textStyleTableId, QvDbTextStyleTableRecord::newInstance().get(), kwriteLongName("Style", n));
    add(impl.dimStyleTableId, QvDbDimStyleTableRecord::newInstance().get(), kwriteLongName("Dims", n));
    add(impl.linetypeTableId, QvDbLinetypeTableRecord::newInstance().get(), kwriteLongName("Dash", n));
  }
  // Short names an older file spells otherwise: spaces and brackets made "_", in capitals.
  add(impl.layerTableId, QvDbLayerTableRecord::newInstance().get(), QvString(u"Beam (steel) \u00e9"));
  add(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), QvString(u"door #2"));
  add(impl.textStyleTableId, QvDbTextStyleTableRecord::newInstance().get(), QvString(u"notes, small"));
  add(impl.dimStyleTableId, QvDbDimStyleTableRecord::newInstance().get(), QvString(u"iso 25"));
  add(impl.linetypeTableId, QvDbLinetypeTableRecord::newInstance().get(), QvString(u"dash dot"));

  // Each name is found, spelled as it was given, in database's table.
  const auto expectNames = [&](QvDbDatabase& database, const char* after) {
    SCOPED_TRACE(after);
    for (const NamedRecord& record : named) {
      const QvDbObjectId tableId = database.idFromHandle(record.table.handle());
      QvDbSymbolTablePtr table(tableId.openObject(kQvDbForRead));
      ASSERT_TRUE(table);
      const QvDbObjectId id = table->lookupRecordId(record.name);
      ASSERT_FALSE(id.isNull()) << record.name.narrowText();
      QvDbSymbolTableRecordPtr found(id.openObject(kQvDbForRead));
      EXPECT_STREQ(found->recordName().narrowText(), record.name.narrowText());
    }
  };
  std::vector<std::uint8_t> built = kwriteBytes(*database_, 23);
  QvDbDatabasePtr drawing = loaderRead(built, false);
  expectNames(*drawing, "read from the file of the database built");
  if (GetParam().recordingOff) drawing->setUndoRecordingOff(true);
  for (const Save& save : GetParam().saves) {
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    drawing->writeFile(stream.get(), save.fileType, QvDbFileVersion(save.version), false);
    expectNames(*drawing, "in the drawing after a save");
    EXPECT_EQ(drawing->isUndoRecordingOff(), GetParam().recordingOff);
  }
  std::vector<std::uint8_t> r2000 = kwriteBytes(*drawing, 23);
  expectNames(*drawing, "in the drawing after the R2000 save");
  QvDbDatabasePtr read = loaderRead(r2000, false);
  expectNames(*read, "read back from the R2000 file");
}

INSTANTIATE_TEST_SUITE_P(SaveSequences, KwriteSaveSequenceTest, ::testing::ValuesIn(kSaveSequenceCases),
                         [](const ::testing::TestParamInfo<SaveSequenceCase>& info) {
                           return std::string(info.param.label);
                         });
