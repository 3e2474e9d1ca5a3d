/*
 * Answers a drawing database's requests to the application around it: finding files and fonts,
 * composing warnings, creating and reading databases, and handing out shared managers. A file
 * search turns a name into candidate paths, tries them in a fixed order and stops at the first
 * readable one, with folder listings shared by the searches of one services object. Databases are
 * made and filled through hooks in the system hooks table, so creating or reading one fails while
 * its hook is null. Managers and the password cache are made at their first request and kept in
 * members until releaseManagers drops them.
 */
#include "kit/rx/host_app_services.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/paths/folder_listings.h"
#include "common/paths/path_match.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/font_map.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/system_services.h"

namespace {

// The existing file a name stands for (found without case, folder by folder), readable or not,
// or an empty text; with listings, a folder listed once answers for the names it does not hold.
QvString namedFile(const QvString& name, FolderListings* listings) {
  // An empty name is answered before any path work, so callers may pass one on without a test.
  if (name.isEmpty()) return QvString();
  const std::string utf8 = qvPathToUtf8(name);
  std::string found = listings != nullptr ? listings->resolveNoCase(utf8) : pathResolveNoCase(utf8);
  return found.empty() ? QvString() : qvPathFromUtf8(found);
}

bool isReadable(const QvString& path) { return qvSystemServices()->canAccessFile(path, kQvAccessRead); }

// The existing readable file a name stands for, as namedFile finds it, or an empty text.
QvString readableFile(const QvString& name, FolderListings* listings) {
  // A file that exists but cannot be read counts as not found here, which lets a search go on to
  // its next candidate. findSystemFontFile calls namedFile itself because it has to tell the two
  // cases apart.
  QvString path = namedFile(name, listings);
  return !path.isEmpty() && isReadable(path) ? path : QvString();
}

// Takes the last four characters without looking for a dot: "romans.shx" gives ".SHX", while
// "romans" gives "MANS", which matches no extension compared with it. A name shorter than four
// characters comes back whole.
QvString upperExtension(const QvString& name) {
  QvString last = name.length() >= 4 ? name.rightChars(4) : name;
  return last.makeUpper();
}

bool isTrueTypeExtension(const QvString& extension) {
  return extension.compare(u".TTF") == 0 || extension.compare(u".TTC") == 0 ||
         extension.compare(u".OTF") == 0;
}

// Puts no separator between the parts, so a folder passed as the first one must already end in a
// slash, as folderOf leaves it.
QvString joined(const QvString& a, const QvString& b, const char16_t* suffix = u"") {
  QvString text = a;
  return text.append(b).appendWide(suffix);
}

// The first readable candidate, or an empty text; a candidate naming the file of one before
// it (the same text but for "." parts) is not looked for again.
QvString firstReadable(std::initializer_list<QvString> candidates, FolderListings* listings) {
  // Holds only candidates that failed, since a hit returns at once. The comparison keeps case, so
  // two spellings that differ in case are both looked for.
  std::vector<std::u16string> tried;
  for (const QvString& candidate : candidates) {
    std::u16string file = pathWithoutDotParts(std::u16string_view(candidate.c_str(), std::size_t(candidate.length())));
    if (std::find(tried.begin(), tried.end(), file) != tried.end()) continue;
    if (QvString found = readableFile(candidate, listings); !found.isEmpty()) return found;
    tried.push_back(std::move(file));
  }
  return QvString();
}

// The hints of the searches for fonts (and patterns).
bool isFontHint(int hint) {
  return hint == kQvFindAnyFont || hint == kQvFindShapeFont || hint == kQvFindTrueTypeFont ||
         hint == kQvFindShapeOrPattern;
}

// Keeps the closing slash: "/p/a.dwg" gives "/p/", and "a.dwg" gives an empty text. Only '/' is
// recognised, so backslashes must be replaced before the call.
QvString folderOf(const QvString& fileName) {
  int slash = fileName.findLastChar(u'/');
  return slash < 0 ? QvString() : fileName.leftChars(slash + 1);
}

// The manager kept, made first through the descriptor registered under className.
template <class Manager>
Manager* managerMadeBy(QvRxObjectPtr& kept, const char16_t* className) {
  if (kept.isNull()) {
    QvRxObjectPtr made = qvCreateObjectByClassName(className);
    if (made.isNull()) qvRaise(eQvNotInitializedYet);
    // The type is tested before the object is stored, so a kept manager is known to be a Manager
    // and the cast at the end cannot give null for it.
    if (dynamic_cast<Manager*>(made.get()) == nullptr) qvRaise(eQvNotThatKindOfClass);
    kept = std::move(made);
  }
  return dynamic_cast<Manager*>(kept.get());
}

}  // namespace

