// The broadcast pages over a session of their own, against the stand-in.
#include "features/voice/broadcasts/presentation/pages/broadcaster_page.h"
#include "features/voice/broadcasts/presentation/pages/obs_broadcast_page.h"
#include "features/voice/broadcasts/presentation/pages/watch_page.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "features/voice/broadcasts/presentation/views/go_live.h"
#include "features/voice/broadcasts/presentation/views/stream_chat_panel.h"

#include "broadcast_session_env.h"
#include "support/user_click.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class BroadcastPagesTest : public BroadcastSessionEnv {
 protected:
  ~BroadcastPagesTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w)) w->deleteLater();
    }
    settlePosted();
  }
  template <typename T>
  static T* child(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  static QDialog* openDialog(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == name && w->isVisible()) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }
};

}  // namespace

TEST(BroadcastFormats, DurationsAndSteps) {
  struct Case {
    qint64 start, end;
    const char* text;
  };
  const QList<Case> cases = {{1000, 60'000, "0:59"},      {1, 95'001, "1:35"},     {1, 3'725'001, "1:02:05"},
                             {1, 3'600'001, "1:00:00"}, {1, 600'001, "10:00"},   {0, 5000, ""},
                             {5000, 5000, ""},          {5000, 4000, ""}};
  for (const Case& c : cases) EXPECT_EQ(broadcastDuration(c.start, c.end), c.text) << c.start << " " << c.end;
  EXPECT_EQ(broadcastSteps("a → b →"), (QStringList{"a", "b", ""}));
  EXPECT_EQ(broadcastSteps("one"), QStringList{"one"});
}

TEST_F(BroadcastPagesTest, TheBroadcasterPageSplitsAt900AndShowsTheOwnTiles) {
  BroadcasterPage page(*session, false);
  page.resize(899, 700);
  page.show();
  settlePosted();
  auto* chat = page.findChild<StreamChatPanel*>();
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->height(), 220);
  EXPECT_TRUE(child<QLabel>(&page, "no_stream_video"));
  EXPECT_EQ(child<QLabel>(&page, "broadcast_title")->text(), L10n::t("go_live"));
  EXPECT_TRUE(child<QLabel>(&page, "broadcast_status"));
  page.resize(900, 700);
  settlePosted();
  EXPECT_EQ(chat->width(), 320);

  // Idle, the controls do nothing.
  ASSERT_TRUE(clickAsUser(child<QAbstractButton>(&page, "broadcast_mic")));
  settlePosted();
  EXPECT_FALSE(session->micOn());

  goLive();
  settlePosted();
  EXPECT_FALSE(child<QLabel>(&page, "broadcast_status")) << "no status line while live";
  ASSERT_TRUE(clickAsUser(child<QAbstractButton>(&page, "broadcast_camera")));
  ASSERT_TRUE(spinUntil([&] { return session->camOn(); }));
  settlePosted();
  EXPECT_EQ(page.findChildren<QWidget*>("broadcast_tile").size(), 1);
  EXPECT_FALSE(child<QLabel>(&page, "no_stream_video"));
}

TEST_F(BroadcastPagesTest, ChatSendsTrimmedTextAndShowsOnlyWhatComesBack) {
  serveWatch("Ali");
  service.on("POST", "/broadcast/chat", FakeReply::json(QJsonObject{}));
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  StreamChatPanel panel(*session);
  panel.resize(320, 400);
  panel.show();
  auto* input = child<QLineEdit>(&panel, "stream_chat_input");
  input->setText("   ");
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&panel, "stream_chat_send")));
  EXPECT_EQ(input->text(), "   ");
  input->setText("  selam ");
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&panel, "stream_chat_send")));
  EXPECT_TRUE(input->text().isEmpty());
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/broadcast/chat") == 1; }));
  EXPECT_EQ(service.last("POST", "/broadcast/chat")->jsonObject().value("text").toString(), "selam");
  EXPECT_EQ(panel.lines()->count(), 0);
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", "Demo"}, {"text", "selam"}});
  settlePosted();
  EXPECT_EQ(panel.lines()->count(), 1);
  for (int i = 0; i < 520; ++i) {
    ASSERT_TRUE(fakeGateway.sendEvent("BROADCAST_CHAT", {}, {},
                                      QJsonObject{{"streamer", "ali"}, {"username", "u"}, {"text", QString::number(i)}}));
  }
  ASSERT_TRUE(spinUntil([&] { return session->chat().last().text == "519"; }));
  settlePosted();
  EXPECT_EQ(panel.lines()->count(), 500);
  EXPECT_EQ(panel.lines()->item(0)->data(Qt::UserRole).toString(), "u\n20");
}

