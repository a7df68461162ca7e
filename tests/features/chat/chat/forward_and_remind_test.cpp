#include "chat_page_test_env.h"
#include "support/client_replies.h"
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/chat/chat/presentation/controllers/forward_and_remind.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/community/guilds/domain/entities/guild.h"
#include "support/test_async.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QTimeZone>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

Guild guildWith(const QString& id, const QString& name, const QList<std::pair<QString, QString>>& channels) {
  GuildFields f;
  f.id = id;
  f.name = name;
  for (const auto& [channelId, kind] : channels) {
    GuildChannelFields c;
    c.id = channelId;
    c.name = channelId.mid(2);
    c.kind = kind;
    f.channels.append(GuildChannel(c));
  }
  return Guild(f);
}

}  // namespace

TEST(ForwardTargets, TextAndAnnouncementChannelsOfEveryGuildInOrder) {
  const QList<Guild> guilds{
      guildWith("g1", "Kervan", {{"c-general", "text"}, {"c-lounge", "voice"}, {"c-news", "announcement"}}),
      guildWith("g2", "Empty", {}),
      guildWith("g3", "Forge", {{"c-ideas", "forum"}, {"c-chat", "text"}}),
  };
  EXPECT_EQ(forwardTargets(guilds), (QList<ForwardTarget>{{"c-general", QString::fromUtf8("Kervan › #general")},
                                                          {"c-news", QString::fromUtf8("Kervan › #news")},
                                                          {"c-chat", QString::fromUtf8("Forge › #chat")}}));
  EXPECT_TRUE(forwardTargets({}).isEmpty());
}

TEST(ReminderTimes, PresetsAndAPickedTime) {
  QStringList keys;
  QList<qint64> seconds;
  for (const ReminderChoice& c : reminderChoices()) {
    keys << c.textKey;
    seconds << c.seconds;
  }
  EXPECT_EQ(keys, (QStringList{"remind_in_20m", "remind_in_1h", "remind_in_3h", "remind_tomorrow", "remind_custom"}));
  EXPECT_EQ(seconds, (QList<qint64>{1'200, 3'600, 10'800, 86'400, 0}));

  const QDateTime now(QDate(2026, 3, 1), QTime(17, 20, 30));
  struct Case {
    QDateTime picked;
    QDateTime expected;
  };
  const QList<Case> cases{
      {QDateTime(QDate(2026, 3, 1), QTime(18, 5, 42)), QDateTime(QDate(2026, 3, 1), QTime(18, 5))},  // seconds dropped
      {QDateTime(QDate(2026, 3, 1), QTime(9, 0)), now.addSecs(60)},                               // earlier today
      {QDateTime(QDate(2026, 3, 1), QTime(17, 20, 59)), now.addSecs(60)},                         // this minute
      {QDateTime(QDate(2027, 2, 28), QTime(8, 15)), QDateTime(QDate(2027, 2, 28), QTime(8, 15))},
  };
  for (const Case& c : cases) EXPECT_EQ(futureOrSoon(c.picked, now), c.expected) << c.picked.toString().toStdString();
}

class ForwardAndRemindPageTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    service.on("GET", "/guilds",
               FakeReply::json(QJsonArray{QJsonObject{
                   {"id", "g1"},
                   {"name", "Kervan"},
                   {"channels", QJsonArray{QJsonObject{{"id", "c1"}, {"name", "general"}, {"kind", "text"}},
                                           QJsonObject{{"id", "c-v"}, {"name", "Lounge"}, {"kind", "voice"}},
                                           QJsonObject{{"id", "c-news"}, {"name", "news"}, {"kind", "announcement"}}}}}}));
    service.on("POST", "/messages/forward", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/reminders", FakeReply::json(QJsonObject{{"ok", true}}));
    serveNewest(QJsonArray{chatMsg(1, "bob", "  lunch at noon  "), chatMsg(2, "bob", "")});
    TextChannelPage::Params p;
    p.channelId = "c1";
    p.name = "general";
    p.username = "amy";
    page = std::make_unique<TextChannelPage>(p);
    page->resize(820, 560);
    page->show();
    spinUntil([&] { return page->model().loaded(); });
  }
  void TearDown() override { page.reset(); }

  QJsonObject record(int row) const { return page->model().messages().at(row); }
  template <typename T>
  T* open(const char* name) {
    T* found = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<T*>(w); d && d->objectName() == QLatin1String(name) && d->isVisible()) found = d;
      }
      return found != nullptr;
    });
    return found;
  }
  // Closes what an earlier picture left open, so the next one is found anew.
  static void closeAll(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String(name)) w->close();
    }
    QCoreApplication::processEvents();
  }
  bool snackSays(const QString& key) {
    return spinUntil([&] {
      for (QLabel* snack : page->window()->findChildren<QLabel*>("snackText")) {
        if (snack->text() == L10n::t(key)) return true;
      }
      return false;
    });
  }

  ScopedVirtualClock clock{QDateTime(QDate(2026, 3, 1), QTime(17, 20), QTimeZone::utc()).toMSecsSinceEpoch()};
  std::unique_ptr<TextChannelPage> page;
};

