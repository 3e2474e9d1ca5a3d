// The files a drawing depends on (fonts of its text styles, images, referenced drawings): one
// entry per feature and file, with where the host found the file, its time stamp and size when
// last looked at, a reference count and flags. Each database has one manager, made on first
// use. Entries keep their index for the life of the list; index 0 never names one.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

class QvFileDependencyInfo : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFileDependencyInfo)

  QvFileDependencyInfo() = default;
  static QvRxObject* constructInstance();

  QvString fileName;       // as given
  QvString foundFileName;  // the name part of where the host found it; empty until found
  QvString foundFolder;    // with its trailing separator; empty when the given name is the path
  QvString fingerprintGuid;
  QvString versionGuid;
  QvString feature;
  bool modified = false;
  bool affectsGraphics = false;
  std::int32_t index = 0;
  std::int32_t timeStamp = 0;
  std::uint32_t fileSize = 0;
  std::int32_t referenceCount = 0;

  // Where the file is: the found folder and name, else the given name.
  QvString location() const;
  // Every field of other, an entry (63 for another kind of object).
  void assignFrom(const QvRxObject* other) override;
};
using QvFileDependencyInfoPtr = QvSmartPtr<QvFileDependencyInfo>;

inline constexpr char16_t kQvTextDependency[] = u"Acad:Text";
inline constexpr char16_t kQvImageDependency[] = u"Acad:Image";
inline constexpr char16_t kQvXrefDependency[] = u"Acad:XRef";
// The same features as texts of the program, which the entries' strings share.
inline constinit const QvProgramText kQvTextFeature = QvProgramText(kQvTextDependency, "Acad:Text");
inline constinit const QvProgramText kQvXrefFeature = QvProgramText(kQvXrefDependency, "Acad:XRef");

class QvFileDependencyManager : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFileDependencyManager)

  explicit QvFileDependencyManager(QvDbDatabase* database = nullptr) : database_(database) {}

  // The entry's index; the same key again counts one more reference (unless noIncrement).
  std::int32_t addEntry(const QvString& feature, const QvString& fileName, bool affectsGraphics,
                        bool noIncrement = false);
  // The entry at index (0 and codes: 28 for no entry there, 26 when its file is not found,
  // which drops it); with useCached no search and no refresh. 28 thrown past the list.
  QvResultCode entryAt(std::int32_t index, QvFileDependencyInfoPtr& entry, bool useCached = false);
  // The same by feature and file name (26 for no entry).
  QvResultCode findEntry(const QvString& feature, const QvString& fileName, QvFileDependencyInfoPtr& entry,
                         bool useCached = false);
  // Refreshes the entry's time stamp and size (and for "Acad:XRef" the referenced drawing's
  // FINGERPRINTGUID and VERSIONGUID) and clears its modified flag.
  QvResultCode refreshEntryAt(std::int32_t index);
  QvResultCode refreshEntry(const QvString& feature, const QvString& fileName);
  // One reference fewer; the entry goes below 1 or with force (its index stays reserved).
  QvResultCode removeEntryAt(std::int32_t index, bool force = false);
  QvResultCode removeEntry(const QvString& feature, const QvString& fileName, bool force = false);
  // The entries whose files are found (searching those not searched yet).
  std::int32_t entryCount();
  // A walk in index order over the entries of feature (empty: all), the modified ones only, the
  // graphic ones only; nextEntryIndex gives 0 at its end. With walkXrefs an "Acad:XRef" entry
  // is followed by the entries of the drawing it names (read once through the host services
  // and kept with the manager), copied into this list under indices above 65536 unless the
  // list holds their key; a drawing that names one of the drawings the walk is in is not
  // walked again.
  void startIteration(const QvString& feature = QvString(), bool modifiedOnly = false,
                      bool affectsGraphicsOnly = false, bool walkXrefs = false);
  std::int32_t nextEntryIndex();
  // Each feature once, in the order of first appearance.
  std::vector<QvString> collectFeatures();
  // Clears the entries walks copied from referenced drawings (their indices stay reserved).
  void dropNestedEntries();

 private:
  struct Slot {
    std::u16string key;
    QvFileDependencyInfoPtr entry;
  };
  static std::u16string keyOf(const QvString& feature, const QvString& fileName);
  // The slot of index (index 0 and above 65536 reduced); 28 thrown past the list.
  Slot& slotAt(std::int32_t index);
  // Whether the entry's file is found (searched once); a file not found drops the entry.
  bool locateEntryFile(Slot& slot);
  // Refreshes the time stamp and size, and a referenced drawing's identifiers: whether they
  // changed.
  bool refreshFileInfo(QvFileDependencyInfo& entry);
  bool refreshedDrawingIds(QvFileDependencyInfo& entry);
  QvResultCode fetched(Slot& slot, QvFileDependencyInfoPtr& entry, bool useCached);
  // The next entry of the referenced drawing being walked, copied into this list; 0 when that
  // walk is over.
  std::int32_t nextNestedIndex();
  // Starts the walk of the drawing an "Acad:XRef" entry names, when it reads.
  void descendInto(const QvFileDependencyInfo& entry);
  // The slot for key: the one it had, else a new one at the end.
  std::int32_t slotIndexOf(const std::u16string& key);

  QvDbDatabase* database_;
  std::vector<Slot> slots_ = {Slot{}};
  std::map<std::u16string, std::int32_t> indexOfKey_;
  std::int32_t pendingSearches_ = 0;
  // The walk.
  bool walking_ = false;
  std::size_t walkAt_ = 0;
  QvString walkFeature_;
  bool walkModifiedOnly_ = false;
  bool walkGraphicsOnly_ = false;
  bool walkXrefs_ = false;
  // The referenced drawings read by walks, by location (null when one did not read); the
  // manager of the one being walked; the copies this walk reported; the locations of the
  // drawings the walk is in (this one's included).
  std::map<std::u16string, QvRxObjectPtr> referencedDrawings_;
  QvSmartPtr<QvFileDependencyManager> nested_;
  std::set<std::int32_t> reportedCopies_;
  std::set<std::u16string> walkChain_;
};
using QvFileDependencyManagerPtr = QvSmartPtr<QvFileDependencyManager>;
