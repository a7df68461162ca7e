#include "features/games/platform/presentation/voice_activity_area.h"

#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/realtime/gw_event.h"
#include "core/voice_session/voice_test_env.h"
#include "features/games/platform/presentation/channel_game_host.h"
#include "features/games/platform/presentation/game_picker.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/game_ui/game_activity_gate.h"
#include "shared/view_shots.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class VoiceActivityAreaTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    if (channelGame().value()) closeChannelGame(channelGame().value()->channel);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
  VoiceActivityArea* area(const QString& channel = QStringLiteral("vc1")) {
    auto* a = new VoiceActivityArea(channel, *voice, window.get());
    a->resize(600, 400);
    return a;
  }
  void activity(const QJsonObject& d) {
    voice->onGatewayEvent(GwEvent{QStringLiteral("ACTIVITY"), QString(), QStringLiteral("vc1"), d});
    settle();
  }
  // A game this client knows no card for (a newer client's), so the
  // activities panel shows whichever features have registered their cards in
  // this process; the known games' cards are tested with their panel.
  void gameRuns(const QString& host) {
    activity(QJsonObject{{"action", "start"}, {"type", "game"}, {"gameKey", "newergame#1"}, {"host", host}});
  }
  QString snackText() const {
    const auto bars = window->findChildren<QWidget*>("snackBar", Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  std::unique_ptr<QWidget> window;
};

TEST_F(VoiceActivityAreaTest, ShowsNothingOutsideItsChannel) {
  VoiceActivityArea* a = area();
  EXPECT_TRUE(a->isHidden());
  joinVc1();
  settle();
  EXPECT_TRUE(a->isHidden()) << "no game, no card";
  gameRuns(QStringLiteral("alice"));
  EXPECT_FALSE(a->isHidden());
  VoiceActivityArea* other = area(QStringLiteral("vc9"));
  EXPECT_TRUE(other->isHidden());
}

TEST_F(VoiceActivityAreaTest, ThePickedGameIsStartedWithItsTimedKey) {
  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonObject{{"ok", true}}));
  joinVc1();
  settle();
  VoiceActivityArea* a = area();
  ignoreErrors(a->startGame());
  QWidget* picker = window->findChild<QWidget*>("gamePicker");
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->findChild<QLabel*>("gamePickerTitle")->text(), t("act_pick_game"));
  EXPECT_EQ(picker->findChildren<QWidget*>(QRegularExpression("^gameTile_")).size(), 21);
  const qint64 pickedAt = clock->nowMs();
  QTest::mouseClick(picker->findChild<QWidget*>("gameTile_chess"), Qt::LeftButton);
  advance(1000);  // the sheet slides away
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/start") == 1; }));
  const QJsonObject body = service.last("POST", "/voice/activity/start")->jsonObject();
  EXPECT_EQ(body.value("gameKey").toString(), QStringLiteral("chess#%1").arg(pickedAt));
  EXPECT_EQ(body.value("channel").toString(), QStringLiteral("vc1"));
  EXPECT_EQ(body.value("type").toString(), QStringLiteral("game"));

  // Every member sees the card once the service reports the activity.
  gameRuns(QStringLiteral("alice"));
  EXPECT_TRUE(a->isVisible());
  auto* host = a->findChild<QLabel*>("activityGameHost");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->text(), t("watch_host") + QStringLiteral(": alice"));
  EXPECT_EQ(host->textFormat(), Qt::PlainText);
  EXPECT_EQ(a->findChild<QLabel*>("activityGameUnsupported")->text(), t("act_unsupported"));
  EXPECT_TRUE(a->findChild<QToolButton*>("gameStopButton")->isHidden());

  // A second start while the game runs is refused here; the service is not asked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the first picker's sheet
  ignoreErrors(a->startGame());
  EXPECT_TRUE(spinUntil([&] { return snackText() == t("act_already_running"); }));
  EXPECT_EQ(window->findChild<QWidget*>("gamePicker"), nullptr);
  EXPECT_EQ(service.count("POST", "/voice/activity/start"), 1);
}

// In its sheet, with the scroll bar the six rows bring, every tile of the
// four columns shows whole.
TEST_F(VoiceActivityAreaTest, ThePickersFourColumnsFitItsSheet) {
  joinVc1();
  settle();
  VoiceActivityArea* a = area();
  ignoreErrors(a->startGame());
  advance(300);
  QWidget* picker = window->findChild<QWidget*>("gamePicker");
  ASSERT_NE(picker, nullptr);
  auto* scroll = picker->findChild<QScrollArea*>("gamePickerScroll");
  ASSERT_NE(scroll, nullptr);
  ASSERT_TRUE(scroll->verticalScrollBar()->isVisible()) << "six rows are taller than the sheet at this size";
  const QRect viewport = scroll->viewport()->rect();
  for (QWidget* tile : picker->findChildren<QWidget*>(QRegularExpression("^gameTile_"))) {
    const QRect at(tile->mapTo(scroll->viewport(), QPoint()), tile->size());
    EXPECT_GE(at.left(), viewport.left()) << tile->objectName().toStdString();
    EXPECT_LE(at.right(), viewport.right()) << tile->objectName().toStdString();
  }
}

