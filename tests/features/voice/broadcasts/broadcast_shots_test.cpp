// Renders the broadcast pages in their states to PNG files for a look by
// eye. Runs only when TAVRUNE_SHOTS_DIR names a folder.
#include "features/voice/broadcasts/presentation/pages/broadcaster_page.h"
#include "features/voice/broadcasts/presentation/pages/obs_broadcast_page.h"
#include "features/voice/broadcasts/presentation/pages/vods_page.h"
#include "features/voice/broadcasts/presentation/pages/watch_page.h"
#include "features/voice/broadcasts/presentation/controllers/vods.h"
#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include "app/tavrune_app.h"
#include "core/app_kernel/app_settings.h"

#include "broadcast_session_env.h"
#include "support/hls_pattern_stream.h"

#include <QApplication>
#include <QDir>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Puts one shared session through idle, live, OBS, watching and recordings states, builds a page
// over each state and grabs it to a PNG. Each look (theme and language) is applied through look()
// before any page is built. Every state is left again, by a stop or leave call, before the next
// begins, because the session outlives the pages. The images are not compared with anything: the
// tests fail only when a step does not succeed or a file cannot be written.
class BroadcastShots : public BroadcastSessionEnv {
 protected:
  // The skip returns before the base SetUp, so no session is built. GoogleTest still calls
  // TearDown after a skip, which is why that method touches only static state.
  void SetUp() override {
    dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set TAVRUNE_SHOTS_DIR to render the pages";
    QDir().mkpath(dir);
    BroadcastSessionEnv::SetUp();
  }
  // Theme, language and layout direction belong to the process, not to a page, so the Arabic look
  // would otherwise carry over into later tests.
  void TearDown() override {
    AppSettings::resetForTesting();
    L10n::resetForTesting();
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }
  // applyAppSettings() takes no arguments, so the theme and language have to be set before it is
  // called.
  void look(bool dark, const char* lang) {
    AppSettings::darkTheme = dark;
    L10n::resetForTesting();
    L10n::setLang(QString::fromLatin1(lang));
    TavruneApp::applyAppSettings();
  }
  // Can be called repeatedly on one page: each call resizes the live widget and lets it lay out
  // again. An existing file of the same name is overwritten.
  void save(QWidget& w, const QString& name, QSize size) {
    w.resize(size);
    w.show();
    settlePosted();
    // The condition never holds, so this simply runs for the full 150 ms before the grab.
    spinUntil([] { return false; }, 150);
    // EXPECT rather than ASSERT, so one failed write does not cost the remaining shots.
    EXPECT_TRUE(w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
  }
  QString dir;
};

}  // namespace

