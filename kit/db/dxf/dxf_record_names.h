// Record and section names of DXF files compare without regard to case (ASCII letters).
#pragma once

#include <string>

#include "kit/rx/wide_string.h"

QvString qvUpperRecordName(const QvString& name);
std::u16string qvRecordNameKey(const QvString& name);
