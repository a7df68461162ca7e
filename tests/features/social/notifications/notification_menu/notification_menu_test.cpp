#include "features/social/notifications/presentation/notification_menu/menu_tile.h"
#include "features/social/notifications/presentation/notification_menu/notification_menu.h"
#include "features/social/notifications/presentation/notification_menu/save_notif_pref.h"

#include "core/app_kernel/l10n.h"
#include "features/social/notifications/notifications_env.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class NotificationMenuTest : public NotificationsEnv {
 protected:
  NotificationMenuTest() {
    L10n::setLang("en");
    window.resize(600, 700);
    window.show();
  }
  ~NotificationMenuTest() override { L10n::resetForTesting(); }

  std::unique_ptr<NotificationMenuContent> menu(const QString& kind, const QString& id, const QString& guildId = {}) {
    return std::make_unique<NotificationMenuContent>(&window, [this] { ++changes; }, id, kind, "#general", guildId);
  }

  static MenuTile* tile(QWidget* menu, const QString& name) { return menu->findChild<MenuTile*>(name); }

  // The rows present, by object name, in order.
  static QStringList rows(QWidget* menu) {
    QStringList out;
    for (auto* t : menu->findChildren<MenuTile*>()) out << t->objectName();
    return out;
  }

  QString snackText() {
    auto* label = window.findChild<QLabel*>("snackText");
    return label ? label->text() : QString();
  }

  QWidget window;
  int changes = 0;
};

const QStringList kMuteRows = {"notifMute_900", "notifMute_3600", "notifMute_28800", "notifMute_86400",
                               "notifMuteOff"};

}  // namespace

TEST_F(NotificationMenuTest, GuildAndChannelScopesOfferLevelsAndTheSuppressSwitch) {
  AppSettings::notifLevels.insert(AppSettings::scopeKey("guild", "g1"), "mentions");
  auto m = menu("channel", "c1", "g1");
  EXPECT_EQ(rows(m.get()), QStringList({"notifLevel_all", "notifLevel_mentions", "notifLevel_nothing", "notifSuppress"}) +
                               kMuteRows);
  // The channel inherits the guild's level, so that row carries the check.
  EXPECT_EQ(tile(m.get(), "notifLevel_mentions")->trailing(), MenuTile::Trailing::check);
  EXPECT_EQ(tile(m.get(), "notifLevel_all")->trailing(), MenuTile::Trailing::none);
  EXPECT_EQ(tile(m.get(), "notifLevel_all")->text(), t("notif_level_all"));
  EXPECT_EQ(tile(m.get(), "notifSuppress")->trailing(), MenuTile::Trailing::switchOff);
  EXPECT_EQ(m->findChild<QLabel*>("notifTitle")->text(), "#general");
  EXPECT_EQ(m->findChild<QLabel*>("notifMuteCaption")->text(), t("mute_for"));
}

TEST_F(NotificationMenuTest, DirectScopesOfferOnlyMutesAndUnmuteWhenSilenced) {
  EXPECT_EQ(rows(menu("dm", "bob").get()), kMuteRows);
  AppSettings::notifLevels.insert(AppSettings::scopeKey("group", "gr1"), "nothing");
  EXPECT_EQ(rows(menu("group", "gr1").get()), kMuteRows + QStringList{"notifUnmute"});
  AppSettings::notifMutedUntil.insert(AppSettings::scopeKey("dm", "bob"), clock->now().addSecs(60));
  EXPECT_EQ(rows(menu("dm", "bob").get()), kMuteRows + QStringList{"notifUnmute"});
}

