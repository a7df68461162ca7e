// The broadcast pages over a session of their own, against the stand-in.
#include "features/voice/broadcasts/presentation/pages/broadcaster_page.h"
#include "features/voice/broadcasts/presentation/pages/obs_broadcast_page.h"
#include "features/voice/broadcasts/presentation/pages/watch_page.h"
#include "features/voice/broadcasts/domain/layout/broadcast_tile_grid.h"
#include "features/voice/broadcasts/presentation/controllers/live_broadcasts.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "features/voice/broadcasts/presentation/views/cdn_control.h"
#include "shared/desktop/secret_clipboard.h"
#include "shared/screen_share_picker/capture_sources.h"
#include "features/voice/broadcasts/presentation/views/go_live.h"
#include "features/voice/broadcasts/presentation/views/stream_chat_panel.h"

#include "core/app_kernel/app_settings.h"
#include "core/router/feature_pages.h"
#include "core/router/page_registry.h"
#include "core/router/route_match.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/admin/moderation/moderation_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/spinner.h"

#include "broadcast_session_env.h"
#include "support/user_click.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The tests build a page, panel or button directly over the fixture's session and act on it as a
// user would, by clicks and keys. They then check three sides: the requests the service received,
// the state of the session and its room, and the widgets shown. Requests are answered by replies
// set beforehand, or held to look at the time in between. Changes reach the widgets through posted
// work, so settlePosted() or spinUntil() has to come between an action and a check of what is
// drawn.
class BroadcastPagesTest : public BroadcastSessionEnv {
 protected:
  // The pages as the app draws them, under its style sheet.
  BroadcastPagesTest() { applyTheme(brandTheme(true)); }
  // Dialogs are found by a search over the whole application, so one left open here could be taken
  // for the next test's. deleteLater() acts only when the event loop handles it, hence the
  // settling afterwards.
  ~BroadcastPagesTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w)) w->deleteLater();
    }
    settlePosted();
  }
  // Hidden widgets are passed over, so a null result means "not on screen", whether the widget is
  // absent or merely hidden. It also passes over everything below a root that has not been shown
  // yet.
  template <typename T>
  static T* child(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  // Dialogs are windows of their own, so they are looked for among the application's top-level
  // widgets and not below the page. The visibility test keeps a closed dialog that is still
  // waiting for deletion from counting as open.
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
  // Times are in milliseconds: 1000 to 60,000 is 59 seconds, "0:59", and 1 to 3,725,001 is 3725
  // seconds, "1:02:05". Minutes are padded to two digits only once there are hours. A start of 0
  // gives no text, which is why the other cases start at 1, and so does an end that is not after
  // the start.
  const QList<Case> cases = {{1000, 60'000, "0:59"},      {1, 95'001, "1:35"},     {1, 3'725'001, "1:02:05"},
                             {1, 3'600'001, "1:00:00"}, {1, 600'001, "10:00"},   {0, 5000, ""},
                             {5000, 5000, ""},          {5000, 4000, ""}};
  for (const Case& c : cases) EXPECT_EQ(broadcastDuration(c.start, c.end), c.text) << c.start << " " << c.end;
  // A trailing arrow yields an empty last step, and the spaces around the arrows are dropped.
  EXPECT_EQ(broadcastSteps("a → b →"), (QStringList{"a", "b", ""}));
  EXPECT_EQ(broadcastSteps("one"), QStringList{"one"});
}

TEST_F(BroadcastPagesTest, TheBroadcasterPageSplitsAt900AndShowsTheOwnTiles) {
  BroadcasterPage page(*session, false);
  // One pixel below the split the chat has a fixed height of 220; at 900 it has a fixed width of
  // 320 instead.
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

  // The broadcast starts while the page is open, so what follows also shows that the page keeps up
  // with the session.
  goLive();
  settlePosted();
  EXPECT_FALSE(child<QLabel>(&page, "broadcast_status")) << "no status line while live";
  ASSERT_TRUE(clickAsUser(child<QAbstractButton>(&page, "broadcast_camera")));
  ASSERT_TRUE(spinUntil([&] { return session->camOn(); }));
  settlePosted();
  EXPECT_EQ(page.findChildren<QWidget*>("broadcast_tile").size(), 1);
  EXPECT_FALSE(child<QLabel>(&page, "no_stream_video"));
}

// The screen control asks what to share first: a cancelled picker shares
// nothing and says nothing; a chosen screen is shared, with the note that
// it carries no sound, and a second press stops it.
TEST_F(BroadcastPagesTest, TheScreenIsSharedOnlyOnceItIsChosen) {
  goLive();
  BroadcasterPage page(*session, false);
  page.resize(900, 700);
  page.show();
  settlePosted();
  // Returns null when no picker came up; the caller asserts on that, since a lambda with a result
  // cannot use ASSERT itself.
  const auto openPicker = [&] {
    EXPECT_TRUE(clickAsUser(child<QAbstractButton>(&page, "broadcast_screen")));
    EXPECT_TRUE(spinUntil([] { return openDialog("screenShareDialog") != nullptr; }));
    return openDialog("screenShareDialog");
  };

  QDialog* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(clickAsUser(child<QPushButton>(picker, "shareCancel")));
  ASSERT_TRUE(spinUntil([] { return openDialog("screenShareDialog") == nullptr; }));
  settlePosted();
  EXPECT_FALSE(session->screenOn());
  // The room was not even asked to share, which says more than screenOn() being false.
  EXPECT_EQ(lastRoom()->screenOptions(), std::nullopt) << "a cancelled picker shared something";
  EXPECT_EQ(page.findChild<QLabel*>("snackText"), nullptr);
  EXPECT_FALSE(child<QLabel>(&page, "broadcast_audio_note"));

  picker = openPicker();
  ASSERT_NE(picker, nullptr);
  auto* sources = picker->findChild<QListWidget*>("shareSources");
  ASSERT_NE(sources, nullptr);
  // No lister is set on this page, so the picker shows what its default one finds, and the rest of
  // the test needs at least one entry.
  ASSERT_GT(sources->count(), 0) << "no screen to share";
  sources->setCurrentRow(0);
  ASSERT_TRUE(clickAsUser(child<QPushButton>(picker, "shareStart")));
  ASSERT_TRUE(spinUntil([&] { return session->screenOn(); }));
  settlePosted();
  ASSERT_TRUE(lastRoom()->screenOptions());
  EXPECT_FALSE(lastRoom()->screenOptions()->sourceIsWindow);
  EXPECT_TRUE(child<QLabel>(&page, "broadcast_audio_note"));
  EXPECT_EQ(page.findChildren<QWidget*>("broadcast_tile").size(), 1);

  // While the screen is shared the same button stops it directly, so no picker may open on this
  // press.
  ASSERT_TRUE(clickAsUser(child<QAbstractButton>(&page, "broadcast_screen")));
  ASSERT_TRUE(spinUntil([&] { return !session->screenOn(); }));
  EXPECT_EQ(openDialog("screenShareDialog"), nullptr) << "stopping asked what to share";
}

// A window is shared as a window, with the hint that a game may need its
// screen instead; a screen gets no hint.
TEST_F(BroadcastPagesTest, AChosenWindowIsSharedWithTheGameHint) {
  // One source of each kind, so that each tab of the picker has exactly one row and row 0 is
  // known. It is declared before the page, so it is still there when the page that was given its
  // address is destroyed.
  class ScreenAndWindow : public CaptureSourceLister {
   public:
    QList<CaptureSource> sources(QSize) override {
      return {{"screen:0", "Screen 1", CaptureSource::Type::screen, {}},
              {"window:77", "Notes", CaptureSource::Type::window, {}}};
    }
  } sources;
  goLive();
  BroadcasterPage page(*session, false);
  page.setCaptureSources(&sources);
  page.resize(900, 700);
  page.show();
  settlePosted();
  // An ASSERT in here leaves only the lambda, not the test; the checks on screenOptions() after
  // each call are what stop the test when a share did not come about.
  const auto share = [&](bool window) {
    EXPECT_TRUE(clickAsUser(child<QAbstractButton>(&page, "broadcast_screen")));
    EXPECT_TRUE(spinUntil([] { return openDialog("screenShareDialog") != nullptr; }));
    QDialog* picker = openDialog("screenShareDialog");
    if (!picker) return;
    // The picker opens on its screens, so only a window needs the change of tab.
    if (window) EXPECT_TRUE(clickAsUser(child<QPushButton>(picker, "shareTabWindow")));
    auto* list = picker->findChild<QListWidget*>("shareSources");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    EXPECT_TRUE(clickAsUser(child<QPushButton>(picker, "shareStart")));
    EXPECT_TRUE(spinUntil([&] { return session->screenOn(); }));
    settlePosted();
  };
  // Empty when there is no snack or when it is hidden, so "no hint" compares equal to an empty
  // text.
  const auto hint = [&] {
    auto* text = page.findChild<QLabel*>("snackText");
    return text && text->isVisible() ? text->text() : QString();
  };

  // The screen goes first because it must give no hint; after the window its snack could still be
  // showing.
  share(false);
  ASSERT_TRUE(lastRoom()->screenOptions());
  EXPECT_FALSE(lastRoom()->screenOptions()->sourceIsWindow);
  EXPECT_EQ(hint(), QString()) << "a screen got the window hint";
  // The share has to end first: a press while sharing stops it and would not open the picker for
  // the second round.
  ASSERT_TRUE(clickAsUser(child<QAbstractButton>(&page, "broadcast_screen")));
  ASSERT_TRUE(spinUntil([&] { return !session->screenOn(); }));

  share(true);
  ASSERT_TRUE(lastRoom()->screenOptions());
  EXPECT_TRUE(lastRoom()->screenOptions()->sourceIsWindow);
  // The id of the chosen source reaches the room unchanged as the capture device.
  EXPECT_EQ(lastRoom()->screenOptions()->capture.deviceId, std::optional<QString>("window:77"));
  EXPECT_EQ(hint(), L10n::t("screen_window_game_hint"));
}

// The service's time limit ends the broadcast while its page is open: the
// upsell comes up once, whatever else the session reports after, and the
// page stays in its not-live state.
TEST_F(BroadcastPagesTest, TheDurationLimitUpsellComesUpOnce) {
  goLive();
  BroadcasterPage page(*session, false);
  page.resize(900, 700);
  page.show();
  settlePosted();
  // Counts them all, because openDialog() returns the first match and could not tell one upsell
  // from two.
  const auto upsells = [] {
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "premium_upsell" && w->isVisible()) ++shown;
    }
    return shown;
  };
  // With the heartbeat held, the same time limit can be reported twice: first by the gateway
  // event, later by this answer.
  service.on("POST", "/broadcast/heartbeat", FakeReply::held());
  // The heartbeat runs on the test's clock, so moving it on by one interval sends the request
  // without any real waiting.
  clock->advance(BroadcastSession::kHeartbeatMs);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  pushEvent("BROADCAST_ENDED", QJsonObject{{"streamer", "demo"}, {"reason", "duration_limit"}});
  QDialog* upsell = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (upsell = openDialog("premium_upsell")) != nullptr; }));
  bool says = false;
  for (QLabel* l : upsell->findChildren<QLabel*>()) says = says || l->text() == L10n::t("duration_limit_msg");
  EXPECT_TRUE(says);
  // With the first upsell closed, the count at the end has to be 0; any that shows is a second
  // one.
  upsell->reject();
  settlePosted();

  // The heartbeat that was out says the same; more changes follow.
  service.releaseHeld(FakeReply::json(QJsonObject{{"ok", false}, {"reason", "duration_limit"}}));
  pushEvent("BROADCAST_UPDATE", QJsonObject{{"streamer", "demo"}, {"viewers", 2}});
  await(session->toggleMic());
  // Each change is a notification, then a rebuild, then the upsell it
  // would schedule: three rounds of what is posted.
  for (int round = 0; round < 3; ++round) settlePosted();
  EXPECT_EQ(upsells(), 0) << "a second upsell for the same limit";
  EXPECT_EQ(page.isVisible(), true) << "the page stays in its not-live state";
  EXPECT_TRUE(child<QLabel>(&page, "no_stream_video"));
  EXPECT_EQ(child<QLabel>(&page, "broadcast_title")->text(), L10n::t("go_live"));
}