TEST_F(BroadcastShots, Pages) {
  struct Look {
    const char* name;
    bool dark;
    const char* lang;
  };
  const QList<Look> looks = {{"dark", true, "en"}, {"light", false, "en"}, {"ar", true, "ar"}};
  for (const Look& l : looks) {
    look(l.dark, l.lang);
    // Ends every file name, as in "broadcaster-idle-dark.png", so the looks do not overwrite each
    // other.
    const QString n = QString::fromLatin1(l.name);
    {
      // The inner block destroys the page before the session moves on to its next state; the
      // blocks below do the same.
      BroadcasterPage idle(*session, false);
      save(idle, "broadcaster-idle-" + n, QSize(1400, 900));
    }
    goLive();
    await(session->toggleCam());
    await(session->setScreenShare(true, QStringLiteral("screen-1")));
    pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "demo"}, {"username", "ayse"}, {"text", "Merhaba!"}});
    {
      BroadcasterPage live(*session, false);
      save(live, "broadcaster-live-wide-" + n, QSize(1400, 900));
      save(live, "broadcaster-live-narrow-" + n, QSize(820, 900));
    }
    // Also returns the session to idle, which the first shot of the next look relies on.
    await(session->stopBroadcast());

    serveObs();
    ASSERT_EQ(await(session->startObsBroadcast("g1", "Akşam")), std::nullopt);
    {
      ObsBroadcastPage obs(*session, false);
      save(obs, "obs-masked-" + n, QSize(1000, 1100));
      // The masked shot must come first, since these clicks change the same page.
      for (QToolButton* b : obs.findChildren<QToolButton*>("obs_reveal")) b->click();
      save(obs, "obs-shown-" + n, QSize(1000, 1100));
    }
    await(session->stopObsBroadcast());

    serveWatch("Ali", {{"title", "Akşam sohbeti"}, {"viewers", 12}, {"hlsUrl", "http://127.0.0.1:9/x.m3u8"}});
    {
      WatchPage watch(*session, "Ali", nullptr);
      // The room appears only some time after the page is created, and lastRoom() below needs it.
      ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
      ParticipantInfo ali{"Ali", {}, false, {}};
      TrackPublication cam;
      cam.sid = "ali/camera";
      cam.kind = TrackKind::Video;
      cam.source = TrackSource::Camera;
      // The track is added before ali is handed to the room, so the participant joins with the
      // camera already published.
      ali.tracks.append(cam);
      lastRoom()->addRemote(ali);
      save(watch, "watch-room-wide-" + n, QSize(1400, 900));
      save(watch, "watch-room-narrow-" + n, QSize(480, 900));
      // The event spells the name "ali" although the page was opened for "Ali".
      pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "ali"}});
      save(watch, "watch-ended-" + n, QSize(1400, 900));
    }
    await(session->leaveWatch());

    // The first recording lasts 3'725'000 ms, or 1:02:05; the second lasts 59 seconds and has no
    // title.
    service.on("GET", "/broadcast/vods",
               FakeReply::json(QJsonObject{
                   {"vods", QJsonArray{QJsonObject{{"id", "1"}, {"title", "Dünkü yayın"}, {"startedAt", QJsonValue(qint64(1'780'000'000'000))},
                                                   {"endedAt", QJsonValue(qint64(1'780'003'725'000))}, {"url", "u"}},
                                       QJsonObject{{"id", "2"}, {"startedAt", QJsonValue(qint64(1'780'100'000'000))},
                                                   {"endedAt", QJsonValue(qint64(1'780'100'059'000))}, {"url", "u"}}}}}));
    {
      // Built by hand rather than read from a provider, so build() has to be called here. Both
      // pages below share this one list and differ only in who is looking.
      auto vods = std::make_shared<Vods>(container->read(broadcastRemoteDataSourceProvider), "Demo");
      vods->build();
      ASSERT_TRUE(spinUntil([&] { return vods->state().hasData(); }));
      VodsPage mine(vods, "Demo", "demo");
      save(mine, "vods-own-" + n, QSize(1000, 700));
      VodsPage theirs(vods, "Demo", "ali");
      save(theirs, "vods-other-" + n, QSize(1000, 700));
    }
  }
}

// The watch page over the CDN with the stand-in's real stream, the chat
// holding a long line and one in Arabic.
TEST_F(BroadcastShots, WatchOverTheCdn) {
  auto stream = std::make_shared<HlsPatternStream>();
  ASSERT_TRUE(stream->running());
  // Registered once before the loop, so all three looks play from the same running stream.
  serveLiveHls(service, "/hls/ali", stream);
  const QList<std::pair<const char*, bool>> looks = {{"dark", true}, {"light", false}, {"ar", true}};
  for (const auto& [name, dark] : looks) {
    look(dark, QByteArray(name) == "ar" ? "ar" : "en");
    serveWatch("Ali", {{"title", "Akşam sohbeti"}, {"viewers", 3}, {"hlsUrl", service.baseUrl() + "/hls/ali/index.m3u8"}});
    {
      WatchPage watch(*session, "Ali", nullptr);
      watch.resize(1400, 900);
      watch.show();
      ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
      await(session->setCdnWatch(true));
      pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", "ayse"}, {"text", "Merhaba!"}});
      pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", "mehmet"},
                                              {"text", "Bu satır uzun bir satır, panelin genişliğine sığmayıp bir alt satıra geçmeli."}});
      pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", "سارة"}, {"text", "مرحبا بالجميع"}});
      // Waits for a decoded frame, as an earlier grab could miss the picture. The player is looked
      // up on each pass because it may not exist yet; the limit is 30 seconds.
      ASSERT_TRUE(spinUntil([&] {
        auto* player = watch.findChild<BroadcastHlsPlayer*>("hls_player");
        return player && player->framesShown() > 0;
      }, 30000));
      const QString n = QString::fromLatin1(name);
      save(watch, "watch-cdn-wide-" + n, QSize(1400, 900));
      save(watch, "watch-cdn-820-" + n, QSize(820, 560));
    }
    await(session->leaveWatch());
  }
}
