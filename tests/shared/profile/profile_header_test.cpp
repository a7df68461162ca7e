#include "shared/profile/profile_header.h"

#include "core/app_kernel/l10n.h"
#include "shared/cosmetics/cosmetic_banner.h"
#include "shared/cosmetics/framed_avatar.h"
#include "shared/profile/circle_avatar.h"
#include "shared/views/safe_launch.h"
#include "shared/view_shots.h"
#include "support/test_async.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ProfileHeaderTest : public ::testing::Test {
 protected:
  ProfileHeaderTest() {
    setUrlLauncherForTesting([this](const QUrl& url) {
      launched << url.toString();
      return true;
    });
  }
  ~ProfileHeaderTest() override { setUrlLauncherForTesting({}); }

  static QList<QAbstractButton*> chips(QWidget* box) {
    return box->findChildren<QAbstractButton*>("connectionChip");
  }

  QStringList launched;
};

const QJsonObject kFrame{{"gradient", QJsonArray{"#FFD700", "#FF4500"}}};

}  // namespace

TEST_F(ProfileHeaderTest, NoPicturesAndNoBannerCosmeticGiveTheFramedInitialAlone) {
  std::unique_ptr<QWidget> header(profileHeader(QJsonObject{{"avatarColor", "not a colour"}}, "zeynep", std::nullopt,
                                                std::nullopt));
  auto* framed = header->findChild<FramedAvatar*>();
  ASSERT_NE(framed, nullptr);
  EXPECT_FALSE(framed->framed());
  // It stood in the card's top-left corner, touching both edges, while the
  // name under it is centred.
  header->resize(380, header->sizeHint().height());
  header->show();
  QApplication::processEvents();
  EXPECT_EQ(framed->geometry().center().x(), header->rect().center().x());
  EXPECT_GT(framed->geometry().top(), 0);
  auto* avatar = header->findChild<CircleAvatar*>();
  EXPECT_EQ(avatar->initial(), "Z");
  EXPECT_EQ(avatar->size(), QSize(64, 64));
  EXPECT_EQ(avatar->fill(), QColor(0xFF12B6A6));
  // An empty banner cosmetic is no banner either.
  std::unique_ptr<QWidget> plain(profileHeader({}, "zeynep", QJsonObject{}, kFrame));
  ASSERT_NE(plain->findChild<FramedAvatar*>(), nullptr);
  EXPECT_EQ(plain->findChild<CosmeticBanner*>(), nullptr);
  EXPECT_TRUE(plain->findChild<FramedAvatar*>()->framed());
}

TEST_F(ProfileHeaderTest, ABannerCosmeticStandsInForAMissingBannerPicture) {
  const QJsonObject banner{{"color", "#5865F2"}};
  std::unique_ptr<QWidget> header(
      profileHeader(QJsonObject{{"avatarColor", "#3BA55D"}, {"bannerUrl", ""}}, "ali", banner, kFrame));
  header->resize(320, header->sizeHint().height());
  header->show();
  EXPECT_EQ(header->height(), 116);
  auto* strip = header->findChild<CosmeticBanner*>();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->geometry(), QRect(0, 0, 320, 84));
  auto* framed = header->findChild<FramedAvatar*>();
  EXPECT_EQ(framed->geometry().bottom(), 115);
  EXPECT_EQ(framed->geometry().left() + framed->width() / 2, 160);
  EXPECT_EQ(framed->size(), QSize(70, 70));  // 64 and a 3 px ring on each side
  EXPECT_EQ(header->findChild<CircleAvatar*>()->fill(), QColor(0xFF3BA55D));
}

TEST_F(ProfileHeaderTest, ABannerPictureWinsOverTheCosmetic) {
  std::unique_ptr<QWidget> header(
      profileHeader(QJsonObject{{"bannerUrl", "/b/x.png"}}, "ali", QJsonObject{{"color", "#5865F2"}}, std::nullopt));
  EXPECT_EQ(header->findChild<CosmeticBanner*>(), nullptr);
  EXPECT_NE(header->findChild<QWidget*>("profileBannerImage"), nullptr);
  EXPECT_EQ(header->height(), 116);
}

