/*
 * Drives the voice channel page through what surrounds a call: the chat pane and its sheet, the
 * soundboard, the shared watch card and channel games. Tests click controls found by object name
 * or emit ACTIVITY events on the gateway, let the page settle, then read its widgets and the
 * requests logged by the fake service. The sound settings, the soundboard player and the open game
 * are shared by the whole process, so the fixture restores or clears them after a test. Replies,
 * sounds and remote members are set up before the page or action that uses them.
 */
#include "features/voice/voice/presentation/pages/voice_channel_page.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/realtime/gw_event.h"
#include "core/server/server_config.h"
#include "core/sound/sound_player.h"
#include "core/sound/soundboard_fx.h"
#include "core/voice_session/voice_test_env.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/games/platform/presentation/channel_game_host.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/voice/voice/presentation/views/voice_chat_divider.h"
#include "features/voice/voice/presentation/views/voice_soundboard_sheet.h"
#include "features/voice/voice/presentation/views/voice_video_area.h"
#include "features/voice/voice/presentation/views/watch_together_panel.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "shared/view_shots.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/views/outside_link_probe.h"
#include "support/user_click.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

// Stands in for the audio player: it writes the source of a played clip to a list it does not own,
// so that list must outlive the player.
class HeardClips : public SoundPlayer {
 public:
  explicit HeardClips(QStringList* log) : log_(log) {}
  // Reports success for any source, so a clip counts as loadable without a file behind it.
  bool load(const QString&) override { return true; }
  void play(const QString& source, double) override { log_->append(source); }
  void stop() override {}

 private:
  QStringList* log_;
};

class VoicePageActivitiesTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    // The settings are static, so their values are kept before a test changes them and put back in
    // TearDown.
    savedSounds = AppSettings::guildSounds;
    savedVoiceSounds = AppSettings::voiceSounds;
    AppSettings::voiceSounds = true;
    // The players write into this fixture's `heard`. TearDown resets SoundboardFx while that list
    // still exists, so no player is left with a dangling pointer.
    SoundboardFx::instance().setPlayerFactory([this] { return std::make_unique<HeardClips>(&heard); });
    // Default answers for the requests several tests cause. The start and stop requests are
    // answered only in the tests that need them.
    service.on("POST", "/voice/soundboard", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/voice/activity/state", FakeReply::json(QJsonObject{{"ok", true}}));
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    // The game slot outlives the window, so an open game is closed here or the next test would
    // begin with it.
    if (channelGame().value()) closeChannelGame(channelGame().value()->channel);
    // The page was given the session and the gateway by reference, so it goes with its window
    // before the base takes those down.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SoundboardFx::instance().resetForTesting();
    AppSettings::guildSounds = savedSounds;
    AppSettings::voiceSounds = savedVoiceSounds;
    VoiceEnv::TearDown();
  }
  VoiceChannelPage::Params params() {
    VoiceChannelPage::Params p;
    p.channelId = QStringLiteral("vc1");
    p.channelName = QStringLiteral("General");
    // Tests rely on this name: a watch hosted by alice belongs to someone else, while one by "Bob"
    // counts as the user's own despite the capital.
    p.username = QStringLiteral("bob");
    p.token = QStringLiteral("tok-b");
    p.guildName = QStringLiteral("Guild");
    return p;
  }
  // Building the page is what joins the channel; there is no joinVc1 call here. The wait uses
  // EXPECT because ASSERT cannot be used in a function that returns a value. The window owns the
  // returned page.
  VoiceChannelPage* openJoined(int width = 820) {
    window->resize(width, 560);
    auto* page = new VoiceChannelPage(params(), *voice, &gateway, window.get());
    page->resize(window->size());
    page->show();
    EXPECT_TRUE(spinUntil([&] { return voice->statusKey() == QLatin1String("connected"); }));
    settle();
    return page;
  }
  void resize(VoiceChannelPage* page, int width) {
    window->resize(width, 560);
    // The page sits in the window without a layout, so it does not follow the window and needs its
    // own resize.
    page->resize(width, 560);
    settle();
  }
  static VoiceControlButton* control(QWidget* page, const char* name) {
    // Gives null when no such control exists, and most callers use the result unchecked.
    return page->findChild<VoiceControlButton*>(QString::fromLatin1(name));
  }
  // Emits the event straight from the gateway object, so the session hears it as if the server had
  // sent it, without a connection.
  void activity(const QJsonObject& d) { Q_EMIT gateway.event(GwEvent{QStringLiteral("ACTIVITY"), {}, {}, d}); }
  void watchStarted(const QString& host, const QString& title = {}) {
    activity({{"channel", "vc1"}, {"action", "start"}, {"type", "watch"}, {"url", "https://v.test/1"},
              {"title", title}, {"host", host}, {"playing", true}});
    settle();
  }
  QString snackText() const {
    const auto bars = window->findChildren<QWidget*>("snackBar");
    // Takes the last bar found, so an earlier one still in the window does not hide a newer
    // message. No bar gives an empty string.
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  // Null means no prompt is open, which tests use to wait for both its opening and its closing.
  QDialog* prompt() const { return window->findChild<QDialog*>("text_prompt"); }
  static QStringList requestedSounds(const tavrune::testing::FakeService& s) {
    QStringList out;
    for (const auto& r : s.requests()) {
      if (r.path == QLatin1String("/voice/soundboard")) {
        // One entry reads "channel/sound", for example "vc1/s1", in the order the requests were
        // logged.
        out << r.jsonObject().value("channel").toString() + "/" + r.jsonObject().value("sound").toString();
      }
    }
    return out;
  }
  // Sends press, move and release by hand, so a drag may go far beyond the window. A negative dx
  // goes left.
  void drag(QWidget* divider, int dx) {
    const QPointF start(4, 10);
    QMouseEvent press(QEvent::MouseButtonPress, start, divider->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(divider, &press);
    const QPointF end = start + QPointF(dx, 0);
    // A move names no button of its own but reports the left one as held, which is how Qt
    // describes a drag. The release is the reverse.
    QMouseEvent move(QEvent::MouseMove, end, divider->mapToGlobal(start) + QPointF(dx, 0), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(divider, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, divider->mapToGlobal(start) + QPointF(dx, 0), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(divider, &release);
  }

  std::unique_ptr<QWidget> window;
  QStringList heard;
  QList<QJsonObject> savedSounds;
  bool savedVoiceSounds = true;
};

TEST_F(VoicePageActivitiesTest, AWidePageHasTheChatPaneAndItsTogglesANarrowOneTheChatControl) {
  VoiceChannelPage* page = openJoined(820);
  QWidget* pane = page->findChild<QWidget*>("voiceChatPane");
  ASSERT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->width(), 340);
  EXPECT_TRUE(pane->findChild<TextChannelPage*>());
  EXPECT_TRUE(control(page, "voiceVideoPane")->isVisible());
  EXPECT_TRUE(control(page, "voiceChatPane")->isVisible());
  EXPECT_FALSE(control(page, "voiceChat")->isVisible());

  // The same page is narrowed, so this also shows that the layout changes live and not only when
  // the page is built.
  resize(page, 699);
  EXPECT_FALSE(pane->isVisible());
  EXPECT_FALSE(control(page, "voiceVideoPane")->isVisible());
  EXPECT_FALSE(control(page, "voiceChatPane")->isVisible());
  EXPECT_TRUE(control(page, "voiceChat")->isVisible());
}

// The clicks run through both ways to end with one pane: video off, then the chat click has no
// effect; video on and chat off, then the video click brings the video back.
TEST_F(VoicePageActivitiesTest, PaneTogglesNeverHideBothPanes) {
  VoiceChannelPage* page = openJoined(1000);
  QTest::mouseClick(control(page, "voiceVideoPane"), Qt::LeftButton);
  EXPECT_FALSE(page->showVideo());
  // With a single pane there is nothing to divide.
  EXPECT_FALSE(page->findChild<VoiceChatDivider*>()->isVisible());
  EXPECT_EQ(control(page, "voiceVideoPane")->icon(), "grid_off");
  QTest::mouseClick(control(page, "voiceChatPane"), Qt::LeftButton);
  EXPECT_TRUE(page->showChat()) << "the chat is the last pane";
  QTest::mouseClick(control(page, "voiceVideoPane"), Qt::LeftButton);
  QTest::mouseClick(control(page, "voiceChatPane"), Qt::LeftButton);
  EXPECT_FALSE(page->showChat());
  EXPECT_FALSE(page->findChild<QWidget*>("voiceChatPane")->isVisible());
  QTest::mouseClick(control(page, "voiceVideoPane"), Qt::LeftButton);
  EXPECT_TRUE(page->showVideo()) << "the video is the last pane";
}

TEST_F(VoicePageActivitiesTest, DraggingTheDividerLeftWidensTheChatWithinItsBounds) {
  VoiceChannelPage* page = openJoined(1000);
  auto* divider = page->findChild<VoiceChatDivider*>();
  QWidget* pane = page->findChild<QWidget*>("voiceChatPane");
  // The chat lies right of the divider, so going left by 100 takes it from 340 to 440.
  drag(divider, -100);
  EXPECT_EQ(pane->width(), 440);
  // Unbounded this would give 1440. The page is 1000 wide and 360 stay with the video, which
  // leaves 640.
  drag(divider, -1000);
  EXPECT_EQ(pane->width(), 640) << "the video keeps 360";
  // Starting from 640 this would go below zero, so the lower bound of 260 holds.
  drag(divider, 2000);
  EXPECT_EQ(pane->width(), 260);
}

TEST_F(VoicePageActivitiesTest, TheOneChatMovesBetweenPaneAndSheetWithItsText) {
  VoiceChannelPage* page = openJoined(820);
  auto* chat = page->findChild<QWidget*>("voiceChatPane")->findChild<TextChannelPage*>();
  ASSERT_TRUE(chat);
  // The text is 14 characters long, so both positions lie at its end.
  chat->composer().userEdited(QStringLiteral("half a thought"), 14, 14);

  // At 600 the page is narrow, which brings up the chat control that opens the sheet.
  resize(page, 600);
  QTest::mouseClick(control(page, "voiceChat"), Qt::LeftButton);
  auto* sheet = window->findChild<BottomSheet*>();
  ASSERT_TRUE(sheet);
  QWidget* holder = sheet->findChild<QWidget*>("voiceChatSheet");
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->height(), qRound(560 * 0.8));
  // Comparing pointers shows that the chat widget itself moved. A rebuilt one might show the same
  // text and still have lost its other state.
  EXPECT_EQ(holder->findChild<TextChannelPage*>(), chat);
  EXPECT_EQ(chat->composer().text(), "half a thought");

  // A QPointer turns null once its object is destroyed, so it can be tested safely after the sheet
  // is gone.
  QPointer<BottomSheet> closing(sheet);
  sheet->dismiss();
  for (int i = 0; i < 10 && closing && !closing->isHidden(); ++i) advance(100);  // it animates out on the process clock
  // Runs the pending deletion now. The chat must have left the sheet by then, or it would be
  // destroyed with it as its child.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(closing);
  resize(page, 820);
  EXPECT_EQ(page->findChild<QWidget*>("voiceChatPane")->findChild<TextChannelPage*>(), chat);
  EXPECT_EQ(chat->composer().text(), "half a thought");
}

TEST_F(VoicePageActivitiesTest, APageGrownWideTakesItsChatBackFromTheSheet) {
  VoiceChannelPage* page = openJoined(600);
  QTest::mouseClick(control(page, "voiceChat"), Qt::LeftButton);
  QPointer<BottomSheet> sheet = window->findChild<BottomSheet*>();
  ASSERT_TRUE(sheet);
  TextChannelPage* chat = sheet->findChild<TextChannelPage*>();
  ASSERT_TRUE(chat);
  // Nothing dismisses the sheet here: growing the page has to close it and take the chat back.
  resize(page, 900);
  // Gives the closing animation up to ten steps of 100 and stops early once the sheet is hidden or
  // gone.
  for (int i = 0; i < 10 && sheet && !sheet->isHidden(); ++i) advance(100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(sheet);
  QWidget* pane = page->findChild<QWidget*>("voiceChatPane");
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->findChild<TextChannelPage*>(), chat);
  EXPECT_TRUE(chat->isVisible());
}

TEST_F(VoicePageActivitiesTest, ASoundPlaysHereAtOnceAndIsAskedOfTheRoom) {
  // Three kinds of sound: a path on the server, none at all, and a full address. They are set
  // before the page opens so that it offers the soundboard.
  AppSettings::guildSounds = {
      QJsonObject{{"id", "s1"}, {"name", "clap"}, {"url", "/files/sounds/clap.wav"}, {"emoji", "👏"}},
      QJsonObject{{"id", "s2"}, {"name", "quiet"}},
      QJsonObject{{"id", "s3"}, {"name", "horn"}, {"url", "https://cdn.test/horn.wav"}},
  };
  VoiceChannelPage* page = openJoined();
  VoiceControlButton* soundboard = control(page, "voiceSoundboard");
  ASSERT_TRUE(soundboard->isVisible());
  QTest::mouseClick(soundboard, Qt::LeftButton);
  auto* sheet = window->findChild<VoiceSoundboardSheet*>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->height(), VoiceSoundboardSheet::kHeight);
  EXPECT_TRUE(sheet->findChild<QPushButton*>("voiceSound_0")->toolTip().contains("👏 clap"));
  for (const char* name : {"voiceSound_0", "voiceSound_1", "voiceSound_2"}) {
    sheet->findChild<QPushButton*>(name)->click();
  }
  // The path gets the server's file base in front and the full address stays as it is. The sound
  // without one plays nothing here, yet is still asked of the room below. Order counts, as the
  // clips play during the clicks.
  EXPECT_EQ(heard, QStringList({ServerConfig::filesBase() + "/files/sounds/clap.wav", "https://cdn.test/horn.wav"}));
  EXPECT_TRUE(spinUntil([&] { return requestedSounds(service).size() == 3; }));
  // Three requests in flight at once may reach the service in any order.
  QStringList asked = requestedSounds(service);
  asked.sort();
  EXPECT_EQ(asked, QStringList({"vc1/s1", "vc1/s2", "vc1/s3"}));
  EXPECT_TRUE(window->findChild<VoiceSoundboardSheet*>()) << "the sheet stays for the next sound";
}