// The streamer leaves either page by its arrow and the broadcast stays on
// the air: the go-live button brings them back to it.
TEST_F(BroadcastPagesTest, TheStreamerPagesLeaveByTheirArrowAndKeepTheBroadcast) {
  // The scope ends the first page's life, so the checks behind it cover both the press on the
  // arrow and the destruction of the page.
  goLive();
  {
    BroadcasterPage page(*session, false);
    page.resize(900, 700);
    page.show();
    settlePosted();
    // The page only announces that it wants to leave; going back is up to whoever listens, and
    // here that is the spy.
    QSignalSpy left(&page, &BroadcasterPage::backRequested);
    ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "page_back")));
    settlePosted();
    EXPECT_EQ(left.count(), 1);
  }
  settlePosted();
  // No stop request went out, neither from the arrow nor from the page's destructor.
  EXPECT_EQ(stops(), 0);
  EXPECT_EQ(session->mode(), BroadcastMode::Streamer);

  serveObs();
  // The start methods return an optional error, so nullopt means that the broadcast is on.
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  ObsBroadcastPage page(*session, false);
  page.resize(900, 700);
  page.show();
  settlePosted();
  QSignalSpy left(&page, &ObsBroadcastPage::backRequested);
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "page_back")));
  settlePosted();
  EXPECT_EQ(left.count(), 1);
  EXPECT_TRUE(session->obsActive());
}

