// The output documents of a run and the pages written into them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/message_sink.h"
#include "frontend/convert/page_setup.h"
#include "frontend/convert/run_setup.h"
#include "frontend/pdf/pdf_api.h"
#include "frontend/pdf/pdf_draw.h"

// One output PDF. It is written under a temporary name and replaces a file of its name only
// when Close succeeds; destroying or discarding it removes only what it wrote (a file of the
// same name written before stays as it was). Every failure is shown through the sink given to
// Open, naming the file and the reason.
class OutputDocument {
 public:
  OutputDocument() = default;
  OutputDocument(const OutputDocument&) = delete;
  OutputDocument& operator=(const OutputDocument&) = delete;
  ~OutputDocument() { Discard(); }

  // Starts the file name and fills in the document information of run (empty texts are
  // left out; "Application" and "Creator" are "Mireval"). A file that cannot be created
  // shows "Can't create file <name> (<reason>)..." through sink and leaves the document not
  // usable. Once stop (when not null) is set, the document is no longer usable and is
  // discarded, not closed. Returns usable().
  bool Open(const std::filesystem::path& name, const RunSetup& run, MessageSink& sink,
            const std::atomic<bool>* stop = nullptr);
  // True while the document was created, no writer error has happened since and it was not
  // stopped.
  bool usable() const;
  // True once the stop given to Open was set.
  bool stopped() const { return stop_ != nullptr && stop_->load(); }
  PDF* writer() const { return writer_; }
  const std::filesystem::path& name() const { return name_; }
  // Pages begun in this document.
  int32_t pageCount() const { return pages_; }
  // Marks the document as failed because of error (shown through the sink); it will be
  // discarded, not closed.
  void Fail(const PdfError& error);
  // Finishes the file when it is usable and has a page (true); otherwise discards it and
  // returns false. A writer error while finishing is shown and discards it too.
  bool Close();
  // Deletes the writer and the temporary file it was writing. Does nothing when no document
  // is open.
  void Discard();
  // Begins a page of the setup's size, moves the origin by the margin and sets the line
  // width. Writer errors throw PdfError.
  void BeginPage(const PdfPageSetup& setup);
  // Adds a page without content (begin, move the origin, end). False on a writer error,
  // which breaks the document.
  bool AddEmptyPage(const PdfPageSetup& setup);

 private:
  PDF* writer_ = nullptr;
  MessageSink* sink_ = nullptr;
  const std::atomic<bool>* stop_ = nullptr;
  std::filesystem::path name_;
  int32_t pages_ = 0;
  bool broken_ = false;
};

// Bookmarks of one drawing's pages, as the run's grouping and layout choice make them.
struct BookmarkPlan {
  bool enabled = false;            // the run's multi-page flag
  bool underDrawing = false;       // combined grouping: layouts nest under the drawing
  bool perLayout = false;          // layout choices 1 and 3: one bookmark per page
  std::string drawingName;         // the drawing's file name
  int32_t drawingBookmark = 0;     // id of the drawing's bookmark, 0 until added
};

// The plan for one drawing of run.
BookmarkPlan MakeBookmarkPlan(const RunSetup& run, const std::string& drawingName);

// Adds the bookmarks of the page of layoutName (current page of writer): the drawing's
// bookmark before its first page with combined grouping, then the layout's bookmark with
// layout choices 1 and 3. Nothing when the plan is not enabled.
void AddPageBookmarks(PDF* writer, BookmarkPlan& plan, const std::string& layoutName);

// Writes one page of layout index of the source's open drawing into document: begins the
// page (the document's first page starts the context's glyph counts), adds the bookmarks, paints the background and lets the source draw. False when the
// layout could not be drawn (the page stays, empty) or the writer failed (the document is
// then broken and the failure shown).
bool WritePage(OutputDocument& document, const PdfPageSetup& setup, BookmarkPlan& bookmarks,
               DrawingSource& source, std::size_t index, const std::string& layoutName,
               PdfDrawContext& context);
