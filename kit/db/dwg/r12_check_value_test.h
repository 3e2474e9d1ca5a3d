// The test of an R12 file's check values: the running CRC-16 of the check-value streams, and
// 81 "CRC does not match" for a value that does not match.
#pragma once

#include "kit/db/dwg/r12/r12_drawing_reader.h"

const QvR12CheckValueTest& qvR12CheckValueTest();
