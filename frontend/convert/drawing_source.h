// The one place where a drawing engine plugs into the conversion: open a drawing file, list
// its layouts, draw one layout into the PDF drawing procedures.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/convert/message_sink.h"
#include "frontend/convert/page_setup.h"
#include "frontend/pdf/pdf_draw.h"
#include "toolkit/session/drawing_session.h"

// A drawing engine as the conversion sees it. One drawing is open at a time; opening another
// frees the previous one. Used by one thread at a time.
class DrawingSource {
 public:
  virtual ~DrawingSource() = default;
  // Opens the drawing at path. True on success; false with reason (a short text naming the
  // cause, such as "the drawing is damaged") when it cannot be opened, leaving no drawing
  // open.
  virtual bool Open(const std::filesystem::path& path, std::string& reason) = 0;
  // Whether the drawing the last Open refused is a case for the kit's re-save: false when
  // the file itself cannot be read (missing, no permission, a folder, not a regular file)
  // or when no copy the kit writes could be read either.
  virtual bool RefusalWantsResave() const { return true; }
  // The release of the drawing version the last Open refused for being too new or too old
  // to read ("DWG 2013"), or "" when it was refused for another cause; the reason then names
  // the release and the version stamp.
  virtual std::string RefusedRelease() const { return {}; }
  // Whether the last Open failed for what the program's installation lacks (the toolkit's
  // init data file), not for the drawing: no drawing opens until it is mended. The reason
  // then says what is missing and where it belongs. False by default.
  virtual bool RefusalIsInstallation() const { return false; }
  // Whether the open drawing holds what this source leaves out but a copy the kit re-saves
  // carries in a form it draws (solids, regions and bodies of a newer model format, surfaces
  // it holds no graphics of). False by default.
  virtual bool ResaveKeepsMore() const { return false; }
  // Whether what ResaveKeepsMore tells of holds solids of a newer model format (the copy's
  // failure is told of them; a surface is told by the line that leaves it out). As
  // ResaveKeepsMore by default.
  virtual bool ResaveKeepsNewerSolids() const { return ResaveKeepsMore(); }
  // With on, the Opens that follow may end as soon as the drawing is known to hold what
  // ResaveKeepsMore tells of: such an Open fails, with no drawing open, and
  // OpenEndedForResave() is true. Every other Open is as without. Off at first; a source
  // that cannot end early ignores it.
  virtual void SetEndOpenForResave(bool on) {}
  // Whether the last Open ended so.
  virtual bool OpenEndedForResave() const { return false; }
  // What the open drawing needed mending for before it could be converted, one line each
  // for a person, without the drawing's name or a final stop, where the lines telling of
  // entities left out name only those on the pages of the layouts [first, last) of Layouts()
  // (as EntitiesLeftOut keeps them). Empty by default.
  virtual std::vector<std::string> Warnings(std::size_t first, std::size_t last) const { return {}; }
  // The lines of Warnings that tell of entities the open drawing left out of what the pages of
  // the layouts [first, last) of Layouts() draw ("MESH 2F and 9 more: this program does not
  // read entities of their kind, and they are left out"), counting only those that lie on
  // these pages. Empty by default.
  virtual std::vector<std::string> EntitiesLeftOut(std::size_t first, std::size_t last) const { return {}; }
  // What drawing the open drawing's pages left out (a solid whose data cannot be read), one
  // line each, as Warnings words them; each line is handed out once. Empty by default.
  virtual std::vector<std::string> TakeDrawingWarnings() { return {}; }
  // Whether a page drawn since Open drew something where the page shows it (an entity in a
  // viewport lying on the page, a viewport's outline), though that may have left no mark: it
  // then lay outside the parts of the sheet and viewports the page holds. False by default.
  virtual bool DrewOnPages() const { return false; }
  // Frees the open drawing, if any.
  virtual void Close() = 0;
  // The layouts of the open drawing: entry 0 is model space ("Model"), then every paper
  // layout that holds a viewport, in the drawing's order. Empty when no drawing is open.
  virtual std::vector<std::string> Layouts() const = 0;
  // Draws layout index of the open drawing through the drawing procedures of context, on a
  // page that is begun and whose origin is moved by the margin; setup gives the device
  // rectangle and scale. False when the layout cannot be drawn (an index outside Layouts(),
  // no open drawing, an engine failure).
  virtual bool DrawLayout(std::size_t index, const PdfPageSetup& setup,
                          PdfDrawContext& context) = 0;
};

// The layout that the "OutputLayoutName" rule selects: FindLayoutByName of the session.

// FindLayoutByName for the drawing at path drawing, which also tells the user, as one
// warning on sink naming the drawing and name, when a name that is not empty matches no
// layout and model space is chosen instead.
std::size_t ChooseNamedLayout(const std::vector<std::string>& layouts, std::string_view name,
                              const std::filesystem::path& drawing, MessageSink& sink);

// The drawing source of this build: the older toolkit (toolkit_source.h). It opens DWG files
// up to R2000 ("AC1015") and DXF files, known by their content whatever their names; the
// reason of a refusal names the cause (the system's reason for a file that cannot be read,
// not a drawing, a DWG release it does not read, a DXF file too large, damage, the line of a
// DXF file where reading stopped, missing init data).
// The toolkit is process-wide: make one source per process.
std::unique_ptr<DrawingSource> MakeToolkitDrawingSource();
