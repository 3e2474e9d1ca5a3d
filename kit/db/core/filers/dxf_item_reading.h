// Reading a DXF filer's items into result buffers the caller holds: the value reader behind the
// filer's readResBuf and copyItemFrom, and the read of the next item into one buffer used item
// after item, which saves making and freeing a buffer an item.
#pragma once

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/xdata/res_buf.h"

// The current item's value into buffer, read by the value kind of buffer's code; nothing is
// read for a code of no value kind.
void qvReadDxfValueInto(QvDbDxfFiler& filer, QvResBuf& buffer);

// Makes the next item current and reads it into item (not null) as readResBuf reads it: item
// takes the item's code and its value; for a code of no value kind item becomes a new buffer
// of the code, as readResBuf makes. A reader's error passes through.
void qvReadDxfItemInto(QvDbDxfFiler& filer, QvResBufPtr& item);
// The same for the current item, whose code (made current by the caller) is code.
void qvReadDxfItemOfCodeInto(QvDbDxfFiler& filer, int code, QvResBufPtr& item);
