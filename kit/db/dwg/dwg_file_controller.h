// The base of every DWG loader and writer: the byte stream of the file, its version, the
// database it serves, and the texts kept outside the bit-coded records (dwg_controller_texts.h)
// read and written on that stream.
#pragma once

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/dwg/dwg_file_stream.h"
#include "kit/rx/code_page.h"
#include "kit/rx/stream_buf.h"

// Where the sections of an R13-R2000 file lie: the locator records 0 to 5 of the file header
// (header variables, classes, object map, free-space data, template, auxiliary header) and the
// preview address.
struct QvDwgFileSectionsInfo {
  static constexpr int kLocatorCount = 6;
  enum Record : int {
    kHeaderVariables = 0,
    kClasses = 1,
    kObjectMap = 2,
    kFreeSpace = 3,
    kTemplate = 4,
    kAuxiliaryHeader = 5
  };
  struct Locator {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
  };
  Locator locators[kLocatorCount] = {};
  std::uint32_t previewAddress = 0;
};

// The 16 bytes of a sentinel before and after each R13-R2000 section.
inline constexpr std::uint32_t kQvDwgSentinelSize = 16;
// The seed of the check value of a section (header variables, classes, object map pieces).
inline constexpr std::uint16_t kQvDwgSectionCrcSeed = 0xC0C1;

// The constant a file header's check value is combined with for count locator records (3 to
// 6; 0 for other counts).
std::uint16_t qvDwgFileHeaderCrcMask(std::uint32_t count);

class QvDwgFileController : public QvDbFilerController, public QvDwgFileSectionsInfo {
 public:
  // A new controller: no stream, version 29 maintenance 6, no database.
  QvDwgFileController() = default;

  int dwgVersion(int* maintenanceRelease = nullptr) const override {
    return qvDwgVersionAnswer(version_, maintenance_, maintenanceRelease);
  }
  void setDwgVersion(int version, int maintenanceRelease);
  QvStreamBuf* stream() const { return stream_.get(); }
  virtual void setStream(QvStreamBuf* stream) { stream_ = stream; }
  // The code page of the drawing's short texts (the database's, once databases exist).
  virtual QvCodePageId drawingCodePage() const { return kQvCodePageThreadAnsi; }

  // Short text: 16-bit count, characters, zero (drawing's code page); long text: 32-bit count,
  // characters (the thread's ANSI code page). 83 for a negative count; code 20 without stream.
  virtual QvString readShortText();
  virtual QvString readLongText();
  virtual void writeShortText(const QvString& text);
  virtual void writeLongText(const QvString& text);
  // The id a reference to handle reads as when the database holds no stub of it: none (the
  // reference reads as null); a recovering read makes one for a handle its file lost.
  virtual QvDbObjectId idOfUnclaimedHandle(QvDbHandle) { return QvDbObjectId(); }

 protected:
  // The facts the controller's record streams are bound with: the version and maintenance it
  // holds (the file's, set before any stream is bound and kept while one is), which the streams
  // answer themselves, the drawing's code page, the controller, and the database given (the
  // one the controller works on, kept while a stream is bound).
  QvDwgFileFacts factsWith(QvDbDatabase* database);
  // Those facts from the controller's answers given: factsWith's, and a loader's asked through
  // its final overrides.
  QvDwgFileFacts factsFrom(int version, int maintenance, QvCodePageId codePage, QvDbDatabase* database) {
    return {version, maintenance, codePage, this, true, database};
  }

 private:
  QvStreamBuf& requireStream() const;

  QvStreamBufPtr stream_;
  int version_ = kQvDwgVersionNewest;
  int maintenance_ = kQvDwgMaintenanceNewest;
};
