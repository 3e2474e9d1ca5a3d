#include "toolkit/core/group_codes.h"

#include <array>

namespace {

using B = HctGroupValueKind;
using D = HctDxfValueKind;

// Codes first..last: their kind in a blob, in a DXF file, and in a binary DXF file.
struct CodeRow {
  uint16_t first;
  uint16_t last;
  B blob;
  D dxf;
  D dxfBinary;
};

// A row whose value is read the same in ASCII and binary DXF files.
constexpr CodeRow row(uint16_t first, uint16_t last, B blob, D dxf) { return {first, last, blob, dxf, dxf}; }

// Every code from 0 to kLastCode, in order, without gaps.
constexpr CodeRow kRows[] = {
    row(0, 4, B::Text, D::text),
    row(5, 5, B::Text, D::handle),
    row(6, 9, B::Text, D::text),
    row(10, 19, B::Point, D::real),
    row(20, 38, B::Unknown, D::real),
    row(39, 59, B::Real, D::real),
    row(60, 79, B::Int16, D::int16),
    row(80, 89, B::Unknown, D::text),
    row(90, 99, B::Int32, D::int32),
    row(100, 100, B::Text, D::text),
    row(101, 101, B::Unknown, D::text),
    row(102, 102, B::Text, D::text),
    row(103, 104, B::Unknown, D::text),
    row(105, 105, B::Unknown, D::handle),
    row(106, 109, B::Unknown, D::text),
    row(110, 139, B::Unknown, D::real),
    row(140, 147, B::Real, D::real),
    row(148, 149, B::Unknown, D::real),
    row(150, 159, B::Unknown, D::text),
    row(160, 169, B::Unknown, D::int64),
    row(170, 175, B::Int16, D::int16),
    row(176, 179, B::Unknown, D::int16),
    row(180, 209, B::Unknown, D::text),
    row(210, 239, B::Unknown, D::real),
    row(240, 269, B::Unknown, D::text),
    row(270, 279, B::Unknown, D::int16),
    row(280, 289, B::Byte, D::int16),
    row(290, 299, B::Unknown, D::boolean),
    row(300, 309, B::Text, D::text),
    {310, 319, B::Binary, D::text, D::binaryHex},
    row(320, 329, B::Handle, D::handle),
    row(330, 330, B::HandleReversed, D::handle),
    row(331, 339, B::Handle, D::handle),
    row(340, 340, B::HandleReversed, D::handle),
    row(341, 369, B::Handle, D::handle),
    row(370, 389, B::Unknown, D::int16),
    row(390, 399, B::Unknown, D::handle),
    row(400, 409, B::Unknown, D::int16),
    row(410, 419, B::Unknown, D::text),
    row(420, 429, B::Unknown, D::int32),
    row(430, 439, B::Unknown, D::text),
    row(440, 459, B::Unknown, D::int32),
    row(460, 469, B::Unknown, D::real),
    row(470, 479, B::Unknown, D::text),
    row(480, 481, B::Unknown, D::handle),
    row(482, 998, B::Unknown, D::text),
    row(999, 1003, B::Text, D::text),
    {1004, 1004, B::Binary, D::text, D::binaryRaw},
    row(1005, 1005, B::Text, D::handle),
    row(1006, 1008, B::Text, D::text),
    row(1009, 1009, B::Unknown, D::text),
    row(1010, 1019, B::Point, D::real),
    row(1020, 1038, B::Unknown, D::real),
    row(1039, 1059, B::Real, D::real),
    row(1060, 1070, B::Int16, D::int16),
    row(1071, 1071, B::Int32, D::int32),
};

constexpr int kLastCode = kHctDxfLastKindCode;

constexpr bool rowsCoverEveryCode() {
  int next = 0;
  for (const CodeRow& r : kRows) {
    if (r.first != next || r.last < r.first) return false;
    next = r.last + 1;
  }
  return next == kLastCode + 1;
}
static_assert(rowsCoverEveryCode(), "the group-code rows must cover 0..1071 in order without gaps");

// A kind of every code, spread from the rows by pick (a row's kind): every group a reader reads
// asks for its kind, so the answer is one index instead of a search through the rows.
template <typename Kind, typename Pick>
constexpr std::array<Kind, kLastCode + 1> spreadRows(Pick pick) {
  std::array<Kind, kLastCode + 1> kinds{};
  for (const CodeRow& r : kRows) {
    for (int code = r.first; code <= r.last; ++code) kinds[code] = pick(r);
  }
  return kinds;
}

constexpr std::array<B, kLastCode + 1> kBlobKinds = spreadRows<B>([](const CodeRow& r) { return r.blob; });

}  // namespace

constexpr std::array<HctDxfCodeKinds, kHctDxfLastKindCode + 1> kHctDxfCodeKinds =
    spreadRows<HctDxfCodeKinds>([](const CodeRow& r) { return HctDxfCodeKinds{r.dxf, r.dxfBinary}; });

HctGroupValueKind hctGroupValueKind(int code) {
  if (code < 0 || code > kLastCode) return HctGroupValueKind::Unknown;
  return kBlobKinds[code];
}

