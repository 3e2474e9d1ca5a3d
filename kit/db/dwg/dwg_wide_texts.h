// The controller texts of 2007-form contents (2010 files): 16-bit characters, least
// significant byte first. Short text: a 16-bit count of characters with the terminating zero
// (0 for an empty text), the characters and the zero. Long text: a 32-bit byte count (twice the
// characters; below 2 reads as empty), the characters without terminator.
#pragma once

#include "kit/rx/stream_buf.h"
#include "kit/rx/wide_string.h"

// 83 when the count passes the end of the stream.
QvString qvDwgReadWideShortText(QvStreamBuf& in);
QvString qvDwgReadWideLongText(QvStreamBuf& in);
// The count is taken modulo 65536 for a short text.
void qvDwgWriteWideShortText(QvStreamBuf& out, const QvString& text);
void qvDwgWriteWideLongText(QvStreamBuf& out, const QvString& text);
