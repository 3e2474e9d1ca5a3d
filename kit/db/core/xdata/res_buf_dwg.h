// Result buffers through a DWG filer, one self-describing item each: the type code as a
// 16-bit integer, then the value as the code's value kind files it (a colour in its DWG form,
// a text, a flag, an integer, a real, a point, a binary chunk as a 32-bit length and its
// bytes, a handle, or an object reference of the kind's reference type). Extended data of
// objects filed through id and audit filers, and dimension-variable groups of undo records,
// travel this way.
#pragma once

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/xdata/res_buf.h"

// Writes one item; the buffer is unchanged. A reference (handle texts included) goes out as
// the id of its handle in the filer's database, else in database (code 122 without either). A
// code of no value writes only the code. A getter's error (68) passes through; a null buffer
// gives code 20 and writes nothing.
void qvWriteResBufToDwg(QvDbDwgFiler* filer, const QvResBuf* resBuf, QvDbDatabase* database = nullptr);

// Reads one item into a new buffer; a reference comes back as the id it names (a handle
// text as the handle of that id). Codes -6 to 0 carry no value; another code of no value
// kind gives code 67. A binary chunk is read piece by piece, so a length the stream cannot
// hold fails with the filer's end-of-data error before much is allocated.
QvResBufPtr qvReadResBufFromDwg(QvDbDwgFiler* filer);
