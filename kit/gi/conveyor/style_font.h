// What the stages ask of a text style's font.
#pragma once

class QvFont;
class QvGiTextStyle;

// The style's loaded font, or null while none is loaded (or it is no font).
const QvFont* qvGiLoadedFont(const QvGiTextStyle& style);
// The style draws with a shape font: its loaded font says so; with none loaded, the style's
// font was named by file (as shape fonts are).
bool qvGiHasShapeFont(const QvGiTextStyle& style);
