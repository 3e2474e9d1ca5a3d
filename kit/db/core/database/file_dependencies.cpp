/*
 * Keeps each database's list of dependent files: slots_ holds the entries, and indexOfKey_ finds a
 * slot by feature and file name. Slots are emptied but not removed, so an index stays valid.
 * Adding an entry touches no file; the host's search runs later, when the entry is fetched
 * uncached, refreshed, counted or walked, and a failed search empties the slot. A manager holds
 * the state of one walk at a time: startIteration must come before nextEntryIndex, and the entries
 * of a referenced drawing are walked by that drawing's own manager, reached through nested_.
 */
#include "kit/db/core/database/file_dependencies.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

QV_RX_DEFINE_MEMBERS(QvFileDependencyInfo, QvRxObject, QvFileDependencyInfo::constructInstance)
QV_RX_DEFINE_MEMBERS(QvFileDependencyManager, QvRxObject, nullptr)

namespace {

// Marks an entry copied from a referenced drawing: a copy in slot 5 carries index 65541, which
// slotAt takes back to 5. Keys get slots from 1 up, so no copy has 65536 itself and the tests use
// greater-than.
constexpr std::int32_t kCopiedIndex = 0x10000;

// The kind of file the host is told to look for.
int hintFor(const QvString& feature) {
  if (feature == kQvXrefDependency) return kQvFindDrawing;
  if (feature == kQvTextDependency) return kQvFindAnyFont;
  if (feature == kQvImageDependency) return kQvFindBesideDrawing;
  return 0;
}

}  // namespace

QvRxObject* QvFileDependencyInfo::constructInstance() {
  return QvRxObjectImpl<QvFileDependencyInfo>::createObject().detach();
}

QvString QvFileDependencyInfo::location() const {
  // A file found exactly under the given path has foundFileName set but no folder. The test is
  // therefore on the folder: the name part alone would lose the path.
  if (foundFolder.isEmpty()) return fileName;
  return QvString(foundFolder).append(foundFileName);
}

void QvFileDependencyInfo::assignFrom(const QvRxObject* other) {
  const auto* source = dynamic_cast<const QvFileDependencyInfo*>(other);
  // The cast gives null for a null pointer too, so this test comes first, before other is asked
  // for its class.
  if (other == nullptr) qvRaise(eQvNullObjectPointer);
  if (source == nullptr) qvRaiseNotThatKindOfClass(other->runtimeClass(), staticClass());
  fileName = source->fileName;
  foundFileName = source->foundFileName;
  foundFolder = source->foundFolder;
  fingerprintGuid = source->fingerprintGuid;
  versionGuid = source->versionGuid;
  feature = source->feature;
  modified = source->modified;
  affectsGraphics = source->affectsGraphics;
  // The index belongs to the source's list; nextNestedIndex overwrites it after the copy.
  index = source->index;
  timeStamp = source->timeStamp;
  fileSize = source->fileSize;
  referenceCount = source->referenceCount;
}

// Keys compare by exact code units: "TXT.SHX" and "txt.shx" get separate entries, and so does one
// file under two features.
std::u16string QvFileDependencyManager::keyOf(const QvString& feature, const QvString& fileName) {
  return std::u16string(feature.c_str(), std::size_t(feature.length())) +
         std::u16string(fileName.c_str(), std::size_t(fileName.length()));
}

QvFileDependencyManager::Slot& QvFileDependencyManager::slotAt(std::int32_t index) {
  if (index > kCopiedIndex) index -= kCopiedIndex;
  if (index < 0 || std::size_t(index) >= slots_.size()) qvRaise(eQvInvalidIndex);
  return slots_[std::size_t(index)];
}

std::int32_t QvFileDependencyManager::slotIndexOf(const std::u16string& key) {
  // A key stays in the map after its entry is dropped, so a file added again gets its former
  // index.
  const auto found = indexOfKey_.find(key);
  if (found != indexOfKey_.end()) return found->second;
  const std::int32_t index = std::int32_t(slots_.size());
  // The push may move the slots, so a Slot reference taken before this call must not be used after
  // it. The first key gets index 1, behind the blank slot 0.
  slots_.push_back(Slot{key, nullptr});
  indexOfKey_.emplace(key, index);
  return index;
}

