// The checks a header variable setter runs on a new value before anything else, one kind per
// CHECK column of the header tables. Each throws QvError_InvalidSysvarValue naming the
// variable as given; a value that passes returns silently.
#pragma once

#include <cstdint>

#include "kit/db/core/header/header_var_kinds.h"
#include "kit/rx/raise.h"

class QvDbDatabase;

// Any value of the type; reals and points must be finite (a NaN or an infinity in the header
// would make the written file unreadable).
struct QvNoCheck {};
// ANGBASE: a NaN passes (and then changes nothing); infinities are refused.
struct QvNanIgnoredCheck {};
// Inclusive integer limits: "Requires %d or %d only." / "Requires an integer between...".
struct QvRangeCheck {
  std::int32_t lower, upper;
};
// Inclusive real limits; a NaN fails: "Requires a real between %g and %g.".
struct QvRealRangeCheck {
  double lower, upper;
};
// Greater than 0, or 0 or greater; infinities refused: "Cannot set %s to that value.".
struct QvPositiveCheck {};
struct QvNotNegativeCheck {};
// 0-4, 32-36, 64-68 or 96-100.
struct QvPdModeCheck {};
// One of the 27 lineweight codes -3 to 211.
struct QvLineWeightCheck {};

enum class QvHeaderTable { TextStyle, Layer, Linetype, Ucs, Block };
enum class QvHeaderDictionary {
  MlineStyle,
  PlotStyleName,
  TableStyle,
  MleaderStyle,
  VisualStyle,
  Material
};
// A record of a table, or an entry of a standard dictionary; the null id passes when allowed.
struct QvRecordCheck {
  QvHeaderTable table;
  bool nullAllowed;
};
struct QvEntryCheck {
  QvHeaderDictionary dictionary;
  bool nullAllowed;
};
// TILEMODE: a change switches the current layout.
struct QvLayoutCheck {};
// CANNOSCALE: an annotation scale context of the drawing's scale list (or null).
struct QvAnnoScaleCheck {};

// The check of a table row: QV_HEADER_CHECK(Range, 0, 2) is QvRangeCheck{0, 2}.
#define QV_HEADER_CHECK(CHECK, LO, HI) QV_HEADER_CHECK_##CHECK(LO, HI)
#define QV_HEADER_CHECK_None(LO, HI) QvNoCheck{}
#define QV_HEADER_CHECK_NanIgnored(LO, HI) QvNanIgnoredCheck{}
#define QV_HEADER_CHECK_Range(LO, HI) QvRangeCheck{LO, HI}
#define QV_HEADER_CHECK_RealRange(LO, HI) QvRealRangeCheck{LO, HI}
#define QV_HEADER_CHECK_Positive(LO, HI) QvPositiveCheck{}
#define QV_HEADER_CHECK_NotNegative(LO, HI) QvNotNegativeCheck{}
#define QV_HEADER_CHECK_PdMode(LO, HI) QvPdModeCheck{}
#define QV_HEADER_CHECK_LineWeight(LO, HI) QvLineWeightCheck{}
#define QV_HEADER_CHECK_TableRecord(LO, HI) QvRecordCheck{QvHeaderTable::LO, false}
#define QV_HEADER_CHECK_TableRecordOrNull(LO, HI) QvRecordCheck{QvHeaderTable::LO, true}
#define QV_HEADER_CHECK_DictEntry(LO, HI) QvEntryCheck{QvHeaderDictionary::LO, false}
#define QV_HEADER_CHECK_DictEntryOrNull(LO, HI) QvEntryCheck{QvHeaderDictionary::LO, true}
#define QV_HEADER_CHECK_Layout(LO, HI) QvLayoutCheck{}
#define QV_HEADER_CHECK_AnnoScale(LO, HI) QvAnnoScaleCheck{}

// Values of other types than those named pass QvNoCheck unchecked.
template <class T>
void qvCheckHeaderValue(const QvDbDatabase*, const char*, const T&, QvNoCheck) {}
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvNoCheck);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, const QvGePoint3d& value,
                        QvNoCheck);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, const QvGePoint2d& value,
                        QvNoCheck);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvNanIgnoredCheck);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvRangeCheck check);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value,
                        QvRealRangeCheck check);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvPositiveCheck);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvNotNegativeCheck);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvPdModeCheck);
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvLineWeightCheck);
// Whether the id names a live object of the database of the class the table keeps
// ("AcDbLayerTableRecord" for CLAYER) or the dictionary holds ("AcDbMlineStyle" for
// CMLSTYLE), found by name among the registered classes.
bool qvIsOfRecordClass(const QvDbDatabase* database, const QvDbObjectId& id, QvHeaderTable table);
bool qvIsOfEntryClass(const QvDbDatabase* database, const QvDbObjectId& id, QvHeaderDictionary dictionary);
// The table a variable's records come from, and the standard dictionary of its entries (made
// when missing with create; the failures of the database's dictionary lookup pass on).
QvDbObjectId qvHeaderTableId(const QvDbDatabase& database, QvHeaderTable table);
QvDbObjectId qvHeaderDictionaryId(QvDbDatabase& database, QvHeaderDictionary dictionary, bool create);
// The record and entry checks: the id must name an object of the right class (above) that is
// one of the very table's records or the very dictionary's entries (the dictionary made when
// the drawing has none); otherwise the variable's error. The container's open failures pass
// on.
void qvCheckHeaderValue(const QvDbDatabase* database, const char* name, const QvDbObjectId& id,
                        QvRecordCheck check);
void qvCheckHeaderValue(QvDbDatabase* database, const char* name, const QvDbObjectId& id,
                        QvEntryCheck check);
// A TILEMODE change is the layout switch, which changes TILEMODE itself (so the setter then
// finds the value stored): the model-space block (1) or the current paper-space block (0)
// is opened for read (its open's code; QvError_NotThatKindOfClass when it is no block
// record) and its layout made current through the layout operations. The stored value passes.
void qvCheckHeaderValue(QvDbDatabase* database, const char* name, std::uint8_t value,
                        QvLayoutCheck);
// A current annotation scale must be a context whose name the annotation scale collection
// holds (the scale list is made when missing); it then becomes the collection's current
// context. Another object or an unlisted name: the variable's error. Null passes, and so does
// any context while the database has no collection (the annotation classes not registered).
void qvCheckHeaderValue(QvDbDatabase* database, const char* name, const QvSmartPtr<QvRxObject>& value,
                        QvAnnoScaleCheck);
