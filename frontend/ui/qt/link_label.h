// A label that is a link: underlined text in the link colour (another colour once opened),
// a hand pointer, the target as tooltip; a click, Enter or Space opens the target.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  // Opens a target; true when it could be opened.
  using Opener = std::function<bool(const QString&)>;

  // text is shown; target (the text when empty) is opened.
  LinkLabel(const QString& text, const QString& target, Opener opener, QWidget* parent = nullptr);

  const QString& target() const { return target_; }
  bool visited() const { return visited_; }
  // The colours of a link not yet opened and of an opened one (blue and purple by default).
  static QColor LinkColour() { return QColor(0, 0, 255); }
  static QColor VisitedColour() { return QColor(128, 0, 128); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool InsideText(const QPoint& point) const;
  void OpenTarget();
  void ApplyColour();

  QString target_;
  Opener opener_;
  bool visited_ = false;
  bool pressed_ = false;
};
