// SAT text of version 700 written at version 400 straight from the text, without building the
// model: the records keep their order and numbers, the fields version 400 has no place for are
// left out and the counted strings lose their "@"; the header is the one the model writes.
#pragma once

#include <string>
#include <string_view>

class QvDateTime;

namespace ACIS {

// The SAT text of a model of one body, of version 700 in the standard form, as the model read
// from it writes itself at version 400 with the save time as its date: true with that text
// appended to out. False, out as it was, for any text it is not made for, which the model
// must then read and write: other versions, record types other than the topology, points,
// lines, ellipses, planes, cones, spheres and tori, the eye attributes, material and integer
// attributes and the refinement, numbered records, no body or more than one or one not first,
// a field not spelled as the model writes it, anything after the end marker, and text the
// model would refuse or mend (a pointer past the records, an attribute chain that comes back
// to itself, a vertex on no point, a chain of lumps, shells, faces or loops that meets a
// record again, a zero reference direction of a plane or torus).
bool rewriteSat700As400(std::string_view text, const QvDateTime& saveTime, std::string& out);

}  // namespace ACIS
