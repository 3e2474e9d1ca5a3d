// What the drawing database asks of the application around it: where files are, which fonts
// to use, message texts and warnings, the progress meter, the product's identity, drawings read
// from files, the shared managers and the host-held variables (host_variables.def). The bodies
// here need only the run time; ExHostAppServices (kit/host) adds what needs the database.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "common/paths/folder_listings.h"
#include "kit/rx/error.h"
#include "kit/rx/password_cache.h"
#include "kit/rx/progress_meter.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/shared_managers.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"

// Kind hints of locateFile.
enum QvFindFileHint : int {
  kQvFindAnyFont = 1,
  kQvFindShapeFont = 2,
  kQvFindTrueTypeFont = 3,
  kQvFindBesideDrawing = 4,
  kQvFindDrawing = 5,
  kQvFindShapeOrPattern = 6,
  kQvFindBesideDrawing9 = 9,
  kQvFindBesideDrawing10 = 10,
};

// The kit's identity: one process-wide object made on first use. The version text is made
// once from the major and minor versions as "%d.%2.2d" ("3.02").
class QvDbLibraryInfo {
 public:
  static constexpr std::int32_t kMajorVersion = 3;
  static constexpr std::int32_t kMinorVersion = 2;
  virtual ~QvDbLibraryInfo() = default;
  virtual QvString productName() const { return u"Mireval drawing kit"; }
  virtual QvString versionText() const { return version_; }
  virtual QvString maker() const { return u"Tolvan Software"; }
  virtual QvString legalNotice() const { return u"Copyright (C) Tolvan Software"; }
  virtual QvString buildText() const { return u"Mireval drawing kit 3.02"; }

 private:
  friend const QvDbLibraryInfo& qvDbLibraryInfo();
  QvDbLibraryInfo();
  QvString version_;
};
const QvDbLibraryInfo& qvDbLibraryInfo();

// The object as a database (the database class's queryProtocol answer, a reference added),
// or null when it is none, is null, or the database class is not registered.
QvRxObjectPtr qvAsDatabase(QvRxObject* object);

// The class the host services are registered under ("QvDbBaseHostAppServices", under
// QvRxObject, no creation function): the kit's root module registers it at its start and
// removes it at its stop (312 when registered already, 254 when not registered).
class QvDbBaseHostAppServices : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBaseHostAppServices)
};

// The services' own class family ("QvDbHostAppServices", under QvDbBaseHostAppServices, which
// must be registered first: 254 otherwise). An object's run-time class is that class while it
// is registered, else "QvDbBaseHostAppServices" while that is, else QvRxObject's.
class QvDbHostAppServices : public QvDbBaseHostAppServices, public QvDbHostAppProgressMeter {
  QV_RX_DECLARE_MEMBERS(QvDbHostAppServices)

