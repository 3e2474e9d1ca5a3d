// The embranchment: a conveyor node with one input and two outputs. Every primitive that
// reaches it goes to the destination of its ordinary output end, then to that of its second
// output end. While only one output leads anywhere (the other holding the empty sink) the node
// steps aside and its sources deliver straight into that one; only with both connected do they
// feed the node's forwarding geometry. Set the first destination before the second.
#pragma once

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/conveyor/conveyor_node.h"

class QvGiConveyorEmbranchment : public QvGiConveyorNodeImpl {
  QV_RX_DECLARE_MEMBERS(QvGiConveyorEmbranchment)
  virtual ::QvGiConveyorOutput& secondOutput() = 0;
};

// A second output end: its destination (the empty sink at first), and a hook for its owner.
class QvGiConveyorSecondOutputImpl : public QvGiConveyorOutput {
 public:
  void setSink(QvGiConveyorGeometry* geometry) override {
    sink_ = geometry;
    sinkChanged();
  }
  QvGiConveyorGeometry* sink() const override { return sink_; }

 protected:
  virtual void sinkChanged() {}

 private:
  QvGiConveyorGeometry* sink_ = qvGiEmptySink();
};

class QvGiConveyorEmbranchmentImpl : public QvGiConveyorEmbranchment, public QvGiConveyorGeometry {
 public:
  QvGiConveyorEmbranchmentImpl() : second_(*this) {}
  ::QvGiConveyorOutput& secondOutput() override { return second_; }
  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return forwardTarget(); }

 public:
  // Where the sources deliver: nowhere of the node's own (null: the first destination) while
  // the second output holds the empty sink; the second destination while the first holds it;
  // else the forwarding geometry.
  QvGiConveyorGeometry* forwardTarget();

 private:
  // The second output end, which re-points the node's sources when its destination changes.
  class SecondOutput : public QvGiConveyorSecondOutputImpl {
   public:
    explicit SecondOutput(QvGiConveyorEmbranchmentImpl& node) : node_(node) {}

   protected:
    void sinkChanged() override { node_.repointSources(); }

   private:
    QvGiConveyorEmbranchmentImpl& node_;
  };
  QvGiConveyorGeometry& secondSink() const { return *second_.sink(); }

  SecondOutput second_;
};
