/*
 * Drives the guild administration pages through the app's own route registry, with a scripted
 * service answering their requests. A test sets its replies with service.on and then calls open,
 * which pushes the route, builds the page for the router's current location and waits for its
 * first load; replies that the first read needs must therefore be set before open. After that the
 * test clicks widgets found by object name, compares label texts, and looks at the requests the
 * service recorded. The page member ties the helpers together: texts, snackText and dialogNamed
 * search below it, so they need a page to have been built. The first test checks list rules
 * without a page, and the last one renders pictures.
 */
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/audit_log_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/bans_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/events_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/webhooks_page.h"

#include "app/page_builders.h"
#include "core/app_kernel/l10n.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/server/server_config.h"
#include "core/session/session_notifier.h"
#include "features/admin/guild_settings/domain/rules/guild_list_rules.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/home/shell/home_shell_env.h"
#include "shared/view_shots.h"
#include "shared/widgets/settings_sidebar.h"
#include "support/client_replies.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The administration lists as the running client registers their routes,
// signed in as "ann", over a guild list and lists the service answers.
class AdminListsTest : public HomeShellEnv {
 protected:
  AdminListsTest() {
    usePrefs({});
    // The empty deleter makes this a borrowed pointer: the container can drop its share without
    // freeing the fixture's own gateway object.
    container->overrideWith(gatewayClientProvider, std::shared_ptr<GatewayClient>(&gateway, [](GatewayClient*) {}));
    // The callback answers 200 whatever string it gets, so nothing in these tests depends on a
    // real reply to it.
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    // The registry is handed the router and the session, so both have to exist by now and pages it
    // builds must be gone before either is destroyed.
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    // Lets work that signing in has queued run before the guild list is fetched.
    QApplication::processEvents();
    // The default guild has one channel of each kind: c1 is a text channel inside the category
    // cat, while v1 and n1 stand outside it. The webhook tests count on c1 coming before n1.
    guildWith({{"cat", "category"}, {"c1", "text", "cat"}, {"v1", "voice"}, {"n1", "announcement"}});
  }
  // Tears down in the reverse of the building order: the page, then the router constructed over
  // the session, then the session.
  ~AdminListsTest() override {
    page.reset();
    router.reset();
    session.reset();
  }

