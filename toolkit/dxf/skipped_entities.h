// The entities a DXF load passes over whole: their name is none the entity reader knows and
// the file declares no class of that name, a MESH, MPOLYGON or MULTILEADER whose data is
// damaged (a MULTILEADER too that draws nothing for a part it holds that cannot be made), or
// an ACAD_TABLE whose block the drawing lacks; and the MULTILEADERs drawn without a part they
// hold, the HATCHes drawn without their gradients, the MESHes drawn at a lower smoothing level
// than their own (HctDxfPartLeftOut).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/handle.h"

// The labels of a multileader kept at most; those after them are left out (and told, where
// its block content draws labels), the multileader drawn without them.
inline constexpr size_t kHctDxfMLeaderLabelsKept = 4096;

// What an entity drawn without a part of it left out (a MULTILEADER's, a HATCH's, a MESH's);
// none for one passed over whole.
enum class HctDxfPartLeftOut : uint8_t {
  none,
  blockContent,  // its block content, whose block the drawing lacks
  splineLeader,  // a spline leader line no curve can be fitted through
  labels,        // the labels of its block content past kHctDxfMLeaderLabelsKept
  arrowhead,     // an arrowhead whose block the drawing lacks, drawn as the built-in one
  boundaryPath,  // a HATCH's boundary path its data do not hold whole
  gradient,      // a HATCH's colour gradient, the hatch filled in the gradient's first colour
  smoothingAboveMost,     // a MESH's smoothing past the most steps, the mesh drawn at the most
  smoothingTooManyFaces,  // a MESH's smoothing past what its faces can be smoothed by, drawn lower
  gradientUncoloured,  // a HATCH's colour gradient that names no colour, the hatch filled in its own
};

// The entities passed over of one name in one place on one layer: the name (group 0, cut to
// kHctDxfSkippedNameKept bytes), the block they lie in (its name as its block record gives
// it; "" for the ENTITIES section), the handle of the first of them (group 5; null without
// one), how many there were and the handle of their layer (group 8; null for a layer the
// drawing does not hold or none given). Those of a name in blocks past the places kept
// are counted together, in blocks not listed (block ""). Damaged: of a kind the reader reads,
// passed over for its damaged data (a MESH, an MPOLYGON, a MULTILEADER), as the first of its
// name noted says. Paper space: one of the ENTITIES section that lies on the drawing's own
// paper layout (its group 67), as the reader places the entities it draws; false in a block.
// Part: what was left out of one drawn without it (none for those passed over whole), kept
// apart from those of its name left out otherwise. Missing block: a block reference passed
// over because it names a block the drawing does not hold, kept apart likewise.
struct HctDxfSkippedEntity {
  std::string name;
  std::string block;
  HctHandle handle;
  size_t count = 0;
  bool inBlocksNotListed = false;
  bool damaged = false;
  HctHandle layer;
  bool paperSpace = false;
  HctDxfPartLeftOut part = HctDxfPartLeftOut::none;
  bool missingBlock = false;
};

// The entities of names past the names kept: in the ENTITIES section in model space and on
// the paper layout, in blocks.
struct HctDxfSkippedNotKept {
  size_t inModelSpace = 0;
  size_t inPaperSpace = 0;
  size_t inBlocks = 0;
};

// The bytes of a name kept at most.
inline constexpr size_t kHctDxfSkippedNameKept = 64;
// Names of one load kept at most; entities of names met after them are only counted
// (hctDxfSkippedEntitiesOfNamesNotKept), apart by where they lie.
inline constexpr size_t kHctDxfSkippedNamesKept = 1000;
// Places (a name in a block, or in the ENTITIES section) kept at most; a kept name's
// ENTITIES section is always kept, its blocks past them counted in blocks not listed.
inline constexpr size_t kHctDxfSkippedPlacesKept = 10000;

// The entities the last DXF load passed over, by name and place, in the order each name was
// first met in each place (the entities of the ENTITIES section and of the blocks, as the load
// reads them).
const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities();
// How many entities the last DXF load passed over whose names came after the names kept.
HctDxfSkippedNotKept hctDxfSkippedEntitiesOfNamesNotKept();
// Counts one under its name (cut) in block ("" for the ENTITIES section, on the paper layout
// when paperSpace) on layer, new names up to kHctDxfSkippedNamesKept, in up to
// kHctDxfSkippedPlacesKept places (a name in a block on a layer); past them, among the
// entities of names not kept, or of the name's blocks not listed (whatever their layer).
// Damaged: passed over for its damaged data.
void hctDxfNoteSkippedEntity(const char* name, const char* block, const HctHandle& handle, bool damaged = false,
                             const HctHandle& layer = kHctNullHandle, bool paperSpace = false);
// Counts one block reference passed over because it names a block the drawing does not hold,
// as hctDxfNoteSkippedEntity counts one passed over, in an entry of its own.
void hctDxfNoteMissingBlockReference(const char* name, const char* block, const HctHandle& handle,
                                     const HctHandle& layer, bool paperSpace);
