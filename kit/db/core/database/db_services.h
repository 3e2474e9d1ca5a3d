// What the database and the object base reach above themselves, in one record: the file
// readers and writers, the lookups in dictionaries and symbol tables, the extension-dictionary
// operations and the default contents of a new drawing. The database module fills the record
// once at its start and clears it at its stop; a test puts its own in place through
// QvDbServicesScope. A missing member answers as each accessor says (mostly code 3).
#pragma once

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/layout_ops.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/object/field_ops.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/shared_array.h"

#include <utility>
#include <vector>

class QvAuditInfo;

// The xrecord entry name of dictionary (open for write), opened for write: with create, one is
// made when there is none; a merge style of 0 or more is given to an entry found. Null when
// there is none and create is clear; 63 when the entry is no xrecord. The object base's
// extension-dictionary xrecords go through it; the areas above call the xrecords directly.
using QvDbXrecordEntryFunction = QvDbObjectPtr (*)(QvDbObject* dictionary, const QvString& name, bool create,
                                                   int mergeStyle);

// A stand-in entity that reads the common entity part of a record of a class not built and
// keeps its neighbour links in the database's keptEntityLinks under stub; nothing else stays.
using QvDbEntityLinkReader = QvDbObjectPtr (*)(QvDbStub* stub);

// A standard dictionary made when missing: the object the entry name calls for (with its own
// entries) put under name in the named-object dictionary; its id.
using QvDbStandardDictionaryMaker = QvDbObjectId (*)(QvDbDatabase& database, const QvString& name);

// The standard arrowhead block of name (either spelling) made in database; null for a name no
// arrowhead has. A block of that name already there is answered, never refilled.
using QvDbArrowheadBlockMaker = QvDbObjectId (*)(QvDbDatabase& database, const QvString& name);
// The summary information as DWG files of 2004 and later keep it in a section of its own: the
// eight texts in the file's order (title, subject, author, keywords, comments, last saved by,
// revision number, hyperlink base) and the custom properties as (name, value) pairs.
struct QvDbSummaryRecord {
  static constexpr int kTextCount = 8;
  QvString texts[kTextCount];
  std::vector<std::pair<QvString, QvString>> custom;
};
// The drawing's summary information and the "DWGPROPS" xrecord files up to R2000 keep it in:
// read after such a file is loaded, written before such a save; and the record of the 2004
// and later section: put into the database's summary information (made when it holds none),
// and taken from it (false when the database holds none).
struct QvDbSummaryInfoOps {
  void (*fromDwgProps)(QvDbDatabase* database) = nullptr;
  void (*toDwgProps)(QvDbDatabase* database) = nullptr;
  void (*fromRecord)(QvDbDatabase* database, const QvDbSummaryRecord& record) = nullptr;
  bool (*toRecord)(QvDbDatabase* database, QvDbSummaryRecord& record) = nullptr;
};
// The bytes of the database's macro project, which 2004 and later DWG files keep in a section
// of their own; false when it holds none (or none with a byte).
using QvDbMacroProjectBytes = bool (*)(QvDbDatabase* database, QvArray<std::uint8_t>& bytes);
// Brings the viewport entity header table in line with the viewports of the current layout
// (a DWG save of R2000 or older).
using QvDbVXTableRebuild = void (*)(QvDbDatabase& database);

// The audit's search for block references that make a block insert itself (the blocks live
// above the object base).
using QvDbBlockCycleAudit = void (*)(QvDbDatabase& database, QvAuditInfo* info);

// The check of the standard objects after a file is read: each one missing reported to info
// (when given) and made when fixing (info's own flag, else fix); the last step of a read, which
// the database module also ends with its annotative objects made whole again.
using QvDbStandardObjectsCheck = void (*)(QvDbDatabase& database, QvAuditInfo* info, bool fix);

// Whether cls is one of the classes DWG files number themselves (the built-in classes and the
// proxies): such a class never enters a database's class map by an object's use of it.
using QvDbBuiltInClassCheck = bool (*)(const QvRxClass* cls);
// Whether cls enters a database's class map only for the file a save writes (the wrapper
// classes of proxies an R13 or R14 file keeps newer data in): the save takes it out again.
using QvDbSaveOnlyClassCheck = bool (*)(const QvRxClass* cls);

// The text size a leader lends the multi-line text it is linked to, which a 2010 DWG file keeps
// in the text's extents alone: height and width of the first of text's persistent reactors that
// is a leader with text as its annotation and a size; false (nothing set) when none is.
using QvDbLeaderTextSize = bool (*)(const QvDbObject& text, double& height, double& width);

// The value of the system variable name (any case) of database as a new result buffer: code 5
// for a name no variable has.
using QvDbSysVarValue = QvResBufPtr (*)(QvDbDatabase& database, const QvString& name);

// The graphics the DWG writer writes for an entity numbered from the class section (a proxy
// or a class R2000 did not number): true with the bytes in out (recorded for version), false
// when the graphics the entity keeps go out as they are. A drawing error reaches the caller.
using QvDbGraphicsToWrite = bool (*)(const QvDbObject& entity, int version, QvArray<std::uint8_t>& out);

// The members serve the core and the file layer (kit/db/versions, kit/db/dwg); an object area
// reaches another through a protocol extension, or the object it needs lives lower.
struct QvDbServices {
  QvDbFileEntryPoints files;
  const QvDbNamedLookups* namedLookups = nullptr;
  QvDbExtensionDictionaryOps* extensionDictionaries = nullptr;  // not owned
  QvDbSymbolLookupOps* symbolLookups = nullptr;                 // not owned
  QvDbDefaultContentsMaker defaultContents = nullptr;
  QvDbXrecordEntryFunction xrecordEntries = nullptr;
  QvDbEntityLinkReader entityLinkReader = nullptr;
  QvDbStandardDictionaryMaker standardDictionaries = nullptr;
  const QvDbLayoutOps* layouts = nullptr;  // not owned
  QvDbArrowheadBlockMaker arrowheadBlocks = nullptr;
  QvDbSummaryInfoOps summaryInfo;
  QvDbMacroProjectBytes macroProject = nullptr;
  QvDbVXTableRebuild vxTableRebuild = nullptr;
  QvDbBlockCycleAudit blockCycleAudit = nullptr;
  QvDbStandardObjectsCheck standardObjects = nullptr;
  QvDbBuiltInClassCheck builtInClass = nullptr;
  QvDbSaveOnlyClassCheck saveOnlyClass = nullptr;
  QvDbSysVarValue sysVarValue = nullptr;
  QvDbGraphicsToWrite graphicsToWrite = nullptr;
  QvDbLeaderTextSize leaderTextSize = nullptr;
  QvDbFieldOps fields;
};

// Puts services in place (a default-made record removes every one).
void qvSetDbServices(const QvDbServices& services);
// The services in place.
const QvDbServices& qvDbServices();

// Puts a record in place for its lifetime and restores the one before.
class QvDbServicesScope {
 public:
  explicit QvDbServicesScope(const QvDbServices& services) : previous_(qvDbServices()) {
    qvSetDbServices(services);
  }
  ~QvDbServicesScope() { qvSetDbServices(previous_); }
  QvDbServicesScope(const QvDbServicesScope&) = delete;
  QvDbServicesScope& operator=(const QvDbServicesScope&) = delete;

 private:
  QvDbServices previous_;
};
