// SAB of the versions that open with an asmheader record written as SAT text of version 400
// straight from the bytes, without building the model: the records keep their order, the
// asmheader is left out and every pointer names one record less, the fields version 400 has no
// place for are left out; the header is the one the model writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QvDateTime;

namespace ACIS {

// The SAB bytes (from the signature on) of a model of one body, of version 20800, 21200 or
// 21500 in the standard form, as the model read from them writes itself as SAT text of version
// 400 with the save time as its date: true with that text appended to out. False, out as it
// was, for any bytes it is not made for, which the model must then read and write: other
// versions, a header that counts its records, no asmheader first, record types other than the
// topology, points, lines, ellipses, planes, cones, spheres, tori, transforms and the history
// attributes of the solids' faces, tokens of other tags than the writer gives each field (text
// blocks, numbers for logicals, doubles for vectors), anything after the end marker, and data
// the model would refuse or mend (a pointer past the records or to the asmheader, an attribute
// chain that comes back to itself, a vertex on no point, a chain of lumps, shells, faces or
// loops that meets a record again, a zero reference direction of a plane or torus).
bool rewriteSabAsSat400(std::string_view bytes, const QvDateTime& saveTime, std::string& out);

// Whether rewriteSabAsSat400 reads SAB of version.
constexpr bool sabRewriteReads(std::int32_t version) { return version == 20800 || version == 21200 || version == 21500; }

}  // namespace ACIS