// Counts one drawn without the part left out, as hctDxfNoteSkippedEntity counts one passed
// over, in an entry of its own; its name is always kept.
void hctDxfNotePartLeftOut(const char* name, const char* block, const HctHandle& handle, const HctHandle& layer,
                           bool paperSpace, HctDxfPartLeftOut part);
// ENTITIES sections whose entities are read, in file order; one past these is passed over, told.
inline constexpr int kHctDxfEntitySections = 16;

// Why a table or section was passed over: its name is none the reader knows, or one it knows
// written in other letter cases ("layer"), which no DXF writer writes (the file is damaged), or
// it is a second section of a name the reader reads once (TABLES, CLASSES), or an ENTITIES
// section past the ones the reader reads (kHctDxfEntitySections), its entities lost.
enum class HctDxfSkipReason : uint8_t { unknownName, miscasedName, repeated, pastRead };
// A table or section passed over with what it holds: its name (cut to kHctDxfSkippedNameKept
// bytes), how many records it held (a table's; for a section, its records of the kinds of
// entities the reader reads) and why. A section may also be unended: a 0 "SECTION" came
// before its 0 "ENDSEC" (the file is damaged), and what follows it was read as a section.
struct HctDxfSkippedTable {
  std::string name;
  size_t records = 0;
  HctDxfSkipReason why = HctDxfSkipReason::unknownName;
  bool unended = false;
};
using HctDxfSkippedSection = HctDxfSkippedTable;
// Whether one passed over tells of a damaged file by why it was passed over or by having no end.
// (A section of no known name that holds entities tells of one as well.)
bool hctDxfSkippedIsDamage(const HctDxfSkippedTable& skipped);
// The tables or sections passed over that are not listed, as names past those kept are not:
// how many of them and the records they held.
struct HctDxfSkippedUnlisted {
  size_t names = 0;
  size_t records = 0;
};
// The tables the last DXF load passed over, each name and reason once with the records of all
// of them, in the file's order.
const std::vector<HctDxfSkippedTable>& hctDxfSkippedTables();
// Notes one passed over; one of a name and reason noted before adds its records to that one's.
// Up to kHctDxfSkippedNamesKept names that tell of damage and as many others are kept; those
// past them are counted (hctDxfSkippedTablesUnlisted).
void hctDxfNoteSkippedTable(const char* name, size_t records, HctDxfSkipReason why = HctDxfSkipReason::unknownName);
HctDxfSkippedUnlisted hctDxfSkippedTablesUnlisted();
// The sections the last DXF load passed over, each name and reason once, in the file's order.
const std::vector<HctDxfSkippedSection>& hctDxfSkippedSections();
// Notes one passed over, with the records of entity kinds it held and whether it was unended;
// one of a name and reason noted before takes its records and unended into that one's. Kept
// and counted as tables are (hctDxfSkippedSectionsUnlisted).
void hctDxfNoteSkippedSection(const char* name, HctDxfSkipReason why, size_t entities = 0, bool unended = false);
HctDxfSkippedUnlisted hctDxfSkippedSectionsUnlisted();
// What an entity drawn gives a count of that it holds fewer of (the file cut short or damaged):
// a HATCH's boundary paths (91) or the edges of one of its paths (93), a SPLINE's knots (72),
// control points (73) or fit points (74), an LWPOLYLINE's vertices (90), an MLINE's vertices
// (72), a polyface mesh's faces (its POLYLINE's 72). What it holds is drawn.
enum class HctDxfFewerThanSaid : uint8_t {
  hatchPaths,
  hatchEdges,
  splineKnots,
  splineControlPoints,
  splineFitPoints,
  polylineVertices,
  mlineVertices,
  polyfaceFaces,
};
inline constexpr size_t kHctDxfFewerThanSaidKinds = 8;
// How many entities of the last DXF load held fewer of each than they said, by the kind's value.
const std::array<size_t, kHctDxfFewerThanSaidKinds>& hctDxfFewerThanSaid();
// Counts one entity that holds fewer than it says of that kind (each entity once for a kind).
void hctDxfNoteFewerThanSaid(HctDxfFewerThanSaid kind);
// Whose true colour (420) the file gives as no number (the file is damaged): the colour index
// (62) it gives is kept in its place.
enum class HctDxfDamagedColourOwner : uint8_t { entity, layer };
inline constexpr size_t kHctDxfDamagedColourOwners = 2;
// How many entities and layers of the last DXF load had a damaged true colour, by the owner's value.
const std::array<size_t, kHctDxfDamagedColourOwners>& hctDxfDamagedTrueColours();
// Counts one entity or layer read whose true colour is damaged.
void hctDxfNoteDamagedTrueColour(HctDxfDamagedColourOwner owner);
// How many sequences of the last DXF load an entity list ended in without their SEQEND (the
// file was cut short): a POLYLINE's vertices, or the attributes after an INSERT. What they
// hold is drawn.
size_t hctDxfUnendedSequences();
// Counts one.
void hctDxfNoteUnendedSequence();
// Forgets them and the tables and sections passed over: the opening pass of every DXF load begins so.
void hctDxfForgetSkippedEntities();
