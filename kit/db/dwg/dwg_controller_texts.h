// The texts a DWG file keeps outside its bit-coded records, with a length in front (least
// significant byte first, 8-bit characters):
//   short text: signed 16-bit count n, then n bytes: the characters and a terminating zero;
//   long text:  signed 32-bit count n, then n bytes of characters, no terminator.
#pragma once

#include "kit/rx/code_page.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/wide_string.h"

// The first n - 1 bytes in the drawing's code page. 83 for a negative count; a count beyond
// the stream fails in the stream (code 46) after reading at most what is there.
QvString qvDwgReadShortText(QvStreamBuf& stream, QvCodePageId drawingCodePage);
void qvDwgWriteShortText(QvStreamBuf& stream, const QvString& text, QvCodePageId drawingCodePage);
// All n bytes in the thread's ANSI code page. Errors as the short text.
QvString qvDwgReadLongText(QvStreamBuf& stream);
void qvDwgWriteLongText(QvStreamBuf& stream, const QvString& text);
