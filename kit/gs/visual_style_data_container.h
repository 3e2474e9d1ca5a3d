// The value holder of a whole visual style as the graphics system uses it: a local value (no
// reference counting; its parts live inside it) whose face, edge and display parts start at the
// graphics system's defaults, and into which a drawable's visual style is copied part by part.
#pragma once

#include "kit/gi/visual_style_parts.h"
#include "kit/rx/rx_object.h"

class QvGsVisualStyleDataContainer : public QvStaticRxObject<QvGiVisualStyleRecord> {
 public:
  class QvGsFaceStyleDataContainer : public QvStaticRxObject<QvGiFaceStyleImpl> {
   public:
    QvGsFaceStyleDataContainer();
  };
  class QvGsEdgeStyleDataContainer : public QvStaticRxObject<QvGiEdgeStyleImpl> {
   public:
    QvGsEdgeStyleDataContainer();
  };
  class QvGsDisplayStyleDataContainer : public QvStaticRxObject<QvGiDisplayStyleImpl> {
   public:
    QvGsDisplayStyleDataContainer();
  };

  QvGsVisualStyleDataContainer();
};
