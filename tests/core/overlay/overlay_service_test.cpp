/*
 * Checks how a game is recognised from its process name and when the in-game overlay is shown. The
 * game tests call GameActivity directly; the overlay tests run OverlayService on a fake voice
 * session and fake native channels, then read the recorded calls. A look at the foreground process
 * happens only with the switch on and the user in voice, and a game found there leads to the
 * overlay being positioned, enabled and filled. Tests either run single passes with tick() or call
 * start() and move the virtual clock.
 */
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/overlay/game_activity.h"
#include "core/overlay/overlay_service.h"
#include "support/native_channel_fake.h"
#include "core/time/clock.h"
#include "support/test_async.h"
#include "core/overlay/fake_overlay_voice.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeOverlayVoice;

TEST(GameActivity, NamesGamesFromExecutables) {
  struct Case {
    const char* process;
    const char* game;
  };
  // The folder and the .exe ending go first, in either slash style and letter case. Suffixes such
  // as "-Win64-Shipping" and a trailing "Game" are then cut and underscores become spaces, so
  // "My_Cool_Game" gives "My Cool". "Game" and "_Launcher" stay whole because cutting would leave
  // nothing.
  const QList<Case> cases = {
      {"C:\\Games\\rocketleague\\Binaries\\RocketLeague-Win64-Shipping.exe", "RocketLeague"},
      {"D:/Steam/eldenring.EXE", "eldenring"},
      {"My_Cool_Game.exe", "My Cool"},
      {"Game.exe", "Game"},
      {"_Launcher.exe", "_Launcher"},
      {"C:\\Program Files\\Steam\\Steam.exe", ""},
      {"notepad++.exe", ""},
      {"chrome.exe", ""},
      {"tavrune.exe", ""},
      {"", ""},
      {".exe", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameActivity::gameFrom(QString::fromLatin1(c.process)), QString::fromLatin1(c.game)) << c.process;
  }
  // Long names are cut to 48 characters: 60 go in and 48 come out.
  EXPECT_EQ(GameActivity::gameFrom(QString(60, QLatin1Char('a')) + QStringLiteral(".exe")), QString(48, QLatin1Char('a')));
}

// Word for word the names that are never a game: the program's own name, its
// build's two command-line tools, and nothing a review did not put there.
TEST(GameActivity, TheDenySetHoldsExactlyTheKnownNonGames) {
  const QStringList names = {
      "chrome", "firefox", "msedge", "opera", "operagx", "brave", "vivaldi", "safari", "explorer", "searchapp",
      "searchhost", "shellexperiencehost", "startmenuexperiencehost", "dwm", "taskmgr", "systemsettings",
      "applicationframehost", "textinputhost", "lockapp", "sihost", "ctfmon", "code", "devenv", "idea64",
      "pycharm64", "webstorm64", "rider64", "sublime_text", "notepad", "notepad++", "atom", "androidstudio",
      "studio64", "slack", "teams", "ms-teams", "zoom", "skype", "telegram", "whatsapp", "obs64", "obs",
      "streamlabs obs", "xsplit.core", "spotify", "vlc", "wmplayer", "steam", "steamwebhelper", "epicgameslauncher",
      "battle.net", "galaxyclient", "riotclientux", "origin", "eadesktop", "upc", "ubisoftconnect", "tavrune",
      "cmake", "ninja", "cmd", "powershell", "pwsh", "windowsterminal", "conhost", "msedgewebview2"};
  const QSet<QString> expected(names.begin(), names.end());
  // A set drops duplicates, so a smaller size than the list means that a name was typed twice.
  ASSERT_EQ(expected.size(), names.size()) << "the table lists a name twice";
  // QSet has no fixed order, so the names are sorted to keep a failure message readable and
  // stable.
  const auto listed = [](const QSet<QString>& set) {
    QStringList sorted(set.begin(), set.end());
    sorted.sort();
    return sorted.join(QStringLiteral(", ")).toStdString();
  };
  const QSet<QString>& denied = GameActivity::deniedProcesses();
  // Both differences are checked, because each catches another mistake: a name added to the set
  // without being listed here, and a listed name that was lost from it.
  EXPECT_EQ(listed(denied - expected), "") << "denied, but not a known non-game";
  EXPECT_EQ(listed(expected - denied), "") << "a known non-game counted as a game";
  // Also runs each name through gameFrom() in upper case and with a folder, since the lookup must
  // not depend on how the executable is spelled.
  for (const QString& name : names) {
    EXPECT_EQ(GameActivity::gameFrom(QStringLiteral("C:\\Apps\\") + name.toUpper() + QStringLiteral(".exe")), QString())
        << name.toStdString();
  }
}