  // Replaces the answer to the guild list with a single guild, g1, holding the given channels, and
  // waits until the controller has read it. A test can call it again before open to swap the
  // channels the page will see.
  void guildWith(std::initializer_list<ChannelSpec> channels) {
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guildJson("g1", channels, "owner")}));
    await(container->read(guildsControllerProvider)->refresh());
  }

  // Pushes the location and builds whatever page the registry has for it, keeping ownership in the
  // page member. If that page is not a Page, the result is null and the page is neither shown nor
  // waited for. The pointer stays valid until page is next replaced. Running out of time while
  // loading is not reported here; it shows up in the checks the caller makes next.
  template <typename Page>
  Page* open(const QString& location) {
    router->push(location);
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    auto* shown = qobject_cast<Page*>(page.get());
    if (shown) {
      page->resize(820, 560);
      page->show();
      spinUntil([&] { return !shown->loading(); }, 8000);
      QApplication::processEvents();
    }
    return shown;
  }
  // Collects the text of the labels sharing an object name, in the order findChildren gives them;
  // callers compare that with the order of the rows in the reply.
  QStringList texts(const char* name) const {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
  // Takes the last bar because an earlier one can still be a child of the page. Without a bar it
  // gives an empty string, so comparing it with an error text is simply false.
  QString snackText() const {
    const auto bars = page->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  // Waits for a visible dialog of that name and returns null if none turns up in time. Hidden ones
  // are passed over, since a dialog closed earlier can still exist under the same name. The search
  // starts at the page's window, so dialogs parented to the window are found as well as those
  // below the page.
  QDialog* dialogNamed(const char* name) const {
    QDialog* found = nullptr;
    spinUntil([&] {
      for (auto* d : page->window()->findChildren<QDialog*>(name))
        if (d->isVisible()) found = d;
      return found != nullptr;
    });
    return found;
  }
  // Counts the recorded requests with exactly this method and path, whatever their query or body.
  // The record grows over the whole test, so a check on a later step takes the count before it and
  // compares.
  int count(const char* method, const char* path) const {
    int n = 0;
    for (const RecordedRequest& r : service.requests()) n += r.method == method && r.path == path;
    return n;
  }
  // Answers the one-field prompt with `text`.
  void answerPrompt(const QString& text) {
    // A missing prompt ends this helper alone, because ASSERT returns from the function it stands
    // in; the calling test carries on with its next line.
    QDialog* prompt = dialogNamed("text_prompt");
    ASSERT_NE(prompt, nullptr);
    prompt->findChild<QLineEdit*>("text_prompt_field")->setText(text);
    prompt->findChild<QPushButton*>("text_prompt_ok")->click();
    QApplication::processEvents();
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  // Owns the page under test. Raw pointers handed out by open, and the widgets found below it, die
  // when this is reset.
  std::unique_ptr<QWidget> page;
};

// Builds one audit record whose actor is "demo" in each case; only the action, target and time
// vary.
QJsonObject auditEntry(const char* action, const char* target, const char* at) {
  return QJsonObject{{"actor", "demo"}, {"action", action}, {"target", target}, {"at", at}};
}

// The start and the answer are raw JSON values rather than a string and a bool, so that tests can
// send null, a number or a string where another type is expected.
QJsonObject eventJson(int id, const char* title, const QJsonValue& startsAt, const QJsonValue& mine = false) {
  return QJsonObject{{"id", id}, {"title", title}, {"description", ""}, {"startsAt", startsAt}, {"going", 2}, {"mine", mine}};
}

}  // namespace

// A known action gets its translated text while an unknown one is shown as it came. An unreadable
// time gives an empty stamp. The start text is converted to UTC first: 21:30 at an offset of three
// hours and 18:30 UTC are the same moment, so both give 18:30:00.000Z.
TEST(GuildListRules, ActionTextsStampsAndStarts) {
  EXPECT_EQ(auditActionText("ban"), t("act_ban"));
  EXPECT_EQ(auditActionText("moon_walk"), "moon_walk");
  EXPECT_TRUE(adminListStamp("not a time").isEmpty());
  EXPECT_FALSE(adminListStamp("2026-01-05T10:00:00.000Z").isEmpty());
  EXPECT_EQ(eventStartText(QDateTime(QDate(2026, 6, 5), QTime(18, 30), Qt::UTC)), "2026-06-05T18:30:00.000Z");
  EXPECT_EQ(eventStartText(QDateTime(QDate(2026, 6, 5), QTime(21, 30), Qt::OffsetFromUTC, 3 * 3600)),
            "2026-06-05T18:30:00.000Z");
}

// The second record has an unknown action, an empty target and an unreadable time. Its row must
// drop the arrow together with the target, keep the raw action word, and leave the time label
// present but empty, so that times still has an entry at index 1.
TEST_F(AdminListsTest, AuditRowsReadTheirActionTargetAndTime) {
  service.on("GET", "/guilds/audit",
             FakeReply::json(QJsonObject{{"entries", QJsonArray{auditEntry("ban", "spammer", "2026-01-05T10:00:00.000Z"),
                                                                auditEntry("moon_walk", "", "yesterday")}}}));
  open<AuditLogPage>("/guild/g1/audit");
  EXPECT_EQ(service.last("GET", "/guilds/audit")->query.queryItemValue("guildId"), "g1");
  EXPECT_EQ(texts("audit_text"), QStringList({"demo " + t("act_ban") + " → spammer", "demo moon_walk"}));
  const QStringList times = texts("audit_time");
  EXPECT_EQ(times.at(0), adminListStamp("2026-01-05T10:00:00.000Z"));
  EXPECT_EQ(times.at(1), "");
}

TEST_F(AdminListsTest, AFailedAuditReadShowsRetryAndTheRetryReads) {
  service.on("GET", "/guilds/audit", FakeReply::error("no permission", 403));
  AuditLogPage* audit = open<AuditLogPage>("/guild/g1/audit");
  EXPECT_TRUE(audit->failed());
  auto* retry = page->findChild<QPushButton*>("loadFailedRetry");
  ASSERT_NE(retry, nullptr);
  // The good reply has to replace the refusal before the click, since the click is what sends the
  // second read.
  service.on("GET", "/guilds/audit", FakeReply::json(QJsonObject{{"entries", QJsonArray{}}}));
  retry->click();
  ASSERT_TRUE(spinUntil([&] { return !audit->failed(); }));
  // A successful read with no entries shows the empty text, which sets it apart from the failed
  // state checked above.
  EXPECT_EQ(texts("audit_empty"), QStringList({t("no_records")}));
}

// An empty reason is replaced by a standing text, while an empty "by" leaves the separator with
// nothing after it. Unbanning asks for no confirmation: one click sends the request, and the list
// is read again whether the service accepts or refuses.
TEST_F(AdminListsTest, BansShowTheirReasonAndUnbanAtOnce) {
  service.on("GET", "/guilds/bans", FakeReply::json(QJsonObject{{"bans", QJsonArray{
      QJsonObject{{"username", "spammer"}, {"by", "demo"}, {"reason", ""}},
      QJsonObject{{"username", "troll"}, {"by", ""}, {"reason", "flood"}}}}}));
  open<BansPage>("/guild/g1/bans");
  EXPECT_EQ(page->findChild<QLabel*>("page_title")->text(), QString::fromUtf8("🔨 ") + t("ban"));
  EXPECT_EQ(texts("ban_detail"), QStringList({t("no_reason") + " • demo", "flood • "}));
  struct Case {
    const char* name;
    FakeReply reply;
    bool refused;
  };
  // The accepted case runs first, because a bar left over from the refusal could otherwise still
  // be the last one snackText finds.
  for (const Case& c : {Case{"lifted", FakeReply::empty(204), false}, Case{"refused", FakeReply::error("no permission", 403), true}}) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/guilds/members/unban", c.reply);
    // Opening the page and the previous case have already read the list, so the wait below is for
    // a count above this one.
    const int reads = count("GET", "/guilds/bans");
    // Index 1 is "troll" in both rounds, as the scripted ban list still holds both names after an
    // unban.
    page->findChildren<QPushButton*>("ban_unban").at(1)->click();
    ASSERT_TRUE(spinUntil([&] { return count("GET", "/guilds/bans") > reads; })) << "read again whatever the outcome";
    EXPECT_EQ(service.last("POST", "/guilds/members/unban")->jsonObject(), (QJsonObject{{"guildId", "g1"}, {"username", "troll"}}));
    EXPECT_EQ(snackText() == t("error_short"), c.refused);
  }
}

