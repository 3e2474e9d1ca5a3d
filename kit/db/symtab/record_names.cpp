/*
 * Decides what a record is called when an audit, a save to an old version, a bind or a merge
 * forces a name on it, and repairs its link to an external reference. On a save to R14 or older
 * the name is cut, made safe and unique, and the long one is kept beside the record; reading such
 * a file puts it back. The cut depends on marks on block stubs, so qvMarkLongXrefName must have
 * seen the dependent records before any name is shortened. The audits change a record only when
 * fixing is on, and upgrade it to write first.
 */
#include "kit/db/symtab/record_names.h"
#include "kit/rx/result_codes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/symtab/dictionary_long_names.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/code_page_text.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/message_table.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

constexpr int kDwgSave = 0;

// The limit for a whole name whose bar stands at index 1 to 4, and the length above which a
// dependent name marks its block.
constexpr int kShortNameWithShortPrefix = 31;
// Counts the prefix and the rest without the bar between them, so the joined name has at most 31
// characters.
constexpr int kShortXrefNameLength = 30;
// The name of an xref block marked for its dependents' long names, alone or as their prefix.
constexpr int kMarkedPrefixLength = 4;
// A table holds far fewer records: a merged name still taken after so many tries is refused.
constexpr int kMaxMergeNameTries = 1 << 20;

// The code-point ranges a record name may hold (beyond its first and last place rules).
struct CodeRange {
  char16_t first, last;
};
// Both ends of a range belong to it. The space and the vertical bar are allowed here, since only
// their place matters, and qvFirstInvalidNameChar tests that. Surrogates lie inside 0x2184 to
// 0xFEFE, so a character outside the basic plane passes as two valid units.
constexpr CodeRange kValidNameChars[] = {
    {0x20, 0x21},     {0x23, 0x29},     {0x2B, 0x2B},     {0x2D, 0x2E},     {0x30, 0x39},
    {0x40, 0x5B},     {0x5D, 0x5F},     {0x61, 0x7E},     {0xA0, 0x70E},    {0x710, 0x180A},
    {0x180F, 0x200B}, {0x2010, 0x2029}, {0x202F, 0x2069}, {0x2070, 0x207E}, {0x2080, 0x2101},
    {0x2103, 0x2106}, {0x2108, 0x2109}, {0x2114, 0x2114}, {0x2116, 0x2118}, {0x211E, 0x2123},
    {0x2125, 0x2125}, {0x2127, 0x2127}, {0x2129, 0x2129}, {0x212E, 0x212E}, {0x2132, 0x2132},
    {0x213A, 0x215F}, {0x2184, 0xFEFE}, {0xFF00, 0xFFF8}, {0xFFFC, 0xFFFF},
};

