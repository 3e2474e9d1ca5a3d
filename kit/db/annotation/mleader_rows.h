// Hand code the multileader's row lists share: counts read from DWG checked before they size
// anything, colours kept in DXF as their 32-bit words, rows whose groups a section reader takes
// itself.
#pragma once


#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/rx/raise.h"

// A count read from DWG, checked against what is left (83) before anything is sized by it.
inline std::size_t qvMLeaderCheckedCount(QvDbDwgFiler* filer, std::int32_t count) {
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return std::size_t(count);
}

// A colour filed in DXF as its 32-bit word.
template <class I, QvCmColor I::*Member>
void qvWriteMLeaderColorWord(const QvFieldContext<I>& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t((context.impl.*Member).entityColor()));
}
template <class I, QvCmColor I::*Member>
bool qvReadMLeaderColorWord(QvFieldContext<I>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  qvKeepColor(context.impl.*Member, qvColorOfDxfWord(std::uint32_t(filer->readInt32())));
  return true;
}
template <class I, QvCmColor I::*Member>
inline constexpr QvFieldHand<I> kQvMLeaderColorWord{nullptr, nullptr, qvWriteMLeaderColorWord<I, Member>,
                                                    qvReadMLeaderColorWord<I, Member>};

// The DXF reading of a row whose groups another row or a section reader takes.
template <class I>
bool qvMLeaderNotTaken(QvFieldContext<I>&, QvDbDxfFiler*, int, int) {
  return false;
}
