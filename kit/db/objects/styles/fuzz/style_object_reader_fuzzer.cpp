// Reads arbitrary bytes as the DWG data of a table style or a visual style. Byte 0 picks the
// class (low four bits, even a table style, odd a visual style), the version (bits 4-6: 21 to
// 29) and the filer kind (bit 7: file, else copy); the rest is a copy filer's bytes in which
// every reference is an 8-byte handle. Only an error may stop the read (never a crash, a hang
// or an unbounded allocation: counts are checked against what is left); what was read must
// survive writing and reading again, and a table style's records must come back whole from
// the entries a save before 2007 keeps them in.
//
// With STYLE_OBJECT_SEEDS_OUT set to a folder, the program writes its seeds there (one record
// of each class at every version) and ends.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/module/fuzz/record_round_trip.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/styles/visual_style.h"
#include "kit/rx/error.h"

namespace {

QvDbObjectPtr newObject(int pick, QvDbDatabase& database) {
  QvDbObjectPtr object;
  if (pick % 2 == 0) {
    object = QvDbObjectPtr(QvDbTableStyle::newInstance().get());
  } else {
    object = QvDbObjectPtr(QvDbVisualStyle::newInstance().get());
  }
  database.addObject(object.get());
  return object;
}

// A table style with a fourth record and values the older forms drop.
void fillForSeed(QvDbObject& object) {
  const auto style = QvDbTableStyleSmartPtr::cast(&object);
  if (!style) return;
  QvDbTableStyleImpl& impl = *style->styleImpl();
  impl.cellStyles[0].dataType = 8;
  impl.cellStyles[1].formatString = QvString(u"%lu2");
  impl.cellStyles[2].marginsPresent = 1;
  QvCellStyleRecord extra;
  extra.name = QvString(u"Extra");
  extra.id = 101;
  extra.formatPresent = 1;
  extra.gridLines[5].present = true;
  impl.cellStyles.push_back(extra);
}

// Heights compare by their bits: a damaged record's NaN is kept as it came, and equal to itself.
bool sameRecord(const QvCellStyleRecord& a, const QvCellStyleRecord& b) {
  return a.name == b.name && a.id == b.id && a.dataType == b.dataType && a.unitType == b.unitType &&
         a.formatString == b.formatString &&
         std::bit_cast<std::uint64_t>(a.textHeight) == std::bit_cast<std::uint64_t>(b.textHeight);
}

// Whether records sit where a load puts them by id: the data (3), title (1) and header (2)
// records first, no other record under those ids.
bool placedById(const std::vector<QvCellStyleRecord>& records) {
  constexpr std::int32_t kIds[] = {3, 1, 2};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const bool builtIn = records[i].id >= 1 && records[i].id <= 3;
    if (i < 3 ? records[i].id != kIds[i] : builtIn) return false;
  }
  return records.size() >= 3;
}

// A save in R2000 and the load after it give a table style the records it had.
void checkRoundTrip(const QvDbObject& object, int) {
  const auto style = QvDbTableStyleSmartPtr::cast(const_cast<QvDbObject*>(&object));
  if (!style) return;
  QvDbTableStyleImpl& impl = *style->styleImpl();
  if (!placedById(impl.cellStyles)) return;
  for (const std::int32_t row : {kQvTableDataRow, kQvTableTitleRow, kQvTableHeaderRow})
    if (impl.rowRecordIndex(row) < 0) return;  // the round trip finds its records by row
  const std::vector<QvCellStyleRecord> before = impl.cellStyles;
  try {
    impl.prepareForSave(style.get(), 0, kQvDwgVersionR2000);
  } catch (const QvError&) {
    return;
  }
  impl.convertForVersion(style.get(), 0, kQvDwgVersionR2000);
  if (impl.cellStyles.size() != before.size()) std::abort();
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!sameRecord(before[i], impl.cellStyles[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  if (const char* folder = std::getenv("STYLE_OBJECT_SEEDS_OUT")) {
    fuzzWriteRecordSeeds(folder, 2, newObject, fillForSeed);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzRecordInput(data, size, newObject, checkRoundTrip);
  return 0;
}