TEST_F(BroadcastPagesTest, ChatSendsTrimmedTextAndShowsOnlyWhatComesBack) {
  serveWatch("Ali");
  service.on("POST", "/broadcast/chat", FakeReply::json(QJsonObject{}));
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  StreamChatPanel panel(*session);
  panel.resize(320, 400);
  panel.show();
  auto* input = child<QLineEdit>(&panel, "stream_chat_input");
  // A text of nothing but spaces is not sent and is left in the field. The request count of
  // exactly 1 further down covers this press as well.
  input->setText("   ");
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&panel, "stream_chat_send")));
  EXPECT_EQ(input->text(), "   ");
  input->setText("  selam ");
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&panel, "stream_chat_send")));
  EXPECT_TRUE(input->text().isEmpty());
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/broadcast/chat") == 1; }));
  EXPECT_EQ(service.last("POST", "/broadcast/chat")->jsonObject().value("text").toString(), "selam");
  // The request has gone out, yet the panel adds no line by itself. The line comes with the
  // gateway event, so the sender's own message is not shown twice.
  EXPECT_EQ(panel.lines()->count(), 0);
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", "Demo"}, {"text", "selam"}});
  settlePosted();
  EXPECT_EQ(panel.lines()->count(), 1);
  // With the line already there this makes 521. The panel keeps 500, so the oldest 21 go: the
  // first message and "0" to "19". That leaves "20" at the top.
  for (int i = 0; i < 520; ++i) {
    ASSERT_TRUE(fakeGateway.sendEvent("BROADCAST_CHAT", {}, {},
                                      QJsonObject{{"streamer", "ali"}, {"username", "u"}, {"text", QString::number(i)}}));
  }
  // The events are sent without a wait in between, so it is the last one's text that shows they
  // have all arrived.
  ASSERT_TRUE(spinUntil([&] { return session->chat().last().text == "519"; }));
  settlePosted();
  EXPECT_EQ(panel.lines()->count(), 500);
  // An item keeps the name and the text under Qt::UserRole, joined by a line break.
  EXPECT_EQ(panel.lines()->item(0)->data(Qt::UserRole).toString(), "u\n20");
}

// A watch page closed before the service answered used to leave the room
// joining with no page to show it.
TEST_F(BroadcastPagesTest, ClosingTheWatchPageCancelsItsWatch) {
  service.on("POST", "/broadcast/watch", FakeReply::held());
  // The page has no parent, so the test owns it and can delete it while its request is still out.
  auto* page = new WatchPage(*session, "Ali", nullptr);
  page->resize(1000, 700);
  page->show();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  delete page;
  // The token comes after the page is gone. It must be dropped: the session stays idle and no room
  // is created.
  service.releaseHeld(FakeReply::json(tokenReply("Ali")));
  settlePosted();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 0; }));
  settlePosted();
  EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  EXPECT_TRUE(rooms.isEmpty());
}

namespace tavrune {
// Declared by hand, so if the definition's parameters change, this shows up when linking and not
// when compiling.
void registerBroadcastsPages(const FeaturePages& pages);
}

// The watch page as its route builds it: the moderation controller the
// builder reads is auto-dispose, and a report after the builder returned
// used to go through a freed controller.
TEST_F(BroadcastPagesTest, AReportFromTheWatchPageGoesThroughItsOwnModerationController) {
  serveWatch("Ali");
  service.on("POST", "/reports", FakeReply::json(QJsonObject{{"ok", true}}));
  // The deleter does nothing because the fixture keeps ownership of the session. An ordinary
  // shared_ptr would delete it a second time.
  container->overrideWith(broadcastSessionProvider, std::shared_ptr<BroadcastSession>(session.get(), [](auto*) {}));
  SessionNotifier signedIn;
  Router router(signedIn);
  PageRegistry registry;
  registerBroadcastsPages(FeaturePages(registry, router, signedIn, [](RouteId) -> QWidget* { return nullptr; }));
  // The match is filled in by hand, which skips the parsing of an address and hands the builder
  // just the route and its streamer.
  RouteMatch match;
  match.id = RouteId::Watch;
  match.params.insert(QStringLiteral("streamer"), QStringLiteral("Ali"));
  std::unique_ptr<QWidget> page(registry.buildPage(match));
  ASSERT_TRUE(page);
  // Checked before the page is shown, so it must be the building itself that took hold of the
  // controller.
  EXPECT_TRUE(container->isAlive(moderationControllerProvider)) << "the page holds the controller it reports through";
  page->resize(1000, 700);
  page->show();
  ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
  settlePosted();

  ASSERT_TRUE(clickAsUser(child<QToolButton>(page.get(), "watch_report")));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog("watch_report_dialog")) != nullptr; }));
  auto* category = dialog->findChild<QComboBox*>();
  ASSERT_TRUE(category);
  // The last category is chosen in place of the preselected one, so the value sent shows that the
  // choice is read from the box.
  category->setCurrentIndex(category->count() - 1);
  const QString wanted = category->currentData().toString();
  dialog->findChild<QLineEdit*>()->setText(QStringLiteral("  spam  "));
  ASSERT_TRUE(clickAsUser(dialog->findChild<QPushButton*>("watch_report_send")));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/reports") == 1; }));
  const QJsonObject sent = service.last("POST", "/reports")->jsonObject();
  EXPECT_EQ(sent.value("reportedUsername").toString(), "Ali");
  EXPECT_EQ(sent.value("category").toString(), wanted);
  // The typed text arrives trimmed and on a line of its own. Only the end is compared, so the page
  // is free to put other text before it.
  EXPECT_TRUE(sent.value("description").toString().endsWith("\nspam"));
  // The snack appears once the service's answer has come back, so the controller was still usable
  // at that point.
  ASSERT_TRUE(spinUntil([&] {
    auto* snack = page->findChild<QLabel*>("snackText");
    return snack && snack->text() == L10n::t("report_sent2");
  }));
  // With the page gone nothing holds the controller any more. Its disposal is posted work, so the
  // check has to wait for the settling.
  page.reset();
  settlePosted();
  EXPECT_FALSE(container->isAlive(moderationControllerProvider)) << "nothing else keeps it";
}

// A watch the service refuses is said and the page goes; the page of the
// stream already watched in the room asks nothing again; the user's own
// stream has no report button.
TEST_F(BroadcastPagesTest, TheWatchPageSaysARefusalAndGoes) {
  struct Refusal {
    const char* name;
    FakeReply reply;
    QString said;
  };
  const QList<Refusal> refusals{
      {"not live", FakeReply::error("x", 404), L10n::t("broadcast_not_live")},
      {"no access", FakeReply::error("x", 403), L10n::t("no_access2")},
      {"anything else", FakeReply::error("x", 500), L10n::t("error_short")},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // The page is a child of this window and the snack is searched for from the window, so it is
    // found even if it was not placed inside the page. The window also deletes the page at the end
    // of each round.
    QWidget window;
    window.resize(1000, 700);
    service.on("POST", "/broadcast/watch", r.reply);
    auto* page = new WatchPage(*session, "Ali", nullptr, &window);
    page->resize(window.size());
    QSignalSpy left(page, &WatchPage::backRequested);
    window.show();
    // The page asks to be closed by itself, without a press from the user.
    ASSERT_TRUE(spinUntil([&] { return left.count() == 1; }));
    auto* snack = window.findChild<QLabel*>("snackText");
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), r.said);
    EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  }

  serveWatch("Ali");
  auto first = std::make_unique<WatchPage>(*session, "Ali", nullptr);
  first->show();
  ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
  // Taken once the first page is in its room, so any request above this number would come from the
  // second page.
  const int asked = service.count("POST", "/broadcast/watch");
  const std::shared_ptr<ModerationController> moderation = container->read(moderationControllerProvider);
  // The name differs from the watched one only in case and has to count as the same stream.
  WatchPage again(*session, "aLI", moderation);
  again.resize(1000, 700);
  again.show();
  settlePosted();
  EXPECT_EQ(service.count("POST", "/broadcast/watch"), asked) << "a second watch of the stream in the room";
  EXPECT_TRUE(child<QToolButton>(&again, "watch_report"));
  // Clears the room, so that the next wait for a room cannot be met by this one.
  await(session->leaveWatch());
  first.reset();

  serveWatch("Demo");
  // This page gets a moderation controller like the one before, so the absent report button is due
  // to the stream being the user's own and not to a null controller.
  WatchPage own(*session, "demo", moderation);
  own.resize(1000, 700);
  own.show();
  ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
  settlePosted();
  EXPECT_FALSE(child<QToolButton>(&own, "watch_report")) << "a report button on one's own stream";
  EXPECT_TRUE(child<QToolButton>(&own, "watch_leave"));
}