TEST_F(AdminListsTest, WebhooksOfferTextAndAnnouncementChannelsWithTheirAddresses) {
  // The answer is built from the channel asked for, so the rows on screen show which channel's
  // request they came from.
  service.on("GET", "/webhooks", [](const RecordedRequest& r) {
    const QString channel = r.query.queryItemValue("channelId");
    return FakeReply::json(QJsonObject{{"webhooks", QJsonArray{QJsonObject{{"id", "w-" + channel}, {"name", "Hook " + channel}, {"url", "/webhooks/w-" + channel + "/secret"}}}}});
  });
  WebhooksPage* hooks = open<WebhooksPage>("/guild/g1/webhooks");
  auto* picker = page->findChild<QComboBox*>("webhooks_channel");
  ASSERT_NE(picker, nullptr);
  // Four channels exist but the category and the voice channel are left out, leaving c1 and n1.
  EXPECT_EQ(picker->count(), 2);
  EXPECT_EQ(picker->itemText(0), "# ch-c1");
  EXPECT_EQ(picker->itemText(1), "# ch-n1");
  EXPECT_EQ(hooks->channelId(), "c1");
  // The service sends a path without a host; the page puts the API base in front to give a full
  // address.
  EXPECT_EQ(texts("webhook_url"), QStringList({ServerConfig::apiBase() + "/webhooks/w-c1/secret"}));
  // Choosing another entry is enough to load that channel's webhooks; there is no separate button
  // to press.
  picker->setCurrentIndex(1);
  ASSERT_TRUE(spinUntil([&] { return texts("webhook_name") == QStringList({"Hook n1"}); }));
  EXPECT_EQ(service.last("GET", "/webhooks")->query.queryItemValue("channelId"), "n1");
}

