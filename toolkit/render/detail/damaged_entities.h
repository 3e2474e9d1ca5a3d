// A count of entities drawn only in part because their data was damaged (counts that
// disagree with their blobs, values that are not finite, styles that cannot be read).
#pragma once

#include <cstdint>

// Notes one damaged entity: counted, and a drawing warning naming the renderer's current
// entity ("LEADER 2A: its data is damaged; ...") when there is one.
void hctNoteDamagedEntity();

// Damaged entities noted since the program started.
int32_t hctDamagedEntityCount();
