// The DXF loader: reads a whole DXF file, text or binary, into a database when the database
// lets it go (finishHook). It finds the header first (version and handle seed), reads the
// header variables, then the sections in any order: CLASSES, TABLES, BLOCKS, ENTITIES and
// OBJECTS; other sections are passed over. Every record becomes an object of the class its
// record name maps to and reads its own groups through the filer; the fix-ups objects hand
// over while reading run after the last section, the last one first.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dxf/dxf_class_index.h"
#include "kit/db/dxf/dxf_header_reader.h"
#include "kit/db/dxf/dxf_record_kinds.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/stream_buf.h"

class QvDbDxfLoader : public QvDbFilerController {
 public:
  // Reads through filer, which reads stream; the loader becomes the filer's controller.
  QvDbDxfLoader(QvDbDxfFiler* filer, QvStreamBuf* stream);
  ~QvDbDxfLoader() override;

  // Reads the whole file into the attached database: code 42 for a version the header names
  // that is none, 46 for a file cut short (with an audit record the load ends early and the
  // cut is reported), 67 and 69 for groups out of place, the objects' own codes.
  void finishHook() override;
  // Only the preview image, into image (emptied first): the THUMBNAILIMAGE section of a text
  // file of AC1015 or later, found by searching back from the end of the file. Nothing for
  // files of 1,023 bytes or less, older versions, a header that is not the first section,
  // binary files and files whose section is not found that way; the rest of the file is not
  // read. Codes 46 and 67 for a file damaged before its header's version.
  void openDrawing(QvArray<std::uint8_t>& image);
  bool isReady() const override { return false; }
  bool isDxfLoader() const override { return true; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  QvDbHostAppServices* appServices() const override;

  // One record: its handle, an object of the class its name maps to (null when the name maps
  // to none, the class is not built or the object refused its data), its groups read.
  QvDbObjectPtr loadObject(QvDbDxfFiler* filer) override;
  QvDbObjectId currentRecordId() const override { return currentId_; }
  void addResolver(QvDbDxfLoadResolver* resolver) override;
  // Runs the resolvers, the last added first, and lets each go.
  void runResolvers();

  // The class of a record name's key (qvRecordNameKey); null for none.
  QvRxClass* dxfClass(const std::u16string& key) const;
  void setDxfClass(const QvString& recordName, QvRxClass* cls);

  // The record names met that no class maps to, with how often each was met.
  const std::map<std::u16string, int>& unknownRecords() const { return unknownRecords_; }

  QvDbDxfFiler* filer() const { return filer_.get(); }

 private:
  void readWholeFile();
  void readSections();
  // An R12 file's standard records (layer "0", text style, "ACAD", "Continuous", the current
  // dimension style), made where the file lacks them; the second only while they are due.
  void ensureStandardRecords();
  void ensureStandardRecordsOnce();
  // The symbol tables a newer file leaves out (its TABLES section lacks them, or it has none),
  // made empty under new handles once the tables are read, so that the drawing has every table
  // a file it is saved to names; the second only while they are due.
  void ensureTables();
  void ensureTablesOnce();
  // The name of the next section ("" at the end of the file).
  QvString nextSection();
  void readClasses();
  void mapListedRecordNames();
  // Tells a listing of a class under the record name of another class of the kit's own, which
  // the read leaves out.
  void tellListedBuiltInName(const QvProxyClass& listed, const QvRxClass& builtIn);
  // A fault of the file the read mends, told at where (a section's name).
  void tellFixedError(const QvString& where, const QvString& text);
  void readTables();
  void readTable(const QvString& tableName);
  void skipUnknownTable(const QvString& tableName);
  void tellSkippedSection(const QvString& name);
  void readBlocks();
  // False when a second BLOCK ends the section.
  bool readBlock();
  void readEntities();
  void readObjects();
  // THUMBNAILIMAGE: the preview image's bytes, kept when the database wants the preview.
  void readPreview();
  // The 310 chunks of the preview section up to the end of its data, appended to image.
  void readPreviewChunks(QvArray<std::uint8_t>& image);
  // Whether the file's start allows a preview: its header comes first and names AC1015 or
  // later (a file of sections without a header allows one too).
  bool previewVersionAllowed();
  // The start of the item line found before a "SECTION" near start (searching back from the
  // end of the file): its position, -1 to look at the block before, -2 to give up.
  std::int64_t sectionItemNear(std::int64_t start);
  // Records of the tables but the viewport table that depend on an external reference keep
  // the block of the reference their name begins with ("XREF|NAME").
  void bindXrefDependents();
  // The text of group 0 that must come next (67 for another group), upper-cased; held in the
  // loader's room for record names until the next name is read.
  const std::u16string& nextRecordName();
  // The same of the current item, whatever its code.
  const std::u16string& recordNameOfItem();
  // The id of the record that starts here (group 5 or 105, or a new handle).
  QvDbObjectId recordId();
  QvDbObjectId newRecordId();
  // Passes over the rest of the record: the next group 0 stays to be read.
  void skipRecord();
  // cls as a class of the file (null for another), asked once per class: the classes the
  // records map to stay while the loader reads.
  const QvProxyClass* fileClassOf(const QvRxClass& cls);
  // An object of cls made the object of id, open for write; null for a class not built.
  QvDbObjectPtr makeObject(const QvRxClass& cls, QvDbObjectId id);
  // The object of id made from the class name (its look-up kept in remembered), open for write;
  // null when none is made.
  QvDbObjectPtr makeNamedObject(QvRememberedClass& remembered, const char16_t* className, QvDbObjectId id);
  // The class that reads a record of the name of key (qvRecordNameKey; null for none), telling
  // apart the classes the names VERTEX, POLYLINE, INSERT and DIMENSION stand for; bad is set for
  // a record of such a name that none of them reads.
  QvRxClass* classOfRecord(const std::u16string& key, bool& bad);
  // Reports what the object's reading answered and drops it; null.
  QvDbObjectPtr dropRecord(QvDbObjectPtr object, QvResultCode result, const QvString& name);
  // Tells the record that could not be read (name and handle) to the audit record or the host.
  void reportBadRecord(const QvString& name, const QvString& className, QvDbObjectId id);
  void fillClassMap();
  void reportUnknownRecords();
  // Every object read takes its after-load step, as a DXF file's object.
  void convertLoadedObjects();
  void restoreDatabase();
  // The meter: started with the stream's length, brought up to the filer's position.
  void startProgress();
  void stepProgress();
  void reportShortFile();

  QvSmartPtr<QvDbDxfFiler> filer_;
  QvStreamBufPtr stream_;
  int version_ = kQvDwgVersionNewest;
  QvDbObjectId currentId_;
  QvDxfClassIndex classIndex_;
  std::unordered_map<const QvRxClass*, const QvProxyClass*> fileClassOf_;
  std::vector<QvProxyClassPtr> fileClasses_;
  // Whether the R12 record being read marks itself as paper space (group 67).
  bool paperSpaceMark_ = false;
  // Whether an R12 file read into a new database still waits for its standard records.
  bool standardRecordsDue_ = false;
  // Whether a newer file read into a new database still waits for the tables it leaves out.
  bool tablesDue_ = false;
  std::vector<QvDbDxfLoadResolverPtr> resolvers_;
  std::map<std::u16string, int> unknownRecords_;
  // The key of the record name read last (nextRecordName, recordNameOfItem, loadObject), its
  // room kept for the names after it.
  std::u16string recordKey_;
  QvDbDxfHeaderValues header_;
  QvDxfRecordKinds recordKinds_;
  // The objects read, for their after-load step once the whole file is in.
  std::vector<QvDbObjectId> loaded_;
  // The meter's steps taken, and the bytes each stands for.
  std::uint64_t progressCount_ = 0;
  std::uint64_t progressStep_ = 1;
};
