/*
 * Six table rows, each pairing an entry name with the group code its value must carry and a
 * function that hands the value to the database, are run one after another against the stored
 * record. The reader goes from the named-object dictionary to the record dictionary, and each row
 * then opens its own xrecord there. Errors are caught per row, so a refused value does not hold up
 * the rows after it.
 */
#include "kit/db/versions/header_2007_round_trip.h"

#include <cstdint>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/color.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/versions/dictionary_variables.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

constexpr char16_t kRecordName[] = u"ACAD_2007HEADERVARS_RT";

// The colour word of a text-fill chunk: the third of its little-endian 32-bit words (code 46
// for a chunk shorter than three words).
std::uint32_t colorWordOf(const QvBinaryData& chunk) {
  constexpr std::size_t kWordAt = 8;
  if (chunk.length() < kWordAt + 4) qvRaise(eQvUnexpectedEof);
  std::uint32_t word = 0;
  // Lowest byte first: bytes 8 to 11 holding 01 02 03 C2 give 0xC2030201.
  for (std::size_t i = 0; i < 4; ++i) word |= std::uint32_t(chunk[kWordAt + i]) << (8 * i);
  return word;
}

struct Entry {
  const char16_t* name;
  int groupCode;
  void (*apply)(QvDbDatabase& database, const QvResBuf& item);
};

// A row's group code is what makes its getter the right one (40 a double, 70 a 16-bit integer, 290
// a flag, 1004 a binary chunk), so the two change together.
constexpr Entry kEntries[] = {
    {u"DIMFXL", 40, [](QvDbDatabase& d, const QvResBuf& item) { d.assignDIMFXL(item.getDouble()); }},
    {u"DIMFXLON", 290, [](QvDbDatabase& d, const QvResBuf& item) { d.assignDIMFXLON(item.getBool() ? 1 : 0); }},
    {u"DIMARCSYM", 70, [](QvDbDatabase& d, const QvResBuf& item) { d.assignDIMARCSYM(item.getInt16()); }},
    {u"DIMJOGANG", 40, [](QvDbDatabase& d, const QvResBuf& item) { d.assignDIMJOGANG(item.getDouble()); }},
    {u"DIMTFILL", 70, [](QvDbDatabase& d, const QvResBuf& item) { d.assignDIMTFILL(item.getInt16()); }},
    {u"DIMTFILLCLR", 1004,
     [](QvDbDatabase& d, const QvResBuf& item) {
       QvCmColor color;
       color.setEntityColor(colorWordOf(item.getBinaryChunk()));
       d.assignDIMTFILLCLR(color);
     }},
};

void applyEntry(QvDbDatabase& database, QvDbDictionary& record, const Entry& entry, QvAuditInfo* audit) {
  const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(record.openEntry(entry.name, kQvDbForRead).get());
  if (!xrecord) return;
  QvResultCode status = 0;
  const QvResBufPtr items = xrecord->dataAsResBufChain(&status);
  // Only the first item of the chain counts; its code is checked before the row's getter touches
  // it.
  if (!items || items->typeCode() != entry.groupCode) return;
  try {
    entry.apply(database, *items);
  } catch (const QvError&) {
    // The null stands where a dictionary variable would go: this value came from an xrecord.
    qvReportBadStoredVariable(database, entry.name, nullptr, audit);
  }
}

}  // namespace

void qvReadHeaderVars2007RoundTrip(QvDbDatabase& database, QvAuditInfo* audit) {
  const QvDbObjectId namedId = database.namedObjectsDictionaryId();
  if (namedId.isErased()) return;
  QvDbDictionaryPtr named = QvDbDictionaryPtr::cast(namedId.openObject(kQvDbForRead).get());
  if (!named) return;
  QvDbDictionaryPtr record = QvDbDictionaryPtr::cast(named->openEntry(kRecordName, kQvDbForRead).get());
  if (!record) return;
  // The record stays: no save writes it again, so a re-save of the drawing keeps it as read.
  for (const Entry& entry : kEntries) applyEntry(database, *record, entry, audit);
}
