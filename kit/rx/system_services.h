// How the kit reaches the operating system: files, message texts, the system code page, GUIDs
// and modules. The host hands one services object to the kit's start; qvSystemServices finds it.
// Modules come from the program's static module map: nothing is loaded from disk.
#pragma once

#include <atomic>
#include <cstdint>

#include "kit/rx/code_page.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/message_table.h"
#include "kit/rx/rx_module.h"
#include "kit/rx/stream_buf.h"

class QvRxSystemServices : public QvRxObject {
 public:
  // A stream over the file: a read stream for access exactly kQvAccessRead, else a write
  // stream. Code 51 for an empty path; the open's failures (48 with the name) pass through.
  virtual QvStreamBufPtr openFileStream(const QvString& path, std::uint32_t access,
                                        std::uint32_t shareMode, std::uint32_t creation) = 0;
  // True when the file exists as a file (not a folder) and can be used with the access bits.
  virtual bool canAccessFile(const QvString& path, std::uint32_t access) = 0;
  // Seconds since 1970; -1 when the file's status cannot be read.
  virtual std::int64_t fileCreationTime(const QvString& path) = 0;
  virtual std::int64_t fileModificationTime(const QvString& path) = 0;
  // -1 when there is no such file.
  virtual std::int64_t fileSize(const QvString& path) = 0;
  // The message text of code filled with args (code 818 and above: "Unknown message").
  virtual QvString formatMessageArgs(QvResultCode code, QvFormatArgs args) = 0;
  template <class... Args>
  QvString formatMessage(QvResultCode code, const Args&... args) {
    const QvFormatArg list[] = {QvFormatArg(args)..., QvFormatArg(0)};
    return formatMessageArgs(code, QvFormatArgs(list, sizeof...(Args)));
  }
  virtual QvCodePageId systemCodePage() const = 0;
  // A new GUID as 38 characters with braces.
  virtual QvString newGuidText() = 0;
  // The module of the static module map named name (exactly, or with ".tlx" added to the map's
  // name); null when there is none and silent, else QvError_FileNotFound (57) naming it.
  virtual QvRxModule* loadModuleBinary(const QvString& name, bool silent) = 0;
  virtual void unloadModuleBinary(QvRxModule* module) = 0;
  // The application name without surrounding blanks, followed by ".tlx".
  virtual QvString moduleFileName(const QvString& applicationName) = 0;
  virtual void reportWarning(const QvString& text) = 0;
};

// The services of this program: POSIX files, the kit's message table, the code page of the
// locale's ANSI code page.
class ExSystemServices : public QvRxSystemServices {
 public:
  ExSystemServices();

  QvStreamBufPtr openFileStream(const QvString& path, std::uint32_t access, std::uint32_t shareMode,
                                std::uint32_t creation) override;
  bool canAccessFile(const QvString& path, std::uint32_t access) override;
  std::int64_t fileCreationTime(const QvString& path) override;
  std::int64_t fileModificationTime(const QvString& path) override;
  std::int64_t fileSize(const QvString& path) override;
  QvString formatMessageArgs(QvResultCode code, QvFormatArgs args) override;
  QvCodePageId systemCodePage() const override { return codePage_; }
  QvString newGuidText() override;
  QvRxModule* loadModuleBinary(const QvString& name, bool silent) override;
  void unloadModuleBinary(QvRxModule* module) override;
  QvString moduleFileName(const QvString& applicationName) override;
  void reportWarning(const QvString&) override {}

 private:
  QvCodePageId codePage_;
};

// The code page id of a Windows ANSI code page (1252: 30, 932: 38…); 0 for one without an id.
QvCodePageId qvCodePageIdOfAnsiCodePage(std::uint32_t ansiCodePage);

// One pair of the static module map; the map ends with a pair whose name is null.
struct QvRxStaticModuleEntry {
  const char16_t* name;
  QvRxModuleEntry entry;
};

class QvRxDictionary;
class QvRxClassDictionary;

// Reads stream into database (a database the services made) with partial load, audit record
// and password.
using QvDrawingStreamReader = void (*)(QvRxObject* database, QvStreamBuf* stream, bool partial,
                                       QvRxObject* auditInfo, const QvString& password);

// Makes a new database bound to services, with the default contents when defaults is set, in
// the units of measurement (0 imperial, 1 metric); one reference held for the caller.
class QvDbHostAppServices;
using QvDatabaseMaker = QvRxObjectPtr (*)(QvDbHostAppServices* services, bool defaults, std::int32_t measurement);

// Every hook through which the run time reaches what is built above it or put in place by its
// start, in one record; each member names who sets it, and null means not there.
struct QvRxSystemHooks {
  // The program's static module map (kept, never copied or freed): set by the host before the
  // kit starts.
  const QvRxStaticModuleEntry* staticModuleMap = nullptr;
  // The dictionary registration enters descriptors into (the run time's "ClassDictionary"):
  // set by the run time's start; while null, descriptors are not entered. Not counted.
  QvRxClassDictionary* classDictionary = nullptr;
  // Where descriptions get their texts (qvMessageText): bound by the run time's start to the
  // system services; null goes back to the table.
  std::atomic<QvMessageFormatter> messageFormatter{nullptr};
  // What the host services read drawings with and make databases with: set by the database
  // module at its start.
  QvDrawingStreamReader drawingStreamReader = nullptr;
  QvDatabaseMaker databaseMaker = nullptr;
};
QvRxSystemHooks& qvSystemHooks();

const QvRxStaticModuleEntry* qvStaticModuleMap();
// A new module from the first pair whose name is name, or whose name with ".tlx" is name (case
// matters); null when none matches.
QvRxModule* qvFindStaticModule(const QvString& name);
