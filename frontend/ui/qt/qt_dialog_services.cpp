/*
 * Answers the program's requests for system dialogs with modal Qt ones, parented to whichever
 * window is active at the call. Text crosses as UTF-8 std::string in both directions, and a
 * cancelled chooser comes back as an empty vector or nullopt, not as an error. The options dialog
 * gets this same object as its services, so choosers opened from its pages come through here too.
 */
#include "frontend/ui/qt/qt_dialog_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "frontend/ui/dialog_texts.h"
#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/options_sheet.h"

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Question: return QMessageBox::Question;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

bool OpenWithDesktop(const QString& target) {
  // fromLocalFile takes '#', '?' and '%' as plain characters, so "/tmp/a#1.pdf" keeps its whole
  // name; parsed as an address it would end at the '#'. A relative path has no leading slash and
  // is parsed as an address.
  const QUrl url = target.startsWith('/') ? QUrl::fromLocalFile(target) : QUrl(target);
  return QDesktopServices::openUrl(url);
}

std::vector<std::string> QtDialogServices::ChooseDrawingFiles(const std::string& start) {
  // Qt separates the patterns of one filter by spaces, so "(*.a;*.b)" is turned into "(*.a *.b)".
  const QStringList names = QFileDialog::getOpenFileNames(
      QApplication::activeWindow(), {}, ToQt(start),
      ToQt(dialog_text::kDrawingFilter).replace(";", " "));
  std::vector<std::string> paths;
  for (const QString& name : names) paths.push_back(name.toStdString());
  return paths;
}

std::optional<std::string> QtDialogServices::ChooseFolder(const std::string& title,
                                                          const std::string& start) {
  const QString folder =
      QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQt(title), ToQt(start));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

std::optional<std::string> QtDialogServices::ChooseOutputFile(const std::string& start) {
  QFileDialog dialog(QApplication::activeWindow(), {}, ToQt(start), ToQt(dialog_text::kPdfFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The path of an existing file is returned without a question, so asking about overwriting is
  // left to the caller.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Added when the typed name has no suffix: "plan" becomes "plan.pdf".
  dialog.setDefaultSuffix("pdf");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

MessageAnswer QtDialogServices::ShowMessage(MessageKind kind, const std::string& caption,
                                            const std::string& text) {
  QMessageBox box(IconOf(kind), ToQt(caption), ToQt(text),
                  kind == MessageKind::Question ? QMessageBox::Yes | QMessageBox::No
                                                : QMessageBox::Ok,
                  QApplication::activeWindow());
  // The text (a list of reasons, a path) can be selected and copied.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  const int answer = box.exec();
  // Other kinds give Ok however the box was closed; for a question, whatever is not Yes counts as
  // No.
  if (kind != MessageKind::Question) return MessageAnswer::Ok;
  return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

bool QtDialogServices::Open(const std::string& target) { return OpenWithDesktop(ToQt(target)); }

bool QtDialogServices::RunOptions() {
  return RunOptionsSheet(settings_, *this, chinese_, QApplication::activeWindow());
}

void QtDialogServices::ShowAbout() {
  AboutBox about(OpenWithDesktop, QApplication::activeWindow());
  about.exec();
}