std::int32_t QvFileDependencyManager::addEntry(const QvString& feature, const QvString& fileName, bool affectsGraphics,
                                               bool noIncrement) {
  const std::u16string key = keyOf(feature, fileName);
  const auto found = indexOfKey_.find(key);
  if (found != indexOfKey_.end()) {
    Slot& slot = slots_[std::size_t(found->second)];
    // A live entry keeps its own affectsGraphics; the argument counts only when an entry is made.
    // An emptied slot falls through and gets a new entry.
    if (slot.entry) {
      if (!noIncrement) ++slot.entry->referenceCount;
      return found->second;
    }
  }
  QvFileDependencyInfoPtr entry = QvFileDependencyInfo::newInstance();  // 254 while not registered
  entry->fileName = fileName;
  entry->feature = feature;
  entry->affectsGraphics = affectsGraphics;
  entry->referenceCount = 1;
  entry->modified = true;
  const std::int32_t index = slotIndexOf(key);
  entry->index = index;
  slots_[std::size_t(index)].entry = entry;
  // Counts entries not searched for yet, so that entryCount can skip the searches when there are
  // none.
  ++pendingSearches_;
  return index;
}

// The host locates the file once: its name part is kept, and its folder when the path is
// not the name given.
bool QvFileDependencyManager::locateEntryFile(Slot& slot) {
  QvFileDependencyInfo& entry = *slot.entry;
  // A filled foundFileName also serves as the mark that the search is done.
  if (!entry.foundFileName.isEmpty()) return true;
  --pendingSearches_;
  QvDbHostAppServices* host = database_ != nullptr ? database_->appServices() : nullptr;
  const QvString drawing = database_ != nullptr ? database_->filename() : QvString();
  const QvString path = host != nullptr ? host->locateFile(entry.fileName, drawing, hintFor(entry.feature)) : QvString();
  if (path.isEmpty()) {
    // This may destroy the object entry refers to, so entry must not be read from here on.
    slot.entry.release();
    return false;
  }
  // The later of the two separators ends the folder. For "C:\fonts\txt.shx" cut is 8, giving the
  // name "txt.shx" and the folder "C:\fonts\".
  const int cut = std::max(path.findLastChar(u'\\'), path.findLastChar(u'/'));
  entry.foundFileName = cut >= 0 ? path.substringFrom(cut + 1) : path;
  if (path != entry.fileName && cut >= 0) entry.foundFolder = path.leftChars(cut + 1);
  return true;
}

bool QvFileDependencyManager::refreshFileInfo(QvFileDependencyInfo& entry) {
  QvRxSystemServices* services = qvSystemServices();
  if (services == nullptr) return false;
  const QvString where = entry.location();
  const std::int32_t stamp = std::int32_t(services->fileModificationTime(where));
  const std::uint32_t size = std::uint32_t(services->fileSize(where));
  bool changed = stamp != entry.timeStamp || size != entry.fileSize;
  entry.timeStamp = stamp;
  entry.fileSize = size;
  if (entry.feature == kQvXrefDependency && services->canAccessFile(where, kQvAccessRead))
    changed = refreshedDrawingIds(entry) || changed;
  return changed;
}

namespace {

// The DWG versions whose header holds the drawing's identifiers: "AC1014" to "AC1024".
bool holdsDrawingIds(QvStreamBuf& stream) {
  char stamp[6] = {};
  if (stream.length() < sizeof stamp) return false;
  stream.getBytes(stamp, sizeof stamp);
  if (stamp[0] != 'A' || stamp[1] != 'C') return false;
  int number = 0;
  for (int i = 2; i < 6; ++i) {
    if (stamp[i] < '0' || stamp[i] > '9') return false;
    // "AC1015" builds up as 1, 10, 101, 1015 and passes; "AC1027" gives 1027 and does not.
    number = number * 10 + (stamp[i] - '0');
  }
  return number >= 1014 && number <= 1024;
}

}  // namespace

// The referenced drawing read through the host services: its FINGERPRINTGUID and VERSIONGUID
// against those kept. What cannot be read leaves the identifiers as they were.
bool QvFileDependencyManager::refreshedDrawingIds(QvFileDependencyInfo& entry) {
  QvDbHostAppServices* host = database_ != nullptr ? database_->appServices() : nullptr;
  if (host == nullptr) return false;
  try {
    QvStreamBufPtr stream =
        qvSystemServices()->openFileStream(entry.location(), kQvAccessRead, kQvShareDenyNone, kQvOpenExisting);
    if (!holdsDrawingIds(*stream)) return false;
    // The version test has consumed the first six bytes, and the drawing must be read from its
    // start.
    stream->seek(0, 0);
    const QvDbDatabasePtr drawing = QvDbDatabasePtr::cast(host->readDrawingStream(stream.get(), false, true, QvString()).get());
    if (!drawing) return false;
    const QvString fingerprint = drawing->valueFINGERPRINTGUID(), version = drawing->valueVERSIONGUID();
    if (fingerprint == entry.fingerprintGuid && version == entry.versionGuid) return false;
    entry.fingerprintGuid = fingerprint;
    entry.versionGuid = version;
    return true;
  } catch (const QvError&) {
    return false;
  }
}