// Once ended, the overlay's leave and the red one both end the watch and
// close the page.
TEST_F(BroadcastPagesTest, BothLeaveButtonsCloseAnEndedWatch) {
  // Either button ends the watch, so each round needs a new watch and a new page.
  for (const char* button : {"watch_ended_leave", "watch_leave"}) {
    SCOPED_TRACE(button);
    serveWatch("Ali");
    WatchPage page(*session, "Ali", nullptr);
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
    // The stop event alone ends the watch but not the page: the overlay appears, and the page
    // waits for one of the two buttons.
    pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "ali"}});
    settlePosted();
    ASSERT_TRUE(child<QWidget>(&page, "watch_ended"));
    QSignalSpy left(&page, &WatchPage::backRequested);
    // The two buttons are of different widget classes, so the lookup goes by their common base.
    ASSERT_TRUE(clickAsUser(child<QAbstractButton>(&page, button)));
    ASSERT_TRUE(spinUntil([&] { return left.count() == 1; }));
    EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  }
}

TEST_F(BroadcastPagesTest, TheWatchPageShowsTheRoomOrCdnControlsByWidth) {
  // The stream address is what gives the page its choice between room and CDN. Nothing has to play
  // for this test, so it can point to where no stream is.
  serveWatch("Ali", {{"title", "Akşam"}, {"hlsUrl", "http://127.0.0.1:9/none.m3u8"}});
  WatchPage page(*session, "Ali", nullptr);
  // The title appears from a width of 500: at 499 it is gone while the mode choice stays.
  page.resize(499, 700);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
  settlePosted();
  EXPECT_FALSE(child<QLabel>(&page, "watch_title")) << "narrow: no title";
  EXPECT_TRUE(child<QWidget>(&page, "watch_mode"));
  page.resize(500, 700);
  settlePosted();
  EXPECT_TRUE(child<QLabel>(&page, "watch_title"));

  // A watch over the CDN sends heartbeats to a route of its own. The reply has to be in place
  // before the switch that starts them.
  service.on("POST", "/broadcast/watch/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "watch_cdn")));
  ASSERT_TRUE(spinUntil([&] { return session->cdnWatch(); }));
  settlePosted();
  EXPECT_FALSE(session->room()) << "the room goes: never two decoders";
  EXPECT_TRUE(child<QWidget>(&page, "hls_player"));

  // With no room left, the end of the stream still arrives by the gateway and has to reach the CDN
  // watch too.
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
  // The mask is 24 dots for a key of nine characters, so it does not give away the length.
  EXPECT_EQ(child<QLabel>(&page, "obs_key_value")->text(), QString(24, QChar(0x2022)));
  // The copy is made while the key is masked: it has to take the key itself and not the text of
  // the label.
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_copy_key")));
  EXPECT_EQ(QApplication::clipboard()->text(), "sk-secret");
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_reveal")));
  settlePosted();
  EXPECT_EQ(child<QLabel>(&page, "obs_key_value")->text(), "sk-secret");
  // The number expected is counted from the same translated text that the page uses, so the test
  // does not depend on the language.
  EXPECT_EQ(page.findChildren<QLabel*>("obs_step").size(), broadcastSteps(L10n::t("obs_steps")).size());

  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "demo"}});
  ASSERT_TRUE(spinUntil([&] { return !session->obsActive(); }));
  settlePosted();
  EXPECT_TRUE(child<QLabel>(&page, "obs_ended"));
  EXPECT_FALSE(child<QLabel>(&page, "obs_key_value"));
}

