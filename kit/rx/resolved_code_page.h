// One-character conversions into a code page for the units of one text. qvWideToChar looks the
// code page up for every unit (its table and the Windows code page it stands for, which may
// follow the locale); a resolved code page holds what that look-up gave, so the units of a text
// are converted with one look-up.
#pragma once

#include <cstdint>

#include "kit/rx/code_page.h"

struct QvResolvedCodePage {
  QvCodePageId id = 0;
  std::uint64_t table = 0;
};

QvResolvedCodePage qvResolvedCodePage(QvCodePageId id);
// The answer qvWideToChar(unit, codePage.id, code) gave when codePage was resolved.
QvResultCode qvWideToChar(char16_t unit, const QvResolvedCodePage& codePage, std::uint32_t& code);