namespace {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings::resetForTesting();
    // GameActivity remembers the last game in static state, which would otherwise carry over from
    // one test to the next.
    GameActivity::resetForTesting();
    // A table with just this one key fixes the suffix of the user's own name, independent of the
    // real translations.
    L10n::setTableForTesting(QJsonObject{{"you_suffix", QJsonObject{{"en", " (you)"}}}});
    L10n::restoreLang(QStringLiteral("en"));
    service.setVoiceSource(&voice);
    voice.people = {{QStringLiteral("me"), true, false, true}, {QStringLiteral("ada"), false, true, false}};
  }
  void TearDown() override {
    AppSettings::resetForTesting();
    GameActivity::resetForTesting();
    L10n::resetForTesting();
  }
  FakeNativeChannel& overlay() { return fakes.channel(kOverlayChannel); }
  // Sets which program the native side reports as being in front from now on.
  void front(const QString& exe) { fakes.ptt().reply(QStringLiteral("foregroundProcess"), exe); }
  // Runs one full pass and waits for it, so a test needs neither start() nor the clock.
  void tick() { await(service.tick()); }

  ScopedVirtualClock clock;
  FakeNativeChannels fakes;
  FakeOverlayVoice voice;
  // Declared last so that it is destroyed before the voice session and channels it uses.
  OverlayService service;
};

}  // namespace

TEST_F(OverlayTest, DetectKeepsARunningGameBehindOtherWindows) {
  front(QStringLiteral("C:\\Games\\eldenring.exe"));
  EXPECT_EQ(await(GameActivity::detect()), QStringLiteral("eldenring"));
  front(QStringLiteral("C:\\Program Files\\Google\\chrome.exe"));
  // A browser is in front, but the remembered game still runs behind it, so the game is kept.
  fakes.ptt().reply(QStringLiteral("isProcessRunning"), true);
  EXPECT_EQ(await(GameActivity::detect()), QStringLiteral("eldenring"));
  // The query uses the executable's name, "eldenring.exe", and not the display name "eldenring".
  EXPECT_EQ(fakes.ptt().callsTo(QStringLiteral("isProcessRunning")).last().argument.toMap().value("name"),
            QVariant(QStringLiteral("eldenring.exe")));
  // Once the process has ended the game is forgotten, not merely left out of this one answer.
  fakes.ptt().reply(QStringLiteral("isProcessRunning"), false);
  EXPECT_EQ(await(GameActivity::detect()), QString());
  EXPECT_EQ(GameActivity::lastGame(), QString());
}

TEST_F(OverlayTest, ShowsOnlyForAGameInFrontWhileInVoiceWithTheSwitchOn) {
  AppSettings::gameOverlay = true;
  voice.room = true;
  front(QStringLiteral("chrome.exe"));
  tick();
  // While the overlay is hidden and no game is found, the native side gets no calls at all, not
  // even one to disable it.
  EXPECT_TRUE(overlay().calls().isEmpty());

  front(QStringLiteral("eldenring.exe"));
  tick();
  // The order is part of the check: the position is sent before the overlay is enabled, and its
  // content follows.
  ASSERT_EQ(overlay().methods(), (QStringList{"setPosition", "setEnabled", "update"}));
  EXPECT_EQ(overlay().calls()[0].argument, QVariant(0));
  EXPECT_EQ(overlay().calls()[1].argument, QVariant(true));
  const QVariantMap update = overlay().calls()[2].argument.toMap();
  EXPECT_EQ(update.value("title").toString(), QStringLiteral("General"));
  const QVariantList speakers = update.value("speakers").toList();
  ASSERT_EQ(speakers.size(), 2);
  EXPECT_EQ(speakers[0].toMap().value("name").toString(), QStringLiteral("me (you)"));
  EXPECT_EQ(speakers[0].toMap().value("talking").toBool(), true);
  EXPECT_EQ(speakers[1].toMap().value("muted").toBool(), true);

  tick();
  // Skips the three opening calls; a later pass sends only fresh content and does not position or
  // enable again.
  EXPECT_EQ(overlay().methods().mid(3), QStringList{"update"}) << "refreshed every tick while shown";

  // The field is changed without a signal, so it is the next pass that notices the user has left
  // and hides the overlay.
  voice.room = false;
  tick();
  EXPECT_EQ(overlay().calls().last().method, QStringLiteral("setEnabled"));
  EXPECT_EQ(overlay().calls().last().argument, QVariant(false));
  EXPECT_FALSE(service.shown());
}

