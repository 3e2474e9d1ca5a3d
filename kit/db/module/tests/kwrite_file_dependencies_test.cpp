// The file dependencies of a drawing written as 2004: the "AcDb:FileDepList" section lists the
// features and the font files of its text styles, each once with its count, and the file reads
// back.
#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/host_app_services.h"

namespace {

// Finds every font in one folder.
class FontFolderServices : public QvDbHostAppServices {
 public:
  // Answers without looking at the disk, so the result is the same on every machine: "romans.shx"
  // gives "C:\fonts\romans.shx", whose folder part, with its closing backslash, is what the entry
  // must hold.
  QvString locateFile(const QvString& name, const QvString&, int) override {
    return QvString(u"C:\\fonts\\").append(name);
  }
};

struct ListedEntry {
  std::string fileName;
  std::string folder;
  std::uint32_t feature = 0;
  std::uint32_t count = 0;
};

// Cuts each character to one char, which keeps ASCII text only; that is enough for the names
// compared here.
std::string narrowOf(const QvString& text) {
  std::string out;
  for (int i = 0; i < text.length(); ++i) out += char(text.charAt(i));
  return out;
}

class KwriteFileDependenciesTest : public KwriteTest {};

TEST_F(KwriteFileDependenciesTest, A2004FileListsTheFontsOfItsStyles) {
  QvStaticRxObject<FontFolderServices> host;
  database_->setAppServices(&host);
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  // Two styles share one font file, so the list must merge them into a single entry with count 2.
  for (const char16_t* name : {u"One", u"Two"}) {
    QvSmartPtr<QvDbTextStyleTableRecord> style = QvDbTextStyleTableRecord::newInstance();
    style->setFileName(QvString(u"romans.shx"));
    kwriteRecord(impl.textStyleTableId, style.get(), name);
  }
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 25);

  auto file = loaderStream(bytes);
  QvDwgR18FileController container;
  container.setFileStream(file.get());
  container.readContainer();
  QvDwgR18PagedStream* section = container.presentSection(u"AcDb:FileDepList");
  ASSERT_NE(section, nullptr);
  section->seek(0, kQvSeekFromStart);
  // A four-byte count sizes the list, and the loop then fills each element from the stream. The
  // entries below are laid out the same way.
  std::vector<std::string> features(qvDwgReadLittle(*section, 4));
  for (std::string& feature : features) feature = narrowOf(qvDwgReadLongText(*section));
  std::vector<ListedEntry> entries(qvDwgReadLittle(*section, 4));
  for (ListedEntry& entry : entries) {
    entry.fileName = narrowOf(qvDwgReadLongText(*section));
    entry.folder = narrowOf(qvDwgReadLongText(*section));
    // The values not compared are still read, in file order, because each read moves the stream
    // on; dropping one would shift every field after it.
    qvDwgReadLongText(*section);
    qvDwgReadLongText(*section);
    entry.feature = std::uint32_t(qvDwgReadLittle(*section, 4));
    qvDwgReadLittle(*section, 4);
    qvDwgReadLittle(*section, 4);
    EXPECT_EQ(qvDwgReadLittle(*section, 2), 1u);
    entry.count = std::uint32_t(qvDwgReadLittle(*section, 4));
  }
  ASSERT_EQ(features, std::vector<std::string>{"Acad:Text"});
  int romans = 0;
  for (const ListedEntry& entry : entries) {
    // Entries for other files are allowed and not checked.
    if (entry.fileName != "romans.shx") continue;
    ++romans;
    EXPECT_EQ(entry.count, 2u);
    EXPECT_EQ(entry.folder, "C:\\fonts\\");
    EXPECT_EQ(entry.feature, 0u);
  }
  // Two would mean the styles were listed separately, and zero that the checks in the loop never
  // ran.
  EXPECT_EQ(romans, 1);

  QvDbDatabasePtr back;
  ASSERT_EQ(loaderCodeOf([&] { back = loaderRead(bytes, false); }), 0u);
  // The services object is local to this test while the database belongs to the fixture and
  // outlives it, so the database must let go of it first.
  database_->setAppServices(nullptr);
}

}  // namespace
