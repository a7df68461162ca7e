#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/chat/saved/presentation/pages/saved_messages_page.h"

#include "features/identity/friends/social_page_env.h"
#include "shared/view_shots.h"

#include <QClipboard>
#include <QJsonArray>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject savedJson(qint64 id, const char* channel, const char* by, const char* text, bool available = true) {
  QJsonObject o{{"messageId", id}, {"channelId", channel}, {"username", by}, {"text", text}};
  if (available) o.insert("available", true);
  return o;
}

class SavedMessagesPageTest : public SocialPageEnv {
 protected:
  SavedMessagesPageTest() {
    service.on("GET", "/saved",
               FakeReply::json(QJsonObject{{"saved", QJsonArray{savedJson(11, "c1", "ann", "first"),
                                                                savedJson(12, "dm-7", "bob", "in a dm"),
                                                                savedJson(11, "c1", "ann", "first again"),
                                                                savedJson(13, "c9", "cem", "gone", false)}}}));
  }

  std::unique_ptr<SavedMessagesPage> open() {
    auto page = std::make_unique<SavedMessagesPage>(*container, [this](const QString& link) {
      opened << link;
      return guildChannels.contains(link.section('/', 2, 2));
    });
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil(
        [&] { return page->findChild<QWidget*>("saved_list") || page->findChild<QWidget*>("no_saved_messages"); }));
    settle();
    return page;
  }

  static QList<QWidget*> rows(QWidget* page) { return page->findChildren<QWidget*>("saved_row"); }

  QStringList opened;
  QStringList guildChannels{"c1"};
};

}  // namespace

TEST_F(SavedMessagesPageTest, AvailableAndUnavailableEntriesDiffer) {
  auto page = open();
  const auto all = rows(page.get());
  ASSERT_EQ(all.size(), 4);
  EXPECT_EQ(all[0]->findChild<QLabel*>("row_title")->text(), "ann");
  EXPECT_EQ(all[0]->findChild<QLabel*>("row_subtitle")->text(), "first");
  EXPECT_EQ(all[0]->accessibleName(), "ann: first");
  EXPECT_TRUE(all[0]->findChild<QToolButton*>("jump_button"));
  EXPECT_EQ(all[3]->findChild<QLabel*>("row_title")->text(), t("no_longer_available"));
  EXPECT_FALSE(all[3]->findChild<QLabel*>("row_subtitle"));
  EXPECT_FALSE(all[3]->findChild<QToolButton*>("jump_button"));
  EXPECT_TRUE(all[3]->findChild<QToolButton*>("remove_button"));
  click(all[3]);
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SavedMessagesPageTest, JumpingOpensAGuildMessageAndCopiesTheLinkOfAnyOther) {
  auto page = open();
  QApplication::clipboard()->clear();
  click(rows(page.get())[0]);
  EXPECT_EQ(opened, QStringList{"/channels/c1/11"});
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

  click(rows(page.get())[1]->findChild<QToolButton*>("jump_button"));
  EXPECT_EQ(opened.last(), "/channels/dm-7/12");
  EXPECT_EQ(QApplication::clipboard()->text(), ServerConfig::webBase() + "/channels/dm-7/12");
}

TEST_F(SavedMessagesPageTest, AnEntryWithoutMessageOrChannelIsNotJumpedTo) {
  auto page = open();
  page->jump(SavedMessage{0, "c1", "ann", "x", true});
  page->jump(SavedMessage{5, "", "ann", "x", true});
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SavedMessagesPageTest, RemovingDropsEveryEntryOfThatMessageOnlyOnSuccess) {
  auto page = open();
  service.on("POST", "/saved/remove", FakeReply::error("no", 500));
  await(page->remove(11));
  EXPECT_EQ(rows(page.get()).size(), 4);

  service.on("POST", "/saved/remove", FakeReply::empty());
  click(rows(page.get())[0]->findChild<QToolButton*>("remove_button"));
  ASSERT_TRUE(spinUntil([&] { return rows(page.get()).size() == 2; }));
  EXPECT_EQ(service.last("POST", "/saved/remove")->jsonObject(), (QJsonObject{{"messageId", 11}}));
  for (QWidget* row : rows(page.get())) EXPECT_NE(row->property("messageId").toLongLong(), 11);
  EXPECT_EQ(service.count("GET", "/saved"), 1);
}

TEST_F(SavedMessagesPageTest, AFailedLoadShowsTheEmptyText) {
  service.on("GET", "/saved", FakeReply::error("down", 500));
  auto page = open();
  ASSERT_TRUE(page->findChild<QLabel*>("no_saved_messages"));
  EXPECT_EQ(page->findChild<QLabel*>("no_saved_messages")->text(), t("no_saved_messages"));
}

TEST_F(SavedMessagesPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"saved_messages_page", [this](QWidget* host) { return new SavedMessagesPage(*container, {}, host); },
                {QSize(820, 560), QSize(1280, 800)}, [this] { settle(); }};
  expectShots(saveShots(spec), 2);
}