QvDbLibraryInfo::QvDbLibraryInfo() {
  const QvFormatArg args[] = {kMajorVersion, kMinorVersion};
  version_.formatArgs(u"%d.%2.2d", args);
}

const QvDbLibraryInfo& qvDbLibraryInfo() {
  // The language makes a local static once, even when several threads arrive together, so the
  // reference returned stays the same from call to call.
  static const QvDbLibraryInfo info;
  return info;
}

QvRxObjectPtr qvAsDatabase(QvRxObject* object) {
  // The registry is tested before the class lookup, so this can be asked while the run time is not
  // started and simply answers null.
  if (object == nullptr || !qvSystemRegistryOrNull()) return QvRxObjectPtr();
  const QvRxClass* databaseClass = qvFindRegisteredClass(u"QvDbDatabase");
  if (databaseClass == nullptr) return QvRxObjectPtr();
  return QvRxObjectPtr::adopt(object->queryProtocol(databaseClass));
}

QV_RX_DEFINE_MEMBERS(QvDbBaseHostAppServices, QvRxObject, nullptr)

QvRxClass* QvDbHostAppServices::classDescriptor_ = nullptr;
void QvDbHostAppServices::registerClass() {
  static constinit const QvProgramText name = QV_PROGRAM_TEXT("QvDbHostAppServices");
  QvRxClass* base = QvDbBaseHostAppServices::staticClass();
  // The base descriptor becomes the parent of this class, so registration stops here rather than
  // entering a class with no parent.
  if (base == nullptr) qvRaise(eQvNotInitializedYet);
  qvRegisterClassSlot(classDescriptor_, name, base, nullptr, QvRxClassFacts{});
}
void QvDbHostAppServices::unregisterClass() { qvUnregisterClassSlot(classDescriptor_); }
QvSmartPtr<QvDbHostAppServices> QvDbHostAppServices::newInstance() {
  return QvSmartPtr<QvDbHostAppServices>(QvRxObjectPtr::adopt(qvCreateFromClassSlot(classDescriptor_)));
}
QvRxClass* QvDbHostAppServices::runtimeClass() const {
  if (classDescriptor_ != nullptr) return classDescriptor_;
  if (QvRxClass* base = QvDbBaseHostAppServices::staticClass()) return base;
  return QvRxObject::staticClass();
}
QvRxObject* QvDbHostAppServices::queryProtocol(const QvRxClass* cls) const {
  // This class's own level answers first; a null answer passes the question up to the base class.
  if (QvRxObject* answer = qvQueryProtocolLevel(this, classDescriptor_, cls)) return answer;
  return QvDbBaseHostAppServices::queryProtocol(cls);
}

QvString QvDbHostAppServices::productName() const { return qvDbLibraryInfo().productName(); }
QvString QvDbHostAppServices::companyName() const { return qvDbLibraryInfo().maker(); }
QvString QvDbHostAppServices::productVersionText() const { return qvDbLibraryInfo().versionText(); }
QvString QvDbHostAppServices::releaseVersionText() const { return qvDbLibraryInfo().versionText(); }