TEST_F(VoicePageActivitiesTest, WithoutSoundsThereIsNoSoundboard) {
  AppSettings::guildSounds.clear();
  VoiceChannelPage* page = openJoined();
  EXPECT_FALSE(control(page, "voiceSoundboard")->isVisible());
  // The sheet can also be built directly with an empty list, and then says that there are no
  // sounds.
  VoiceSoundboardSheet empty({});
  EXPECT_EQ(empty.findChild<QLabel*>("voiceNoSounds")->text(), t("no_sounds"));
}

TEST_F(VoicePageActivitiesTest, OthersSeeTheWatchCardWithoutTheHostsControls) {
  VoiceChannelPage* page = openJoined();
  // The card is there from the start and only hidden, so one lookup serves before and after the
  // activity begins.
  auto* card = page->findChild<WatchTogetherPanel*>();
  EXPECT_FALSE(card->isVisible());
  EXPECT_FALSE(page->findChild<QWidget*>("voiceActivityDivider")->isVisible());
  watchStarted(QStringLiteral("alice"));
  ASSERT_TRUE(card->isVisible());
  EXPECT_TRUE(page->findChild<QWidget*>("voiceActivityDivider")->isVisible());
  EXPECT_TRUE(control(page, "voiceWatchTogether")->active());
  EXPECT_EQ(card->findChild<QLabel*>("watchTitle")->text(), "https://v.test/1") << "no title: the link";
  EXPECT_EQ(card->findChild<QLabel*>("watchHost")->text(), t("watch_host") + ": alice");
  EXPECT_TRUE(card->findChild<QPushButton*>("watchOpen")->isVisible());
  for (const char* name : {"watchSeekBack", "watchPlayPause", "watchStop"}) {
    EXPECT_FALSE(card->findChild<QToolButton*>(name)->isVisible()) << name;
  }
  EXPECT_EQ(card->findChild<QLabel*>("watchState")->text(), t("watch_playing") + " • 00:00");
  // The position runs on the test's clock: 65 000 ms after the start it reads 01:05, without a
  // further event from the server.
  advance(65'000);
  settle();
  EXPECT_EQ(card->findChild<QLabel*>("watchState")->text(), t("watch_playing") + " • 01:05");
}

// The watched link is whatever its host put in: the card's open button shows
// the host it goes to, and only the user's yes opens it.
TEST_F(VoicePageActivitiesTest, TheWatchCardsLinkShowsItsHostBeforeItOpens) {
  // Created before the click, so that an opened link is recorded in `opened`.
  tavrune::testing::OutsideLinkProbe links;
  // The confirmation's sentence comes from the app's own table, whatever an
  // earlier case left in its place.
  L10n::resetForTesting();
  L10n::setLang("en");
  VoiceChannelPage* page = openJoined();
  // With a title the card no longer shows the address, so the dialog has to name where the link
  // goes.
  watchStarted(QStringLiteral("alice"), QStringLiteral("Trailer on the service"));
  auto* open = page->findChild<WatchTogetherPanel*>()->findChild<QPushButton*>("watchOpen");
  ASSERT_TRUE(tavrune::testing::clickAsUser(open));
  ASSERT_NE(tavrune::testing::OutsideLinkProbe::shownDialog(), nullptr) << "the link opened without showing its host";
  EXPECT_TRUE(tavrune::testing::OutsideLinkProbe::shownHostLine().contains("v.test"));
  // While the question is open nothing has been opened yet.
  EXPECT_TRUE(links.opened.isEmpty());
  ASSERT_TRUE(tavrune::testing::OutsideLinkProbe::answer(true));
  ASSERT_TRUE(spinUntil([&] { return !links.opened.isEmpty(); }));
  EXPECT_EQ(links.opened, QStringList{"https://v.test/1"});
}

// Needs no session: the panel is built alone in both directions.
TEST(WatchTogetherPanelLook, ALatinTitleStartsBesideTheIconInRightToLeft) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    QWidget page;
    page.setLayoutDirection(direction);
    auto* card = new WatchTogetherPanel(&page);
    card->setActivity(WatchActivity{"https://v.test/1", "Launch stream", "bob", true, 0}, 0, false);
    auto* title = card->findChild<QLabel*>("watchTitle");
    ASSERT_NE(title, nullptr);
    const bool rtl = direction == Qt::RightToLeft;
    // AlignAbsolute stops Qt from swapping left and right in a right-to-left layout, so the side
    // must be given explicitly. The mask drops the vertical flags, which do not matter here.
    EXPECT_EQ(title->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
              (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute)
        << (rtl ? "right to left" : "left to right");
  }
}