// What the go-live button does by what the user is doing and chooses: no
// guild, nothing; an encoder broadcast on, its page at once; Enter in the
// title starts in the app; a refusal is said; the recordings are the
// signed-in user's, named as one path segment.
TEST_F(BroadcastPagesTest, GoLiveGoesWhereTheChoiceLeads) {
  // The name has a space and a slash on purpose. Left as it is, the slash would split the path
  // into two segments; encoded, the name becomes "Ali%20Veli%2F2".
  ASSERT_TRUE(Prefs::setString("curUser", "Ali Veli/2"));
  QStringList pushed;
  // Returns the chooser, or null when the press did not open one, and that is itself the expected
  // result in two of the cases below.
  const auto pressIn = [&](GoLiveButton& button) {
    button.resize(40, 40);
    button.show();
    EXPECT_TRUE(clickAsUser(child<QToolButton>(&button, "go_live")));
    settlePosted();
    return openDialog("go_live_dialog");
  };
  {
    GoLiveButton noGuild(*session, "", [&](const QString& l) { pushed.append(l); });
    EXPECT_EQ(pressIn(noGuild), nullptr) << "a chooser with no guild open";
  }
  GoLiveButton button(*session, "g1", [&](const QString& l) { pushed.append(l); });

  QDialog* dialog = pressIn(button);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(clickAsUser(child<QPushButton>(dialog, "go_live_vods")));
  ASSERT_TRUE(spinUntil([&] { return !pushed.isEmpty(); }));
  EXPECT_EQ(pushed, QStringList{"/vods/Ali%20Veli%2F2"});

  struct Refusal {
    const char* name;
    const char* button;
    const char* path;
    FakeReply reply;
    QString said;
  };
  // A 403 is said in the app's own words, while an error text that the service sends along is
  // shown as it is.
  const QList<Refusal> refusals{
      {"encoder 403", "go_live_obs", "/broadcast/obs", FakeReply::error("x", 403), L10n::t("no_access2")},
      {"the service's own text", "go_live_app", "/broadcast/start",
       FakeReply::json(QJsonObject{{"error", "Yayın kapalı"}}, 400), QStringLiteral("Yayın kapalı")},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // A snack from the round before would satisfy the wait below at once, and its old text would
    // be compared. findChildren() returns a list of its own, so deleting during the loop is fine.
    for (auto* bar : button.findChildren<QWidget*>("snackBar")) delete bar;
    service.on("POST", r.path, r.reply);
    dialog = pressIn(button);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(clickAsUser(child<QPushButton>(dialog, r.button)));
    ASSERT_TRUE(spinUntil([&] { return button.findChild<QLabel*>("snackText") != nullptr; }));
    EXPECT_EQ(button.findChild<QLabel*>("snackText")->text(), r.said);
    EXPECT_EQ(session->mode(), BroadcastMode::Idle);
  }
  for (auto* bar : button.findChildren<QWidget*>("snackBar")) delete bar;

  // Replaces the 400 that the last refusal left on the start route.
  serveStart();
  dialog = pressIn(button);
  ASSERT_NE(dialog, nullptr);
  auto* title = child<QLineEdit>(dialog, "go_live_title");
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->hasFocus()) << "the title is where typing goes";
  // Typed as key events and not set as text, because the focus and the Return key are part of what
  // is tested. The spaces around the title are trimmed before it is sent.
  QTest::keyClicks(title, "  Gece  ");
  QTest::keyClick(title, Qt::Key_Return);
  // The recordings gave the first entry and the refusals added none, so a size of 2 means that the
  // start has succeeded.
  ASSERT_TRUE(spinUntil([&] { return pushed.size() == 2; }));
  EXPECT_EQ(pushed.last(), "/live/me");
  EXPECT_EQ(service.last("POST", "/broadcast/start")->jsonObject().value("title").toString(), "Gece");
  // Takes the session off the air, so that the encoder broadcast below is the only one on.
  await(session->stopBroadcast());

  serveObs();
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  // With the encoder broadcast on, the press leads to its page instead of a chooser.
  EXPECT_EQ(pressIn(button), nullptr) << "a chooser while the encoder broadcast is on";
  EXPECT_EQ(pushed.last(), "/live/obs");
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
  // The start has to stay unanswered, or the session would be live before the second press and a
  // different rule would apply.
  service.on("POST", "/broadcast/start", FakeReply::held());
  child<QLineEdit>(dialog, "go_live_title")->setText("  Akşam  ");
  ASSERT_TRUE(clickAsUser(child<QPushButton>(dialog, "go_live_app")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(service.requests().last().jsonObject().value("title").toString(), "Akşam");

  // The button takes the click while the start is pending, but nothing may open and, as the count
  // at the end shows, no second start may go out.
  ASSERT_TRUE(clickAsUser(press));
  settlePosted();
  EXPECT_FALSE(openDialog("go_live_dialog")) << "no chooser while the start waits";
  service.releaseHeld(FakeReply::json(tokenReply("Demo")));
  ASSERT_TRUE(spinUntil([&] { return pushed == QStringList{"/live/me"}; }));
  // Now the session is live, so the same press leads to the page and asks the service nothing.
  ASSERT_TRUE(clickAsUser(press));
  EXPECT_EQ(pushed, (QStringList{"/live/me", "/live/me"})) << "live: straight to the page";
  EXPECT_EQ(service.count("POST", "/broadcast/start"), 1);
}

// The quality was never offered, and the badge still read live over the
// ended overlay.
TEST_F(BroadcastPagesTest, TheWatchPageOffersTheQualityAndDropsTheLiveBadgeOnceEnded) {
  serveWatch("Ali", {{"title", "Akşam"}});
  WatchPage page(*session, "Ali", nullptr);
  page.resize(1000, 700);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
  // The streamer needs a published camera track in the room, because the chosen quality is checked
  // on that very track.
  TrackPublication camera;
  camera.sid = "ali-cam";
  camera.kind = TrackKind::Video;
  camera.source = TrackSource::Camera;
  lastRoom()->addRemote(ParticipantInfo{"Ali", {}, false, {camera}});
  settlePosted();
  auto* quality = child<QComboBox>(&page, "watch_quality");
  ASSERT_TRUE(quality) << "no quality choice in the room";
  EXPECT_EQ(quality->count(), 3);
  EXPECT_EQ(quality->currentText(), L10n::t("quality_high"));
  quality->setFocus();
  // Two steps down from high, past the middle entry, reach low. The box is looked up again for the
  // second key because the change made by the first may have rebuilt it.
  QTest::keyClick(quality, Qt::Key_Down);
  QTest::keyClick(child<QComboBox>(&page, "watch_quality"), Qt::Key_Down);
  ASSERT_TRUE(spinUntil([&] { return session->quality() == VideoQuality::Low; }));
  // The choice has to reach the room's track and not just the session's setting.
  EXPECT_EQ(lastRoom()->videoQuality("ali-cam"), VideoQuality::Low);
  settlePosted();
  EXPECT_EQ(child<QComboBox>(&page, "watch_quality")->currentText(), L10n::t("quality_low"));
  EXPECT_TRUE(child<QWidget>(&page, "watch_badge"));

  pushEvent("BROADCAST_STOP", QJsonObject{{"streamer", "ali"}});
  settlePosted();
  ASSERT_TRUE(child<QWidget>(&page, "watch_ended"));
  // Stream, badge and quality choice go together, but the leave button has to stay, or the user
  // would be stuck on an ended page.
  EXPECT_FALSE(child<QWidget>(&page, "watch_badge")) << "live over the ended overlay";
  EXPECT_FALSE(child<QComboBox>(&page, "watch_quality"));
  EXPECT_TRUE(child<QToolButton>(&page, "watch_leave"));
  EXPECT_EQ(child<QPushButton>(&page, "watch_ended_leave")->property("variant").toString(), "filled");
  // Someone else's recordings had no way in.
  QSignalSpy pushed(&page, &WatchPage::pushRequested);
  ASSERT_TRUE(clickAsUser(child<QPushButton>(&page, "watch_ended_recordings")));
  // The first argument of the first emission. value() returns an empty one when nothing was
  // emitted, so the comparison then fails without a crash.
  EXPECT_EQ(pushed.value(0).value(0).toString(), "/vods/Ali");
}

// The selected mode kept a fixed blue whatever accent the user chose.
TEST_F(BroadcastPagesTest, TheSelectedWatchModeTakesTheAccent) {
  // The accent is shared by the whole application, so it is kept here and put back at the end.
  const QColor before = kBrand();
  // Two different accents, because a colour fixed in the code might happen to match one of them
  // but cannot match both.
  for (const quint32 preset : {kAccentPresets[2], kAccentPresets[4]}) {
    SCOPED_TRACE(QColor(preset).name().toStdString());
    setAccent(QColor(preset));
    serveWatch("Ali", {{"hlsUrl", "http://127.0.0.1:9/none.m3u8"}});
    WatchPage page(*session, "Ali", nullptr);
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(spinUntil([&] { return session->room() != nullptr; }));
    settlePosted();
    auto* room = child<QToolButton>(&page, "watch_room");
    ASSERT_TRUE(room);
    const QImage shot = room->grab().toImage();
    // The sample lies in the middle of the width and 2 pixels below the top edge, in the button's
    // fill and above its label.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 2).rgb(), QColor(preset).rgb());
    // Without leaving, the room of the first round would already satisfy the second round's wait.
    await(session->leaveWatch());
  }
  setAccent(before);
}

// A long title pushed the viewer count out of the channel pane and was cut
// hard on the streamer's page.
// A tile without a title is one line; a tap opens the watch page of its
// streamer, the name as one path segment.
TEST_F(BroadcastPagesTest, ALiveTileOpensTheWatchOfItsStreamer) {
  service.on("GET", "/broadcast/live",
             FakeReply::json(QJsonObject{{"broadcasts", QJsonArray{QJsonObject{{"streamer", "Ali Veli/2"}, {"viewers", 3}},
                                                                   QJsonObject{{"streamer", "ayse"}, {"title", "Akşam"}}}}}));
  std::shared_ptr<LiveBroadcasts> list = container->read(liveBroadcastsProvider("g1"));
  // Waits for data and not merely for the end of loading, so a failed load fails here and not at
  // the missing tiles.
  ASSERT_TRUE(spinUntil([&] { return list->state().valueOrNone().has_value(); }));
  QStringList pushed;
  QWidget pane;
  pane.resize(240, 200);
  auto* column = new QVBoxLayout(&pane);
  column->addWidget(new LiveSection(list, [&](const QString& to) { pushed.append(to); }, &pane));
  // The stretch takes up the spare height. Without it the layout could stretch the section, and
  // the comparison of the two tiles' heights would mean nothing.
  column->addStretch(1);
  pane.show();
  settlePosted();
  auto* untitled = child<QWidget>(&pane, "live-Ali Veli/2");
  auto* titled = child<QWidget>(&pane, "live-ayse");
  ASSERT_TRUE(untitled && titled);
  EXPECT_FALSE(child<QWidget>(untitled, "live_tile_title")) << "a second line without a title";
  EXPECT_TRUE(child<QWidget>(titled, "live_tile_title"));
  EXPECT_LT(untitled->height(), titled->height());
  ASSERT_TRUE(clickAsUser(untitled));
  // The slash in the name has to be encoded, or the route would read the rest of the name as
  // another segment.
  EXPECT_EQ(pushed, QStringList{"/watch/Ali%20Veli%2F2"});
}

TEST_F(BroadcastPagesTest, LongTitlesEndInAnEllipsisAndTheCountsStay) {
  // 23 characters ten times over give 230, far more than fits either in the pane of 240 pixels or
  // in the page's top row.
  const QString longTitle = QString("Uzun bir yayın başlığı ").repeated(10);
  service.on("GET", "/broadcast/live",
             FakeReply::json(QJsonObject{{"broadcasts", QJsonArray{QJsonObject{
                                            {"streamer", "Ali"}, {"title", longTitle}, {"viewers", 12}, {"startedAt", 1}}}}}));
  std::shared_ptr<LiveBroadcasts> list = container->read(liveBroadcastsProvider("g1"));
  ASSERT_TRUE(spinUntil([&] { return list->state().valueOrNone().has_value(); }));
  QWidget pane;
  pane.resize(240, 200);
  auto* column = new QVBoxLayout(&pane);
  auto* section = new LiveSection(list, [](const QString&) {}, &pane);
  column->addWidget(section);
  column->addStretch(1);
  pane.show();
  settlePosted();
  auto* tile = child<QWidget>(&pane, "live-Ali");
  ASSERT_TRUE(tile);
  EXPECT_LE(tile->geometry().right(), pane.width());
  auto* count = child<QLabel>(tile, "live_tile_viewers");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->text(), "12");
  // The label lies deeper in the tile, so its corner is mapped to the pane before it is compared
  // with the pane's width.
  EXPECT_LE(count->mapTo(&pane, count->rect().bottomRight()).x(), pane.width()) << "the count left the pane";
  auto* title = child<ElidedLabel>(tile, "live_tile_title");
  ASSERT_TRUE(title);
  // 0x2026 is the ellipsis character; value(0) gives an empty text if the label shows no line at
  // all, and the check then fails.
  EXPECT_TRUE(title->shownLines().value(0).endsWith(QChar(0x2026)));

  service.on("POST", "/broadcast/start", FakeReply::json(tokenReply("Demo", {{"title", longTitle}})));
  ASSERT_EQ(await(session->startBroadcast("g1", longTitle)), std::nullopt);
  BroadcasterPage page(*session, false);
  // Title, viewer count and end button share one row. The checks below go along it from left to
  // right: each must end before the next one begins, and the last must end inside the page.
  page.resize(820, 560);
  page.show();
  settlePosted();
  auto* shown = child<ElidedLabel>(&page, "broadcast_title");
  auto* chip = child<QWidget>(&page, "viewer_chip");
  auto* end = child<QPushButton>(&page, "end_broadcast");
  ASSERT_TRUE(shown && chip && end);
  EXPECT_TRUE(shown->shownLines().value(0).endsWith(QChar(0x2026)));
  EXPECT_LE(shown->geometry().right(), chip->geometry().left());
  EXPECT_LE(chip->geometry().right(), end->geometry().left());
  EXPECT_LE(end->geometry().right(), page.width());
}

