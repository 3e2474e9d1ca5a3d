// Exploding block references and exploding entities for older files.
//
// The block explode sink takes a block reference apart into the entities its block shows: each
// nested entity comes out as its transformed copy (an attribute definition leaves nothing) and
// takes the reference's values where its own are on layer "0" or by block. A by-block value
// whose reference value is by layer becomes the reference's layer's value for an entity on
// another layer; an entity on the reference's own layer keeps it by layer.
//
// qvExplodeEntity replaces an entity the target file cannot hold by what it draws;
// qvReferenceToNewBlock puts pieces into a new anonymous block shown by a new reference.
#pragma once

#include <cstdint>

#include "kit/db/core/object/color.h"
#include "kit/db/entities/explode_sink.h"

class QvDbBlockReference;

class QvGiDrawObjectForExplodeBlockRefGeometry : public QvGiDrawObjectForExplode {
 public:
  // Takes reference's values, then explodes it as explodeEntity does.
  QvResultCode explodeReference(const QvDbBlockReference& reference, QvArray<QvRxObjectPtr>& pieces);
  // Resolves piece's layer "0" and by-block values against the reference, passed on to what
  // piece owns.
  void inheritBlockProperties(QvDbEntity& piece) const;
  // Attribute definitions leave nothing; the rest as in the plain sink.
  void drawDrawable(const QvGiDrawable* drawable) override;

 protected:
  // A nested entity's copy takes the reference's layer and by-block values, then is kept.
  void addObject(const QvGiDrawable* object) override;

 private:
  // The reference's values and the database's standard records they are compared with.
  struct Inherited {
    QvDbObjectId layer;
    QvDbObjectId linetype;
    QvDbObjectId material;
    std::int16_t lineWeight = -3;
    QvCmColor color;
    QvDbObjectId layerZero;
    QvDbObjectId byBlockLinetype;
    QvDbObjectId byLayerLinetype;
    QvDbObjectId byBlockMaterial;
    QvDbObjectId byLayerMaterial;
  };
  Inherited from_;
};

// Makes the text an attribute stands for in an explode (attributes live above the blocks; the
// database module puts the maker in place): an invisible attribute gives an invisible text.
using QvAttributeTextMaker = QvDbEntityPtr (*)(const QvDbEntity& attribute);
QvAttributeTextMaker& qvAttributeTextMaker();

// A new anonymous block of the name ("*X", "*U") added to entity's drawing, holding the pieces,
// and a new reference to it with entity's common properties (not yet in the drawing).
QvSmartPtr<QvDbBlockReference> qvReferenceToNewBlock(QvDbEntity& entity, const QvArray<QvRxObjectPtr>& pieces,
                                                     const QvString& blockName);

// Explodes entity (resident, open for write) for a file of version: no piece erases it (told to
// the host with its record name and handle as left out for its class, whatever the version); one
// piece takes its place when replace is set or the piece is resident, else is the answer; more
// go into a new anonymous block "*X" whose new reference, with the entity's common properties,
// takes its place when replace is set, else is the answer. Null when something took the
// entity's place or it was erased.
QvDbEntityPtr qvExplodeEntity(QvDbEntity& entity, int version, bool replace);
