// The words of a text too long for what holds it, one wording for every writer that cuts one (the
// DWG writer, the text DXF writer, the xrecord's reader) and for the error of one it refuses.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/rx/wide_string.h"

class QvDbDxfFiler;
class QvDbHostAppServices;
class QvDbObject;

// A text a file record kept only the first units of: its length in units (bytes of its narrow
// form when narrow), the units kept (whole characters only) and the text.
struct QvCutText {
  std::uint32_t units = 0;
  std::uint32_t kept = 0;
  bool narrow = false;
  QvString text;
};

// Where a text too long stands and how it fared: the record holding it (its class and handle),
// whether that is an entity, the field it was filed for, the place when no record holds it, the
// units kept (0 when it was not cut) or, for a text kept whole in pieces, the units of each
// piece (0 for none); each left empty when not known.
struct QvTextTooLongPlace {
  QvString record;
  bool entity = false;
  QvString field;
  QvString place;
  std::uint32_t cutTo = 0;
  std::uint32_t pieces = 0;
};

// The record words name object as (its class and handle, qvAuditObjectText) and whether it is
// an entity.
QvTextTooLongPlace qvTextTooLongPlaceOf(const QvDbObject& object);

// "String too long: a text of N units (HOLDER), \"beginning...\"" ("N bytes in the file's code
// page" when narrow; the beginning's control characters escaped: "\r", "\n", "\t", else
// "\xHH"), then ", field F", " of entity R" (" of record R" for another record), ", in P" and
// ", cut to K units" (bytes when narrow) or ", kept in pieces of P units" as far as where says
// them. holder says what holds at
// most how much: "a DWG text holds at most 65535".
QvString qvTextTooLongWords(std::uint32_t units, const QvString& text, bool narrow, const char* holder,
                            const QvTextTooLongPlace& where);

// Where the class names a file lists stand, as the words of one cut name it.
inline constexpr const char16_t* kQvClassListPlace = u"the class list";
// Where a text that no record holds stands, as those words name it.
inline constexpr const char16_t* kQvHeaderOrClassListPlace = u"the header variables or the class list";

// Warns services (none: nothing) of each text of cuts, cut to what holder holds, in record (an
// entity when entity; none for the header and the class list, named as their place: place,
// else "the header variables or the class list").
void qvWarnOfCutTexts(QvDbHostAppServices* services, const std::vector<QvCutText>& cuts, const char* holder,
                      const QvString& record, bool entity, const QvString& place = QvString());

// Warns the host of object's database (none: nothing) of each text of cuts, cut to what
// holder holds, in object.
void qvWarnOfObjectCutTexts(const QvDbObject& object, const std::vector<QvCutText>& cuts, const char* holder);

// Warns services of the texts filer cut to fit its lines (QvDbDxfFiler::takeCutTexts) as
// object's, an entity named as one (null: those of place, else of the header variables or the
// class list).
void qvWarnOfDxfCutTexts(QvDbDxfFiler& filer, QvDbHostAppServices* services, const QvDbObject* object,
                         const QvString& place = QvString());