TEST_F(OverlayTest, NoForegroundQueryWithoutVoiceOrSwitch) {
  voice.room = true;
  // Each of the two passes lacks one condition: first the switch is off, then the user is out of
  // voice. Neither may ask for the foreground process.
  tick();
  voice.room = false;
  AppSettings::gameOverlay = true;
  tick();
  EXPECT_EQ(fakes.ptt().count(QStringLiteral("foregroundProcess")), 0);
}

TEST_F(OverlayTest, TheTickerRunsEverySecondFromStartAndTheSwitchHidesAtOnce) {
  AppSettings::gameOverlay = true;
  voice.room = true;
  front(QStringLiteral("eldenring.exe"));
  service.start();
  // A repeated start() must have no further effect; the single setEnabled call below confirms
  // that.
  service.start();
  clock->advance(1000);
  // Advancing the clock only begins the pass, which then awaits native replies, so the event loop
  // has to run until the overlay is up.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return service.shown(); }));
  EXPECT_EQ(overlay().count(QStringLiteral("setEnabled")), 1);
  AppSettings::gameOverlay = false;
  // The clock does not move after this call, so the overlay is hidden by applySetting() itself and
  // not by a later tick.
  service.applySetting();
  QCoreApplication::processEvents();
  EXPECT_FALSE(service.shown());
  EXPECT_EQ(overlay().calls().last().argument, QVariant(false));
}

TEST_F(OverlayTest, ManyVoiceChangesDuringOneSlowUpdateLeadToOneMore) {
  AppSettings::gameOverlay = true;
  voice.room = true;
  front(QStringLiteral("eldenring.exe"));
  // Without start() the voice changes below would lead to no update.
  service.start();
  overlay().hold(QStringLiteral("update"));
  // Launched rather than awaited, because this pass cannot finish while its update is held.
  auto running = tavrune::testing::launch([&]() -> QCoro::Task<> { co_await service.tick(); });
  QCoreApplication::processEvents();
  ASSERT_EQ(overlay().count(QStringLiteral("update")), 1);
  // All ten changes arrive during the held update. They are merged into one pending refresh, so
  // nothing more is sent yet and a burst cannot pile up native calls.
  for (int i = 0; i < 10; ++i) voice.change();
  EXPECT_EQ(overlay().count(QStringLiteral("update")), 1);
  overlay().release(QStringLiteral("update"));
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return overlay().count(QStringLiteral("update")) == 2; }));
  // Gives a wrongly queued third update the chance to run before the count is checked again.
  QCoreApplication::processEvents();
  EXPECT_EQ(overlay().count(QStringLiteral("update")), 2);
}

// Nothing wakes the client once a second while the overlay could not show:
// the look for a game runs with the switch on and the user in voice only.
TEST_F(OverlayTest, TicksOnlyWhileTheOverlayCouldShow) {
  service.start();
  EXPECT_FALSE(service.ticking()) << "switch off, out of voice";
  voice.room = true;
  // The service is told of the change and looks again, but joining voice is not enough while the
  // switch is off.
  voice.change();
  EXPECT_FALSE(service.ticking()) << "in voice with the switch off";
  AppSettings::gameOverlay = true;
  service.applySetting();
  EXPECT_TRUE(service.ticking());

  front(QStringLiteral("eldenring.exe"));
  clock->advance(OverlayService::kTickMs);
  EXPECT_TRUE(tavrune::testing::spinUntil([&] { return service.shown(); })) << "the running ticker still finds the game";

  voice.room = false;
  // Leaving voice stops the ticker, so no later tick could hide the overlay; the change handler
  // has to do it itself.
  voice.change();
  EXPECT_FALSE(service.ticking());
  EXPECT_FALSE(service.shown()) << "leaving voice hides the overlay at once";
  EXPECT_EQ(overlay().calls().last().method, QStringLiteral("setEnabled"));
  EXPECT_EQ(overlay().calls().last().argument, QVariant(false));
}
