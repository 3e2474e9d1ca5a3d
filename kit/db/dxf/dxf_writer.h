// The DXF writer: a whole database as a DXF file of one version, text or binary. It writes the
// section frames, the CLASSES records and the order of tables, blocks, entities and objects;
// every object writes its own record through the filer. The OBJECTS section is driven by a
// queue: the named-object dictionary first, then every id an object writes under an owner
// group code (the filers note those ids with the writer), breadth first.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/file_version.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/stream_buf.h"

class QvDbDxfWriter : public QvDbFilerController {
 public:
  // Writes through filer (the writer becomes its controller) as a file of version.
  QvDbDxfWriter(QvDbDxfFiler* filer, QvDbFileVersion version, int maintenanceRelease = 0);
  ~QvDbDxfWriter() override;

  // The preview image written as THUMBNAILIMAGE (from version code 23, when it holds a byte).
  void setPreview(const QvArray<std::uint8_t>& bytes) { preview_ = bytes; }
  // The name the meter's text "Saving to NAME ..." gives (empty by default).
  void setFileName(const QvString& name) { fileName_ = name; }

  // Writes the whole file. Code 20 for a block record without its block begin; the objects'
  // own codes. The event reactors hear the start, then the end or the abort. An object of the
  // queue that does not open is left out and told to the database's host services with its
  // handle and the open's code.
  void writeFile(QvDbDatabase* database);

  // The database being written (null outside writeFile); the writer never becomes the
  // database's file controller.
  QvDbDatabase* database() const override { return database_; }
  // The host's meter while a write runs (every object written steps it), else null.
  QvDbHostAppProgressMeter* progressMeter() const override { return meter_; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  QvDbHostAppServices* appServices() const override;
  // Writers load nothing: null.
  QvDbObjectPtr loadObject(QvDbDxfFiler*) override { return QvDbObjectPtr(); }

  QvDbDxfFiler* filer() const { return filer_.get(); }

 private:
  void writeSections();
  void beginSection(const char16_t* name);
  void endSection();
  // The names of the tables' records too long for the filer's lines, replaced for the whole
  // file by names cut to fit and kept unique (qvReplaceLongDxfNames); each table's renamed
  // records told in one warning.
  void renameLongNames();
  // The binary items the save wrote in several (their data longer than a line holds), told
  // once with their count.
  void tellSplitItems();
  // The names the filer wrote with their line breaks in caret form since the last call, each
  // told with object (the header or the class list for none).
  void tellNamesWithLineBreaks(const QvDbObject* object);
  void writeClasses();
  void writeClass(const QvRxClass* cls);
  void writeTables();
  void writeBlocks();
  void writeEntities();
  void writeObjects();
  void writeThumbnail();
  // Opens id for read and lets the object write itself; an id that does not open is told.
  void writeObject(QvDbObjectId id);
  void writeEach(const std::vector<QvDbObjectId>& ids);
  void reportLeftOut(QvDbObjectId id, QvResultCode code);
  // A "String too long" warning for the object of handle (null: the header and the classes)
  // when the filer cut a text of it to fit a line that the object's own writing did not tell
  // (the header's and the classes' texts, an object whose writing failed).

  QvSmartPtr<QvDbDxfFiler> filer_;
  QvDbDatabase* database_ = nullptr;
  QvDbHostAppProgressMeter* meter_ = nullptr;
  QvDbFileVersion version_;
  int maintenanceRelease_;
  QvArray<std::uint8_t> preview_;
  QvString fileName_;
};

// The database's DXF entry point: database prepared for version (maintenance release
// maintenance) and written to stream as text
// (fileType 1, reals with precision digits; kQvDxfShortestPrecision writes each real exact, any
// other negative precision keeps the filer's 16) or binary
// (fileType 2, after the sentinel); code 5 for another file type.
void qvDxfWriteFile(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, int maintenance,
                    int fileType, bool preview, int precision);