 public:
  // The full name of the file name names, or an empty text. Names may use '/' or '\' and are
  // matched folder by folder without case. drawingFileName is the file of the drawing asking
  // (empty for none): hints 4, 5, 9 and 10 look beside it, 5 also with ".dwg" added; fonts
  // (1, 2, 3, 6) are looked for in the "ACAD" folders, then beside the drawing, TrueType
  // fonts (1, 3) last in the system's font folders. The searches list each folder once for
  // the services' life (folder_listings.h): a file made or removed afterwards is not seen by
  // these services.
  virtual QvString locateFile(const QvString& name, const QvString& drawingFileName, int hint);
  virtual QvDbHostAppProgressMeter* progressMeter() { return this; }
  // The meter is the services' own: nothing to give back.
  virtual void disposeProgressMeter(QvDbHostAppProgressMeter*) {}
  // The product's identity, from the library information (qvDbLibraryInfo).
  virtual QvString productName() const;
  virtual QvString programName() const { return productName(); }
  virtual QvString companyName() const;
  virtual std::int32_t productMajorVersion() const { return QvDbLibraryInfo::kMajorVersion; }
  virtual QvString productVersionText() const;
  virtual std::int32_t releaseMajorVersion() const { return QvDbLibraryInfo::kMajorVersion; }
  virtual std::int32_t releaseMinorVersion() const { return QvDbLibraryInfo::kMinorVersion; }
  virtual QvString releaseVersionText() const;
  QvString versionText() const { return productVersionText(); }
  // The text the host shows for something it cannot show (every argument ignored).
  virtual QvString unsupportedText(QvRxObject*, QvRxObject*, std::int32_t, std::int32_t,
                                   const QvString&) const {
    return u"*unsupported*";
  }
  // The reserved slots of the services: each answers null, false, 1 or nothing.
  virtual QvRxObjectPtr nullServiceA() { return QvRxObjectPtr(); }
  virtual void noOpHook(QvRxObject*, std::int32_t, std::int32_t) {}
  virtual std::int32_t optionAlwaysOn() const { return 1; }
  virtual bool optionAlwaysOff(QvRxObject*, std::int32_t, std::int32_t) const { return false; }
  virtual QvRxObjectPtr nullServiceB() { return QvRxObjectPtr(); }
  virtual QvRxObjectPtr newDatabaseCompanion() { return QvRxObjectPtr(); }
  virtual QvRxObjectPtr nullServiceC() { return QvRxObjectPtr(); }
  virtual QvRxObjectPtr nullServiceD() { return QvRxObjectPtr(); }
  // A variable the host offers to a drawing's expressions (DIESEL's GETENV), found by name
  // without case: false when it offers none of that name. A drawing never reads the process
  // environment itself; these services offer none.
  virtual bool environmentVariable(const QvString& /*name*/, QvString& /*value*/) { return false; }
  virtual QvString messageText(QvResultCode code) { return formatMessageArgs(code, {}); }
  virtual QvString formatMessageArgs(QvResultCode code, QvFormatArgs args);
  // Warnings go to the host (nothing here).
  virtual void warnText(const QvString&) {}
  void warnCode(QvResultCode code) { warnText(messageText(code)); }
  void warnError(const QvError& error);
  // warnText of the code's message and, for an object (handle not 0), a second line naming it:
  // "Object of class NAME, handle H" or, when the object could not be opened (className
  // empty), "Object with handle H" (H in upper-case hexadecimal). The database passes what
  // its object id gives.
  void warnCodeForObject(QvResultCode code, std::uint64_t handle, const QvString& className);
  // Whether the DWG readers test the check values a file carries while reading it (yes here);
  // a value that does not match then stops the read with 81 "CRC does not match".
  virtual bool verifyCheckValues() const { return true; }

  // Fonts: FONTALT; an empty map name; the substitute for a font that cannot be found (empty
  // for TrueType and kind 4, and for "gdt"/"gdt.shx" with kind 1).
  virtual QvString alternateFontName() const { return FONTALT_; }
  virtual QvString fontMapFileName() const { return QvString(); }
  // The font the process-wide font map (font_map.h) puts in place of fontName, or an empty
  // text (always for TrueType, kind 3). While no map is loaded, each call loads the file
  // fontMapFileName names when it is readable; a map that cannot be read is reported through
  // warnError and the answer is empty.
  virtual QvString mappedFontName(const QvString& fontName, int kind);
  virtual QvString substituteFontName(const QvString& fontName, int kind);
  // The file of the TrueType font of the typeface with the weight and slant asked for; false
  // (and fileName untouched) when the system has no font of that typeface (none here).
  virtual bool findTrueTypeFontFile(const QvString& /*typeface*/, bool /*bold*/, bool /*italic*/,
                                    QvString& /*fileName*/) {
    return false;
  }
  // The folders holding the system's TrueType fonts (none here).
  virtual std::vector<QvString> systemFontFolders() { return {}; }
  // The first readable file named file (without regard to case) in systemFontFolders(), folder
  // by folder; empty when none holds one. unreadable, when given, is set when a folder holds an
  // entry of that name that cannot be read.
  virtual QvString findSystemFontFile(const QvString& file, bool* unreadable = nullptr);

