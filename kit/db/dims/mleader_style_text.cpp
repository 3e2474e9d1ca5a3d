#include "kit/db/dims/mleader_style_text.h"

#include "kit/db/objects/mleader_style.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// Carries five text properties between a multileader style and a multi-line text, one function for
// each direction; a property added to one belongs in the other too.
void qvSetMLeaderStyleDefaultMText(QvDbMLeaderStyle& style, const QvDbMText& mtext) {
  // Narrowed to 16 bits for the style; the way back reads this same left attachment.
  style.setTextLeftAttachment(std::int16_t(mtext.attachment()));
  style.setTextStyleId(mtext.textStyleId());
  style.setTextColor(mtext.color());
  style.setTextHeight(mtext.textHeight());
  style.setDefaultMTextContents(mtext.contents());
}

QvSmartPtr<QvDbMText> qvMLeaderStyleDefaultMText(const QvDbMLeaderStyle& style) {
  if (QvDbMText::staticClass() == nullptr) qvRaise(eQvNotInitializedYet);
  QvSmartPtr<QvDbMText> mtext = QvDbMText::newInstance();
  mtext->assignAttachment(style.textLeftAttachment());
  mtext->assignTextStyleId(style.textStyleId());
  mtext->assignColor(style.textColor());
  mtext->assignTextHeight(style.textHeight());
  mtext->assignContents(style.defaultMTextContents());
  // Not added to a database here.
  return mtext;
}