QvString QvDbHostAppServices::locateFile(const QvString& fileName, const QvString& drawingFileName,
                                         int hint) {
  QvString name = fileName;
  name.replaceChar(u'\\', u'/');
  // A name counts as having an extension when its fourth character from the end is a dot. "txt"
  // has only three characters, and the length test comes first so that the index never goes below
  // zero; with the shape font hint it becomes "txt.shx".
  if (name.length() <= 3 || name.charAt(name.length() - 4) != u'.') {
    if (hint == kQvFindTrueTypeFont) name.appendWide(u".ttf");
    if (hint == kQvFindShapeFont) name.appendWide(u".shx");
  }
  const QvString full = name;
  // Without a slash findLastChar gives -1, so the text starts at 0 and bare equals full;
  // firstReadable then skips the second candidate as a repeat.
  QvString bare = name.substringFrom(name.findLastChar(u'/') + 1);
  FolderListings* const listings = &folderListings_;
  if (QvString found = firstReadable({full, bare}, listings); !found.isEmpty()) return found;

  QvString drawing = drawingFileName;
  drawing.replaceChar(u'\\', u'/');
  const QvString drawingFolder = folderOf(drawing);
  const bool besideDrawing = !drawing.isEmpty() && !drawingFolder.isEmpty();
  switch (hint) {
    case kQvFindBesideDrawing:
    case kQvFindDrawing:
    case kQvFindBesideDrawing9:
    case kQvFindBesideDrawing10: {
      if (!besideDrawing) return QvString();
      // For the other three hints the suffix is empty, so the second and fourth candidates repeat
      // the first and third and are skipped. For "x/a" asked by "/p/d.dwg" with the drawing hint,
      // the order is "/p/a", "/p/a.dwg", "/p/x/a", "/p/x/a.dwg".
      const char16_t* dwg = hint == kQvFindDrawing ? u".dwg" : u"";
      return firstReadable({joined(drawingFolder, bare), joined(drawingFolder, bare, dwg),
                            joined(drawingFolder, full), joined(drawingFolder, full, dwg)},
                           listings);
    }
    default:
      if (!isFontHint(hint)) return QvString();
  }
  QvString extension = upperExtension(bare);
  // The extension outweighs the hint given: "arial.ttf" asked for as a shape font is searched as
  // TrueType from here on, which skips the drawing's folder and opens the system font folders.
  if (isTrueTypeExtension(extension))
    hint = kQvFindTrueTypeFont;
  else if (extension.compare(u".SHX") != 0 && extension.compare(u".PAT") != 0)
    bare.appendWide(u".shx");
  if (const char* acad = std::getenv("ACAD")) {
    for (const std::string& folder : pathSplitSearchList(acad))
      if (QvString found = readableFile(joined(qvPathFromUtf8(folder), bare), listings); !found.isEmpty())
        return found;
  }
  if (hint != kQvFindTrueTypeFont && besideDrawing) {
    if (QvString found = readableFile(joined(drawingFolder, bare), listings); !found.isEmpty()) return found;
  }
  // Shape font and pattern searches end without the system folders, unless the extension turned
  // them into a TrueType search above.
  if (hint == kQvFindAnyFont || hint == kQvFindTrueTypeFont) {
    const char16_t* ttf = isTrueTypeExtension(upperExtension(bare)) ? u"" : u".ttf";
    return findSystemFontFile(bare.appendWide(ttf));
  }
  return QvString();
}

QvString QvDbHostAppServices::findSystemFontFile(const QvString& file, bool* unreadable) {
  // Each folder is a copy, because a closing slash may be added to it before the file name is
  // joined on.
  for (QvString folder : systemFontFolders()) {
    if (folder.isEmpty()) continue;
    if (folder.charAt(folder.length() - 1) != u'/') folder.appendChar(u'/');
    QvString found = namedFile(joined(folder, file), &folderListings_);
    if (found.isEmpty()) continue;
    if (isReadable(found)) return found;
    // The flag is only ever set, never cleared, so the caller must start it at false. It can be
    // true along with a found file, when an earlier folder held an unreadable entry and a later
    // one a readable one.
    if (unreadable != nullptr) *unreadable = true;
  }
  return QvString();
}