TEST_F(VoicePageActivitiesTest, TheHostSeeksPausesAndStops) {
  service.on("POST", "/voice/activity/stop", FakeReply::json(QJsonObject{{"ok", true}}));
  VoiceChannelPage* page = openJoined();
  // The host's name differs from the user's only in case, and the controls must still appear.
  watchStarted(QStringLiteral("Bob"), QStringLiteral("Launch stream"));
  auto* card = page->findChild<WatchTogetherPanel*>();
  EXPECT_EQ(card->findChild<QLabel*>("watchTitle")->text(), "Launch stream");
  advance(4'000);
  settle();
  // Clears earlier requests, so the counts below start from zero.
  service.clearLog();
  auto* seek = card->findChild<QToolButton*>("watchSeekBack");
  ASSERT_TRUE(seek->isVisible());
  seek->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/state") == 1; }));
  EXPECT_EQ(service.last("POST", "/voice/activity/state")->jsonObject().value("position").toDouble(), 0.0)
      << "4 s back by 10 is the start";
  auto* playPause = card->findChild<QToolButton*>("watchPlayPause");
  EXPECT_EQ(playPause->toolTip(), t("watch_pause"));
  // Pausing shows at once in the session and on the card. The position reads 00:00 because the
  // seek went to the start and the clock has not moved since.
  playPause->click();
  settle();
  EXPECT_FALSE(voice->watchActivity()->playing);
  EXPECT_EQ(playPause->toolTip(), t("watch_resume"));
  EXPECT_EQ(card->findChild<QLabel*>("watchState")->text(), t("watch_paused") + " • 00:00");
  card->findChild<QToolButton*>("watchStop")->click();
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/stop") == 1; }));
}

TEST_F(VoicePageActivitiesTest, WatchTogetherAsksForALinkAndStartsOnlyANonBlankOne) {
  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonObject{{"ok", true}}));
  VoiceChannelPage* page = openJoined();
  struct Case {
    QString typed;
    // Blank text accepted, a link cancelled, and a link with spaces around it accepted: only the
    // last may start something.
    bool accept;
  } const cases[] = {{QStringLiteral("   "), true}, {QStringLiteral("https://v.test/2"), false},
                     {QStringLiteral("  https://v.test/3 "), true}};
  for (const Case& c : cases) {
    QTest::mouseClick(control(page, "voiceWatchTogether"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return prompt() != nullptr; }));
    prompt()->findChild<QLineEdit*>("text_prompt_field")->setText(c.typed);
    prompt()->findChild<QPushButton*>(c.accept ? "text_prompt_ok" : "text_prompt_cancel")->click();
    // Waits until the dialog is gone, or the next round would find the old one and type into it.
    ASSERT_TRUE(spinUntil([&] { return prompt() == nullptr; }));
    settle();
  }
  // One request after three rounds shows that the blank and the cancelled one sent nothing. The
  // address arrives without its spaces.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/start") == 1; }));
  EXPECT_EQ(service.last("POST", "/voice/activity/start")->jsonObject().value("url").toString(), "https://v.test/3");

  // While one runs the next is refused here.
  watchStarted(QStringLiteral("alice"));
  QTest::mouseClick(control(page, "voiceWatchTogether"), Qt::LeftButton);
  // The refusal comes as a message, with no prompt opened for a link that could not be used.
  EXPECT_TRUE(spinUntil([&] { return snackText() == t("watch_already_running"); }));
  EXPECT_EQ(prompt(), nullptr);
}

