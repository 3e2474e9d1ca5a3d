// What a drawing's user value points at while a session draws it: the host of that draw and
// the drawing, so that every procedure of the renderer's table reaches the host bound for
// the drawing it draws and no other.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "toolkit/core/font.h"
#include "toolkit/render/host_device.h"
#include "toolkit/session/drawing_host.h"

struct HctDrawing;

// A name of a font request, which need not end in NUL within its room.
inline std::string hctRequestName(const char (&name)[kHctFontRequestNameSize]) {
  return std::string(name, strnlen(name, sizeof name));
}

// Makes a face the face of request after request. It keeps the first bytes of the names it
// last made the face from, so that a request that starts with the same bytes, and whose
// names ended within them, is known for the same face after a compare of a few words; other
// names are rebuilt in the room their strings have. The face must change only through it
// (from empty).
class HctRequestFace {
 public:
  void Assign(HctGlyphFace& face, const HctFontRequest& request) {
    if (!Holds(face.fileName, file_, request.fileName)) Rebuild(face.fileName, file_, request.fileName);
    if (!Holds(face.faceName, face_, request.faceName)) Rebuild(face.faceName, face_, request.faceName);
    face.style = request.style;
  }

 private:
  static constexpr std::size_t kHeadSize = 32;
  using Head = std::array<char, kHeadSize>;
  using Name = char[kHctFontRequestNameSize];

  // Whether name, made from a request that started with head, is the name of request: a
  // name shorter than the head ended within it, at a NUL the head holds.
  static bool Holds(const std::string& name, const Head& head, const Name& request) {
    return name.size() < kHeadSize && std::memcmp(head.data(), request, kHeadSize) == 0;
  }
  static void Rebuild(std::string& name, Head& head, const Name& request);

  Head file_{};
  Head face_{};
};

class HctHostBinding final : public HctDevice {
 public:
  // Binds host for a draw of drawing (whose view gives line widths).
  HctHostBinding(HctHost& host, HctDrawing* drawing) : host_(host), drawing_(drawing) {}

  // The binding a procedure's user value points at; null when it points at none (null, or a
  // device of the renderer's that is not a binding).
  static HctHostBinding* Of(void* userValue);
  // The user value that makes the drawing's calls reach this binding.
  void* userValue();

  HctHost& host() { return host_; }

  void MoveTo(int32_t x, int32_t y) override { host_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { host_.LineTo(x, y); }
  void Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) override;
  void PolyPolygon(std::span<const HctDevicePoint> points, std::span<const int32_t> counts) override;
  void TriangleStrip(std::span<const HctDevicePoint> points) override;
  void Color(int16_t index) override { host_.Color(index); }
  // The raw line-weight code, handed on as its device width in the drawing's view.
  void Lineweight(int32_t code) override;
  // Handed on to the host's Glyph with the glyph's face, or to its CutGlyph when a clip cut the glyph.
  void GlyphFill(const HctGlyphInstance& glyph, std::span<const HctDevicePoint> points,
                 std::span<const int32_t> counts) override;

  // Fills shape with what wants asks of code in the face font names (kHctGlyphWant* bits):
  // the outline placed at the pen, the hull and the advance, from the host. The rings are
  // kept here until the next call, and so is the face the host is handed; the hull is the
  // host's (HctGlyphMetrics), until the host is next called. False when the host has no
  // such glyph.
  bool Glyph(uint32_t code, const HctFontRequest& font, double penX, double penY, int32_t wants,
             HctGlyphShape* shape);

 private:
  // points as host points, in a list kept for the next call.
  std::span<const HctHostPoint> HostPoints(std::span<const HctDevicePoint> points);

  HctHost& host_;
  HctDrawing* drawing_;
  std::vector<HctHostPoint> points_;  // the room HostPoints copies into, as long as the longest list
  HctGlyphOutline outline_;   // the last glyph asked for, kept for the renderer
  HctGlyphMetrics metrics_;
  HctGlyphFace face_;  // the face of the last glyph asked for
  HctRequestFace faceFrom_;
  HctGlyphDraw draw_;  // the last glyph filled
  HctRequestFace drawFrom_;
};

// Fills the renderer's procedure table with the session's procedures: the drawing slots,
// the glyph outlines and the external-reference search, each reaching the binding of the
// drawing it is called for. Needs a renderer.
void hctInstallHostProcs();
