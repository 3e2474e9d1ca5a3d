// The deferred fix-ups of names an entity read from DXF gives: a layer the layer table does not
// hold (yet) and a colour named by book and name. The DXF loader runs them once the whole file
// is read; read by another filer, they run at once (qvHandEntityResolver).
#pragma once

#include <vector>

#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDxfFiler;

// The layers entities name that the layer table does not hold (yet): each entity is noted with
// the name it gives, and once resolved every noted entity, in the order noted, gets the layer
// of its name, made when the file never defined it, so spelt as the first entity naming it
// spells it.
class MissingLayerReferenceResolver : public QvDbDxfLoadResolver {
 public:
  MissingLayerReferenceResolver(QvDbObjectId entityId, const QvString& layerName) { note(entityId, layerName); }
  void note(QvDbObjectId entityId, const QvString& layerName) { references_.push_back({entityId, layerName}); }
  // For each noted entity that is not null or erased: the layer of its name is looked up in the
  // layer table of the entity's database, made and added to the table when missing, and given
  // to the entity (opened for write; a failure throws) alone.
  void resolve() override;

 private:
  struct Reference {
    QvDbObjectId entityId;
    QvString layerName;
  };
  std::vector<Reference> references_;
};

class ColorNameDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  ColorNameDxfLoadResolver(QvDbObjectId entityId, const QvString& namesText)
      : entityId_(entityId), namesText_(namesText) {}
  // Nothing for a null or erased entity id. Otherwise the entity is opened for write and its
  // colour object becomes the entry of the database's colour dictionary named by the text
  // ("BOOK$NAME"; made for a true colour when missing) whose colour is the entity's, else none.
  void resolve() override;

 private:
  QvDbObjectId entityId_;
  QvString namesText_;
};

// The entity of entityId noted with the layer name it gives, which its filer's table does not
// hold: to the missing-layer resolver of the DXF loader that controls filer (made and handed to
// the loader by the first entity naming such a layer); resolved at once when no loader does.
void qvNoteMissingLayerReference(QvDbDxfFiler* filer, QvDbObjectId entityId, const QvString& layerName);
// A new resolver holding its one reference.
QvDbDxfLoadResolverPtr qvNewColorNameDxfLoadResolver(QvDbObjectId entityId, const QvString& namesText);

// Hands resolver to the DXF loader that controls filer, or runs it at once when none does.
void qvHandEntityResolver(QvDbDxfFiler* filer, QvDbDxfLoadResolver* resolver);
