// The traits a visual style object is drawn into: it hands over its visual style record (the
// face, edge and display parts); the traits keep the address and do not own or copy the
// record. A view's traits may also carry the id of the style to draw with.
#pragma once

#include "kit/gi/sub_entity_traits.h"

class QvGiVisualStyle;

class QvGiVisualStyleTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setVisualStyle(QvDbStub* style) = 0;
  virtual QvDbStub* visualStyle() const = 0;
  virtual void setVisualStyleData(const QvGiVisualStyle* style) = 0;
  virtual const QvGiVisualStyle* visualStyleData() const = 0;
};
