/*
 * Sends synthetic mouse and key events to link labels and checks which targets reach the callback
 * given at construction. The callback only records the target, so no browser or mail program
 * starts from it. Its return value reports whether the open succeeded, and a label turns visited
 * only after a success.
 */
#include "frontend/ui/qt/link_label.h"

#include <gtest/gtest.h>

#include <QTest>

#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/tests/qt_test_support.h"

namespace {

TEST(LinkLabelTest, OpensItsTargetOnClickEnterAndSpaceAndTurnsVisited) {
  uitest::Application();
  std::vector<QString> opened;
  // Captured by reference, so changing it later changes what the same callback answers.
  bool succeed = false;
  LinkLabel link("mireval.test", "https://mireval.test/", [&](const QString& target) {
    opened.push_back(target);
    return succeed;
  });
  link.resize(200, 20);
  link.show();
  EXPECT_EQ(link.toolTip(), "https://mireval.test/");
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  const QPoint inside(3, 10), outside(190, 10);  // the text is shorter than the label
  QTest::mousePress(&link, Qt::LeftButton, {}, inside);
  QTest::mouseRelease(&link, Qt::LeftButton, {}, outside);
  EXPECT_TRUE(opened.empty());  // a click that ends outside the link opens nothing
  QTest::mouseClick(&link, Qt::LeftButton, {}, inside);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(link.visited());  // the open failed
  EXPECT_EQ(link.palette().color(QPalette::WindowText), LinkLabel::LinkColour());
  succeed = true;
  // The failed click left one entry; Return and Space add one each, making three, so a visited
  // link still opens.
  QTest::keyClick(&link, Qt::Key_Return);
  QTest::keyClick(&link, Qt::Key_Space);
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_TRUE(link.visited());
  EXPECT_EQ(link.palette().color(QPalette::WindowText), LinkLabel::VisitedColour());
}

TEST(LinkLabelTest, AboutBoxLinksOpenMailAndWebTargets) {
  uitest::Application();
  std::vector<QString> opened;
  AboutBox about([&](const QString& target) {
    opened.push_back(target);
    return true;
  });
  EXPECT_EQ(about.windowTitle(), "About Mireval");
  // Object names of the links; this order fixes the indexes below: 1042 fills opened[0], 1024
  // fills opened[3].
  for (int control : {1042, 1043, 1023, 1024}) {
    auto* link = about.findChild<LinkLabel*>(QString::number(control));
    ASSERT_NE(link, nullptr) << control;
    QTest::keyClick(link, Qt::Key_Return);
  }
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0], "https://mireval.test/");
  EXPECT_EQ(opened[1], "mailto:help@mireval.test");
  EXPECT_EQ(opened[3], "mailto:idea@mireval.test");
}

}  // namespace
