// The default text of a multileader style: what a new multileader's text starts from.
#pragma once

#include "kit/db/text/mtext.h"

class QvDbMLeaderStyle;

// Takes the attachment, text style, colour, height and contents of mtext as the style's
// defaults (style open for write).
void qvSetMLeaderStyleDefaultMText(QvDbMLeaderStyle& style, const QvDbMText& mtext);
// A new text with the style's default attachment, text style, colour, height and contents; 254
// (thrown) while the text class is not registered.
QvSmartPtr<QvDbMText> qvMLeaderStyleDefaultMText(const QvDbMLeaderStyle& style);
