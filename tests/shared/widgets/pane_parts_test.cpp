#include "shared/widgets/pane_parts.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using tavrune::testing::UiTest;

namespace {

class PanePartsTest : public UiTest {};

}  // namespace

// A pushed page's title is often a Latin name on an Arabic page: it sits beside
// the back arrow on the reading side, not on the far side of the bar.
TEST_F(PanePartsTest, APushedPagesTitleStartsBesideTheBackArrow) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    QApplication::setLayoutDirection(direction);
    QWidget page;
    page.resize(820, 56);
    QWidget* bar = tavrune::pushedPageBar(QStringLiteral("ann"), &page, {});
    bar->setGeometry(page.rect());
    page.show();
    QApplication::processEvents();
    auto* title = bar->findChild<QLabel*>("page_title");
    auto* back = bar->findChild<QToolButton*>("page_back");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(back, nullptr);
    const bool rtl = direction == Qt::RightToLeft;
    EXPECT_EQ(back->geometry().center().x() > page.width() / 2, rtl);
    EXPECT_EQ(title->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
              (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute)
        << (rtl ? "right to left" : "left to right");
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A picture that takes its own clicks (the user bar's avatar, which opens the
// status picker) is a button to the keyboard too: Tab stops on it and Enter
// clicks it. A picture the pointer passes through takes no key.
TEST_F(PanePartsTest, AClickablePictureIsAButtonToTheKeyboard) {
  QWidget window;
  auto* avatar = new tavrune::ShellAvatar(32, QString(), QStringLiteral("D"), Qt::darkCyan, &window);
  EXPECT_EQ(avatar->focusPolicy(), Qt::NoFocus);
  avatar->setClickable(true);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(avatar->focusPolicy() & Qt::TabFocus);
  int clicks = 0;
  QObject::connect(avatar, &tavrune::ShellAvatar::clicked, &window, [&clicks] { ++clicks; });
  avatar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(avatar, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  avatar->setClickable(false);
  EXPECT_EQ(avatar->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(avatar, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}