TEST_F(NotificationMenuTest, SuppressSwitchHidesAtNothingUnlessItIsOnAndMutesHideTheCheck) {
  const QString key = AppSettings::scopeKey("guild", "g1");
  AppSettings::notifLevels.insert(key, "nothing");
  EXPECT_EQ(tile(menu("guild", "g1").get(), "notifSuppress"), nullptr);
  AppSettings::notifSuppressEveryone.insert(key);
  EXPECT_EQ(tile(menu("guild", "g1").get(), "notifSuppress")->trailing(), MenuTile::Trailing::switchOn);

  AppSettings::notifLevels.insert(key, "all");
  AppSettings::notifMutedUntil.insert(key, clock->now().addSecs(600));
  auto m = menu("guild", "g1");
  for (const char* level : {"notifLevel_all", "notifLevel_mentions", "notifLevel_nothing"}) {
    EXPECT_EQ(tile(m.get(), level)->trailing(), MenuTile::Trailing::none) << level;
  }
  EXPECT_NE(tile(m.get(), "notifUnmute"), nullptr);
}

TEST_F(NotificationMenuTest, TimedMuteKeepsTheLevelAndALevelChoiceEndsTheMute) {
  service.on("POST", "/notifications/prefs", FakeReply::json(QJsonObject{}));
  AppSettings::notifLevels.insert(AppSettings::scopeKey("channel", "c1"), "mentions");
  auto m = menu("channel", "c1", "g1");
  QSignalSpy closes(m.get(), &NotificationMenuContent::closeRequested);
  QTest::mouseClick(tile(m.get(), "notifMute_3600"), Qt::LeftButton);
  EXPECT_EQ(closes.count(), 1);
  ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
  const QJsonObject muted = service.last("POST", "/notifications/prefs")->jsonObject();
  EXPECT_EQ(muted, (QJsonObject{{"scopeType", "channel"},
                               {"scopeId", "c1"},
                               {"level", "mentions"},
                               {"mutedUntil", clock->now().addSecs(3600).toString(Qt::ISODateWithMs)}}));
  EXPECT_TRUE(muted.value("mutedUntil").toString().endsWith("Z"));
  EXPECT_TRUE(AppSettings::muteActive(AppSettings::scopeKey("channel", "c1")));

  auto again = menu("channel", "c1", "g1");
  QTest::mouseClick(tile(again.get(), "notifLevel_all"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return changes == 2; }));
  EXPECT_EQ(service.last("POST", "/notifications/prefs")->jsonObject().value("mutedUntil"), "");
  EXPECT_FALSE(AppSettings::muteActive(AppSettings::scopeKey("channel", "c1")));
}