// A watch page closed before the service answered used to leave the room
// joining with no page to show it.
TEST_F(BroadcastPagesTest, ClosingTheWatchPageCancelsItsWatch) {
  service.on("POST", "/broadcast/watch", FakeReply::held());
  auto* page = new WatchPage(*session, "Ali", nullptr);
  page->resize(1000, 700);
  page->show();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  delete page;
  service.releaseHeld(FakeReply::json(tokenReply("Ali")));
  settlePosted();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 0; }));
  settlePosted();
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  EXPECT_TRUE(rooms.isEmpty());
}

TEST_F(BroadcastPagesTest, TheWatchPageShowsTheRoomOrCdnControlsByWidth) {
  serveWatch("Ali", {{"title", "Akşam"}, {"hlsUrl", "http://127.0.0.1:9/none.m3u8"}});
  WatchPage page(*session, "Ali", nullptr);
  page.resize(499, 700);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
  settlePosted();
  EXPECT_FALSE(child<QLabel>(&page, "watch_title")) << "narrow: no title";
  EXPECT_TRUE(child<QWidget>(&page, "watch_mode"));
  page.resize(500, 700);
  settlePosted();
  EXPECT_TRUE(child<QLabel>(&page, "watch_title"));

  service.on("POST", "/broadcast/watch/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "watch_cdn")));
  ASSERT_TRUE(spinUntil([&] { return session->cdnWatch(); }));
  settlePosted();
  EXPECT_FALSE(session->room()) << "the room goes: never two decoders";
  EXPECT_TRUE(child<QWidget>(&page, "hls_player"));

  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "ali"}});
  settlePosted();
  EXPECT_TRUE(child<QWidget>(&page, "watch_ended"));
  EXPECT_FALSE(child<QWidget>(&page, "watch_mode"));
}

TEST_F(BroadcastPagesTest, TheEncoderPageMasksTheKeyAndCopiesItWhole) {
  serveObs();
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  ObsBroadcastPage page(*session, false);
  page.resize(800, 900);
  page.show();
  settlePosted();
  EXPECT_EQ(child<QLabel>(&page, "obs_key_value")->text(), QString(24, QChar(0x2022)));
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_copy_key")));
  EXPECT_EQ(QApplication::clipboard()->text(), "sk-secret");
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_reveal")));
  settlePosted();
  EXPECT_EQ(child<QLabel>(&page, "obs_key_value")->text(), "sk-secret");
  EXPECT_EQ(page.findChildren<QLabel*>("obs_step").size(), broadcastSteps(L10n::t("obs_steps")).size());

  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "demo"}});
  ASSERT_TRUE(spinUntil([&] { return !session->obsActive(); }));
  settlePosted();
  EXPECT_TRUE(child<QLabel>(&page, "obs_ended"));
  EXPECT_FALSE(child<QLabel>(&page, "obs_key_value"));
}

// A second press while a start waited for the service opened the chooser
// again, and a second start overwrote the first one's room.
TEST_F(BroadcastPagesTest, GoLiveIgnoresPressesWhileAStartRuns) {
  QStringList pushed;
  GoLiveButton button(*session, "g1", [&](const QString& l) { pushed.append(l); });
  button.resize(40, 40);
  button.show();
  auto* press = child<QToolButton>(&button, "go_live");
  ASSERT_TRUE(clickAsUser(press));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog("go_live_dialog")) != nullptr; }));
  service.on("POST", "/broadcast/start", FakeReply::held());
  child<QLineEdit>(dialog, "go_live_title")->setText("  Akşam  ");
  ASSERT_TRUE(clickAsUser(child<QPushButton>(dialog, "go_live_app")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(service.requests().last().jsonObject().value("title").toString(), "Akşam");

  ASSERT_TRUE(clickAsUser(press));
  settlePosted();
  EXPECT_FALSE(openDialog("go_live_dialog")) << "no chooser while the start waits";
  service.releaseHeld(FakeReply::json(tokenReply("Demo")));
  ASSERT_TRUE(spinUntil([&] { return pushed == QStringList{"/live/me"}; }));
  ASSERT_TRUE(clickAsUser(press));
  EXPECT_EQ(pushed, (QStringList{"/live/me", "/live/me"})) << "live: straight to the page";
  EXPECT_EQ(service.count("POST", "/broadcast/start"), 1);
}
