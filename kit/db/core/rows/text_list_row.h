// Row forms for a list that a record files as one group per element: the member NAME (a
// std::vector<QvString>, or std::vector<QvDbObjectId> for ids) written as one group DXF per
// element in order, and each group of that code read appended. Used inside
// QV_FIELD_ROWS_BEGIN / QV_FIELD_ROWS_END:
//   {QV_TEXT_LIST_ROW(pieces, 1)},
//   {QV_ID_LIST_ROW(scales, 340)},
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/rows/field_rows.h"

// The member's name serves twice, as the row's lookup string and as the field the lambdas reach.
// Reading only appends and nothing here empties the list, so it must be cleared before a record is
// read again: {a, b} read over a kept {a, b} leaves four entries. An empty list writes no group at
// all, while an empty text still writes its own, so the count of entries is kept. The code is
// compared before the filer is touched, so that a group of another code is declined with its value
// still unread.
#define QV_TEXT_LIST_ROW(NAME, DXF)                                                                        \
  .member = #NAME, .dxf = DXF,                                                                             \
  .hand = {.writeDxf = [](const QvFieldContext<QvFieldRowImpl>& context, QvDbDxfFiler* filer, int group) { \
             for (const QvString& text : context.impl.NAME) filer->writeString(group, text);               \
           },                                                                                              \
           .readDxf = [](QvFieldContext<QvFieldRowImpl>& context, QvDbDxfFiler* filer, int group,          \
                         int code) {                                                                       \
             if (code != group) return false;                                                              \
             QvString text;                                                                                \
             filer->readString(text);                                                                      \
             context.impl.NAME.push_back(std::move(text));                                                 \
             return true;                                                                                  \
           }}


// Differs from the text form only in the filer calls, so the list must likewise be emptied before
// a second reading. Ids are neither tested nor sorted out: null and repeated ones are handed to
// the filer and appended like the rest, so three entries under 340 make three writes with that
// group, in list order.
#define QV_ID_LIST_ROW(NAME, DXF)                                                                          \
  .member = #NAME, .dxf = DXF,                                                                             \
  .hand = {.writeDxf = [](const QvFieldContext<QvFieldRowImpl>& context, QvDbDxfFiler* filer, int group) { \
             for (const QvDbObjectId& id : context.impl.NAME) filer->writeObjectId(group, id);             \
           },                                                                                              \
           .readDxf = [](QvFieldContext<QvFieldRowImpl>& context, QvDbDxfFiler* filer, int group,          \
                         int code) {                                                                       \
             if (code != group) return false;                                                              \
             context.impl.NAME.push_back(filer->readObjectId());                                           \
             return true;                                                                                  \
           }}
