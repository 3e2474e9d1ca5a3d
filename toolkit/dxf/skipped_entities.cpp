// The entities the last DXF load passed over, whole or in part.
#include "toolkit/dxf/skipped_entities.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Process-wide, as the reader's state: one load runs at a time.
std::vector<HctDxfSkippedEntity> g_skipped;
// Holds positions in g_skipped, not pointers, since a push_back may move the entries. Its size is
// also the count that note holds against kHctDxfSkippedPlacesKept.
std::unordered_map<std::string, size_t> g_indexOfPlace;    // block, name, layer, space, part: into g_skipped
std::unordered_map<std::string, size_t> g_unlistedOfName;   // name, part: its entry of blocks not listed
std::unordered_set<std::string> g_namesKept;
HctDxfSkippedNotKept g_notKept;
// The tables or the sections passed over, and where each name and reason lies among them.
struct SkippedList {
  std::vector<HctDxfSkippedTable> listed;
  std::unordered_map<std::string, size_t> indexOfName;
  // How many of listed were taken in as damage; the rest of listed.size() are the other sort, so
  // each sort has its own limit.
  size_t damageListed = 0;
  HctDxfSkippedUnlisted unlisted;
};
SkippedList g_skippedTables;
SkippedList g_skippedSections;
std::array<size_t, kHctDxfFewerThanSaidKinds> g_fewerThanSaid{};
std::array<size_t, kHctDxfDamagedColourOwners> g_damagedTrueColours{};
size_t g_unendedSequences = 0;

// The position is taken before the push_back, so it is that of the entry about to be added.
void addEntry(std::unordered_map<std::string, size_t>& index, std::string key, HctDxfSkippedEntity entry) {
  index.emplace(std::move(key), g_skipped.size());
  g_skipped.push_back(std::move(entry));
}

}  // namespace

const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities() { return g_skipped; }

HctDxfSkippedNotKept hctDxfSkippedEntitiesOfNamesNotKept() { return g_notKept; }

namespace {

// Counts entry (its count 1) as hctDxfNoteSkippedEntity tells.
void note(HctDxfSkippedEntity entry) {
  const bool inBlock = !entry.block.empty();
  // One digit: none gives '0', gradientUncoloured '9'.
  const char part = static_cast<char>('0' + static_cast<int>(entry.part));
  // Neither text holds a NUL: the key keeps them apart by one, and the layer's handle, the
  // space and the part left out by others after them.
  std::string key = entry.block + '\0' + entry.name + '\0' + std::to_string(hctHandleToU64(entry.layer)) + '\0' +
                    (entry.paperSpace ? 'P' : 'M') + part + (entry.missingBlock ? 'B' : '-');
  // A known place is looked for before the limits, so it goes on counting after they are reached.
  // The key leaves out the handle and damaged: the entry keeps those of the first one noted.
  if (const auto found = g_indexOfPlace.find(key); found != g_indexOfPlace.end()) {
    ++g_skipped[found->second].count;
    return;
  }
  // The limit holds back new names passed over whole. A part left out gets its name in even past
  // the limit, so the set can grow beyond kHctDxfSkippedNamesKept.
  if (!g_namesKept.contains(entry.name)) {
    if (entry.part == HctDxfPartLeftOut::none && g_namesKept.size() >= kHctDxfSkippedNamesKept) {
      ++(inBlock ? g_notKept.inBlocks : entry.paperSpace ? g_notKept.inPaperSpace : g_notKept.inModelSpace);
      return;
    }
    g_namesKept.insert(entry.name);
  }
  // Places outside blocks skip this limit and still add to the index, so its size can pass
  // kHctDxfSkippedPlacesKept.
  if (inBlock && g_indexOfPlace.size() >= kHctDxfSkippedPlacesKept) {
    // Block and layer are not in this key: a name met in three further blocks with the same part
    // makes one entry with count 3.
    const std::string unlisted = entry.name + '\0' + part;
    if (const auto found = g_unlistedOfName.find(unlisted); found != g_unlistedOfName.end()) {
      ++g_skipped[found->second].count;
      return;
    }
    entry.block.clear();
    // With its block emptied, this flag is what tells the entry from one of the ENTITIES section.
    // Its handle stays that of the first one counted here.
    entry.inBlocksNotListed = true;
    entry.layer = kHctNullHandle;
    addEntry(g_unlistedOfName, unlisted, std::move(entry));
    return;
  }
  addEntry(g_indexOfPlace, std::move(key), std::move(entry));
}

}  // namespace

void hctDxfNoteSkippedEntity(const char* name, const char* block, const HctHandle& handle, bool damaged,
                             const HctHandle& layer, bool paperSpace) {
  // strnlen reads no further than the bytes kept, so names alike in their first 64 bytes count as
  // one. Within a block paperSpace is dropped, so it cannot split a place in two.
  note({std::string(name, strnlen(name, kHctDxfSkippedNameKept)), block, handle, 1, false, damaged, layer,
        block[0] == '\0' && paperSpace});
}

