// The host services of this program: the run-time bodies of QvDbHostAppServices, the system's
// TrueType folders from fontconfig, and the services object the kit starts with (system and
// host services in one counted object).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kit/gi/fonts/face_match_keeper.h"  // a host keeping face matches sets its keeper
#include "kit/rx/host_app_services.h"
#include "kit/rx/system_services.h"

class FolderListings;
class QvFontConfiguration;

class ExHostAppServices : public QvDbHostAppServices {
 public:
  ExHostAppServices();
  ExHostAppServices(const ExHostAppServices&) = delete;
  ExHostAppServices& operator=(const ExHostAppServices&) = delete;
  ~ExHostAppServices() override;
  // fontconfig's font folders and the folders below them, read once for the services' life.
  std::vector<QvString> systemFontFolders() override;
  // fontconfig's best match on family, weight and slant, when its family is the typeface
  // (compared without case) or a substitute the font configuration names for that typeface
  // (as "DejaVu Sans" for "Bitstream Vera Sans"); the generic stand-ins fontconfig offers for
  // any family are refused. Each answer (found or not) is kept for the services' life.
  bool findTrueTypeFontFile(const QvString& typeface, bool bold, bool italic,
                            QvString& fileName) override;
  // A database of databaseClass() with these services (see qvCreateDatabase).
  QvRxObjectPtr createDatabase(bool defaults, std::int32_t measurement) override;
  // A bitmap device of "WinBitmap.gs", loaded through the dynamic linker. When the module
  // does not load, is no graphics-system module or makes no device, the answer is null and
  // the failure is told once through warnText for the services' life.
  QvRxObjectPtr gsBitmapDevice();
  // Releases what the services hold of the shared managers and texts: the hatch pattern
  // manager, the meter prefix, the password cache, the page-setup validator, the layout manager
  // and the FONTALT and LOCALROOTPREFIX texts (left empty). The destructor calls it, while the
  // services still answer as themselves to a manager let go.
  void destroyMembers();

 private:
  using FaceAsked = std::tuple<std::u16string, bool, bool>;
  // The file fontconfig matched for a typeface, weight and slant; empty when none.
  QvString matchTrueTypeFontFile(const QvString& typeface, bool bold, bool italic);

  std::mutex answersLock_;
  std::map<FaceAsked, QvString> answers_;
  std::optional<std::vector<QvString>> fontFolders_;
  std::unique_ptr<QvFontConfiguration> fonts_;
  bool bitmapDeviceFailureTold_ = false;
};

// The object the kit is started with: it answers both the system and the host services.
class QvKitServices : public ExSystemServices, public ExHostAppServices {
 public:
  using ExSystemServices::operator new;
  using ExSystemServices::operator delete;
  // One count for both faces (QvRxObjectImpl supplies it).
  void addReference() override = 0;
  void releaseReference() override = 0;
  long referenceCount() const override = 0;
  QvString formatMessageArgs(QvResultCode code, QvFormatArgs args) override {
    return ExSystemServices::formatMessageArgs(code, args);
  }
  // The run time's warnings (what a draw left out) reach the host as its own do.
  void reportWarning(const QvString& text) override { warnText(text); }
};

using QvKitServicesPtr = QvSmartPtr<QvKitServices>;
// A new services object holding one reference.
QvKitServicesPtr qvNewKitServices();
// A new services object of a program's own kind (a QvKitServices overriding, say, warnText),
// holding one reference.
template <class Services>
QvKitServicesPtr qvNewKitServicesOf() {
  return QvKitServicesPtr::adopt(new QvRxObjectImpl<Services>());
}
// Each of the folders tops (UTF-8 paths) that exists and every folder below it, in order, each
// folder once (where first met): the font folders systemFontFolders lists for fontconfig's.
// entries, when given, keeps the entries of each folder the walk read to its end.
std::vector<QvString> qvFolderTrees(const std::vector<std::string>& tops,
                                    FolderListings* entries = nullptr);
// A warning of the kit as one line of UTF-8: the lines of a warning of several lines joined by
// ": ".
std::string qvWarningLine(const QvString& warning);
