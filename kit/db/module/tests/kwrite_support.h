// Writing databases in tests: a database built through the API (the nine tables with a record
// of every kind built so far, the named-object dictionary with sub-dictionaries), the bytes of
// a database written as DWG, and the toolkit's check of written bytes.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout_manager.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_file_writer.h"
#include "kit/db/module/standard_objects.h"
#include "kit/db/module/tests/kwrite_raw_keeper.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/record_names.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

// A proxy entity of class ExShape (record "EX_SHAPE" of application "ExApp", data of 2004) whose
// stored graphics are graphics, not yet in a drawing.
inline QvDbProxyEntityPtr kwriteProxyEntity(const std::vector<std::uint8_t>& graphics) {
  QvProxyClassPtr cls = QvProxyClass::newInstance();
  cls->setClassName(u"ExShape");
  cls->setDxfRecordName(u"EX_SHAPE");
  cls->setApplicationName(u"ExApp");
  cls->setEntity(true);
  cls->setVersions(25, 0);
  QvDbProxyEntityPtr proxy = QvDbProxyEntity::newInstance();
  proxy->proxyImpl()->setOriginalClass(cls.get());
  proxy->proxyImpl()->formatVersion = 25;
  for (const std::uint8_t byte : graphics) proxy->proxyImpl()->graphics.append(byte);
  return proxy;
}

// A new drawing, with the default contents (or, without defaults, empty as a read starts it),
// made without host services and then given services.
inline QvDbDatabasePtr kwriteNewDrawing(QvDbHostAppServices* services, bool defaults = true) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, defaults, 0);
  database->setAppServices(services);
  return database;
}

