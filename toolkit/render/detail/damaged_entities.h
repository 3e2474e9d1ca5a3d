// Entities drawn only in part because their data was damaged (counts that disagree with
// their blobs, values that are not finite, styles that cannot be read).
#pragma once

// Notes one damaged entity: a drawing warning naming the renderer's current entity
// ("LEADER 2A: its data is damaged; ...") when there is one.
void hctNoteDamagedEntity();
