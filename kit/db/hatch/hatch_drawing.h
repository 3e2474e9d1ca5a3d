// How a hatch's fill draws: pattern families stroked into dashes, a solid fill as a filled
// triangle shell, a gradient as that shell with its shading's colour at each vertex, in the
// hatch's plane. The MPolygon draws its inner hatch through the same call.
#pragma once

#include "kit/db/hatch/hatch.h"

class QvGiWorldDraw;

// The most dash pieces one hatch draws; past it the hatch draws as its boundary.
inline constexpr std::uint32_t kQvHatchMostPieces = 10000000;

// Draws the fill of hatch. owner is the database object reported in warnings (once per
// object and report: a pattern too dense, families left out or the piece limit reached; a
// gradient without two colours or of an unknown kind drawn as a solid fill; a boundary crossing itself too often to
// fill, drawn as its outline). An extents pass gets the boundary's box.
// Every point is moved by shift in the plane first (an MPolygon's origin offset).
void qvDrawHatchFill(const QvDbHatchImpl& hatch, const QvDbEntity& owner, QvGiWorldDraw& draw,
                     const QvGeVector2d& shift = {});

// Draws every loop of the hatch as a closed outline in its plane.
void qvDrawHatchOutline(const QvDbHatchImpl& hatch, QvGiWorldDraw& draw, const QvGeVector2d& shift = {});
