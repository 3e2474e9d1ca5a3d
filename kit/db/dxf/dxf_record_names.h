// Record and section names of DXF files compare without regard to case (ASCII letters).
#pragma once

#include <string>
#include <string_view>

#include "kit/rx/wide_string.h"

class QvDbDxfFiler;

QvString qvUpperRecordName(const QvString& name);
std::u16string qvRecordNameKey(const QvString& name);
// The same of the bytes of a plain ASCII text.
std::u16string qvRecordNameKey(std::string_view plainBytes);
// qvRecordNameKey of the text of the filer's current item, made from its bytes when they are
// plain ASCII.
std::u16string qvRecordNameKeyOf(QvDbDxfFiler& filer);