QvString QvDbHostAppServices::formatMessageArgs(QvResultCode code, QvFormatArgs args) {
  return qvSystemServices()->formatMessageArgs(code, args);
}

void QvDbHostAppServices::warnError(const QvError& error) { warnText(error.description()); }

void QvDbHostAppServices::warnCodeForObject(QvResultCode code, std::uint64_t handle,
                                            const QvString& className) {
  QvString text = messageText(code);
  if (handle != 0) {
    // A 64-bit handle takes at most 16 hexadecimal digits, and the last place is for the closing
    // zero. Handle 42 prints as "2A".
    char hex[17];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(handle));
    text.appendWide(u"\n");
    if (className.isEmpty()) {
      text.appendWide(u"Object with handle ");
    } else {
      text.appendWide(u"Object of class ").append(className).appendWide(u", handle ");
    }
    text.append(qvPathFromUtf8(hex));
  }
  warnText(text);
}

QvSmartPtr<QvPasswordCache> QvDbHostAppServices::passwordCache() {
  if (passwordCache_.isNull()) passwordCache_ = QvRxObjectImpl<QvPasswordCache>::createObject();
  return passwordCache_;
}

QvString QvDbHostAppServices::substituteFontName(const QvString& fontName, int kind) {
  if (kind == 3 || kind == 4) return QvString();
  // The exception holds for kind 1 alone; with another kind that gets this far, "gdt" receives the
  // alternate font too. Folding a copy to upper case makes the comparison ignore case.
  if (kind == 1) {
    QvString upper = fontName;
    upper.makeUpper();
    if (upper.compare(u"GDT") == 0 || upper.compare(u"GDT.SHX") == 0) return QvString();
  }
  return alternateFontName();
}

QvString QvDbHostAppServices::mappedFontName(const QvString& fontName, int kind) {
  // Answered before the map is touched, so a TrueType request never causes a load.
  if (kind == kQvFindTrueTypeFont) return QvString();
  if (!qvFontMapLoaded()) loadFontMap();
  QvString mapped;
  qvMapFontName(mapped, fontName, true);
  return mapped;
}

void QvDbHostAppServices::loadFontMap() {
  const QvString mapFile = fontMapFileName();
  if (mapFile.isEmpty() || !qvSystemServices()->canAccessFile(mapFile, kQvAccessRead)) return;
  try {
    // The stream is a temporary that lives until the whole statement ends, so the bare pointer
    // stays valid throughout the load. Only QvError is turned into a warning; other exceptions
    // reach the caller.
    qvLoadFontMap(qvSystemServices()
                      ->openFileStream(mapFile, kQvAccessRead, kQvShareDenyNone, kQvOpenExisting)
                      .get());
  } catch (const QvError& error) {
    warnError(error);
  }
}

QvRxObjectPtr QvDbHostAppServices::readDrawingFile(const QvString& path, bool optionA, bool optionB,
                                                   std::uint32_t shareMode,
                                                   const QvString& password) {
  // The local pointer holds the stream open while readDrawingStream works on the bare pointer, and
  // lets go of it on return or when an exception passes.
  QvStreamBufPtr stream =
      qvSystemServices()->openFileStream(path, kQvAccessRead, shareMode, kQvOpenExisting);
  return readDrawingStream(stream.get(), optionA, optionB, password);
}