TEST_F(VoicePageActivitiesTest, ARefusedWatchStartSaysWhy) {
  service.on("POST", "/voice/activity/start", FakeReply::error(QStringLiteral("boom"), 500));
  VoiceChannelPage* page = openJoined();
  QTest::mouseClick(control(page, "voiceWatchTogether"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return prompt() != nullptr; }));
  prompt()->findChild<QLineEdit*>("text_prompt_field")->setText("https://v.test/4");
  prompt()->findChild<QPushButton*>("text_prompt_ok")->click();
  // The user reads the general error text, not the "boom" the server answered.
  EXPECT_TRUE(spinUntil([&] { return snackText() == t("error_occurred"); })) << snackText().toStdString();
}

TEST_F(VoicePageActivitiesTest, TheActivitiesControlOpensTheGamePickerAndShowsARunningGame) {
  VoiceChannelPage* page = openJoined();
  VoiceControlButton* games = control(page, "voiceActivities");
  ASSERT_TRUE(games->isVisible());
  EXPECT_FALSE(games->active());
  QTest::mouseClick(games, Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return window->findChild<QWidget*>("gamePicker") != nullptr; }));
  // A game someone else started lights the control though no board is open here.
  activity({{"channel", "vc1"}, {"action", "start"}, {"type", "game"}, {"gameKey", "okey#1"}, {"host", "alice"}});
  settle();
  EXPECT_TRUE(games->active());
  EXPECT_TRUE(page->findChild<QWidget*>("voiceActivityDivider")->isVisible());
}

