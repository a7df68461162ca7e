#include "shared/sensitive/sensitive_image.h"

#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class SensitiveImageTest : public ::testing::Test {
 protected:
  SensitiveImageTest() { L10n::setLang("en"); }
  ~SensitiveImageTest() override { L10n::resetForTesting(); }

  static QWidget* picture() {
    auto* label = new QLabel("picture");
    label->setObjectName("picture");
    label->setFixedSize(200, 120);
    return label;
  }
};

}  // namespace

TEST_F(SensitiveImageTest, AnUnmarkedImageShowsAtOnce) {
  SensitiveImage view("https://files.example/u/ab.png", picture());
  view.show();
  EXPECT_TRUE(view.revealed());
  EXPECT_TRUE(view.findChild<QWidget*>("picture")->isVisible());
  EXPECT_EQ(view.findChild<QAbstractButton*>("sensitiveCover"), nullptr);
}

TEST_F(SensitiveImageTest, AMarkedImageHidesBehindACoverUntilClicked) {
  SensitiveImage view("https://files.example/u/s_ab.png?w=64", picture());
  SensitiveImage elsewhere("https://files.example/u/s_ab.png?w=64", picture());
  view.show();
  elsewhere.show();
  auto* cover = view.findChild<QAbstractButton*>("sensitiveCover");
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->accessibleName(), t("sensitive_hidden"));
  EXPECT_EQ(view.findChild<QLabel*>("sensitiveTitle")->text(), t("sensitive_hidden"));
  EXPECT_EQ(view.findChild<QLabel*>("sensitiveHint")->text(), t("sensitive_hidden_hint"));
  EXPECT_FALSE(view.findChild<QWidget*>("picture")->isVisible());
  EXPECT_LE(cover->maximumWidth(), 340);
  EXPECT_GE(cover->height(), 96);

  QTest::mouseClick(cover, Qt::LeftButton);
  EXPECT_TRUE(view.revealed());
  EXPECT_TRUE(view.findChild<QWidget*>("picture")->isVisible());
  // Each view decides alone.
  EXPECT_FALSE(elsewhere.revealed());
  EXPECT_FALSE(elsewhere.findChild<QWidget*>("picture")->isVisible());
}

TEST_F(SensitiveImageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  expectShots(saveViewShots("sensitive_cover", [] { return new SensitiveImage("/u/s_x.png", picture()); }, QSize(360, 130)));
}