TEST_F(NotificationMenuTest, ExtraActionRunsItsCallbackWithoutSaving) {
  int ran = 0;
  NotificationMenuContent m(&window, [this] { ++changes; }, "v1", "channel", "#voice", "g1",
                            NotificationMenuAction{t("channel_status"), [&] { ++ran; }});
  ASSERT_NE(tile(&m, "notifExtra"), nullptr);
  EXPECT_EQ(tile(&m, "notifExtra")->text(), t("channel_status"));
  QTest::mouseClick(tile(&m, "notifExtra"), Qt::LeftButton);
  EXPECT_EQ(ran, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(service.count("POST", "/notifications/prefs"), 0);
}

TEST_F(NotificationMenuTest, ARefusedChoiceComesBackAndSaysSo) {
  service.on("POST", "/notifications/prefs", FakeReply::error("nope", 500));
  const QString key = AppSettings::scopeKey("dm", "bob");
  auto m = menu("dm", "bob");
  QTest::mouseClick(tile(m.get(), "notifMuteOff"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
  EXPECT_FALSE(AppSettings::notifLevels.contains(key));
  EXPECT_FALSE(AppSettings::isDmMuted("bob"));
  EXPECT_EQ(snackText(), t("error_short"));
}

TEST_F(NotificationMenuTest, SaveNotifPrefShowsNothingWhenTheServiceTakesItOrThePageIsGone) {
  service.on("POST", "/notifications/prefs", FakeReply::json(QJsonObject{}));
  EXPECT_TRUE(await(saveNotifPref(&window, "guild", "g1", "mentions")));
  EXPECT_EQ(snackText(), "");
  service.on("POST", "/notifications/prefs", FakeReply::error("nope", 403));
  EXPECT_FALSE(await(saveNotifPref(nullptr, "guild", "g1", "nothing")));
  EXPECT_EQ(AppSettings::notifLevels.value(AppSettings::scopeKey("guild", "g1")), "mentions");
}

TEST_F(NotificationMenuTest, TheSheetOpensOverTheWindowAndClosesOnAChoice) {
  service.on("POST", "/notifications/prefs", FakeReply::json(QJsonObject{}));
  bool closed = false;
  auto task = launch([&]() -> QCoro::Task<> {
    auto menu = showNotificationMenu(&window, [this] { ++changes; }, "g1", "guild", "Raiders");
    co_await std::move(menu);
    closed = true;
  });
  auto* content = window.findChild<NotificationMenuContent*>();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->findChild<QLabel*>("notifTitle")->text(), "Raiders");
  clock->advance(300);  // the sheet's slide-in
  QTest::mouseClick(tile(content, "notifLevel_nothing"), Qt::LeftButton);
  clock->advance(300);  // and its slide-out
  ASSERT_TRUE(spinUntil([&] { return closed && changes == 1; }));
  EXPECT_EQ(AppSettings::notifLevels.value(AppSettings::scopeKey("guild", "g1")), "nothing");
}

TEST_F(NotificationMenuTest, TheSheetsCallCompletesWhenItsWindowGoes) {
  auto host = std::make_unique<QWidget>();
  host->resize(600, 700);
  host->show();
  bool closed = false;
  auto task = launch([&]() -> QCoro::Task<> {
    auto menu = showNotificationMenu(host.get(), [this] { ++changes; }, "g1", "guild", "Raiders");
    co_await std::move(menu);
    closed = true;
  });
  ASSERT_NE(host->findChild<NotificationMenuContent*>(), nullptr);
  host.reset();
  ASSERT_TRUE(spinUntil([&] { return closed; }));
  EXPECT_EQ(changes, 0);
}

TEST_F(NotificationMenuTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  AppSettings::notifLevels.insert(AppSettings::scopeKey("channel", "c1"), "mentions");
  expectShots(saveViewShots("notification_menu_channel", [this] {
    return new NotificationMenuContent(&window, {}, "c1", "channel", "#general", "g1",
                                       NotificationMenuAction{t("channel_status"), {}});
  }, QSize(420, 640)));
  AppSettings::notifMutedUntil.insert(AppSettings::scopeKey("dm", "bob"), clock->now().addSecs(600));
  expectShots(saveViewShots(
      "notification_menu_dm", [this] { return new NotificationMenuContent(&window, {}, "bob", "dm", "bob"); },
      QSize(420, 360)));
}

namespace {

// The columns that hold light pixels of a rendered tile (its title is drawn
// near white on the dark sheet).
std::pair<int, int> lightColumns(const QImage& image) {
  int first = image.width();
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) > 170) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

}  // namespace

// The title stands beside the icon on the start side in either direction: the
// painter takes the widget's direction, so the side is given as an absolute one.
TEST(MenuTileText, TheTitleStandsBesideTheIconInBothDirections) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    // As an Arabic interface sets it, for the whole application.
    QApplication::setLayoutDirection(direction);
    // Drawn inside a window, as the sheet draws it.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    window.setPalette(palette);
    auto* tile = new MenuTile(Glyph::check, QString::fromUtf8("الإشارات فقط"), &window);
    tile->setIconColor(QColor(60, 60, 60));
    window.resize(400, 52);
    tile->resize(400, 52);
    const QImage image = window.grab().toImage();
    const auto [first, last] = lightColumns(image);
    ASSERT_LE(first, last) << "no title drawn";
    if (direction == Qt::LeftToRight) {
      EXPECT_LT(first, 80) << "the title starts after the icon";
      EXPECT_LT(last, 250);
    } else {
      EXPECT_GT(last, 400 - 80) << "the title ends before the icon on the right";
      EXPECT_GT(first, 150);
    }
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}
