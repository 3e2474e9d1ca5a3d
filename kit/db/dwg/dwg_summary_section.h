// The "AcDb:SummaryInfo" section of 2004 and later files: the eight summary texts in the
// record's order, the total editing time (two 32-bit values), the creation and the last update
// dates (each a 32-bit Julian day and 32-bit milliseconds), a 16-bit count of custom
// properties with each property's name and value, and two 32-bit zeros. The texts are the
// file's short texts (8-bit in the drawing's code page for 2004 files, 16-bit units from 2007
// on), read and written by the caller's functions.
#pragma once

#include <functional>

#include "kit/db/core/database/db_services.h"
#include "kit/rx/date_time.h"
#include "kit/rx/stream_buf.h"

using QvDwgTextReader = std::function<QvString(QvStreamBuf&)>;
using QvDwgTextWriter = std::function<void(QvStreamBuf&, const QvString&)>;

// The section's record read from in's position. The dates and the editing time are passed
// over (the header variables hold them). A custom count the bytes left cannot hold gives 169;
// a text running past the end fails in the stream (46), a negative text count with 83.
QvDbSummaryRecord qvDwgReadSummarySection(QvStreamBuf& in, const QvDwgTextReader& readText);
// The section's contents for record, with the dates given; 145 for more than 65535 custom
// properties.
void qvDwgWriteSummarySection(QvStreamBuf& out, const QvDwgTextWriter& writeText, const QvDbSummaryRecord& record,
                              const QvDateTime& created, const QvDateTime& updated);