// With no channel that can hold webhooks there is nothing to ask the service about, so the page
// shows a hint, disables the add button and sends no read at all.
TEST_F(AdminListsTest, AGuildWithoutTextChannelsAsksForOneAndSendsNothing) {
  guildWith({{"v1", "voice"}});
  open<WebhooksPage>("/guild/g1/webhooks");
  EXPECT_EQ(texts("webhooks_need_text"), QStringList({t("need_text_ch")}));
  EXPECT_FALSE(page->findChild<QToolButton*>("webhooks_add")->isEnabled());
  EXPECT_EQ(count("GET", "/webhooks"), 0);
}

// A late reply for the channel left behind must not land under the new one,
// where its rows could be renamed or deleted.
TEST_F(AdminListsTest, ALateWebhookReplyForTheChannelLeftIsDropped) {
  service.on("GET", "/webhooks", FakeReply::json(QJsonObject{{"webhooks", QJsonArray{QJsonObject{{"id", "w1"}, {"name", "First"}, {"url", "/w1"}}}}}));
  WebhooksPage* hooks = open<WebhooksPage>("/guild/g1/webhooks");
  ASSERT_EQ(hooks->webhooks().size(), 1);
  // From here c1's requests are held open until released, while other channels are answered at
  // once. This lets the reply for n1 overtake the one for c1.
  service.on("GET", "/webhooks", [](const RecordedRequest& r) {
    if (r.query.queryItemValue("channelId") == "c1") return FakeReply::held();
    return FakeReply::json(QJsonObject{{"webhooks", QJsonArray{QJsonObject{{"id", "wn"}, {"name", "News"}, {"url", "/wn"}}}}});
  });
  hooks->reload();  // c1 again, held
  // The request for c1 must have reached the service before the channel changes; otherwise there
  // would be no late reply to drop.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  hooks->chooseChannel("n1");
  EXPECT_TRUE(hooks->webhooks().isEmpty()) << "the old channel's rows go at once";
  ASSERT_TRUE(spinUntil([&] { return texts("webhook_name") == QStringList({"News"}); }));
  // The old channel's reply arrives only now, after the new channel's rows are on screen.
  service.releaseHeld(FakeReply::json(QJsonObject{{"webhooks", QJsonArray{QJsonObject{{"id", "w1"}, {"name", "First"}, {"url", "/w1"}}}}}));
  // Waits until the client has no unanswered request. Checking sooner could pass merely because
  // the late reply had not been handled yet.
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_EQ(texts("webhook_name"), QStringList({"News"}));
  EXPECT_EQ(hooks->channelId(), "n1");
}

// Names are trimmed before they are judged or sent. Three spaces for a new webhook and two for a
// rename both come to nothing, so neither request goes out, whereas " Bot " is sent as "Bot". When
// the service refuses, the request has still been recorded and the page shows the short error.
TEST_F(AdminListsTest, WebhookNamesOfSpacesSendNothingAndARefusalSaysSo) {
  service.on("GET", "/webhooks", FakeReply::json(QJsonObject{{"webhooks", QJsonArray{QJsonObject{{"id", "w1"}, {"name", "First"}, {"url", "/w1"}}}}}));
  open<WebhooksPage>("/guild/g1/webhooks");
  page->findChild<QToolButton*>("webhooks_add")->click();
  answerPrompt("   ");
  page->findChild<QToolButton*>("webhook_rename")->click();
  answerPrompt("  ");
  // The two counts are added up so that one check covers both prompts; neither can be negative, so
  // a sum of 0 means both are 0.
  EXPECT_EQ(count("POST", "/webhooks/create") + count("POST", "/webhooks/rename"), 0);
  service.on("POST", "/webhooks/create", FakeReply::error("no permission", 403));
  page->findChild<QToolButton*>("webhooks_add")->click();
  answerPrompt(" Bot ");
  ASSERT_TRUE(spinUntil([&] { return snackText() == t("error_short"); }));
  EXPECT_EQ(service.last("POST", "/webhooks/create")->jsonObject(), (QJsonObject{{"channelId", "c1"}, {"name", "Bot"}}));
}