// The camera tile was stretched over the whole area.
TEST_F(BroadcastPagesTest, TheOwnTilesAreSixteenByNineInsideTheirArea) {
  goLive();
  BroadcasterPage page(*session, false);
  page.resize(1400, 900);
  page.show();
  // Camera and screen together give two tiles. The share is set on the session directly, which
  // skips the picker.
  await(session->toggleCam());
  await(session->setScreenShare(true, QStringLiteral("screen-1")));
  settlePosted();
  for (const QSize size : {QSize(1400, 900), QSize(820, 560)}) {
    SCOPED_TRACE(size.width());
    page.resize(size);
    settlePosted();
    const QList<QWidget*> tiles = page.findChildren<QWidget*>("broadcast_tile");
    ASSERT_EQ(tiles.size(), 2);
    auto* area = child<QWidget>(&page, "broadcast_tiles");
    for (QWidget* t : tiles) {
      // Sizes are whole pixels, so the ratio can be off by one. At the largest width allowed, 720,
      // the height is 405.
      EXPECT_NEAR(t->width() * 9.0 / 16.0, t->height(), 1.0);
      EXPECT_LE(t->width(), 720);
      EXPECT_TRUE(area->rect().contains(t->geometry())) << "a tile leaves its area";
    }
    EXPECT_FALSE(tiles[0]->geometry().intersects(tiles[1]->geometry()));
  }
  // An area too small for a tile gives an empty list, not a rectangle without a usable size.
  EXPECT_EQ(broadcastTileRects(QSize(16, 16), 1), QList<QRect>{}) << "no room, no tile";
}

// The lines began at the top, far from the input.
TEST_F(BroadcastPagesTest, ChatLinesSitAtTheBottomNextToTheInput) {
  serveWatch("Ali");
  ASSERT_EQ(await(session->watch("Ali")), std::nullopt);
  StreamChatPanel panel(*session);
  panel.resize(320, 400);
  panel.show();
  pushEvent("BROADCAST_CHAT", QJsonObject{{"streamer", "ali"}, {"username", "Veli"}, {"text", "selam"}});
  settlePosted();
  ASSERT_EQ(panel.lines()->count(), 1);
  auto* input = child<QLineEdit>(&panel, "stream_chat_input");
  // visualItemRect() is relative to the list's viewport, so it is mapped to the panel before it is
  // compared with the input field.
  const QRect line = panel.lines()->visualItemRect(panel.lines()->item(0));
  const int lineBottom = panel.lines()->viewport()->mapTo(&panel, line.bottomLeft()).y();
  // The line's lower edge has to lie in the 40 pixels above the input, and the next check keeps it
  // from reaching into the field.
  EXPECT_GT(lineBottom, input->geometry().top() - 40) << "the only line is far above the input";
  EXPECT_LE(lineBottom, input->geometry().top());
  // One line is there already, so 60 more make the 61 that the wait looks for.
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(fakeGateway.sendEvent("BROADCAST_CHAT", {}, {},
                                      QJsonObject{{"streamer", "ali"}, {"username", "u"}, {"text", QString::number(i)}}));
  }
  ASSERT_TRUE(spinUntil([&] { return session->chat().size() == 61; }));
  settlePosted();
  // The list itself grows upwards with its lines: low for a single one, and up to the top of the
  // panel for many.
  EXPECT_LT(panel.lines()->geometry().top(), 60) << "many lines fill the panel";
}

