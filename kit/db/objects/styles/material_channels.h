// The filing of a material's channel records: the colour of a channel, the placement of its map
// and the map itself with its procedural texture, in the DWG form and as DXF groups. The groups
// of a texture are written whole (zeros included), so that the readers that take them in a
// fixed order never fall out of step. A generic texture's parameters travel in copies only: a
// file gets them through the channel's container.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/gi/material_textures.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

void qvWriteDwgChannelColor(const QvGiMaterialChannelColor& color, QvDbDwgFiler* filer);
void qvReadDwgChannelColor(QvGiMaterialChannelColor& color, QvDbDwgFiler* filer);
// The map: blend factor, placement (the v tiling for copies alone: a file's v tiling is its u
// tiling), source, then the file name of an image map or the procedural texture.
void qvWriteDwgChannelMap(const QvGiMaterialChannelMap& map, QvDbDwgFiler* filer);
void qvReadDwgChannelMap(QvGiMaterialChannelMap& map, QvDbDwgFiler* filer);

// A transform as sixteen doubles of one group, row by row, left out when it is the identity.
void qvWriteDxfMatrix(QvDbDxfFiler* filer, const QvGeTransform3d& transform, int group);
// Reads a run started at the current group; a run that breaks early gives the identity and
// leaves the breaking group for the record reader.
QvGeTransform3d qvReadDxfMatrix(QvDbDxfFiler* filer, int group);

// The groups of a wood or marble texture, in the order they are filed, for the texture records
// of material records (record) and of the round-trip section of older files (section).
struct QvTextureGroupRows {
  const QvFieldRows<QvGiWoodTexture>& wood;
  const QvFieldRows<QvGiMarbleTexture>& marble;
};
const QvTextureGroupRows& qvTextureRecordRows();
const QvTextureGroupRows& qvTextureSectionRows();

// The group of a texture's kind, and the group marking a copy's texture with its channel.
int qvTextureKindGroup();
int qvTextureChannelGroup();

// Writes the kind and the groups of the map's procedural texture (nothing without one); a copy
// first marks it with its channel (0 to 5).
void qvWriteDxfProceduralTexture(QvDbDxfFiler* filer, const QvGiMaterialChannelMap& map, int channel,
                                 const QvTextureGroupRows& rows);
// Reads a procedural texture whose kind group is current (a copy: whose kind group comes next)
// into map; a copy reads the texture's groups after it, a file leaves them to the record reader.
// A generic texture is made in a copy, or where its parameters follow (a channel's container).
void qvReadDxfProceduralTexture(QvDbDxfFiler* filer, QvGiMaterialChannelMap& map, bool inCopy,
                                const QvTextureGroupRows& rows, bool parametersFollow = false);
// The groups of a texture of map's kind from code on: a colour (three groups, the current one
// its method) or a value. False when the texture has no group of code.
bool qvReadDxfTextureGroup(QvDbDxfFiler* filer, QvGiMaterialChannelMap& map, int code, const QvTextureGroupRows& rows);
// Every group of the texture in order, each advanced to.
void qvReadDxfTextureInOrder(QvDbDxfFiler* filer, QvGiProceduralTexture& texture, const QvTextureGroupRows& rows);
void qvWriteDxfTexture(QvDbDxfFiler* filer, const QvGiProceduralTexture& texture, const QvTextureGroupRows& rows);

// A generic texture's parameters as DXF groups by type (a table: each element's name before it,
// its end mark after the last), and read back from the groups that follow. Tables nested
// deeper than the data can hold are refused with code 5.
void qvWriteDxfVariant(QvDbDxfFiler* filer, const QvGiVariant& variant);
QvGiVariantPtr qvReadDxfVariant(QvDbDxfFiler* filer);
