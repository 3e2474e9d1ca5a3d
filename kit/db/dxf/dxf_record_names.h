// Record and section names of DXF files compare without regard to case (ASCII letters).
#pragma once

#include <string>
#include <string_view>

#include "kit/rx/wide_string.h"

class QvDbDxfFiler;

// A unit of a name's key: an ASCII letter in upper case, any other unit as it is.
constexpr char16_t qvRecordNameKeyUnit(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? char16_t(unit - u'a' + u'A') : unit;
}

QvString qvUpperRecordName(const QvString& name);
std::u16string qvRecordNameKey(const QvString& name);
// qvRecordNameKey into key, whose room is kept from one name to the next.
void qvRecordNameKeyInto(const QvString& name, std::u16string& key);
// The same of the bytes of a plain ASCII text.
void qvRecordNameKeyInto(std::string_view plainBytes, std::u16string& key);
// The same of the text of the filer's current item, made from its bytes when they are plain
// ASCII.
void qvRecordNameKeyOfInto(QvDbDxfFiler& filer, std::u16string& key);