QvResultCode QvFileDependencyManager::fetched(Slot& slot, QvFileDependencyInfoPtr& entry, bool useCached) {
  if (!slot.entry) return eQvInvalidIndex;
  entry = slot.entry;
  // Returns before the search, so a cached fetch can hand out an entry whose file has not been
  // looked for.
  if (useCached) return eQvOk;
  if (!locateEntryFile(slot)) {
    entry.release();
    return eQvKeyNotFound;
  }
  // The flag is only ever set here; it stays until refreshEntryAt clears it.
  if (refreshFileInfo(*entry)) entry->modified = true;
  return eQvOk;
}

QvResultCode QvFileDependencyManager::entryAt(std::int32_t index, QvFileDependencyInfoPtr& entry, bool useCached) {
  return fetched(slotAt(index), entry, useCached);
}

QvResultCode QvFileDependencyManager::findEntry(const QvString& feature, const QvString& fileName,
                                                QvFileDependencyInfoPtr& entry, bool useCached) {
  const auto found = indexOfKey_.find(keyOf(feature, fileName));
  // Both tests are needed, since a dropped entry leaves its key and slot behind.
  if (found == indexOfKey_.end() || !slots_[std::size_t(found->second)].entry) return eQvKeyNotFound;
  return fetched(slots_[std::size_t(found->second)], entry, useCached);
}

QvResultCode QvFileDependencyManager::refreshEntryAt(std::int32_t index) {
  Slot& slot = slotAt(index);
  if (!slot.entry) return eQvInvalidIndex;
  if (!locateEntryFile(slot)) return eQvKeyNotFound;
  refreshFileInfo(*slot.entry);
  slot.entry->modified = false;
  return eQvOk;
}

QvResultCode QvFileDependencyManager::refreshEntry(const QvString& feature, const QvString& fileName) {
  const auto found = indexOfKey_.find(keyOf(feature, fileName));
  if (found == indexOfKey_.end() || !slots_[std::size_t(found->second)].entry) return eQvKeyNotFound;
  return refreshEntryAt(found->second);
}

QvResultCode QvFileDependencyManager::removeEntryAt(std::int32_t index, bool force) {
  Slot& slot = slotAt(index);
  QvFileDependencyInfoPtr entry;
  const QvResultCode result = fetched(slot, entry, true);
  // The decrement comes first and so happens with force too. A count of 2 falls to 1 and the entry
  // stays; the next removal brings 0 and empties the slot. The local entry keeps the object alive
  // meanwhile.
  if (entry && (--entry->referenceCount < 1 || force)) slot.entry.release();
  return result;
}

QvResultCode QvFileDependencyManager::removeEntry(const QvString& feature, const QvString& fileName, bool force) {
  const auto found = indexOfKey_.find(keyOf(feature, fileName));
  if (found == indexOfKey_.end() || !slots_[std::size_t(found->second)].entry) return eQvKeyNotFound;
  return removeEntryAt(found->second, force);
}

std::int32_t QvFileDependencyManager::entryCount() {
  std::int32_t count = 0;
  for (Slot& slot : slots_) {
    if (!slot.entry) continue;
    if (pendingSearches_ > 0 && !locateEntryFile(slot)) continue;
    ++count;
  }
  // An entry removed before its search leaves the counter too high; by now every remaining entry
  // has been searched.
  pendingSearches_ = 0;
  return count;
}

void QvFileDependencyManager::startIteration(const QvString& feature, bool modifiedOnly, bool affectsGraphicsOnly,
                                             bool walkXrefs) {
  walking_ = true;
  // nextEntryIndex advances before it reads, so the walk begins at slot 1.
  walkAt_ = 0;
  walkFeature_ = feature;
  walkModifiedOnly_ = modifiedOnly;
  walkGraphicsOnly_ = affectsGraphicsOnly;
  walkXrefs_ = walkXrefs;
  nested_.release();
  // Copies from earlier walks stay in the list. Once forgotten here, they are reported by a later
  // walk with walkXrefs when it reaches their slots.
  reportedCopies_.clear();
}