// Only the JSON value true counts as having answered. The string "true" and the number 1 leave the
// button offering to join, as the second and third events show. An unreadable start leaves an
// empty stamp, so that card's line begins with the separator.
TEST_F(AdminListsTest, EventCardsShowStartCountAndAnswer) {
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", QJsonArray{
      eventJson(1, "Turnuva", "2026-06-05T18:00:00.000Z", true), eventJson(2, "Sohbet", "soon", "true"),
      eventJson(3, "Oyun", QJsonValue(), 1)}}}));
  open<EventsPage>("/guild/g1/events");
  const QStringList counts = texts("event_counts");
  EXPECT_EQ(counts.at(0), adminListStamp("2026-06-05T18:00:00.000Z") + " • 2 " + t("going_word"));
  EXPECT_EQ(counts.at(1), " • 2 " + t("going_word"));
  QStringList answers;
  for (auto* b : page->findChildren<QPushButton*>("event_rsvp")) answers << b->text();
  EXPECT_EQ(answers, QStringList({t("rsvp_going"), t("join_v"), t("join_v")}));
}

// Events are read again when an EVENT_UPDATE names the guild on screen and when the connection
// reports ready, which carries no guild here. The same type for g2, or another type for g1, must
// not cause a read.
TEST_F(AdminListsTest, EventsReloadOnTheirGuildsUpdateAndOnReady) {
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", QJsonArray{}}}));
  open<EventsPage>("/guild/g1/events");
  struct Case {
    const char* type;
    const char* guild;
    bool reloads;
  };
  for (const Case& c : {Case{"EVENT_UPDATE", "g2", false}, Case{"GUILD_UPDATE", "g1", false}, Case{"EVENT_UPDATE", "g1", true},
                        Case{"__ready", "", true}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.guild);
    // Taken anew for each case, since the reads of earlier cases stay on record.
    const int reads = count("GET", "/events");
    push(c.type, {}, c.guild);
    if (c.reloads) {
      EXPECT_TRUE(spinUntil([&] { return count("GET", "/events") == reads + 1; }));
    } else {
      // To show that nothing was sent, the test first lets the client finish what it has in
      // flight, then compares the count.
      ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
      EXPECT_EQ(count("GET", "/events"), reads);
    }
  }
}

// Unlike the audit log, which offers a retry after a failed read, the events page falls back to
// its empty text and has no retry button.
TEST_F(AdminListsTest, AFailedFirstEventReadShowsNoEvents) {
  service.on("GET", "/events", FakeReply::error("boom", 500));
  open<EventsPage>("/guild/g1/events");
  EXPECT_EQ(texts("events_empty"), QStringList({t("no_events")}));
  EXPECT_EQ(page->findChild<QPushButton*>("loadFailedRetry"), nullptr);
}