constexpr bool inValidRange(char16_t c) {
  return std::any_of(std::begin(kValidNameChars), std::end(kValidNameChars),
                     [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

// The ranges' answer for each ASCII unit, the units most names hold.
constexpr auto kValidAsciiChars = [] {
  std::array<bool, 0x80> valid{};
  for (char16_t c = 0; c < valid.size(); ++c) valid[c] = inValidRange(c);
  return valid;
}();

bool isValidNameChar(char16_t c) { return c < kValidAsciiChars.size() ? kValidAsciiChars[c] : inValidRange(c); }

// Up to 25 characters the digits are simply appended. Beyond that they overwrite the end and the
// length stays that of base: 25 characters with number 7 give the first 24 and "7".
QvString withNumber(const QvString& base, int number) {
  QvString digits;
  digits.appendNarrowText(std::to_string(number).c_str());
  if (base.length() + digits.length() < kQvShortRecordNameLength) return qvConcat(base, digits);
  QvString kept = base.leftChars(std::max(0, base.length() - digits.length()));
  return kept.append(digits);
}

QvString upper(QvString text) {
  text.makeUpper();
  return text;
}

// The name of the record of id, or empty when it does not open as a record.
QvString nameOfRecord(QvDbObjectId id) {
  auto record = QvDbSymbolTableRecordPtr::cast(id.openObject(kQvDbForRead).get());
  return record ? record->recordImpl()->name() : QvString();
}

bool carriesLongXrefNameMark(QvDbObjectId id) {
  const QvDbStub* stub = id.stub();
  return stub != nullptr && stub->hasFlags(kQvLongXrefNameMark);
}

// The record's name cut for an old target (before the characters are made safe).
QvString cutName(const QvDbSymbolTableRecordImpl& record) {
  const QvString& name = record.name();
  const int bar = name.findChar(u'|');
  // Takes in a name without a bar and one that starts with it: neither has a prefix to keep.
  if (bar <= 0)
    return name.leftChars(carriesLongXrefNameMark(record.objectId()) ? kMarkedPrefixLength : kQvShortRecordNameLength);
  if (bar <= 4) return name.leftChars(kShortNameWithShortPrefix);
  const QvDbObjectId block = record.xrefBlockId();
  // The prefix comes from the block record itself, not from the text before the bar; that text
  // serves, cut to 4 characters, when the block does not open or has no name.
  QvString prefix = nameOfRecord(block);
  prefix = prefix.isEmpty() ? name.leftChars(4)
                            : prefix.leftChars(carriesLongXrefNameMark(block) ? kMarkedPrefixLength
                                                                               : kQvShortRecordNameLength);
  // With the unmarked block "FLOORPLAN-EAST" (14 characters) the rest gets min(26, 30 - 14) = 16,
  // and 14 + 1 + 16 makes 31. A marked block's 4 characters leave the rest its full 26.
  const int restLength = std::min(kQvShortRecordNameLength, kShortXrefNameLength - prefix.length());
  prefix.appendChar(u'|');
  return prefix.append(name.substringFrom(bar + 1).leftChars(restLength));
}

// One finding of the name audit: reported, and when fixing the record takes fixedName.
void reportName(QvDbSymbolTableRecord* record, QvAuditInfo* info, const QvString& value,
                const QvString& fixedName) {
  info->printObjectError(record, value, qvMessageText(eQvInvalidText), fixedName);
  info->countErrorsFound(1);
  if (!info->shouldFixErrors()) return;
  // The record may be open for reading only, so the upgrade has to come before the name is stored.
  record->upgradeToWrite();
  record->recordImpl()->storeName(fixedName);
  info->countErrorsFixed(1);
}

}  // namespace

void qvMarkLongXrefName(const QvDbSymbolTableRecord* record, std::vector<QvDbStub*>& marked) {
  const QvDbSymbolTableRecordImpl& impl = *record->recordImpl();
  // A name of exactly 31 characters still fits and marks nothing; 32 do.
  if ((impl.flags() & QvDbSymbolTableRecordImpl::kXrefDependent) == 0 ||
      impl.name().length() <= kShortNameWithShortPrefix)
    return;
  QvDbStub* block = impl.xrefBlockId().stub();
  // Testing the mark first puts each block into marked once, however many long dependents it has.
  if (block == nullptr || block->hasFlags(kQvLongXrefNameMark)) return;
  block->setFlags(kQvLongXrefNameMark);
  marked.push_back(block);
}

// The table itself is the test for a free name: setName throws when another record holds it, and
// other errors pass through to the caller.
void qvRenameForMerge(QvDbSymbolTableRecord& record, QvDbIdMappingPair& pair, const QvDbIdMapping& mapping) {
  const QvString source = nameOfRecord(pair.key);
  QvDbSymbolTableRecordImpl& impl = *record.recordImpl();
  if (mapping.duplicateRecordPolicy() == 3) {
    const QvString prefix = nameOfRecord(mapping.prefixRecordId());
    // With prefix "SITE" and source "WALLS" the tries run "SITE$0$WALLS", "SITE$1$WALLS" and so
    // on; the first one accepted ends the call.
    for (int n = 0; n < kMaxMergeNameTries; ++n) {
      const QvFormatArg args[] = {prefix, n, source};
      QvString name;
      name.formatArgs(u"%ls$%d$%ls", args);
      try {
        impl.setName(name);
        return;
      } catch (const QvError_DuplicateRecordName&) {
      }
    }
    qvRaise(eQvDuplicateRecordName);
  }
  try {
    impl.setName(source);
  } catch (const QvError_DuplicateRecordName& duplicate) {
    // The exception carries the id of the record holding the name. Storing it in the pair maps the
    // source record to that one instead of to this clone.
    pair.value = duplicate.recordId();
    QvDbDatabase* destination = mapping.destinationDatabase();
    record.setOwnerId(destination != nullptr ? destination->impl()->objectId() : QvDbObjectId());
  }
}

// An empty name also answers -1, so a caller that refuses empty names must test for that itself,
// as auditName does.
int qvFirstInvalidNameChar(const QvString& name) {
  const int length = name.length();
  if (length == 0 || name.c_str()[0] == u'*') return -1;
  const char16_t* units = name.c_str();
  for (int i = 0; i < length; ++i) {
    const char16_t c = units[i];
    // In a name of one character that character is both first and last. "A|B" passes, "|AB"
    // answers 0 and "AB " answers 2.
    const bool atEnd = i == 0 || i == length - 1;
    if ((atEnd && (c == u' ' || c == u'|')) || !isValidNameChar(c)) return i;
  }
  return -1;
}

QvString qvMakeUniqueRecordName(const QvDbSymbolTableRecord* record, const QvString& name) {
  auto table = QvDbSymbolTablePtr::cast(record->impl()->ownerIdOfStub().openObject(kQvDbForRead).get());
  // Without an owning table that opens there is nothing to compare with, and the name comes back
  // unchecked.
  if (!table || !table->hasRecordName(name)) return name;
  // No limit is needed, as a table holds finitely many names: with "DOOR" and "DOOR0" taken the
  // answer is "DOOR1".
  for (int number = 0;; ++number) {
    QvString candidate = withNumber(name, number);
    if (!table->hasRecordName(candidate)) return candidate;
  }
}

QvString qvShortRecordName(const QvDbSymbolTableRecord* record) {
  const QvString name = cutName(*record->recordImpl());
  const QvDbDatabase* database = record->database();
  // The code page decides which characters survive; a record outside a database uses the thread's
  // ANSI page.
  const QvCodePageId codePage =
      database != nullptr ? QvCodePageId(database->valueDWGCODEPAGE()) : kQvCodePageThreadAnsi;
  return QvCodePageText(name, codePage).validSymbolName();
}

QvString qvBoundRecordName(int deepCloneKind, int duplicatePolicy, const QvString& current,
                           const QvString& baseName, int counter, const QvString& prefix) {
  if (duplicatePolicy == 3 && deepCloneKind == 4) {
    QvString name = prefix;
    return name.appendChar(u'|').append(baseName);
  }
  if (duplicatePolicy == 5) {
    if (current.isEmpty() || current.c_str()[0] != u'$') return current;
    // The search starts past the leading "$": in "$0$WALLS" it finds index 2, and the text from
    // index 3, "WALLS", is left.
    const int second = current.findCharFrom(u'$', 1);
    return second < 0 ? current : current.substringFrom(second + 1);
  }
  QvString name = prefix;
  name.appendChar(u'$').appendNarrowText(std::to_string(counter).c_str()).appendChar(u'$');
  return name.append(baseName);
}

// The tests form one chain, so a name gets at most one finding per audit. The empty name must be
// tested first, because the character test lets it pass.
void QvDbSymbolTableRecordImpl::auditName(QvDbSymbolTableRecord* record, QvAuditInfo* info) {
  // The name a bad one is replaced by, made only for a bad one.
  const auto generated = [&] { return qvAuditGeneratedName(objectId()); };
  const bool dependent = (flags_ & kXrefDependent) != 0;
  if (name_.isEmpty()) {
    reportName(record, info, qvMessageText(eQvEmptyRecordNameText), generated());
  } else if (qvFirstInvalidNameChar(name_) >= 0) {
    reportName(record, info, qvMessageText(eQvInvalidCharacterText), generated());
  } else if (dependent && name_.findChar(u'|') < 0) {
    auto block = QvDbSymbolTableRecordPtr::cast(xrefBlockId_.openObject(kQvDbForRead).get());
    // Without the block there is no prefix to put before the bar; auditXrefDependence deals with
    // the missing block.
    if (!block) return;
    const QvFormatArg args[] = {name_};
    QvString fixed = block->recordImpl()->name();
    fixed.appendChar(u'|').append(name_);
    // A dependent "WALLS" of block "SITE" becomes "SITE|WALLS".
    reportName(record, info, qvMessageText(eQvDependentWithoutBarText, args), fixed);
  } else if (!dependent && name_.findCharFrom(u'|', 1) >= 0) {
    // The search starts at index 1; a bar at index 0 has already failed the character test.
    reportName(record, info, qvMessageText(eQvBarWithoutDependenceText), generated());
  }
}

namespace {

// The record of id when it is a block record of database (owned by its block table).
QvDbSymbolTableRecordPtr blockRecordOf(QvDbObjectId id, const QvDbDatabase& database) {
  auto block = QvDbSymbolTableRecordPtr::cast(id.openObject(kQvDbForRead).get());
  if (!block || block->ownerId() != database.blockTableId()) return QvDbSymbolTableRecordPtr();
  return block;
}

// The handle of id in hexadecimal, without the audit texts' brackets.
QvString handleText(QvDbObjectId id) {
  const QvString bracketed = qvAuditIdText(id);
  return bracketed.substring(1, bracketed.length() - 2);
}

void reportDependence(QvDbSymbolTableRecord* record, QvAuditInfo* info, QvResultCode message,
                      const QvString& argument, QvResultCode fix) {
  const QvFormatArg args[] = {argument};
  info->printObjectError(record, qvMessageText(message, args), qvMessageText(eQvInvalidText), qvMessageText(fix));
}

}  // namespace

// Brings three things into agreement: the dependent flag, the block id and the prefix in the name.
// A dependent record must point at an external reference of its own database, and any other record
// at no block.
void QvDbSymbolTableRecordImpl::auditXrefDependence(QvDbSymbolTableRecord* record, QvAuditInfo* info) {
  const QvDbDatabase* owner = database();
  if (owner == nullptr) return;
  const bool fix = info->shouldFixErrors();
  const int bar = name_.findCharFrom(u'|', 1);
  const QvString prefix = bar >= 1 ? name_.leftChars(bar) : QvString();
  QvDbSymbolTableRecordPtr block = blockRecordOf(xrefBlockId_, *owner);
  if ((flags_ & kXrefDependent) != 0) {
    if (!block) {
      info->countErrorsFound(1);
      const QvDbObjectPtr blocks = owner->blockTableId().openObject(kQvDbForRead);
      const QvDbNamedLookups* lookups = qvNamedLookups();
      // The block is looked for by the name's prefix: "SITE|WALLS" asks the block table for
      // "SITE". The lookups may not be installed, and then nothing is found.
      const QvDbObjectId found = bar >= 1 && blocks && lookups != nullptr ? lookups->entryId(blocks.get(), prefix)
                                                                          : QvDbObjectId();
      QvDbSymbolTableRecordPtr candidate = blockRecordOf(found, *owner);
      if (candidate && candidate->isExternalReferenceWithPath()) {
        reportDependence(record, info, eQvMissingXrefBlockText, prefix, eQvCreatedText);
        if (fix) {
          record->upgradeToWrite();
          xrefBlockId_ = found;
          // With the block taken over, the test below succeeds and the record keeps its
          // dependence.
          block = candidate;
          info->countErrorsFixed(1);
        }
      }
    }
    if (block && block->isExternalReferenceWithPath()) return;
    reportDependence(record, info, eQvXrefBlockNotExternalText, handleText(xrefBlockId_), eQvRemovedDependenceText);
    if (!fix) return;
    record->upgradeToWrite();
    // The resolved flag means nothing without the dependence, so both go together with the block
    // id. The name keeps its bar here; auditName is what replaces such a name.
    flags_ = std::uint8_t(flags_ & ~(kXrefDependent | kXrefResolved));
    xrefBlockId_.setNull();
    return;
  }
  if (xrefBlockId_.isNull()) return;
  info->countErrorsFound(1);
  // A prefix equal to the block's name shows that the flag is what was lost, so it is set again;
  // otherwise the block id is the stray part and is cleared.
  const bool named = block && bar >= 1 && prefix == block->recordImpl()->name();
  if (named) {
    reportDependence(record, info, eQvXrefBlockWithBarText, handleText(xrefBlockId_), eQvSetToTrueText);
  } else {
    reportDependence(record, info, eQvStrayXrefBlockText, handleText(xrefBlockId_), eQvSetToNullText);
  }
  if (!fix) return;
  record->upgradeToWrite();
  if (named) {
    flags_ = std::uint8_t(flags_ | kXrefDependent);
  } else {
    xrefBlockId_.setNull();
  }
  info->countErrorsFixed(1);
}

// Runs before the record is written and changes the record itself, not just the text filed.
// Versions after R14 hold long names and leave it alone.
void QvDbSymbolTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  if (version > kQvDwgVersionR14 || database() == nullptr) return;
  auto* record = static_cast<QvDbSymbolTableRecord*>(object);
  // The shortened name is made of the name the table knows, and compared with it.
  const QvString former = name();
  QvString shortName = qvShortRecordName(record);
  if (shortName == former) return;
  // A name that differs only in its capitals skips the search for a free one: "Walls" goes on as
  // "WALLS" without a number.
  if (!(shortName == upper(former))) shortName = qvMakeUniqueRecordName(record, shortName);
  takeShortName(record, shortName, version);
  // The spaces' blocks keep no pair: every reader spells their names itself.
  const QvString upperFormer = upper(former);
  // Both names are 12 characters long, so numbered ones such as "*Paper_Space0" match too.
  const bool space = upperFormer.leftChars(12) == QvString(u"*MODEL_SPACE") ||
                     upperFormer.leftChars(12) == QvString(u"*PAPER_SPACE");
  // name() is asked again because takeShortName may have stored a numbered form, and the pair must
  // hold the name that goes into the file.
  if (fileKind == kDwgSave && version >= kQvDwgVersionR13Early && !space && qvKeepsRoundTripData(database()))
    qvKeepRoundTripLongNames(record, {{name(), former}});
}

void QvDbSymbolTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // Only files of versions that hold short names carry long ones.
  if (isBeingSaved() || database() == nullptr || version < kQvDwgVersionR13Early ||
      version > kQvDwgVersionR14)
    return;
  auto* record = static_cast<QvDbSymbolTableRecord*>(object);
  for (const QvDbLongNamePair& pair : qvTakeRoundTripLongNames(record)) {
    // The long name returns only while the record still has the short name it was saved with; one
    // renamed since then keeps its new name.
    if (!(pair.shortName == name())) continue;
    // The table may still be loading: the name is stored and its index told to sort again.
    qvAssignRecordName(record, pair.longName);
    invalidateOwnerIndex();
    return;
  }
}

// The name may still be refused as a duplicate, since one differing only in capitals arrives
// unchecked; a numbered name is then tried once, and a second refusal goes to the caller.
void QvDbSymbolTableRecordImpl::takeShortName(QvDbSymbolTableRecord* record, const QvString& shortName, int) {
  try {
    record->setRecordName(shortName);
  } catch (const QvError_DuplicateRecordName&) {
    record->setRecordName(qvMakeUniqueRecordName(record, shortName));
  }
}