// Typing stopped at 200 with nothing telling why.
TEST_F(BroadcastPagesTest, TheTitleFieldCountsTowardsItsLimit) {
  GoLiveButton button(*session, "g1", [](const QString&) {});
  button.resize(820, 560);
  button.show();
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&button, "go_live")));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog("go_live_dialog")) != nullptr; }));
  auto* counter = child<QLabel>(dialog, "go_live_title_counter");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->text(), "0/200");
  auto* title = child<QLineEdit>(dialog, "go_live_title");
  QTest::keyClicks(title, "Aksam");
  EXPECT_EQ(counter->text(), "5/200");
  // Of the 300 characters 195 still fit after the five already typed, and the rest are dropped.
  // The counter stops at the limit and does not go past it.
  QTest::keyClicks(title, QString(300, 'x'));
  EXPECT_EQ(counter->text(), "200/200");
  dialog->reject();
}

// The key read with gaps in a fallback face, stayed in the clipboard for
// ever, and the page's two actions were flat text.
// The ingest switch: one switch at a time, the labels, hint and steps of
// the kind chosen, the CDN field gone with the old ingest; a refused switch
// is said and leaves the page ended.
TEST_F(BroadcastPagesTest, TheEncoderPageSwitchesItsIngestOnceAtATime) {
  serveObs();
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  service.on("POST", "/broadcast/cdn", FakeReply::json(QJsonObject{{"hlsUrl", "http://127.0.0.1:9/cdn.m3u8"}}));
  // The CDN is turned on before the switch, so that there is an address of the old ingest which
  // the switch has to remove.
  ASSERT_EQ(await(session->enableCdn(false)), std::nullopt);
  ObsBroadcastPage page(*session, false);
  page.resize(800, 1200);
  page.show();
  settlePosted();
  // Just the labels on screen. The page writes its captions in capitals, so the expected texts are
  // raised with toUpper() as well.
  const auto captions = [&] {
    QStringList shown;
    for (QLabel* l : page.findChildren<QLabel*>()) {
      if (l->isVisible()) shown.append(l->text());
    }
    return shown;
  };
  EXPECT_TRUE(captions().contains(L10n::t("obs_stream_key").toUpper()));
  EXPECT_TRUE(captions().contains(L10n::t("cdn_mode").toUpper())) << "the CDN address of the running ingest";
  // Starting the broadcast has already used this route once, so the check compares with this
  // number and not with 0.
  const int before = service.count("POST", "/broadcast/obs");
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "ingest_rtmp")));
  settlePosted();
  EXPECT_EQ(service.count("POST", "/broadcast/obs"), before) << "the chosen kind switched again";

  // While the answer is held, the spinner and the second press can be looked at with the switch
  // still running.
  service.on("POST", "/broadcast/obs", FakeReply::held());
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "ingest_whip")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  settlePosted();
  EXPECT_TRUE(page.findChild<Spinner*>()) << "no sign of the switch under way";
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "ingest_whip")));
  settlePosted();
  EXPECT_EQ(service.heldCount(), 1) << "a second switch while the first runs";
  EXPECT_EQ(service.last("POST", "/broadcast/obs")->jsonObject().value("inputType").toString(), "whip");
  // The answer brings a new address, a new key and the kind of ingest; the page takes its caption,
  // hint and steps from that kind.
  service.releaseHeld(FakeReply::json(QJsonObject{{"streamer", "Demo"}, {"rtmpUrl", "http://ingest/whip/demo"},
                                                  {"streamKey", "bearer-2"}, {"inputType", "whip"}}));
  ASSERT_TRUE(spinUntil([&] { return session->inputType() == "whip"; }));
  settlePosted();
  EXPECT_TRUE(captions().contains(L10n::t("obs_bearer_token").toUpper()));
  EXPECT_FALSE(captions().contains(L10n::t("cdn_mode").toUpper())) << "the old ingest's CDN address stayed";
  EXPECT_TRUE(captions().contains(L10n::t("ingest_whip_hint") + " • " + L10n::t("ingest_switch_note")));
  EXPECT_EQ(page.findChildren<QLabel*>("obs_step").size(), broadcastSteps(L10n::t("obs_steps_whip")).size());
  EXPECT_FALSE(page.findChild<Spinner*>());

  // The refusal is not a return to the ingest that ran before: the broadcast is over, and the page
  // has to show that besides naming the reason.
  service.on("POST", "/broadcast/obs", FakeReply::error("x", 403));
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "ingest_rtmp")));
  ASSERT_TRUE(spinUntil([&] { return page.findChild<QLabel*>("snackText") != nullptr; }));
  EXPECT_EQ(page.findChild<QLabel*>("snackText")->text(), L10n::t("no_access2"));
  settlePosted();
  EXPECT_TRUE(child<QLabel>(&page, "obs_ended"));
}

TEST_F(BroadcastPagesTest, TheEncoderKeyReadsEvenlyAndLeavesTheClipboard) {
  serveObs();
  ASSERT_EQ(await(session->startObsBroadcast("g1", "t")), std::nullopt);
  ObsBroadcastPage page(*session, false);
  page.resize(820, 560);
  page.show();
  settlePosted();
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_reveal")));
  settlePosted();
  // Every digit and letter of a key as wide as the next.
  for (const char* name : {"obs_key_value", "cred_value"}) {
    SCOPED_TRACE(name);
    // Taken from the label's own font, so the widths measured are those of the face the label is
    // set in.
    const QFontMetrics metrics(child<QLabel>(&page, name)->font());
    // Each character is compared with "m", which is wide in a proportional face while ":" and "."
    // are narrow. They all match only when the face is monospaced.
    for (const QChar c : QStringLiteral("0123456789abcdef:/.")) EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance('m')) << c.toLatin1();
  }
  // Filled in the accent, not flat text on the page.
  const auto fill = [](QWidget* button) {
    // The sample is 6 pixels in from the left at half height, past the border and before the text
    // begins.
    const QImage shot = button->grab().toImage();
    return shot.pixelColor(6, shot.height() / 2).rgb();
  };
  EXPECT_EQ(fill(child<QPushButton>(&page, "watch_your_stream")), kBrand().rgb());

  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_copy_key")));
  EXPECT_EQ(QApplication::clipboard()->text(), "sk-secret");
  // One millisecond short of the limit the key must still be there, and the next one clears it.
  // Both sides are checked, so the time can be neither shorter nor longer.
  clock->advance(kSecretClipboardMs - 1);
  settlePosted();
  EXPECT_EQ(QApplication::clipboard()->text(), "sk-secret");
  clock->advance(1);
  settlePosted();
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "the key stayed in the clipboard";
  // Something else copied meanwhile stays.
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_copy_key")));
  // When the time is up, the clipboard is cleared only if it still holds the key; otherwise the
  // user's own text would be lost.
  QApplication::clipboard()->setText("kendi notum");
  clock->advance(kSecretClipboardMs);
  settlePosted();
  EXPECT_EQ(QApplication::clipboard()->text(), "kendi notum");
  // The server address is no secret: it stays.
  ASSERT_TRUE(clickAsUser(child<QToolButton>(&page, "obs_copy")));
  clock->advance(kSecretClipboardMs);
  settlePosted();
  EXPECT_EQ(QApplication::clipboard()->text(), "rtmp://ingest/live");

  ASSERT_TRUE(clickAsUser(child<QPushButton>(&page, "end_broadcast")));
  ASSERT_TRUE(spinUntil([&] { return !session->obsActive(); }));
  settlePosted();
  EXPECT_EQ(fill(child<QPushButton>(&page, "obs_leave")), kBrand().rgb());
}