// A new event starts an hour from now unless a date and a time are both
// picked; it goes out in UTC with milliseconds. A title of spaces sends nothing.
TEST_F(AdminListsTest, ANewEventGoesOutWithItsStartInUtc) {
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", QJsonArray{}}}));
  service.on("POST", "/events/create", FakeReply::json(QJsonObject{{"ok", true}}));
  open<EventsPage>("/guild/g1/events");
  // Opens the editor from the add button and fills in both fields, leaving the OK click to the
  // caller. The padded description is there to be trimmed to "herkes". The check is EXPECT because
  // ASSERT needs a function returning void, and this one returns the dialog.
  const auto fill = [&](const QString& title) {
    page->findChild<QToolButton*>("events_add")->click();
    QDialog* editor = dialogNamed("event_editor");
    EXPECT_NE(editor, nullptr);
    editor->findChild<QLineEdit*>("event_title")->setText(title);
    editor->findChild<QLineEdit*>("event_desc")->setText("  herkes  ");
    return editor;
  };
  fill("   ")->findChild<QPushButton*>("event_ok")->click();
  QApplication::processEvents();
  EXPECT_EQ(count("POST", "/events/create"), 0);

  fill(" Turnuva ")->findChild<QPushButton*>("event_ok")->click();
  ASSERT_TRUE(spinUntil([&] { return count("POST", "/events/create") == 1; }));
  // The expected start is read from the fixture's clock, 3600'000 ms ahead, and has to match the
  // request to the millisecond.
  const QString inAnHour = QDateTime::fromMSecsSinceEpoch(clock->nowMs() + 3600'000, Qt::UTC).toString(Qt::ISODateWithMs);
  EXPECT_EQ(service.last("POST", "/events/create")->jsonObject(),
            (QJsonObject{{"guildId", "g1"}, {"title", "Turnuva"}, {"description", "herkes"}, {"startsAt", inAnHour}}));

  // A date picked and the time cancelled keeps the old moment; both picked set it.
  QDialog* editor = fill("Maç");
  editor->findChild<QPushButton*>("event_pick")->click();
  QDialog* date = dialogNamed("event_date_dialog");
  ASSERT_NE(date, nullptr);
  auto* calendar = date->findChild<QCalendarWidget*>("event_calendar");
  // Calendar days are local days, so the clock's time is converted before its date is taken. Near
  // midnight the UTC date could be a different one.
  const QDate today = clock->now().toLocalTime().date();
  // The calendar accepts today and the 365 days after it, both ends included.
  EXPECT_EQ(calendar->minimumDate(), today);
  EXPECT_EQ(calendar->maximumDate(), today.addDays(365));
  calendar->setSelectedDate(today.addDays(3));
  date->findChild<QPushButton*>("event_ok")->click();
  QDialog* time = dialogNamed("event_time_dialog");
  ASSERT_NE(time, nullptr);
  time->findChild<QPushButton*>("event_cancel")->click();
  QApplication::processEvents();
  // Read after the cancelled attempt, so the wait further down ends only once the second pick has
  // rewritten the label.
  const QString before = editor->findChild<QLabel*>("event_when")->text();
  editor->findChild<QPushButton*>("event_pick")->click();
  date = dialogNamed("event_date_dialog");
  date->findChild<QCalendarWidget*>("event_calendar")->setSelectedDate(today.addDays(3));
  date->findChild<QPushButton*>("event_ok")->click();
  time = dialogNamed("event_time_dialog");
  time->findChild<QTimeEdit*>("event_time")->setTime(QTime(20, 15));
  time->findChild<QPushButton*>("event_ok")->click();
  ASSERT_TRUE(spinUntil([&] { return editor->findChild<QLabel*>("event_when")->text() != before; }));
  editor->findChild<QPushButton*>("event_ok")->click();
  ASSERT_TRUE(spinUntil([&] { return count("POST", "/events/create") == 2; }));
  // The picked date and time are local and are converted for sending: in a zone three hours ahead
  // of UTC, 20:15 goes out as 17:15 on the same day.
  EXPECT_EQ(service.last("POST", "/events/create")->jsonObject().value("startsAt").toString(),
            QDateTime(today.addDays(3), QTime(20, 15), Qt::LocalTime).toUTC().toString(Qt::ISODateWithMs));
  // A picked time has whole minutes, so the seconds and milliseconds must be zero and not carried
  // over from the default start, which follows the clock.
  EXPECT_TRUE(service.last("POST", "/events/create")->jsonObject().value("startsAt").toString().endsWith(":00.000Z"));
}

// An event whose start has passed opens its date picker at today, the first
// day that can be picked; its editor keeps the old start until one is picked.
TEST_F(AdminListsTest, AnEventInThePastPicksFromToday) {
  // The start lies years before the present, hence outside the range the calendar allows.
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", QJsonArray{eventJson(1, "Eski", "2020-01-01T10:00:00.000Z")}}}));
  open<EventsPage>("/guild/g1/events");
  page->findChild<QToolButton*>("event_edit")->click();
  QDialog* editor = dialogNamed("event_editor");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->findChild<QLabel*>("event_when")->text(),
            t("when_label") + ": " + adminListStamp("2020-01-01T10:00:00.000Z"));
  editor->findChild<QPushButton*>("event_pick")->click();
  QDialog* date = dialogNamed("event_date_dialog");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->findChild<QCalendarWidget*>("event_calendar")->selectedDate(), clock->now().toLocalTime().date());
  // The date dialog is cancelled before the editor it was opened from, and leaving both this way
  // must send no edit.
  date->findChild<QPushButton*>("event_cancel")->click();
  editor->findChild<QPushButton*>("event_cancel")->click();
  QApplication::processEvents();
  EXPECT_EQ(count("POST", "/events/edit"), 0);
}