TEST_F(ProfileHeaderTest, ChipsSkipNamelessEntriesAndOnlyLinkedOnesOpen) {
  const QJsonObject profile{
      {"connections",
       QJsonArray{QJsonObject{{"type", "github"}, {"name", "zeynep"}, {"url", "https://example.org/zeynep"},
                              {"verified", true}},
                  QJsonObject{{"type", "steam"}, {"name", ""}}, QJsonObject{{"type", ""}, {"name", "x"}},
                  QJsonObject{{"type", "website"}, {"name", "zeynep.dev"}}, "not a map"}}};
  std::unique_ptr<QWidget> box(connectionChips(profile));
  box->resize(400, 100);
  box->show();
  const auto list = chips(box.get());
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0]->text(), "zeynep");
  EXPECT_EQ(list[1]->text(), "zeynep.dev");
  QTest::mouseClick(list[1], Qt::LeftButton);
  EXPECT_TRUE(launched.isEmpty());
  // Another user's link: its host is shown before it opens.
  QTest::mouseClick(list[0], Qt::LeftButton);
  EXPECT_TRUE(launched.isEmpty());
  auto* dialog = box->findChild<QDialog*>("outsideLinkDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->findChild<QLabel*>("outsideLinkHost")->text().contains("example.org"));
  QTest::mouseClick(dialog->findChild<QPushButton*>("outsideLinkOpen"), Qt::LeftButton);
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return !launched.isEmpty(); }));
  EXPECT_EQ(launched, QStringList{"https://example.org/zeynep"});
}

TEST_F(ProfileHeaderTest, NoUsableConnectionsGiveAnEmptyBox) {
  for (const QJsonValue& connections :
       {QJsonValue(QJsonObject{{"type", "github"}, {"name", "a"}}), QJsonValue(QJsonArray{}), QJsonValue("github")}) {
    std::unique_ptr<QWidget> box(connectionChips(QJsonObject{{"connections", connections}}));
    EXPECT_TRUE(chips(box.get()).isEmpty());
    EXPECT_EQ(box->layout(), nullptr);
  }
}

TEST_F(ProfileHeaderTest, BotTagReadsBot) {
  std::unique_ptr<QWidget> tag(botTag());
  EXPECT_EQ(tag->findChild<QLabel*>("botTagLabel")->text(), "BOT");
  QApplication::setLayoutDirection(Qt::RightToLeft);
  std::unique_ptr<QWidget> rtl(botTag());
  rtl->show();
  // The 6 px gap sits on the reading-direction start side: the right in RTL.
  EXPECT_EQ(rtl->findChild<QLabel*>("botTagLabel")->geometry().left(), 0);
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ProfileHeaderTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const QJsonObject profile{
      {"avatarColor", "#E0556E"},
      {"connections", QJsonArray{QJsonObject{{"type", "github"}, {"name", "zeynep"}, {"url", "https://x"}, {"verified", true}},
                                 QJsonObject{{"type", "steam"}, {"name", "zeynep_k"}},
                                 QJsonObject{{"type", "spotify"}, {"name", "zk music"}},
                                 QJsonObject{{"type", "website"}, {"name", "zeynep.dev"}, {"url", "https://x"}}}}};
  expectShots(saveViewShots("profile_header", [profile] {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(profileHeader(profile, "zeynep", QJsonObject{{"asset", "aurora"}}, kFrame));
    auto* name = new QWidget;
    auto* row = new QHBoxLayout(name);
    auto* label = new QLabel("zeynep");
    row->addStretch();
    row->addWidget(label);
    row->addWidget(botTag());
    row->addStretch();
    column->addWidget(name);
    column->addWidget(connectionChips(profile));
    column->addStretch();
    return page;
  }, QSize(340, 260)));
}