// Every answer to turning the CDN output on and to a clip, as the panel
// shows it: the panel on, the clip's address, the upsell for premium, or
// the reason in a snack; each button stays disabled while it waits.
TEST_F(BroadcastPagesTest, TheCdnPanelShowsEveryAnswer) {
  goLive();
  CdnControl panel(*session, false);
  panel.resize(600, 120);
  panel.show();
  settlePosted();
  QStringList pushed;
  QObject::connect(&panel, &CdnControl::pushRequested, &panel, [&](const QString& to) { pushed.append(to); });
  const auto said = [&]() -> QString {
    auto* snack = panel.findChild<QLabel*>("snackText");
    return snack ? snack->text() : QString();
  };
  // Neighbouring cases can expect the same text, such as the last two refused clips. The snack of
  // the first would then pass for that of the second.
  const auto clearSnacks = [&] {
    for (auto* bar : panel.findChildren<QWidget*>("snackBar")) delete bar;
  };
  // Runs one press with `reply` held until the button was seen disabled.
  const auto press = [&](const char* button, const char* path, const FakeReply& reply) {
    clearSnacks();
    // The answer is held so that the button can be seen waiting; the real reply is released only
    // after that check.
    service.on("POST", path, FakeReply::held());
    EXPECT_TRUE(clickAsUser(child<QPushButton>(&panel, button)));
    EXPECT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    settlePosted();
    EXPECT_FALSE(child<QPushButton>(&panel, button)->isEnabled()) << button << " open to a second press";
    service.releaseHeld(reply);
    settlePosted();
  };
  struct Outcome {
    const char* name;
    FakeReply reply;
    QString snack;
  };
  // The same status can mean different things by route: a 409 here gives the general error, while
  // for a clip it says that the CDN is off. A success without an address counts as a failure,
  // since there is nothing to play.
  const QList<Outcome> refusedOn{
      {"404", FakeReply::error("x", 404), L10n::t("broadcast_not_live")},
      {"409", FakeReply::error("x", 409), L10n::t("error_short")},
      {"503", FakeReply::error("x", 503), L10n::t("cdn_unavailable")},
      {"200 without an address", FakeReply::json(QJsonObject{{"saving", true}}), L10n::t("error_short")},
  };
  for (const Outcome& o : refusedOn) {
    SCOPED_TRACE(o.name);
    press("cdn_enable", "/broadcast/cdn", o.reply);
    EXPECT_TRUE(spinUntil([&] { return said() == o.snack; })) << said().toStdString();
    // After a refusal the button has to work again, which is also what lets the next case press
    // it.
    EXPECT_TRUE(child<QPushButton>(&panel, "cdn_enable")->isEnabled());
    EXPECT_FALSE(child<QWidget>(&panel, "cdn_active"));
  }

  // A 403 here is about premium, so it opens the upsell in place of a snack.
  press("cdn_enable", "/broadcast/cdn", FakeReply::error("x", 403));
  QDialog* upsell = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (upsell = openDialog("premium_upsell")) != nullptr; }));
  ASSERT_TRUE(clickAsUser(upsell->findChild<QPushButton*>("upsell_get_premium")));
  ASSERT_TRUE(spinUntil([&] { return !pushed.isEmpty(); }));
  // The panel does not navigate itself; it passes the upsell's target on through its signal.
  EXPECT_EQ(pushed, QStringList{"/premium?active=false"});

  // The box is ticked just before the press that succeeds, and the body sent has to carry the
  // choice.
  ASSERT_TRUE(clickAsUser(child<QCheckBox>(&panel, "cdn_save")));
  press("cdn_enable", "/broadcast/cdn", FakeReply::json(QJsonObject{{"hlsUrl", "http://cdn/x.m3u8"}, {"saving", true}}));
  EXPECT_EQ(service.last("POST", "/broadcast/cdn")->jsonObject(), (QJsonObject{{"save", true}}));
  ASSERT_TRUE(spinUntil([&] { return child<QWidget>(&panel, "cdn_active") != nullptr; }));
  EXPECT_TRUE(child<QWidget>(&panel, "vod_saving"));

  // The clip button is used only now because clips are cut from the CDN output, which the step
  // before turned on. An empty address is refused just like an absent one.
  const QList<Outcome> refusedClips{
      {"404", FakeReply::error("x", 404), L10n::t("broadcast_not_live")},
      {"409", FakeReply::error("x", 409), L10n::t("cdn_off")},
      {"503", FakeReply::error("x", 503), L10n::t("cdn_unavailable")},
      {"500", FakeReply::error("x", 500), L10n::t("error_short")},
      {"200 with an empty address", FakeReply::json(QJsonObject{{"url", ""}}), L10n::t("error_short")},
  };
  for (const Outcome& o : refusedClips) {
    SCOPED_TRACE(o.name);
    press("clip_button", "/broadcast/clip", o.reply);
    EXPECT_TRUE(spinUntil([&] { return said() == o.snack; })) << said().toStdString();
  }
  // Emptied first, so that the address found afterwards can only come from this clip.
  QApplication::clipboard()->clear();
  press("clip_button", "/broadcast/clip", FakeReply::json(QJsonObject{{"url", "http://cdn/clip-1.mp4"}}));
  EXPECT_EQ(service.last("POST", "/broadcast/clip")->jsonObject(), (QJsonObject{{"seconds", 30}}));
  EXPECT_TRUE(spinUntil([&] { return said() == L10n::t("clip_copied"); }));
  EXPECT_EQ(QApplication::clipboard()->text(), "http://cdn/clip-1.mp4");
}

// The premium marks were grey text stars in the labels.
TEST_F(BroadcastPagesTest, PremiumMarksAreAmberStarsForThoseWithout) {
  goLive();
  for (const bool premium : {false, true}) {
    SCOPED_TRACE(premium);
    CdnControl panel(*session, premium);
    panel.show();
    settlePosted();
    // The star must not be a character in the button's text; it is a picture in a label of its
    // own.
    EXPECT_FALSE(child<QPushButton>(&panel, "cdn_enable")->text().contains(QChar(0x2605)));
    const QList<QLabel*> stars = panel.findChildren<QLabel*>("cdn_premium_star");
    EXPECT_EQ(stars.size(), premium ? 1 : 2) << "the save row always, the button only without premium";
    for (QLabel* star : stars) {
      // The centre of a star lies well inside its shape, so the pixel has the plain colour and no
      // smoothed edge. A null picture is ruled out first, since it has no pixel to read.
      const QImage icon = star->pixmap().toImage();
      ASSERT_FALSE(icon.isNull());
      EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2).rgb(), QColor(0xFFF0B232).rgb());
    }
  }
}