std::int32_t QvFileDependencyManager::nextNestedIndex() {
  while (nested_) {
    const std::int32_t index = nested_->nextEntryIndex();
    if (index == 0) {
      nested_.release();
      return 0;
    }
    QvFileDependencyInfoPtr theirs;
    if (nested_->entryAt(index, theirs, true) != eQvOk) continue;
    const std::u16string key = keyOf(theirs->feature, theirs->fileName);
    const std::int32_t at = slotIndexOf(key);
    // Taken only after slotIndexOf, which may have moved the slots.
    Slot& slot = slots_[std::size_t(at)];
    if (slot.entry) continue;  // the list has its own entry for the file
    QvFileDependencyInfoPtr copy = QvFileDependencyInfo::newInstance();
    copy->assignFrom(theirs.get());
    copy->index = at + kCopiedIndex;
    slot.entry = copy;
    // The copy's slot may lie ahead of walkAt_; this record stops nextEntryIndex from reporting it
    // a second time.
    reportedCopies_.insert(copy->index);
    return copy->index;
  }
  return 0;
}

void QvFileDependencyManager::descendInto(const QvFileDependencyInfo& entry) {
  const QvString where = entry.location();
  const std::u16string key(where.c_str(), std::size_t(where.length()));
  if (walkChain_.count(key) != 0) return;  // a drawing the walk is already in
  auto found = referencedDrawings_.find(key);
  if (found == referencedDrawings_.end()) {
    QvRxObjectPtr drawing;
    QvDbHostAppServices* host = database_ != nullptr ? database_->appServices() : nullptr;
    if (host != nullptr) {
      try {
        drawing = host->readDrawingFile(where, false, true, kQvShareDenyNone, QvString());
      } catch (const QvError&) {
        drawing = nullptr;  // a drawing that does not read has no entries to walk
      }
    }
    // A null result is stored as well, so a drawing that failed to read is not tried again. The
    // map also keeps the drawing alive while its manager is walked.
    found = referencedDrawings_.emplace(key, drawing).first;
  }
  const QvDbDatabasePtr drawing = QvDbDatabasePtr::cast(found->second.get());
  if (!drawing) return;
  nested_ = drawing->fileDependencyManager();
  // The chain stops cycles: if A names B and B names A, B's manager receives both locations,
  // reports its entry for A and does not descend again.
  nested_->walkChain_ = walkChain_;
  nested_->walkChain_.insert(key);
  if (database_ != nullptr) {
    const QvString own = database_->filename();
    nested_->walkChain_.emplace(own.c_str(), std::size_t(own.length()));
  }
  nested_->startIteration(walkFeature_, walkModifiedOnly_, walkGraphicsOnly_, true);
}

std::int32_t QvFileDependencyManager::nextEntryIndex() {
  // Entries of the drawing being walked come first; the own slots resume when it gives 0.
  if (const std::int32_t copied = nextNestedIndex(); copied != 0) return copied;
  if (!walking_) return 0;
  while (++walkAt_ < slots_.size()) {
    Slot& slot = slots_[walkAt_];
    // The search precedes the filters, so a walk also drops unfound entries that the filters would
    // have passed over.
    if (!slot.entry || reportedCopies_.count(slot.entry->index) != 0 || !locateEntryFile(slot)) continue;
    const QvFileDependencyInfo& entry = *slot.entry;
    if (walkModifiedOnly_ && !entry.modified) continue;
    if (walkGraphicsOnly_ && !entry.affectsGraphics) continue;
    if (!walkFeature_.isEmpty() && walkFeature_ != entry.feature) continue;
    if (!walkXrefs_) {
      if (entry.index > kCopiedIndex) continue;
      return entry.index;
    }
    // Only prepares the nested walk: the entry itself is returned now, and its drawing's entries
    // follow on later calls.
    if (entry.feature == kQvXrefDependency) descendInto(entry);
    return entry.index;
  }
  walking_ = false;
  return 0;
}

std::vector<QvString> QvFileDependencyManager::collectFeatures() {
  std::vector<QvString> features;
  for (const Slot& slot : slots_) {
    if (!slot.entry) continue;
    bool seen = false;
    for (const QvString& feature : features) seen = seen || feature == slot.entry->feature;
    if (!seen) features.push_back(slot.entry->feature);
  }
  return features;
}

void QvFileDependencyManager::dropNestedEntries() {
  // Only the entry goes. If the same file is added later, it takes this slot under the plain
  // index.
  for (Slot& slot : slots_)
    if (slot.entry && slot.entry->index > kCopiedIndex) slot.entry.release();
}

QvFileDependencyManagerPtr QvDbDatabase::fileDependencyManager() {
  QvRxObjectPtr& held = databaseImpl()->fileDependencies;
  if (!held) held = QvRxObjectImpl<QvFileDependencyManager>::createObject(this);
  return QvFileDependencyManagerPtr(static_cast<QvFileDependencyManager*>(held.get()));
}
