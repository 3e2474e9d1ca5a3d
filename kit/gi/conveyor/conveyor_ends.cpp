/*
 * Attaching a source records it and points it at the current receiver at once; a later change of
 * sink runs through the recorded sources again. A connector hands out its sink as it is, while a
 * node lets receiver() choose. Sources are held as plain pointers, so one must be detached before
 * it is destroyed.
 */
#include "kit/gi/conveyor/conveyor_ends.h"

#include "kit/gi/conveyor/conveyor_node.h"

QvGiConveyorGeometry* qvGiEmptySink() {
  // Built on first use, so entry points that are themselves static objects can take it as their
  // initial sink.
  static QvGiEmptyGeometry empty;
  return &empty;
}

bool qvGiRemoveSource(QvGiConveyorSources& sources, const QvGiConveyorOutput* source) {
  for (QvGiConveyorSources::size_type i = 0; i < sources.length(); ++i)
    if (sources[i] == source) {
      sources.removeAt(i);
      // Returning at once leaves a second attachment of the same source in place.
      return true;
    }
  return false;
}

void QvGiConveyorConnector::attachSource(QvGiConveyorOutput& source) {
  sources_.append(&source);
  source.setSink(sink_);
}

void QvGiConveyorConnector::detachSource(QvGiConveyorOutput& source) {
  qvGiRemoveSource(sources_, &source);
}

void QvGiConveyorConnector::setSink(QvGiConveyorGeometry* geometry) {
  sink_ = geometry;
  for (QvGiConveyorOutput* source : sources_) source->setSink(sink_);
}

QV_RX_DEFINE_MEMBERS(QvGiConveyorNode, QvRxObject, nullptr)

QvGiConveyorNodeImpl::QvGiConveyorNodeImpl() : sources_(1, 1) {}

// The node's own intake comes first, then its sink, then the empty sink, so sources get a usable
// target even while sink_ is null.
QvGiConveyorGeometry* QvGiConveyorNodeImpl::receiver() {
  QvGiConveyorGeometry* intake = intakeGeometry();
  if (intake != nullptr) return intake;
  return sink_ != nullptr ? sink_ : qvGiEmptySink();
}

void QvGiConveyorNodeImpl::attachSource(QvGiConveyorOutput& source) {
  sources_.append(&source);
  source.setSink(receiver());
}

void QvGiConveyorNodeImpl::detachSource(QvGiConveyorOutput& source) {
  // Only a source that was really attached is silenced; one that feeds something else keeps its
  // sink.
  if (qvGiRemoveSource(sources_, &source)) source.setSink(qvGiEmptySink());
}

void QvGiConveyorNodeImpl::setSink(QvGiConveyorGeometry* geometry) {
  sink_ = geometry;
  repointSources();
}

// Needed whenever the answer of receiver() may have changed, whether through the sink or through
// intakeGeometry().
void QvGiConveyorNodeImpl::repointSources() {
  QvGiConveyorGeometry* target = receiver();
  for (QvGiConveyorOutput* source : sources_) source->setSink(target);
}
