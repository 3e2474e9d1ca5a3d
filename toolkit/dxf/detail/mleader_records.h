// The entity reader's side of a MULTILEADER read as plain entities (mleader_entity.h): finishing
// the read, then handing out its records, each with the names the loader resolves and the
// blobs it owns.
#pragma once

struct HctDxfState;
struct HctDxfMLeaderCollector;
struct HctEntityHeader;
union HctEntityData;

// Finishes the MULTILEADER just read into header and data: its style's values taken where it
// leaves them to the style, its records made and kept, the first of them handed out into
// header and data. False, data freed, when it has none to draw: noted as skipped, damaged,
// when it is damaged or draws nothing for the loss of a part it holds (a block content naming a
// block the drawing lacks). Its look-ups of the drawing's tables leave the last error as it was.
bool hctDxfFinishMLeader(HctDxfState* state, HctEntityHeader* header, HctEntityData* data,
                         HctDxfMLeaderCollector* mleader);

// Hands out the next record kept for where the reader stands into header and data: the first
// under the multileader's handle, the others under none and without its extended data. False,
// at once, when none is kept, and when the reader stands elsewhere (a seek forgets them). An
// MTEXT's text or a SPLINE's values that cannot be written into a blob leave it without them.
bool hctDxfTakeMLeaderEntity(HctDxfState* state, HctEntityHeader* header, HctEntityData* data);

// Forgets the kept records: a new load begins with none.
void hctDxfForgetMLeaderRecords();