TEST_F(VoicePageActivitiesTest, TheOpenGameTakesTheRowAndTheVideoMovesOverTheChat) {
  // Set before the page opens, since the room is prepared while joining. Alice's camera gives the
  // video area something to show.
  prepareRoom = [](LoopbackMediaRoom& room) {
    room.addRemote(remote(QStringLiteral("alice"), {}, {audioTrack("a-mic"), videoTrack("a-cam")}));
  };
  VoiceChannelPage* page = openJoined(1000);
  auto* video = page->findChild<VoiceVideoArea*>();
  QWidget* pane = page->findChild<QWidget*>("voiceChatPane");
  ASSERT_TRUE(video->isVisible());
  EXPECT_FALSE(pane->isAncestorOf(video));

  // The QPointer would show if the board were destroyed while it moves into the page.
  QPointer<QLabel> board = new QLabel(QStringLiteral("board"));
  openChannelGame(QStringLiteral("vc1"), board);
  settle();
  ASSERT_TRUE(board->isVisible());
  // The board went into the page's game host, and the video left the row for the chat pane.
  EXPECT_TRUE(page->findChild<ChannelGameHost*>()->isAncestorOf(board));
  EXPECT_TRUE(pane->isAncestorOf(video));
  // 9:16 of the pane's 340, at most 45 % of the row.
  EXPECT_EQ(video->height(), std::min(191, int(std::lround(pane->height() * 0.45))));
  EXPECT_LT(video->height(), 191) << "a 560 high page leaves a row under 425";
  EXPECT_TRUE(pane->findChild<TextChannelPage*>()->isVisible());

  resize(page, 699);
  EXPECT_TRUE(board->isVisible());
  EXPECT_FALSE(video->isVisible()) << "a narrow page gives the row to the game";

  // Closed while the page is still narrow, so the widening that follows must put the video back in
  // the row and not over the chat.
  closeChannelGame(QStringLiteral("vc1"));
  resize(page, 1000);
  EXPECT_FALSE(pane->isAncestorOf(video));
  EXPECT_TRUE(video->isVisible());
}

