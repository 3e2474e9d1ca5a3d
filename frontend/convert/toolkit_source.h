// The drawing source of this build: the older toolkit through one drawing session.
#pragma once

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/input_head.h"
#include "toolkit/session/drawing_session.h"

// A drawing's file and its first bytes are looked at first, so that the reason a drawing
// cannot be converted is precise and a file that is not a regular file is never waited on;
// the session then checks, opens and draws it into a PdfDevice. The toolkit is process-wide:
// make one source per process; it stops the toolkit when destroyed.
class ToolkitDrawingSource : public DrawingSource {
 public:
  ~ToolkitDrawingSource() override;
  // The file is read once here to know what it is by its content, whatever its name says;
  // the toolkit then opens it again by name.
  bool Open(const std::filesystem::path& path, std::string& reason) override;
  bool RefusalWantsResave() const override { return wantsResave_; }
  std::string RefusedRelease() const override { return refusedRelease_; }
  bool RefusalIsInstallation() const override { return installationLacks_; }
  // Never for a DXF of a release newer than the kit reads, which it cannot re-save.
  bool ResaveKeepsMore() const override {
    return kitReadsInput_ && (session_.SolidsOfNewerFormat() > 0 || session_.SurfacesLeftOut() > 0);
  }
  bool ResaveKeepsNewerSolids() const override { return kitReadsInput_ && session_.SolidsOfNewerFormat() > 0; }
  // The opens of DXF files newer than the kit reads stay whole.
  void SetEndOpenForResave(bool on) override { endOpenForResave_ = on; }
  bool OpenEndedForResave() const override { return endedForResave_; }
  void Close() override {
    session_.Close();
    drawingWarnings_.clear();
    readDamage_.clear();
    drewOnPages_ = false;
  }
  std::vector<std::string> Warnings(std::size_t first, std::size_t last) const override {
    return session_.warnings(first, last);
  }
  std::vector<std::string> EntitiesLeftOut(std::size_t first, std::size_t last) const override {
    return session_.entitiesLeftOut(first, last);
  }
  std::vector<std::string> TakeDrawingWarnings() override;
  bool DrewOnPages() const override { return drewOnPages_; }
  std::vector<std::string> Layouts() const override;
  bool DrawLayout(std::size_t index, const PdfPageSetup& setup, PdfDrawContext& context) override;
  // Draws layout index into host on the device rectangle rect, as DrawLayout draws it
  // (the same view, settings and measuring); false as DrawLayout.
  bool DrawLayoutInto(std::size_t index, const HctDeviceRect& rect, HctHost& host);

  // The session that holds the open drawing.
  const HctSession& session() const { return session_; }

 private:
  bool CheckKind(const InputHead& head, std::string& reason);
  void NoteReadDamage(const InputHead& head);

  HctSession session_;
  bool wantsResave_ = true;  // what the last refusal of Open says about a re-save
  bool installationLacks_ = false;  // the last Open found the toolkit's init data missing
  bool endedForResave_ = false;  // the last Open ended at a solid of a newer format
  bool endOpenForResave_ = false;  // as SetEndOpenForResave says
  bool kitReadsInput_ = true;  // the kit's re-save reads the last Open's file (by its head)
  std::string refusedRelease_;  // the DWG release the last Open refused, if that was why
  // What the read of the open DWG lost to damage ("the drawing is damaged: N entity list(s)
  // ..."), handed out with the drawing's first warnings; empty for a sound read.
  std::string readDamage_;
  std::vector<std::string> drawingWarnings_;  // what the pages drawn since Open left out
  bool drewOnPages_ = false;  // as DrewOnPages says
};
