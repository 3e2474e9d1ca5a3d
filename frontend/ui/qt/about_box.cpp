#include "frontend/ui/qt/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "frontend/ui/qt/dialog_units.h"
#include "frontend/ui/qt/resources.h"

namespace {

QLabel* AddLabel(QWidget* parent, const DialogUnits& units, const char* text, QRect rect) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(rect);
  return label;
}

}  // namespace

AboutBox::AboutBox(LinkLabel::Opener opener, QWidget* parent) : QDialog(parent) {
  LoadMirevalResources();
  const DialogUnits units(font());
  setObjectName("100");
  setWindowTitle("About Mireval");
  setFixedSize(units.Width(242), units.Height(140));
  AddLabel(this, units, "Mireval", units.ToPixels(40, 11, 195, 9));
  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap(":/mireval/icon.png"));
  icon->setScaledContents(true);
  icon->setGeometry(units.ToPixels(7, 10, 20, 20));
  AddLabel(this, units, "Version: 2010", units.ToPixels(40, 25, 53, 8));
  AddLabel(this, units, "Command-Line Support", units.ToPixels(117, 25, 81, 8));
  auto* line = new QFrame(this);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setGeometry(units.ToPixels(40, 65, 195, 1).adjusted(0, 0, 0, 1));
  struct Link {
    int id;
    const char* caption;
    QRect captionRect;
    QString text, target;
    QRect rect;
  };
  // The captions reach to the links (73 units) and the bug link is as wide as the feature
  // link, so the texts fit with fonts wider than the original one.
  const QString mail = "mailto:";
  const Link links[] = {
      {1042, "Home page:", units.ToPixels(39, 71, 73, 8), about_link::kHomePageText,
       about_link::kHomePage, units.ToPixels(113, 71, 95, 8)},
      {1043, "Support:", units.ToPixels(39, 82, 73, 8), about_link::kSupport,
       mail + about_link::kSupport, units.ToPixels(113, 82, 86, 8)},
      {1023, "Report a bug:", units.ToPixels(39, 92, 73, 8), about_link::kBugReport,
       mail + about_link::kBugReport, units.ToPixels(113, 92, 73, 8)},
      {1024, "Request a feature:", units.ToPixels(39, 102, 73, 8), about_link::kFeatureRequest,
       mail + about_link::kFeatureRequest, units.ToPixels(113, 102, 73, 8)},
  };
  for (const Link& link : links) {
    AddLabel(this, units, link.caption, link.captionRect);
    auto* label = new LinkLabel(link.text, link.target, opener, this);
    label->setObjectName(QString::number(link.id));
    label->setGeometry(link.rect);
  }
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("1");
  close->setDefault(true);
  close->setGeometry(units.ToPixels(185, 119, 50, 14));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
