// The evaluation watcher of dimension associations: when geometry an association snaps to
// changes, the dimension's points follow it, and the dimension's close rebuilds its block.
// Rotated and aligned dimensions take slots 0 and 1 as their extension line origins; the other
// kinds are marked changed and rebuilt as they stand.
#pragma once

// Attach and detach the watcher on the association class (at the database module's start and
// stop).
void qvAttachDimAssocWatcher();
void qvDetachDimAssocWatcher();
