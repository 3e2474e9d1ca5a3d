// Hand code the view and viewport records' rows share for the view data's DXF groups: the view
// mode, filed with its front-clip-at-eye bit inverted, and the render mode, a byte read back
// as 0 when above the last mode.
#pragma once

#include <cstdint>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/abstract_view_table_record.h"

inline constexpr std::uint8_t kQvFileInvertedViewModeBit = QvAbstractViewData::kFrontClipAtEye;

template <class Impl>
void qvWriteDxfViewMode(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.viewMode ^ kQvFileInvertedViewModeBit));
}
template <class Impl>
bool qvReadDxfViewMode(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.viewMode = std::uint8_t(filer->readInt16() ^ kQvFileInvertedViewModeBit);
  return true;
}

template <class Impl>
void qvWriteDxfRenderMode(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  filer->writeUInt8(group, context.impl.renderMode);
}
template <class Impl>
bool qvReadDxfRenderMode(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::uint8_t mode = filer->readUInt8();
  context.impl.renderMode = mode > QvAbstractViewData::kLastRenderMode ? 0 : mode;
  return true;
}

// Rows of both lists.
#define QV_VIEW_MODE_ROW(DXF, VERSIONS)                                                             \
  {.member = "viewMode", .dxf = DXF, .dxfVersions = VERSIONS, .inR12 = true,                        \
   .hand = {.writeDxf = qvWriteDxfViewMode<QvFieldRowImpl>, .readDxf = qvReadDxfViewMode<QvFieldRowImpl>}}
#define QV_RENDER_MODE_ROW(DXF, VERSIONS)                           \
  {.member = "renderMode", .dxf = DXF, .dxfVersions = VERSIONS,     \
   .hand = {.writeDxf = qvWriteDxfRenderMode<QvFieldRowImpl>, .readDxf = qvReadDxfRenderMode<QvFieldRowImpl>}}