TEST_F(VoicePageActivitiesTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  AppSettings::guildSounds = {QJsonObject{{"id", "s1"}, {"name", "clap"}, {"url", "/a.wav"}, {"emoji", "👏"}},
                              QJsonObject{{"id", "s2"}, {"name", "a rather long sound name"}, {"url", "/b.wav"}},
                              QJsonObject{{"id", "s3"}, {"name", "horn"}, {"emoji", "📯"}},
                              QJsonObject{{"id", "s4"}, {"name", "drum"}, {"emoji", "🥁"}}};
  prepareRoom = [](LoopbackMediaRoom& room) {
    room.addRemote(remote(QStringLiteral("alice"), {}, {audioTrack("a-mic"), videoTrack("a-cam")}));
  };
  // Joined and started before saveShots builds its pages, so they open on a running call with the
  // watch card. As bob is the host, the card has his controls.
  joinVc1();
  watchStarted(QStringLiteral("bob"), QStringLiteral("Friday night film: the long cut"));
  // 3723 s is 1 h 2 min 3 s, so the picture shows how a position past the hour is written.
  advance(3723'000);
  settle();
  // One picture is expected for each of the three sizes, and 640 shows the narrow layout.
  expectShots(saveShots({"voice_page_activities",
                         [this](QWidget* host) { return new VoiceChannelPage(params(), *voice, &gateway, host); },
                         {QSize(820, 560), QSize(1400, 900), QSize(640, 560)}}),
              3);
  // The game picker as the activities control opens it: a dark sheet to its edges in either theme.
  VoiceChannelPage* shown = nullptr;
  // `shown` is set when the page is built and read in the last callback, which clicks the control
  // and moves the clock on by 300 before the picture.
  expectShots(saveShots({"voice_page_game_picker",
                         [this, &shown](QWidget* host) {
                           shown = new VoiceChannelPage(params(), *voice, &gateway, host);
                           return shown;
                         },
                         {QSize(820, 560)},
                         [this, &shown] {
                           QTest::mouseClick(control(shown, "voiceActivities"), Qt::LeftButton);
                           advance(300);
                         }}),
              1);
  auto* board = new QLabel(QStringLiteral("♟ board"));
  board->setAlignment(Qt::AlignCenter);
  board->setStyleSheet(QStringLiteral("background:#3b2f2f;color:white;font-size:32px;"));
  // The game is opened before the pages exist, so they have to pick it up from the shared slot.
  openChannelGame(QStringLiteral("vc1"), board);
  expectShots(saveShots({"voice_page_game",
                         [this](QWidget* host) { return new VoiceChannelPage(params(), *voice, &gateway, host); },
                         {QSize(820, 560), QSize(1400, 900)}}),
              2);
  // The sheet is drawn alone, from the same settings list turned into sounds. It includes a long
  // name and sounds without an address.
  expectShots(saveShots({"voice_soundboard_sheet",
                         [](QWidget* host) {
                           return new VoiceSoundboardSheet(soundboardSoundsOf(AppSettings::guildSounds), host);
                         },
                         {QSize(640, 260)}}),
              1);
}

}  // namespace
