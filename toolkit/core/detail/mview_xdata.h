// Viewport settings that drawings older than R2000 keep in extended data: the "ACAD"
// application's "MVIEW" block of a VIEWPORT entity (view, snap and grid settings and the
// frozen layers) becomes the entity's own fields once the whole drawing is loaded.
#pragma once

struct HctDrawing;

// Converts the "MVIEW" blocks of a drawing older than R2000 (version index below 7; newer
// drawings keep these settings in the entity's own fields and are left alone). Every
// VIEWPORT entity of the model- and paper-space lists and of every block list whose
// extended data hold the "ACAD" application's "MVIEW" block takes the settings from that
// block: view target and direction (components smaller than 1e-13 in magnitude become 0),
// twist, view height, centre, lens length, front and back clip, the view mode and the
// on/off settings as status flag bits, circle zoom, snap angle, base and spacing, grid
// spacing and the frozen layers (1003 references that name an existing layer; the others
// are dropped). The block is then taken out of the extended data (the entity has none when
// nothing else is left), and a round-trip record "ACAD_XREC_ROUNDTRIP" of the entity's
// extension dictionary whose "NEWVIEWCONTROL" section holds 280 with the low bit set turns
// the viewport off. The entity is written back in place.
// A viewport without such a block, or whose block is damaged (too few items, an item of
// the wrong group code or brace), is left as it is and the conversion goes on. Returns 1;
// 0 when a viewport could not be written back (memory shortage: the conversion stops there
// with the failing code in lastError; every viewport stays whole, converted or not).
int hctConvertMviewXdata(HctDrawing* drawing);