namespace {

// A database made by services with the drawing of stream read into it by the database
// module's reader. A recovering read passes an audit record: the caller's, or else the
// database itself, standing for the request (the reader then reports to one of its own).
QvRxObjectPtr readThroughDatabaseModule(QvDbHostAppServices& services, QvStreamBuf* stream,
                                        bool partial, bool recover, QvRxObject* auditInfo,
                                        const QvString& password) {
  // The reader hook is tested before createDatabase, so no database is made when nothing could
  // fill it.
  const QvDrawingStreamReader drawingStreamReader = qvSystemHooks().drawingStreamReader;
  if (drawingStreamReader == nullptr) QV_MODULE_NOT_STARTED("reading drawings without the database module");
  QvRxObjectPtr database = services.createDatabase(false, 0);
  // A read that does not recover passes null whatever auditInfo holds; the reader tells the two
  // kinds of read apart by this argument.
  QvRxObject* audit = !recover ? nullptr : auditInfo != nullptr ? auditInfo : database.get();
  drawingStreamReader(database.get(), stream, partial, audit, password);
  return database;
}

}  // namespace

QvRxObjectPtr QvDbHostAppServices::readDrawingStream(QvStreamBuf* stream, bool, bool partial,
                                                     const QvString& password) {
  return readThroughDatabaseModule(*this, stream, partial, false, nullptr, password);
}

// Recovery asks for a full read, never a partial one.
QvRxObjectPtr QvDbHostAppServices::recoverDrawing(QvStreamBuf* stream, QvRxObject* auditInfo) {
  return readThroughDatabaseModule(*this, stream, false, true, auditInfo, QvString());
}

QvRxObjectPtr QvDbHostAppServices::layoutManager() {
  return QvRxObjectPtr(managerMadeBy<QvDbLayoutManager>(layoutManager_, u"QvDbLayoutManager"));
}

QvDbPlotSettingsValidator* QvDbHostAppServices::plotSettingsValidator() {
  // Noted before the call below, which fills the member; afterwards a new validator could not be
  // told from a kept one. The lists are rebuilt only when it has just been made.
  const bool making = plotSettingsValidator_.isNull();
  auto* validator = managerMadeBy<QvDbPlotSettingsValidator>(plotSettingsValidator_,
                                                             u"QvDbPlotSettingsValidatorImpl");
  if (making) validator->rebuildLists(nullptr);
  return validator;
}

QvHatchPatternManager* QvDbHostAppServices::hatchPatternManager() {
  auto* manager =
      managerMadeBy<QvHatchPatternManager>(hatchPatternManager_, u"QvHatchPatternManager");
  // Set again at each request, not just at creation, so the manager refers to the services that
  // were last asked for it.
  manager->setHostServices(this);
  return manager;
}

void QvDbHostAppServices::releaseManagers() {
  hatchPatternManager_.release();
  passwordCache_.release();
  plotSettingsValidator_.release();
  layoutManager_.release();
}

QvRxClass* QvDbHostAppServices::databaseClass() const {
  // Without a registry there is no class dictionary to ask, so null is given first.
  if (!qvSystemRegistryOrNull()) return nullptr;
  QvRxDictionaryPtr classes = qvClassDictionary();
  // The result is a bare pointer: the smart pointers used on the way are gone at the return, so
  // the caller holds no reference to the class.
  return classes ? QvSmartPtr<QvRxClass>::cast(classes->itemByName(u"QvDbDatabase").get()).get()
                 : nullptr;
}

QvString QvDbHostAppServices::newDrawingGuid() {
  // An empty std::function tests as false, which selects the system services' GUID.
  return guidSource_ ? guidSource_() : qvSystemServices()->newGuidText();
}

QvRxObjectPtr QvDbHostAppServices::createDatabase(bool defaults, std::int32_t measurement) {
  const QvDatabaseMaker databaseMaker = qvSystemHooks().databaseMaker;
  if (databaseMaker == nullptr) qvRaise(eQvNotInitializedYet);
  // The maker receives these services as the new database's host, so an override of a virtual
  // method also serves the databases made here.
  return databaseMaker(this, defaults, measurement);
}