TEST_F(ForwardAndRemindPageTest, ForwardListsTheGuildsTextChannelsAndSendsToThePickedOne) {
  page->runMessageAction("forward", record(0));
  auto* dialog = open<QDialog>("rowsSheet");
  ASSERT_TRUE(dialog);
  auto* list = dialog->findChild<QListWidget*>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Kervan › #general"));
  EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("Kervan › #news"));
  emit list->itemClicked(list->item(1));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages/forward") == 1; }));
  const QJsonObject body = service.last("POST", "/messages/forward")->jsonObject();
  EXPECT_EQ(body.value("channel").toString(), "c-news");
  EXPECT_EQ(body.value("messageId").toInteger(), 1);
  EXPECT_TRUE(snackSays("forwarded"));
}

TEST_F(ForwardAndRemindPageTest, ForwardWithoutAGuildListOpensNothing) {
  service.on("GET", "/guilds", FakeReply::error("down", 500));
  page->runMessageAction("forward", record(0));
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds") == 1; }));
  ASSERT_TRUE(spinUntilAppAnswered());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "rowsSheet");
  EXPECT_EQ(service.count("POST", "/messages/forward"), 0);
}

TEST_F(ForwardAndRemindPageTest, APresetRemindsFromWhenTheSheetOpenedWithTheMessageText) {
  page->runMessageAction("remind", record(0));
  auto* sheet = open<QDialog>("reminderSheet");
  ASSERT_TRUE(sheet);
  auto* list = sheet->findChild<QListWidget*>("reminderChoices");
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(3)->text(), L10n::t("remind_tomorrow"));
  clock->advance(5 * 60'000);  // the user takes a while to choose
  emit list->itemClicked(list->item(0));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/reminders") == 1; }));
  const QJsonObject body = service.last("POST", "/reminders")->jsonObject();
  EXPECT_EQ(body.value("remindAt").toString(), "2026-03-01T17:40:00.000Z");
  EXPECT_EQ(body.value("text").toString(), "lunch at noon");
  EXPECT_EQ(body.value("channelId").toString(), "c1");
  EXPECT_TRUE(snackSays("reminder_set"));
}

TEST_F(ForwardAndRemindPageTest, APickedTimeRemindsThenAndACancelledPickKeepsTheSheet) {
  page->runMessageAction("remind", record(1));
  auto* sheet = open<QDialog>("reminderSheet");
  ASSERT_TRUE(sheet);
  auto* list = sheet->findChild<QListWidget*>("reminderChoices");
  emit list->itemClicked(list->item(4));
  auto* picker = open<QDialog>("futureTimeDialog");
  ASSERT_TRUE(picker);
  picker->reject();
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(service.count("POST", "/reminders"), 0);

  emit list->itemClicked(list->item(4));
  picker = open<QDialog>("futureTimeDialog");
  ASSERT_TRUE(picker);
  auto* field = picker->findChild<QDateTimeEdit*>("futureTime");
  field->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 30), QTimeZone::utc()).toLocalTime());
  picker->accept();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/reminders") == 1; }));
  const QJsonObject body = service.last("POST", "/reminders")->jsonObject();
  EXPECT_EQ(body.value("remindAt").toString(), "2026-03-02T09:30:00.000Z");
  // A message without text is reminded of as "remind me".
  EXPECT_EQ(body.value("text").toString(), L10n::t("remind_me"));
}

TEST_F(ForwardAndRemindPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec reminder{"chat_reminder_sheet",
                    [this](QWidget*) -> QWidget* {
                      closeAll("reminderSheet");
                      page->runMessageAction("remind", record(0));
                      return open<QDialog>("reminderSheet");
                    },
                    {},
                    {}};
  expectShots(saveShots(reminder), 1);
  ShotSpec forward{"chat_forward_sheet",
                   [this](QWidget*) -> QWidget* {
                     closeAll("rowsSheet");
                     page->runMessageAction("forward", record(0));
                     return open<QDialog>("rowsSheet");
                   },
                   {},
                   {}};
  expectShots(saveShots(forward), 1);
}
