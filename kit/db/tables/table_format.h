// The table format: how one level of a table (the table, a row, a column, a cell, a cell's
// content) or a cell style looks. It is the table style's cell style record, one record for
// both; this file adds the DXF blocks the table data files it in.
#pragma once

#include "kit/db/objects/styles/table_style.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

using QvTableFormat = QvCellStyleRecord;
using QvGridFormat = QvCellGridLine;

// Bits of a format's override words: the properties a level sets itself.
inline constexpr std::uint32_t kQvFormatRotation = 0x4;
inline constexpr std::uint32_t kQvFormatBlockScale = 0x8;
inline constexpr std::uint32_t kQvFormatAlignment = 0x10;
inline constexpr std::uint32_t kQvFormatContentColor = 0x20;
inline constexpr std::uint32_t kQvFormatTextStyle = 0x40;
inline constexpr std::uint32_t kQvFormatTextHeight = 0x80;
inline constexpr std::uint32_t kQvFormatBackgroundColor = 0x200;


// The grid line whose edge is edge; null when none is.
const QvGridFormat* qvGridFormatOf(const QvTableFormat& format, std::uint32_t edge);
// The index of the grid line whose edge is edge; 0 when none is.
int qvGridIndexOf(const QvTableFormat& format, std::uint32_t edge);

// The "TABLEFORMAT_BEGIN" ... "TABLEFORMAT_END" block (the caller writes the group naming it);
// only the kind and the has-data word unless the format has data. The reader takes the groups
// after the caller's group: a background colour other than none sets the fill, never clears it.
void qvWriteTableFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer);
void qvReadTableFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer);
// The content block, under its own naming group; the reader starts after that group.
void qvWriteContentFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer);
void qvReadContentFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer);
// A cell style's identity block: id, class and name.
void qvWriteCellStyleDxf(QvTableFormat& format, QvDbDxfFiler* filer);
void qvReadCellStyleDxf(QvTableFormat& format, QvDbDxfFiler* filer);