// The bytes a memory stream holds.
inline std::vector<std::uint8_t> kwriteStreamBytes(QvMemoryStream& stream) {
  std::vector<std::uint8_t> bytes(stream.length());
  stream.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream.getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// The bytes of database written as a file of version: a DWG file (fileType 0) or a text DXF
// file (1).
inline std::vector<std::uint8_t> kwriteFileBytes(QvDbDatabase& database, int version, int fileType) {
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database.writeFile(stream.get(), fileType, QvDbFileVersion(version), false);
  return kwriteStreamBytes(*stream);
}

// The bytes of database written as a DWG file of version.
inline std::vector<std::uint8_t> kwriteBytes(QvDbDatabase& database, int version = 23) {
  return kwriteFileBytes(database, version, 0);
}

// The bytes of database written as a text DXF file of version.
inline std::vector<std::uint8_t> kwriteDxfBytes(QvDbDatabase& database, int version) {
  return kwriteFileBytes(database, version, 1);
}

// The warnings of warnings that hold part, in their order.
inline std::vector<std::u16string> kwriteWarningsHolding(const std::vector<std::u16string>& warnings,
                                                         std::u16string_view part) {
  std::vector<std::u16string> found;
  for (const std::u16string& warning : warnings)
    if (warning.find(part) != std::u16string::npos) found.push_back(warning);
  return found;
}

// The bytes the writer alone makes of database as version (no save preparation).
inline std::vector<std::uint8_t> kwriteWriterBytes(QvDbDatabase& database, int version) {
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  QvSmartPtr<QvDwgFileWriter> writer = QvSmartPtr<QvDwgFileWriter>::adopt(new QvRxObjectImpl<QvDwgFileWriter>(version));
  writer->setStream(stream.get());
  writer->writeDatabase(&database);
  return kwriteStreamBytes(*stream);
}

// The exit status of a program of the build's bin folder run with arguments; its output into out.
inline int kwriteRunTool(const std::string& program, const std::string& arguments, std::string* out = nullptr) {
  const std::string command = std::string(testBinDir()) + "/" + program + " " + arguments + " 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    if (out != nullptr) out->append(buffer, got);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// hctdump's exit status for a program run of arguments; its output into out.
inline int kwriteRunHctdump(const std::string& arguments, std::string* out = nullptr) {
  return kwriteRunTool("hctdump", arguments, out);
}

// The points of the moveTo and lineTo calls a drawing printed (hctdraw's output), in order.
inline std::vector<QvGePoint2d> kwriteDrawnPoints(const std::string& drawn) {
  std::vector<QvGePoint2d> points;
  std::istringstream lines(drawn);
  for (std::string word; lines >> word;) {
    if (word != "moveTo" && word != "lineTo") continue;
    double x = 0, y = 0;
    lines >> x >> y;
    points.push_back({x, y});
  }
  return points;
}

// Saves bytes as a file of the test's temporary folder; its path.
inline std::string kwriteSaved(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const std::string path = testScratchPath(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The records of a dump (hctdump's or kitdump's) whose head line starts with head, in their
// order, each its head line and the lines under it.
inline std::vector<std::string> kwriteRecords(const std::string& dump, const std::string& head) {
  std::vector<std::string> records;
  bool inRecord = false;
  std::size_t start = 0;
  for (std::size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = dump.substr(start, end - start);
    if (line.rfind(head, 0) == 0) {
      records.push_back(line + "\n");
      inRecord = true;
    } else if (inRecord && !line.empty() && line[0] == ' ') {
      records.back() += line + "\n";
    } else {
      inRecord = false;
    }
  }
  return records;
}

// The number of "ENTITY LINE" records hctdump lists under the block of name.
inline int kwriteLinesInBlock(const std::string& dump, const std::string& name) {
  const std::string header = "BLOCK \"" + name + "\"\n";
  std::size_t at = dump.find(header);
  if (at == std::string::npos) return -1;
  at += header.size();
  const std::size_t end = std::min(dump.find("\nBLOCK ", at), dump.find("\nENDSEC", at));
  int lines = 0;
  for (std::size_t found = dump.find("ENTITY LINE ", at); found < end; found = dump.find("ENTITY LINE ", found + 1))
    ++lines;
  return lines;
}

// The number of LAYOUT records of a dump naming layout and its block.
inline long kwriteLayoutsOnBlock(const std::string& dump, const std::string& layout, const std::string& block) {
  const std::vector<std::string> layouts = kwriteRecords(dump, "OBJECT LAYOUT ");
  return std::count_if(layouts.begin(), layouts.end(), [&](const std::string& record) {
    return record.find(" 1 \"" + layout + "\"\n") != std::string::npos &&
           record.find(" 2 \"" + block + "\"\n") != std::string::npos;
  });
}

// The entities of a drawing's model space in their order, open for read.
inline std::vector<QvDbEntityPtr> kwriteModelEntities(QvDbDatabase& database) {
  std::vector<QvDbEntityPtr> out;
  QvDbBlockTableRecordPtr model(database.databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
    out.push_back(QvDbEntityPtr::cast(it->entity(kQvDbForRead).get()));
  return out;
}

// The block named name of database, open for read; null when there is none.
inline QvDbBlockTableRecordPtr kwriteBlockNamed(QvDbDatabase& database, const char16_t* name) {
  const QvSmartPtr<QvDbBlockTable> blocks(database.blockTableId().safeOpenObject(kQvDbForRead));
  return QvDbBlockTableRecordPtr::cast(blocks->openRecord(name, kQvDbForRead).get());
}

// The class names of the entities of the block named name, in order, each followed by a space
// ("" when there is no such block).
inline std::u16string kwriteEntitiesOfBlock(QvDbDatabase& database, const char16_t* name) {
  const QvDbBlockTableRecordPtr block = kwriteBlockNamed(database, name);
  if (!block) return u"";
  std::u16string classes;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
    classes += qvText(it->entity(kQvDbForRead)->runtimeClass()->className()) + u" ";
  return classes;
}

// The HATCH records of a dump in their order.
inline std::vector<std::string> kwriteHatches(const std::string& dump) { return kwriteRecords(dump, "ENTITY HATCH "); }

// The toolkit's check of bytes saved as a file: 0 when the file is sound.
inline int kwriteToolkitCheck(const std::vector<std::uint8_t>& bytes, const std::string& name,
                              std::string* out = nullptr) {
  return kwriteRunHctdump("--check " + kwriteSaved(bytes, name), out);
}

// A database built through the API.
class KwriteTest : public LoaderTest {
 protected:
  // Re-saves the corpus drawing name as version through the kit (the keeper standing in for the
  // file's classes not built) into the temporary file copyName; whileKept sees the written bytes
  // while the file's classes are still known. The copy's path.
  std::string kwriteResaved(const char* name, int version, const std::string& copyName,
                            const std::function<void(std::vector<std::uint8_t>&)>& whileKept = nullptr) {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    std::vector<std::uint8_t> written = kwriteBytes(*database, version);
    const std::string copy = kwriteSaved(written, copyName);
    database.release();
    if (whileKept) whileKept(written);
    kwriteForgetFileClasses(kept);
    return copy;
  }

  // Fills database_: the nine tables and the viewport entity header table, a record of every
  // kind built, the named-object dictionary with its group and multiline style dictionaries,
  // and the standard objects.
  void kwriteBuild() {
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    impl.namedObjectsDictId = database_->addObject(QvDbDictionary::newInstance().get());
    impl.blockTableId = kwriteTable<QvDbBlockTable>();
    impl.layerTableId = kwriteTable<QvDbLayerTable>();
    impl.textStyleTableId = kwriteTable<QvDbTextStyleTable>();
    impl.linetypeTableId = kwriteTable<QvDbLinetypeTable>();
    impl.viewTableId = kwriteTable<QvDbViewTable>();
    impl.ucsTableId = kwriteTable<QvDbUCSTable>();
    impl.viewportTableId = kwriteTable<QvDbViewportTable>();
    impl.regAppTableId = kwriteTable<QvDbRegAppTable>();
    impl.dimStyleTableId = kwriteTable<QvDbDimStyleTable>();
    impl.vxTableId = kwriteTable<QvDbVXTable>();
    impl.byBlockLinetypeIdCache = kwriteRecord(impl.linetypeTableId, QvDbLinetypeTableRecord::newInstance().get(), u"ByBlock");
    impl.byLayerLinetypeIdCache = kwriteRecord(impl.linetypeTableId, QvDbLinetypeTableRecord::newInstance().get(), u"ByLayer");
    impl.continuousLinetypeIdCache =
        kwriteRecord(impl.linetypeTableId, QvDbLinetypeTableRecord::newInstance().get(), u"Continuous");
    kwriteRecord(impl.linetypeTableId, QvDbLinetypeTableRecord::newInstance().get(), u"Dashed");
    impl.layerZeroIdCache = kwriteRecord(impl.layerTableId, QvDbLayerTableRecord::newInstance().get(), u"0");
    kwriteRecord(impl.layerTableId, QvDbLayerTableRecord::newInstance().get(), u"Walls");
    kwriteRecord(impl.textStyleTableId, QvDbTextStyleTableRecord::newInstance().get(), u"Standard");
    kwriteRecord(impl.ucsTableId, QvDbUCSTableRecord::newInstance().get(), u"Tilted");
    impl.acadRegAppIdCache = kwriteRecord(impl.regAppTableId, QvDbRegAppTableRecord::newInstance().get(), u"ACAD");
    kwriteRecord(impl.dimStyleTableId, QvDbDimStyleTableRecord::newInstance().get(), u"Standard");
    // The two spaces, kept by the block table in its fields.
    keeperClasses_ = kwriteInstallRawKeeper();
    impl.modelSpaceIdCache = kwriteSpace(u"*Model_Space");
    impl.fileValues.paperSpaceId = kwriteSpace(u"*Paper_Space");
    QvDbDictionaryPtr named(impl.namedObjectsDictId.openObject(kQvDbForWrite));
    impl.groupDictionaryIdCache = named->putEntry(u"ACAD_GROUP", QvDbDictionary::newInstance().get());
    impl.mlineStyleDictionaryIdCache = named->putEntry(u"ACAD_MLINESTYLE", QvDbDictionary::newInstance().get());
    impl.layoutDictionaryIdCache = named->putEntry(u"ACAD_LAYOUT", QvDbDictionary::newInstance().get());
    impl.plotSettingsDictionaryIdCache = named->putEntry(u"ACAD_PLOTSETTINGS", QvDbDictionary::newInstance().get());
    impl.plotStyleNameDictionaryIdCache =
        named->putEntry(u"ACAD_PLOTSTYLENAME", QvDbDictionary::newInstance().get());
    QvDbDictionaryPtr notes = QvDbDictionary::newInstance();
    named->putEntry(u"MIREVAL_NOTES", notes.get());
    notes->putEntry(u"INNER", QvDbDictionary::newInstance().get());
    notes.release();
    named.release();
    // "Model" and "Layout1", as every drawing read has them: a read back then holds what was
    // written.
    qvCreateDefaultLayouts(*database_);
    // The standard objects a new drawing has and a read one gains ("*Active", the "Standard"
    // multiline style, the current styles): a read back then compares like with like.
    qvEnsureStandardObjects(*database_, nullptr, true);
  }

  void TearDown() override {
    kwriteRemoveRawKeeper(keeperClasses_);
    LoaderTest::TearDown();
  }

  // A new block record of name added to the block table (the spaces go into its fields).
  QvDbObjectId kwriteSpace(const char16_t* name) {
    return kwriteRecord(database_->databaseImpl()->blockTableId, QvDbBlockTableRecord::newInstance().get(), name);
  }
  template <class Table>
  QvDbObjectId kwriteTable() {
    return database_->addObject(Table::newInstance().get());
  }
  static QvDbObjectId kwriteRecord(QvDbObjectId table, QvDbSymbolTableRecord* record, const char16_t* name) {
    qvAssignRecordName(record, name);
    QvDbSymbolTablePtr opened(table.openObject(kQvDbForWrite));
    return opened->addRecord(record);
  }

  std::vector<KwriteInstalledKeeper> keeperClasses_;
};