// A screen reader meets the sheet by its title and every part of it by a
// name: the tiles by the game, the scroll bar by what it scrolls.
TEST_F(VoiceActivityAreaTest, ThePickerReadsAsItsTitleAndNamesEachPart) {
  installAccessibleKit();
  joinVc1();
  settle();
  ignoreErrors(area()->startGame());
  advance(300);
  QWidget* picker = window->findChild<QWidget*>("gamePicker");
  ASSERT_NE(picker, nullptr);
  QAccessibleInterface* dialog = nullptr;
  for (QAccessibleInterface* at = QAccessible::queryAccessibleInterface(picker); at; at = at->parent()) {
    if (at->role() == QAccessible::Dialog) {
      dialog = at;
      break;
    }
  }
  ASSERT_NE(dialog, nullptr) << "the picker is not in a dialog";
  EXPECT_EQ(dialog->text(QAccessible::Name), t("act_pick_game"));
  QScrollBar* bar = picker->findChild<QScrollArea*>("gamePickerScroll")->verticalScrollBar();
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).isEmpty());
  QAccessibleInterface* chess = QAccessible::queryAccessibleInterface(picker->findChild<QWidget*>("gameTile_chess"));
  ASSERT_NE(chess, nullptr);
  EXPECT_EQ(chess->role(), QAccessible::Button);
  EXPECT_EQ(chess->text(QAccessible::Description), t("game_chess"));
}

// The light theme's dark scroll handle would not show on the picker's dark
// sheet: there it is drawn light.
TEST_F(VoiceActivityAreaTest, ThePickersScrollBarShowsOnItsDarkSheetInTheLightTheme) {
  applyTheme(brandTheme(false));
  joinVc1();
  settle();
  VoiceActivityArea* a = area();
  ignoreErrors(a->startGame());
  advance(300);
  QWidget* picker = window->findChild<QWidget*>("gamePicker");
  ASSERT_NE(picker, nullptr);
  QScrollBar* bar = picker->findChild<QScrollArea*>("gamePickerScroll")->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QImage picture = picker->grab().toImage();
  const QColor handle(picture.pixel(bar->mapTo(picker, QPoint(bar->width() / 2, 12))));
  EXPECT_GT(handle.lightness(), QColor(0x23, 0x27, 0x2A).lightness() + 20);
  applyTheme(brandTheme(true));
}

TEST_F(VoiceActivityAreaTest, ARefusedStartShowsTheServicesReasonInItsOwnWords) {
  joinVc1();
  settle();
  VoiceActivityArea* a = area();
  struct Case {
    QString error;
    QString shown;
  } const cases[] = {{QStringLiteral("no permission"), t("no_perm")},
                     {QStringLiteral("An activity is running"), t("error_occurred")}};
  for (const Case& c : cases) {
    service.on("POST", "/voice/activity/start", FakeReply::error(c.error, 409));
    ignoreErrors(a->startGame());
    QTest::mouseClick(window->findChild<QWidget*>("gameTile_okey"), Qt::LeftButton);
    advance(1000);
    ASSERT_TRUE(spinUntil([&] { return snackText() == c.shown; })) << c.error.toStdString();
    for (QWidget* bar : window->findChildren<QWidget*>("snackBar")) delete bar;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the picker's sheet
  }
}

TEST_F(VoiceActivityAreaTest, OnlyTheHostStopsAndARefusedStopSaysSo) {
  service.on("POST", "/voice/activity/stop", FakeReply::error(QStringLiteral("no"), 403));
  joinVc1();
  VoiceActivityArea* a = area();
  gameRuns(QStringLiteral("BOB"));  // the user, in other letters
  auto* stop = a->findChild<QToolButton*>("gameStopButton");
  ASSERT_TRUE(stop && stop->isVisible());
  EXPECT_EQ(stop->toolTip(), t("game_stop"));
  QTest::mouseClick(stop, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return snackText() == t("error_short"); }));
  EXPECT_EQ(service.last("POST", "/voice/activity/stop")->jsonObject().value("channel").toString(), QStringLiteral("vc1"));
}

TEST_F(VoiceActivityAreaTest, TheChannelsSlotGameIsShownByItsHostAndOutlivesThePage) {
  joinVc1();
  settle();
  const auto host = [this](const QString& channel = QStringLiteral("vc1")) {
    return new ChannelGameHost(channel, *voice, window.get());
  };
  QPointer<ChannelGameHost> a = host();
  QPointer<GameActivityGate> gate = new GameActivityGate(*voice, QStringLiteral("vc1"), new QLabel("board"));
  openChannelGame(QStringLiteral("vc1"), gate);
  EXPECT_EQ(gate->parentWidget(), a.data());
  EXPECT_TRUE(a->holdsGame());
  a->show();
  EXPECT_TRUE(gate->isVisible());
  delete a;
  ASSERT_FALSE(gate.isNull());
  EXPECT_EQ(gate->parentWidget(), nullptr);
  EXPECT_TRUE(channelGameHolds(QStringLiteral("vc1")));

  // A page of another channel does not take it.
  ChannelGameHost* other = host(QStringLiteral("vc2"));
  EXPECT_NE(gate->parentWidget(), other);
  EXPECT_FALSE(other->holdsGame());
  // The host's stop closes it through its gate.
  ChannelGameHost* again = host();
  EXPECT_EQ(gate->parentWidget(), again);
  activity(QJsonObject{{"action", "stop"}, {"type", "game"}});
  EXPECT_FALSE(channelGame().value().has_value());
  EXPECT_FALSE(again->holdsGame());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gate.isNull());
}

TEST_F(VoiceActivityAreaTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  joinVc1();
  gameRuns(QStringLiteral("bob"));
  expectShots(saveShots({"activity_game_panel",
                         [this](QWidget* host) { return new VoiceActivityArea(QStringLiteral("vc1"), *voice, host); },
                         {QSize(820, 560), QSize(1400, 900)}, {}}),
              2);
  expectShots(saveShots({"game_picker", [](QWidget* host) { return buildGamePicker([](const QString&) {}, host); },
                         {QSize(640, 560), QSize(1400, 900)}, {}}),
              2);
}

}  // namespace
