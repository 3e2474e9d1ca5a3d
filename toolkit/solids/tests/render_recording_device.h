// A GL_Device that logs every call as a line of text, and the strips and segment pairs its
// vertices form, for the renderer's tests. Curves are sampled through the NURBS sampler with
// the device's segment hint (4 unless set), so their vertices are logged too.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/solids/draw/gl_device.h"
#include "toolkit/solids/draw/nurbs_sampler.h"

using RenderVertex = std::array<double, 3>;

// One begin .. end group: its kind and vertices.
struct RenderPrimitive {
  int kind = 0;
  std::vector<RenderVertex> vertices;
};

class RenderRecordingDevice : public GL_Device {
 public:
  void drawCurve(const c_Ellipse& ellipse, double start, double end, GL_Renderer&) override {
    log("drawCurve");
    glDrawEllipseArc(*this, ellipse, start, end);
  }
  bool drawNURBSCurve(const c_NURBSCurve& curve, GL_Renderer&) override {
    log("drawNURBSCurve");
    glDrawNURBSCurve(*this, curve);
    return true;
  }
  void begin(int kind) override {
    log("begin(" + std::to_string(kind) + ")");
    primitives.push_back({kind, {}});
  }
  void end() override { log("end"); }
  void vertex(double x, double y, double z) override {
    std::ostringstream text;
    text << "vertex(" << x << ", " << y << ", " << z << ")";
    log(text.str());
    if (!primitives.empty()) primitives.back().vertices.push_back({x, y, z});
  }
  void color3f(float r, float g, float b) override {
    std::ostringstream text;
    text << "color3f(" << r << ", " << g << ", " << b << ")";
    log(text.str());
  }
  void setColor(const double* rgb) override {
    std::ostringstream text;
    text << "setColor(" << rgb[0] << ", " << rgb[1] << ", " << rgb[2] << ")";
    log(text.str());
  }
  void pushMatrix() override { log("pushMatrix"); }
  void popMatrix() override { log("popMatrix"); }
  void multMatrix(const double*) override { log("multMatrix"); }
  void pushAttributes(int mask) override { log("pushAttributes(" + std::to_string(mask) + ")"); }
  void popAttributes() override { log("popAttributes"); }
  void newList(int list, int mode) override {
    log("newList(" + std::to_string(list) + ", " + std::to_string(mode) + ")");
  }
  int endList() override {
    log("endList");
    return 0;
  }
  int segmentsHint() override { return hint; }

  // The calls in order, one a line.
  std::string text() const {
    std::string out;
    for (const std::string& line : calls) out += line + "\n";
    return out;
  }

  int hint = 4;
  std::vector<std::string> calls;
  std::vector<RenderPrimitive> primitives;

 private:
  void log(std::string line) { calls.push_back(std::move(line)); }
};
