/*
 * Writes a PDF document page by page through a writer that OutputDocument holds from Open until
 * Close or Discard. The writer reports failures as PdfError; the first one is shown and marks the
 * document broken, after which usable() is false and further page calls return at once. WritePage
 * joins the page, its bookmarks and the drawing source, while the bookmark plan carries state from
 * one page to the next.
 */
#include "frontend/convert/pdf_document.h"

#include <string_view>

#include "frontend/pdf/pdf_page.h"

namespace {

constexpr const char* kProductName = "Mireval";

// The text of the box shown when an output file cannot be created, with the system's reason.
std::string CannotCreateText(const std::filesystem::path& name, const std::string& reason) {
  return "Can't create file " + name.string() + " (" + reason + ")" +
         "\n\nThis problem may occur when a diskette or hard disk is full, or if the file "
         "already exists and is write-protected, or the filename contains invalid characters.";
}

void SetInfo(PDF* writer, const char* key, const std::string& value) {
  // An empty value leaves the key out of the document.
  if (!value.empty()) PDF_set_info(writer, key, value.c_str());
}

// The line shown when writing an output file failed. The writer's input/output errors name
// the file and the system's reason ("could not write '<name>' (No space left on device)").
std::string CannotWriteText(const std::filesystem::path& name, const PdfError& error) {
  if (error.errorClass() == PdfErrorClass::IO) return error.message();
  return "Can't write file " + name.string() + ": " + error.message();
}

}  // namespace

bool OutputDocument::Open(const std::filesystem::path& name, const RunSetup& run,
                          MessageSink& sink, const std::atomic<bool>* stop) {
  Discard();
  name_ = name;
  // The sink and the stop flag are kept as pointers, so both must outlive their use by this
  // document.
  sink_ = &sink;
  stop_ = stop;
  writer_ = PDF_new_with_warnings(nullptr);
  // Stands when no writer could be made, since there is then none to ask for a message.
  std::string reason = "out of memory";
  try {
    if (writer_ && PDF_open_file(writer_, name.c_str()) == 1) {
      SetInfo(writer_, "Keywords", run.keywords);
      SetInfo(writer_, "Subject", run.subject);
      SetInfo(writer_, "Title", run.title);
      SetInfo(writer_, "Author", run.author);
      PDF_set_info(writer_, "Application", kProductName);
      PDF_set_info(writer_, "Creator", kProductName);
      return true;
    }
    // The message has to be fetched before Discard deletes the writer.
    if (writer_) reason = PDF_get_errmsg(writer_);
  } catch (const PdfError& error) {
    reason = error.message();
  }
  Discard();
  sink.Show(MessageKind::Error, kMessageCaption, CannotCreateText(name, reason));
  return false;
}

bool OutputDocument::usable() const {
  return writer_ != nullptr && !broken_ && !stopped();
}

void OutputDocument::Fail(const PdfError& error) {
  // Only the first failure is shown; later ones find broken_ already set.
  if (!broken_ && sink_)
    sink_->Show(MessageKind::Error, kMessageCaption, CannotWriteText(name_, error));
  broken_ = true;
}

bool OutputDocument::Close() {
  if (!writer_) return false;
  // A stop makes the document unusable without setting broken_, so it is reported here. After a
  // failure the user has already had a message.
  if (!broken_ && stopped() && sink_) {
    sink_->Show(MessageKind::Error, kMessageCaption,
                "Can't write file " + name_.string() + ": the conversion was stopped");
  }
  // A document without pages is dropped too, and that case shows no message.
  if (!usable() || pages_ == 0) {
    Discard();
    return false;
  }
  try {
    PDF_close(writer_);
  } catch (const PdfError& error) {
    // Fail must come before Discard, which clears broken_. The other way round the flag would stay
    // set with no writer left, and the next Open would give an unusable document.
    Fail(error);
    Discard();
    return false;
  }
  PDF_delete(writer_);
  writer_ = nullptr;
  return true;
}

void OutputDocument::Discard() {
  if (!writer_) return;
  PDF_delete(writer_);  // removes the temporary file of an unfinished document
  writer_ = nullptr;
  pages_ = 0;
  broken_ = false;
}

// Lets PdfError through, so callers need a try block. The page is counted once it has begun, and
// the origin then moves in by the margin.
void OutputDocument::BeginPage(const PdfPageSetup& setup) {
  PDF_begin_page(writer_, setup.width, setup.height);
  ++pages_;
  PDF_translate(writer_, static_cast<float>(setup.margin), static_cast<float>(setup.margin));
  PDF_setlinewidth(writer_, setup.lineWidth);
}

bool OutputDocument::AddEmptyPage(const PdfPageSetup& setup) {
  if (!usable()) return false;
  try {
    PDF_begin_page(writer_, setup.width, setup.height);
    ++pages_;
    PDF_translate(writer_, static_cast<float>(setup.margin), static_cast<float>(setup.margin));
    PDF_end_page(writer_);
    return true;
  } catch (const PdfError& error) {
    Fail(error);
    return false;
  }
}

BookmarkPlan MakeBookmarkPlan(const RunSetup& run, const std::string& drawingName) {
  BookmarkPlan plan;
  plan.enabled = run.multiPage;
  plan.underDrawing = run.grouping == OutputGrouping::Combined;
  plan.perLayout = DrawsEveryLayout(run.layoutChoice);
  plan.drawingName = drawingName;
  return plan;
}

void AddPageBookmarks(PDF* writer, BookmarkPlan& plan, const std::string& layoutName) {
  if (!plan.enabled) return;
  // 0 stands for a bookmark not yet made, and the plan is passed by reference to remember it. A
  // combined run over a drawing with two layouts thus gets one parent with two children, provided
  // perLayout is set.
  if (plan.underDrawing && plan.drawingBookmark == 0)
    plan.drawingBookmark = PDF_add_bookmark(writer, plan.drawingName.c_str(), 0, 1);
  if (plan.perLayout)
    PDF_add_bookmark(writer, layoutName.c_str(), plan.underDrawing ? plan.drawingBookmark : 0, 0);
}

bool WritePage(OutputDocument& document, const PdfPageSetup& setup, BookmarkPlan& bookmarks,
               DrawingSource& source, std::size_t index, const std::string& layoutName,
               PdfDrawContext& context) {
  if (!document.usable()) return false;
  bool drawn = false;
  try {
    document.BeginPage(setup);
    // The count already includes the page begun above, so the first page reads 1 here.
    if (document.pageCount() == 1) StartGlyphDocument(context);
    AddPageBookmarks(document.writer(), bookmarks, layoutName);
    context.scale = setup.scale;
    // Cleared so that an error kept from an earlier page is not thrown again below.
    context.error.reset();
    drawn = DrawPage(context, document.writer(), static_cast<int32_t>(setup.width),
                     static_cast<int32_t>(setup.height), setup.margin,
                     [&] { return source.DrawLayout(index, setup, context); });
    // An error met while drawing is handed over in the context; throwing it here sends it to the
    // same handler as the writer's own, and the page is not ended.
    if (context.error) throw *context.error;
    PDF_end_page(document.writer());
  } catch (const PdfError& error) {
    // Keeps the context from pointing at the writer of a failed document.
    context.writer = nullptr;
    document.Fail(error);
    return false;
  }
  // False can also mean that DrawPage reported nothing drawn; the page has then still been ended
  // and stays in the document.
  return drawn;
}
