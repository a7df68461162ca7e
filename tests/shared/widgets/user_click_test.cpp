#include "support/user_click.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrune::testing;

namespace {

QPushButton* goButton(QWidget* window, int* clicks) {
  auto* button = new QPushButton(QStringLiteral("go"), window);
  button->setObjectName(QStringLiteral("go"));
  button->setGeometry(10, 10, 100, 40);
  button->show();
  QObject::connect(button, &QPushButton::clicked, [clicks] { ++*clicks; });
  return button;
}

}  // namespace

// A press goes where the pointer is once it is there: a reply handled as the
// pointer came may have built the control anew under it, and then nothing
// is pressed, rather than the new control getting a click nobody aimed.
TEST(UserClickTest, AControlBuiltAnewAsThePointerComesIsNotPressed) {
  QWidget window;
  window.resize(200, 100);
  int clicks = 0;
  QPushButton* button = goButton(&window, &clicks);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  bool pressed = false;
  EXPECT_TRUE(pressAsUser(button, {}, &pressed));
  EXPECT_TRUE(pressed);
  EXPECT_EQ(clicks, 1);

  int freshClicks = 0;
  QMetaObject::invokeMethod(
      &window,
      [&] {
        delete button;
        goButton(&window, &freshClicks);
      },
      Qt::QueuedConnection);
  EXPECT_FALSE(pressAsUser(button, {}, &pressed));
  EXPECT_FALSE(pressed);
  EXPECT_EQ(freshClicks, 0);
}