void hctDxfNoteMissingBlockReference(const char* name, const char* block, const HctHandle& handle,
                                     const HctHandle& layer, bool paperSpace) {
  HctDxfSkippedEntity entry{std::string(name, strnlen(name, kHctDxfSkippedNameKept)), block, handle, 1, false, false,
                            layer, block[0] == '\0' && paperSpace};
  entry.missingBlock = true;
  note(std::move(entry));
}

void hctDxfNotePartLeftOut(const char* name, const char* block, const HctHandle& handle, const HctHandle& layer,
                           bool paperSpace, HctDxfPartLeftOut part) {
  note({std::string(name, strnlen(name, kHctDxfSkippedNameKept)), block, handle, 1, false, false, layer,
        block[0] == '\0' && paperSpace, part});
}

// The lists and their indexes must be emptied together: a position left in an index would point
// past the end of its emptied list. References handed out before remain, but show the emptied
// lists.
void hctDxfForgetSkippedEntities() {
  g_skipped = {};
  g_indexOfPlace = {};
  g_unlistedOfName = {};
  g_namesKept = {};
  g_notKept = {};
  g_skippedTables = {};
  g_skippedSections = {};
  g_fewerThanSaid = {};
  g_damagedTrueColours = {};
  g_unendedSequences = 0;
}

bool hctDxfSkippedIsDamage(const HctDxfSkippedTable& skipped) {
  return skipped.why != HctDxfSkipReason::unknownName || skipped.unended;
}

namespace {

// Notes one passed over in list: into the entry of its name and reason, else a new entry while
// fewer than kHctDxfSkippedNamesKept of its sort (damage or not) are listed, else counted.
void noteSkipped(SkippedList* list, HctDxfSkippedTable entry, bool damage) {
  // A name passed over for two reasons gets two entries: "layer" as miscasedName ends in '1', as
  // repeated in '2'.
  std::string key = entry.name + '\0' + static_cast<char>('0' + static_cast<int>(entry.why));
  if (const auto found = list->indexOfName.find(key); found != list->indexOfName.end()) {
    HctDxfSkippedTable& noted = list->listed[found->second];
    noted.records += entry.records;
    // One unended section marks the whole entry. The entry stays counted in the sort it was first
    // listed under.
    noted.unended = noted.unended || entry.unended;
    return;
  }
  // With 1003 listed, 3 of them damage, the others stand at 1000: a new one of those is just
  // counted, while new damage is still listed.
  const size_t listedOfSort = damage ? list->damageListed : list->listed.size() - list->damageListed;
  if (listedOfSort >= kHctDxfSkippedNamesKept) {
    // These keys are not remembered, so a name that comes here twice adds two to names.
    ++list->unlisted.names;
    list->unlisted.records += entry.records;
    return;
  }
  if (damage) ++list->damageListed;
  list->indexOfName.emplace(std::move(key), list->listed.size());
  list->listed.push_back(std::move(entry));
}

}  // namespace

const std::vector<HctDxfSkippedTable>& hctDxfSkippedTables() { return g_skippedTables.listed; }

void hctDxfNoteSkippedTable(const char* name, size_t records, HctDxfSkipReason why) {
  HctDxfSkippedTable entry{std::string(name, strnlen(name, kHctDxfSkippedNameKept)), records, why};
  // Worked out before entry is moved from in the next call.
  const bool damage = hctDxfSkippedIsDamage(entry);
  noteSkipped(&g_skippedTables, std::move(entry), damage);
}

HctDxfSkippedUnlisted hctDxfSkippedTablesUnlisted() { return g_skippedTables.unlisted; }

const std::vector<HctDxfSkippedSection>& hctDxfSkippedSections() { return g_skippedSections.listed; }

void hctDxfNoteSkippedSection(const char* name, HctDxfSkipReason why, size_t entities, bool unended) {
  HctDxfSkippedSection entry{std::string(name, strnlen(name, kHctDxfSkippedNameKept)), entities, why, unended};
  // Entities lost with a section make it damage even under an unknown name, so it does not compete
  // with harmless unknown sections for a place in the list.
  const bool damage = hctDxfSkippedIsDamage(entry) || entities > 0;
  noteSkipped(&g_skippedSections, std::move(entry), damage);
}

HctDxfSkippedUnlisted hctDxfSkippedSectionsUnlisted() { return g_skippedSections.unlisted; }

const std::array<size_t, kHctDxfFewerThanSaidKinds>& hctDxfFewerThanSaid() { return g_fewerThanSaid; }

// The kind's value is the index, unchecked: a kind added to the enum needs
// kHctDxfFewerThanSaidKinds raised with it.
void hctDxfNoteFewerThanSaid(HctDxfFewerThanSaid kind) { ++g_fewerThanSaid[static_cast<size_t>(kind)]; }

const std::array<size_t, kHctDxfDamagedColourOwners>& hctDxfDamagedTrueColours() { return g_damagedTrueColours; }

void hctDxfNoteDamagedTrueColour(HctDxfDamagedColourOwner owner) {
  ++g_damagedTrueColours[static_cast<size_t>(owner)];
}

size_t hctDxfUnendedSequences() { return g_unendedSequences; }

void hctDxfNoteUnendedSequence() { ++g_unendedSequences; }
