// "String too long": a text a DWG record cannot hold whole. Texts are counted in 16 bits, so a
// longer one cannot travel whole: a file's object records and header variables keep the whole
// characters of its first 65,535 units and the writer warns of each text it cut; any other stream
// refuses it.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// The most units (bytes of narrow texts, UTF-16 units of wide ones) a DWG text holds.
inline constexpr std::uint32_t kQvDwgMaxTextUnits = 0xFFFF;

// The error's context: the text's length (in bytes of its narrow form when narrow, else in UTF-16
// units) and beginning and, once the writer adds them, the record (its class and handle, and
// whether it is an entity) and the field it was filed for.
class QvDwgTextTooLongContext : public QvErrorContext {
 public:
  QvDwgTextTooLongContext(std::uint32_t units, const QvString& text, bool narrow);
  // "String too long: a text of N units (a DWG text holds at most 65535), \"beginning...\""
  // ("N bytes in the file's code page" when narrow; control characters of the beginning
  // escaped: "\r", "\n", "\t", else "\xHH"), then ", field F of record R" ("of entity R" for an
  // entity; or ", in P") as far as they are known.
  QvString description() const override;
  QvResultCode code() const override { return eQvStringTooLong; }
  const QvString& text() const { return text_; }
  void setRecord(const QvString& record, const QvString& field, bool entity) {
    record_ = record;
    field_ = field;
    entity_ = entity;
  }
  // Where the text stands when no record holds it; the description then names it: ", in P".
  void setPlace(const QvString& place) { place_ = place; }
  // The units the text was cut to; the description then ends ", cut to N units" (bytes when
  // narrow).
  void setCutTo(std::uint32_t units) { cutTo_ = units; }

 private:
  std::uint32_t units_;
  QvString text_;
  QvString record_;
  QvString field_;
  QvString place_;
  std::uint32_t cutTo_ = 0;
  bool narrow_ = false;
  bool entity_ = false;
};

// A text a DWG record kept only the first units of.
using QvDwgCutText = QvCutText;

// Throws the error for text, of units units (bytes when narrow), when it is too long for a DWG
// text.
void qvRequireDwgTextFits(std::uint32_t units, const QvString& text, bool narrow);
// The error's context for a text of units units (bytes when narrow), to describe it.
QvSmartPtr<QvDwgTextTooLongContext> qvDwgTextTooLong(std::uint32_t units, const QvString& text, bool narrow);
