// The output interface of the solid renderer: an OpenGL-like set of calls (display lists,
// colours, a matrix stack, line primitives) that each caller implements for its own output.
#pragma once

class c_Ellipse;
class c_NURBSCurve;
class GL_Renderer;

// Kinds of primitive handed to begin.
inline constexpr int kGlSegments = 1;    // separate segments, the vertices pairing up in order
inline constexpr int kGlLineStrip = 3;   // one connected line strip
// The display-list mode the renderer opens each body's list with.
inline constexpr int kGlCompileAndExecute = 4864;

// Every call does nothing by default; drawNURBSCurve answers false and segmentsHint 10.
class GL_Device {
 public:
  virtual ~GL_Device() = default;

  // The arc of ellipse from parameter start to end.
  virtual void drawCurve(const c_Ellipse& ellipse, double start, double end, GL_Renderer& renderer);
  // The whole NURBS curve; false when the device cannot draw curves (nothing is drawn).
  virtual bool drawNURBSCurve(const c_NURBSCurve& curve, GL_Renderer& renderer);
  virtual void begin(int kind);
  virtual void end();
  virtual void vertex(double x, double y, double z);
  virtual void color3f(float r, float g, float b);
  virtual void setColor(const double* rgb);
  virtual void pushMatrix();
  virtual void popMatrix();
  // m: the 16 doubles of a body's transform, row by row (rows 0 .. 2 the 3 x 3 part followed
  // by 0, row 3 the translation followed by the scale).
  virtual void multMatrix(const double* m);
  virtual void pushAttributes(int mask);
  virtual void popAttributes();
  virtual void newList(int list, int mode);
  // Answers what drawBody answers.
  virtual int endList();
  // How many segments a curve span is sampled with.
  virtual int segmentsHint();
  // Whether the device takes no more output (its vertex budget is spent); the renderer and
  // the curve sampler stop early then.
  virtual bool exhausted() const { return false; }
};