// The settings page holds the same list pages as the routes above, but embedded: they report it
// through embedded(), have no title bar of their own and sit in the shared settings body. The
// checks concern this structure and not the rows.
TEST_F(AdminListsTest, TheSettingsPageEmbedsTheListsWithoutTheirTitleBars) {
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", QJsonArray{eventJson(1, "Turnuva", "2026-06-05T18:00:00.000Z")}}}));
  router->push("/guild/g1/settings");
  QApplication::processEvents();
  page.reset(registry.buildPage(router->current()));
  auto* settings = qobject_cast<ServerSettingsPage*>(page.get());
  ASSERT_NE(settings, nullptr);
  page->resize(820, 560);
  page->show();
  // Pairs a category key of the settings page with the object name of the list page expected under
  // it. Positions are looked up by key in the loop, so reordering the categories does not matter
  // here.
  const QList<QPair<const char*, const char*>> lists{
      {"events", "events_page"}, {"webhooks2", "webhooks_page"}, {"audit_log2", "audit_log_page"}, {"ban", "bans_page"}};
  for (const auto& [key, name] : lists) {
    // Each is built on its category's first opening.
    settings->categories()->select(int(settings->categoryKeys().indexOf(key)));
    QApplication::processEvents();
    auto* list = page->findChild<AdminListPage*>(name);
    ASSERT_NE(list, nullptr) << name;
    EXPECT_TRUE(list->embedded());
    EXPECT_EQ(list->findChild<QWidget*>("page_app_bar"), nullptr) << name;
    EXPECT_NE(list->findChild<QWidget*>("embeddedSettingsBody"), nullptr) << name;
  }
}

// Five thousand rows build only what the view reaches.
TEST_F(AdminListsTest, LongListsBuildTheRowsTheViewReaches) {
  QJsonArray entries, bans, events;
  for (int i = 0; i < 5000; ++i) {
    // The buffer from qPrintable lives until the end of this statement, which is long enough
    // because auditEntry copies the text into its JSON object.
    entries.append(auditEntry("ban", qPrintable(QString("u%1").arg(i)), "2026-01-05T10:00:00.000Z"));
    bans.append(QJsonObject{{"username", QString("u%1").arg(i)}, {"by", "demo"}, {"reason", ""}});
    events.append(eventJson(i + 1, "E", "2026-06-05T18:00:00.000Z"));
  }
  service.on("GET", "/guilds/audit", FakeReply::json(QJsonObject{{"entries", entries}}));
  service.on("GET", "/guilds/bans", FakeReply::json(QJsonObject{{"bans", bans}}));
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", events}}));
  struct Case {
    const char* location;
    const char* row;
  };
  for (const Case& c : {Case{"/guild/g1/audit", "audit_row"}, Case{"/guild/g1/bans", "ban_row"}, Case{"/guild/g1/events", "event_card"}}) {
    SCOPED_TRACE(c.location);
    // Opening by the base type lets one loop serve the three pages; the cast succeeds only if each
    // derives from AdminListPage.
    AdminListPage* list = open<AdminListPage>(c.location);
    ASSERT_NE(list, nullptr);
    const qsizetype first = page->findChildren<QWidget*>(c.row).size();
    EXPECT_GT(first, 0);
    // The bound is loose on purpose of the layout: at a height of 560 far fewer than 200 of the
    // 5000 rows fit, whatever the exact row height.
    EXPECT_LT(first, 200);
    auto* scroll = page->findChild<QScrollArea*>("admin_list_scroll");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // Scrolling to the end must add rows to those already built, which shows that rows are made as
    // the view gets to them.
    EXPECT_GT(page->findChildren<QWidget*>(c.row).size(), first);
  }
}