  // The drawing in the file: opened through the system services (read access, share mode,
  // open existing) and read by readDrawingStream. Failures of the open (48 naming the file…)
  // pass through.
  virtual QvRxObjectPtr readDrawingFile(const QvString& path, bool optionA, bool optionB,
                                        std::uint32_t shareMode, const QvString& password);
  // A database made by createDatabase (no default contents) with the drawing of stream read
  // into it through the reader the database module installs (code 3 without one); optionB
  // asks for objects to load on demand, optionA is not used by the read.
  virtual QvRxObjectPtr readDrawingStream(QvStreamBuf* stream, bool optionA, bool optionB,
                                          const QvString& password);
  virtual QvRxObjectPtr recoverDrawing(QvStreamBuf* stream, QvRxObject* auditInfo);

  // The class of database these services create: the registered "QvDbDatabase" descriptor,
  // or null while the database module is not started.
  virtual QvRxClass* databaseClass() const;
  // A new database holding one reference for the caller, with these services as its host
  // services, made by the database module (254 while it is not started).
  virtual QvRxObjectPtr createDatabase(bool defaults, std::int32_t measurement);

  // The page controller for a database (a QvDbPageController), or null: the database then
  // keeps no object paging list. Null here.
  virtual QvRxObjectPtr newPageController() { return QvRxObjectPtr(); }
  // The FINGERPRINTGUID a new database takes: a random GUID of the system services, or what
  // the source put in place by setGuidSource answers (a test makes the saves of drawings
  // whose files carry no GUID repeat that way). An empty source goes back to random ones.
  QvString newDrawingGuid();
  void setGuidSource(std::function<QvString()> source) { guidSource_ = std::move(source); }

  // The value a new database keeps as its tag (the DWG writer asks again while it is 0). 0
  // here.
  virtual std::int32_t newDatabaseTag() { return 0; }

  // The managers shared by every database (shared_managers.h), each made on first use through
  // its class's descriptor and kept: code 254 while the class is not registered, the
  // descriptor's failure when it cannot create, 63 when it creates an object that is not such a manager; a failure keeps
  // nothing, so a later call tries again.
  // The layout manager, holding an added reference.
  QvRxObjectPtr layoutManager();
  // The page-setup validator after refreshing its lists for no page setup; the services keep
  // the reference.
  QvDbPlotSettingsValidator* plotSettingsValidator();
  // The hatch pattern manager after handing it these services; the services keep the
  // reference.
  QvHatchPatternManager* hatchPatternManager();
  // The passwords given for encrypted drawings (password_cache.h), made on first use; holding
  // an added reference.
  QvSmartPtr<QvPasswordCache> passwordCache();
  // A password for the encrypted drawing fileName, into password: false when the host has none
  // to offer (always here).
  virtual bool requestPassword(const QvString& /*fileName*/, int /*flag*/, QvString& /*password*/) {
    return false;
  }

  // The host-held variables: readNAME() and writeNAME(value), stored without a test.
#define QV_HOST_VARIABLE(name, type, value, ...)      \
  virtual type read##name() const { return name##_; } \
  virtual void write##name(const type& v) { name##_ = v; }
#include "kit/rx/host_variables.def"
#undef QV_HOST_VARIABLE

 protected:
  // The listings of the folders locateFile searches, kept for the services' life; a walk of
  // the font folders may give them their entries.
  FolderListings& folderListings() { return folderListings_; }
  // Gives up the services' references to the shared managers made so far, in this order: the
  // hatch pattern manager, the password cache, the page-setup validator, the layout manager.
  // A later call makes each again.
  void releaseManagers();

 private:
  void loadFontMap();
  QvRxObjectPtr layoutManager_;
  QvRxObjectPtr plotSettingsValidator_;
  QvSmartPtr<QvPasswordCache> passwordCache_;
  QvRxObjectPtr hatchPatternManager_;
  std::function<QvString()> guidSource_;
  FolderListings folderListings_;
#define QV_HOST_VARIABLE(name, type, value, ...) type name##_ = type(value);
#include "kit/rx/host_variables.def"
#undef QV_HOST_VARIABLE
};

