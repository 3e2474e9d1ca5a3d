// The shape fonts built into the program, which stand in when a style's font is found
// nowhere: the Hershey simplex stroke font for text (the shapes the toolkit's init data holds
// as SIMPLEX), the GD&T font of tolerance texts (the shapes it holds as GDT), and a font of
// one blank shape for shape-file styles.
#pragma once

#include "kit/gi/fonts/shx_font.h"

QvSmartPtr<QvShxFont> qvBuiltInTextFont();
QvSmartPtr<QvShxFont> qvBuiltInGdtFont();
QvSmartPtr<QvShxFont> qvBuiltInOneShapeFont();