// Fails, rather than skips, when no pictures are wanted, so a plain run has to leave it out. The
// data is fixed so that the pictures show the same content each time.
TEST_F(AdminListsTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", QJsonArray{
      QJsonObject{{"id", 1}, {"title", "Satranç turnuvası"}, {"description", "Cuma akşamı, herkes davetli."}, {"startsAt", "2026-06-05T18:00:00.000Z"}, {"going", 2}, {"mine", true}},
      eventJson(2, "Film gecesi", "2026-06-09T19:30:00.000Z")}}}));
  service.on("GET", "/webhooks", FakeReply::json(QJsonObject{{"webhooks", QJsonArray{QJsonObject{{"id", "wh-1"}, {"name", "Kervan Bot"}, {"url", "/webhooks/wh-1/demo-secret"}}}}}));
  service.on("GET", "/guilds/audit", FakeReply::json(QJsonObject{{"entries", QJsonArray{
      auditEntry("channel_create", "news", "2026-01-05T10:00:00.000Z"), auditEntry("role_create", "Moderatör", "2026-01-06T12:30:00.000Z"),
      auditEntry("ban", "spammer", "2026-01-07T08:00:00.000Z")}}}));
  service.on("GET", "/guilds/bans", FakeReply::json(QJsonObject{{"bans", QJsonArray{QJsonObject{{"username", "spammer"}, {"by", "demo"}, {"reason", ""}}}}}));
  const QList<QPair<QString, QString>> routes{{"events", "/guild/g1/events"}, {"webhooks", "/guild/g1/webhooks"},
                                              {"audit", "/guild/g1/audit"}, {"bans", "/guild/g1/bans"}};
  for (const auto& [name, location] : routes) {
    // Set by the build callback and read by the waiting one. Both capture it by reference, so it
    // has to live outside them for the whole saveShots call.
    AdminListPage* shown = nullptr;
    expectShots(saveShots({"admin_" + name,
                           [&](QWidget* host) {
                             router->push(location);
                             // The page is parented to the host, which then owns it; the fixture's
                             // page member plays no part in this test. The 2 expected at the end
                             // is one picture for each of the two sizes.
                             auto* view = qobject_cast<AdminListPage*>(registry.buildPage(router->current()));
                             view->setParent(host);
                             shown = view;
                             return view;
                           },
                           {QSize(820, 560), QSize(1200, 700)},
                           [&] { spinUntil([&] { return shown && !shown->loading(); }, 2000); }}),
                2);
  }
  // The events category is selected while building, because its list is not created before that.
  // The wait uses a condition that never holds, so it runs for its full 200 and gives the embedded
  // list time to load.
  ServerSettingsPage* settings = nullptr;
  expectShots(saveShots({"admin_settings_events",
                         [&](QWidget* host) {
                           router->push("/guild/g1/settings");
                           settings = qobject_cast<ServerSettingsPage*>(registry.buildPage(router->current()));
                           settings->setParent(host);
                           settings->categories()->select(int(settings->categoryKeys().indexOf("events")));
                           return settings;
                         },
                         {QSize(820, 560), QSize(1200, 700)},
                         [&] { spinUntil([&] { return false; }, 200); }}),
              2);
}
