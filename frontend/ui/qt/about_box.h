// The About box: the product, its version and four links (home page, support, bug reports,
// feature requests).
#pragma once

#include <QDialog>

#include "frontend/ui/qt/link_label.h"

// The addresses the links open.
namespace about_link {
inline constexpr const char* kHomePageText = "mireval.test";
inline constexpr const char* kHomePage = "https://mireval.test/";
inline constexpr const char* kSupport = "help@mireval.test";
inline constexpr const char* kBugReport = "bug@mireval.test";
inline constexpr const char* kFeatureRequest = "idea@mireval.test";
}  // namespace about_link

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  // opener opens the links' targets.
  AboutBox(LinkLabel::Opener opener, QWidget* parent = nullptr);
};
