#include "features/chat/threads/presentation/pages/forum_channel_page.h"

#include "threads_pages_env.h"
#include "support/client_replies.h"

#include <QEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject forumTag(const char* id, const char* name, const char* emoji) {
  return QJsonObject{{"id", id}, {"name", name}, {"emoji", emoji}};
}

QJsonObject forumReply(QJsonArray posts, QJsonArray tags) { return QJsonObject{{"posts", posts}, {"tags", tags}}; }

class ForumChannelPageTest : public ThreadsPagesEnv {
 protected:
  void SetUp() override {
    tags = QJsonArray{forumTag("bug", "Bug", "🐞"), forumTag("idea", "Idea", "")};
    posts = QJsonArray{QJsonObject{{"id", "p1"}, {"title", "Overlay"}, {"by", "ann"}, {"pinned", true},
                                   {"snippet", "too bright"}, {"tags", QJsonArray{tags[1], forumTag("gone", "Old", "")}}},
                       QJsonObject{{"id", "p2"}, {"title", "Drops"}, {"by", "bob"}, {"archived", "true"}}};
    service.on("GET", "/forum/posts", FakeReply::json(forumReply(posts, tags)));
  }

  std::unique_ptr<ForumChannelPage> open(const QString& user = "ann", bool manage = false) {
    auto page = std::make_unique<ForumChannelPage>("f1", "ideas", user, manage, recordingPusher());
    page->resize(820, 560);
    page->show();
    spinUntil([&] { return !page->loading(); });
    return page;
  }

  QUrlQuery lastQuery() const { return service.last("GET", "/forum/posts")->query; }

  QJsonArray tags;
  QJsonArray posts;
};

}  // namespace

TEST_F(ForumChannelPageTest, ShowsPostsTagsAndFilterChips) {
  auto page = open();
  EXPECT_EQ(page->findChild<QLabel*>("app_bar_title")->text(), "🗂️ ideas");
  ASSERT_EQ(page->posts().size(), 2);
  EXPECT_TRUE(page->findChild<QScrollArea*>("forum_filter_bar")->isVisible());
  EXPECT_TRUE(page->findChild<QPushButton*>("forum_filter_all")->isChecked());
  EXPECT_EQ(page->findChild<QPushButton*>("forum_filter_bug")->text(), "🐞 Bug");
  EXPECT_EQ(page->findChild<QPushButton*>("forum_filter_idea")->text(), "Idea");
  auto* first = page->findChild<QWidget*>("forum_post_0");
  EXPECT_TRUE(first->findChild<QLabel*>("post_pinned"));
  EXPECT_EQ(first->findChild<QLabel*>("post_snippet")->text(), "too bright");
  // A post without "replies" shows 0; "archived" as text does not count.
  auto* second = page->findChild<QWidget*>("forum_post_1");
  EXPECT_EQ(second->findChild<QLabel*>("post_replies")->text(), "0 " + L10n::t("replies_word"));
  EXPECT_FALSE(second->findChild<QLabel*>("post_pinned"));
  EXPECT_EQ(lastQuery().queryItemValue("sort"), "recent");
  EXPECT_FALSE(lastQuery().hasQueryItem("tag"));
  EXPECT_FALSE(page->findChild<QToolButton*>("forum_manage_tags"));
}

TEST_F(ForumChannelPageTest, AReplyWithoutTagsHidesTheFilterBar) {
  service.on("GET", "/forum/posts", FakeReply::json(QJsonObject{{"posts", posts}}));
  auto page = open();
  EXPECT_FALSE(page->findChild<QScrollArea*>("forum_filter_bar")->isVisible());
  EXPECT_TRUE(page->tags().isEmpty());
}

TEST_F(ForumChannelPageTest, SortAndFilterAreSentWithEveryLoadUntilCleared) {
  auto page = open();
  page->setSort("new");
  ASSERT_TRUE(spinUntil([&] { return lastQuery().queryItemValue("sort") == "new"; }));
  click(page->findChild<QPushButton*>("forum_filter_bug"));
  ASSERT_TRUE(spinUntil([&] { return lastQuery().queryItemValue("tag") == "bug"; }));
  // The tag disappears from the channel; the filter stays until "all_posts".
  service.on("GET", "/forum/posts", FakeReply::json(forumReply(posts, QJsonArray{tags[1]})));
  await(page->load());
  EXPECT_EQ(lastQuery().queryItemValue("tag"), "bug");
  await(page->load());
  EXPECT_EQ(lastQuery().queryItemValue("tag"), "bug");
  EXPECT_EQ(page->tagFilter(), std::optional<QString>("bug"));
  click(page->findChild<QPushButton*>("forum_filter_all"));
  ASSERT_TRUE(spinUntil([&] { return !lastQuery().hasQueryItem("tag"); }));
  EXPECT_FALSE(page->tagFilter());
}

TEST_F(ForumChannelPageTest, ALateReplyToAnOldFilterNeverReplacesTheNewOne) {
  auto page = open();
  // The first filter's reply is held; the second answers at once.
  service.on("GET", "/forum/posts", [&](const RecordedRequest& r) {
    if (r.query.queryItemValue("tag") == "bug") return FakeReply::held();
    return FakeReply::json(forumReply(QJsonArray{QJsonObject{{"id", "i1"}, {"title", "Idea post"}}}, tags));
  });
  page->setTagFilter(QStringLiteral("bug"));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  page->setTagFilter(QStringLiteral("idea"));
  ASSERT_TRUE(spinUntil([&] { return page->posts().size() == 1; }));
  service.releaseHeld(FakeReply::json(forumReply(QJsonArray{QJsonObject{{"id", "b1"}, {"title", "Bug post"}}}, tags)));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  ASSERT_EQ(page->posts().size(), 1);
  EXPECT_EQ(page->posts().first().value("id").toString(), "i1");
  EXPECT_TRUE(page->findChild<QPushButton*>("forum_filter_idea")->isChecked());
}

TEST_F(ForumChannelPageTest, TheRefreshButtonAndF5ReloadWhileThePostsStay) {
  auto page = open();
  QToolButton* refresh = page->findChild<QToolButton*>("forum_refresh");
  ASSERT_TRUE(refresh);
  EXPECT_EQ(refresh->toolTip(), L10n::t("refresh"));
  service.on("GET", "/forum/posts", FakeReply::held());
  const int before = gets("/forum/posts");
  click(refresh);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(page->posts().size(), 2) << "the list stays while it refreshes";
  EXPECT_FALSE(page->loading());
  service.releaseHeld(FakeReply::json(forumReply(QJsonArray{posts[0]}, tags)));
  ASSERT_TRUE(spinUntil([&] { return page->posts().size() == 1; }));
  service.on("GET", "/forum/posts", FakeReply::json(forumReply(posts, tags)));
  page->setFocus();
  QTest::keyClick(page.get(), Qt::Key_F5);
  ASSERT_TRUE(spinUntil([&] { return page->posts().size() == 2; }));
  EXPECT_EQ(gets("/forum/posts"), before + 2);
}

TEST_F(ForumChannelPageTest, AFailedReloadKeepsThePostsSilently) {
  auto page = open();
  service.on("GET", "/forum/posts", FakeReply::error("down", 500));
  await(page->load());
  EXPECT_EQ(page->posts().size(), 2);
  EXPECT_TRUE(snackText(page.get()).isEmpty());
}

TEST_F(ForumChannelPageTest, GatewayEventsOfThisChannelAndReadyReload) {
  startGateway();
  auto page = open();
  ASSERT_TRUE(answered("/forum/posts"));
  struct Case {
    const char* t;
    const char* c;
    bool reloads;
  };
  for (const Case& c : {Case{"THREAD_MESSAGE", "other", false}, Case{"POLL_UPDATE", "f1", false},
                        Case{"THREAD_MESSAGE", "f1", true}, Case{"THREAD_CREATE", "f1", true},
                        Case{"__ready", "", true}}) {
    SCOPED_TRACE(std::string(c.t) + " " + c.c);
    const int before = gets("/forum/posts");
    ASSERT_TRUE(deliver(c.t, c.c));
    ASSERT_TRUE(answered("/forum/posts"));
    EXPECT_EQ(gets("/forum/posts"), before + (c.reloads ? 1 : 0));
  }
}

TEST_F(ForumChannelPageTest, PostMenuEntriesFollowAuthorAndManager) {
  struct Case {
    const char* name;
    QString user;
    bool manage;
    bool editTags;
    bool pin;
  };
  for (const Case& c : {Case{"author", "ann", false, true, false}, Case{"other case", "Ann", false, false, false},
                        Case{"manager", "zed", true, true, true}}) {
    SCOPED_TRACE(c.name);
    auto page = open(c.user, c.manage);
    page->openPostMenu(page->posts().first());
    QWidget* sheet = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (sheet = page->window()->findChild<QWidget*>("forum_post_menu")) != nullptr; }));
    EXPECT_EQ(sheet->findChild<QPushButton*>("forum_menu_edit_tags") != nullptr, c.editTags);
    EXPECT_EQ(sheet->findChild<QPushButton*>("forum_menu_pin") != nullptr, c.pin);
    if (c.pin) EXPECT_EQ(sheet->findChild<QPushButton*>("forum_menu_pin")->text(), L10n::t("unpin_post"));
    sheet->setObjectName(QString());
  }
}

TEST_F(ForumChannelPageTest, PinSendsTheOppositeAndReportsTheStatus) {
  auto page = open("zed", true);
  for (const auto& [status, snack] : {std::pair{200, QString()}, {403, L10n::t("no_perm")}}) {
    SCOPED_TRACE(status);
    service.on("POST", "/forum/posts/pin", FakeReply::json(QJsonObject{}, status));
    const int before = gets("/forum/posts");
    await(page->pin(page->posts().first()));
    EXPECT_EQ(service.last("POST", "/forum/posts/pin")->jsonObject(), (QJsonObject{{"thread", "p1"}, {"pinned", false}}));
    if (status == 200) {
      EXPECT_TRUE(spinUntil([&] { return gets("/forum/posts") > before; }));
    } else {
      // Whatever the refusal's handling sends is out and answered by now.
      ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
      EXPECT_EQ(gets("/forum/posts"), before);
    }
    if (!snack.isEmpty()) EXPECT_EQ(snackText(page.get()), snack);
  }
}

TEST_F(ForumChannelPageTest, TagEditorKeepsUnseenTagsAndTheOrderOfSelection) {
  auto page = open();
  service.on("POST", "/forum/posts/tags", FakeReply::json(QJsonObject{}));
  auto task = page->editPostTags(page->posts().first());
  QDialog* dialog = dialogNamed("edit_tags_dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->findChild<QPushButton*>("tag_toggle_idea")->isChecked());
  click(dialog->findChild<QPushButton*>("tag_toggle_idea"));  // removes
  click(dialog->findChild<QPushButton*>("tag_toggle_bug"));   // adds
  click(dialog->findChild<QPushButton*>("tag_toggle_idea"));  // adds again, after bug
  click(dialog->findChild<QPushButton*>("dialog_ok"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/forum/posts/tags") == 1; }));
  EXPECT_EQ(service.last("POST", "/forum/posts/tags")->jsonObject(),
            (QJsonObject{{"thread", "p1"}, {"tags", QJsonArray{"gone", "bug", "idea"}}}));
}

TEST_F(ForumChannelPageTest, NewPostSendsTrimmedTextsAndOpensOnlyWithAnId) {
  auto page = open();
  struct Case {
    const char* name;
    QString title;
    FakeReply reply;
    bool sent;
    QString opened;
    QString snack;
  };
  const QList<Case> cases = {
      {"blank", "  ", FakeReply::json(QJsonObject{{"id", "n"}}), false, {}, {}},
      {"200 with id", " Hello ", FakeReply::json(QJsonObject{{"id", "n/1"}}), true, "/thread/n%2F1?title=Hello", {}},
      {"200 without id", "Hello", FakeReply::json(QJsonObject{}), true, {}, L10n::t("error_short")},
      {"403", "Hello", FakeReply::error("no", 403), true, {}, L10n::t("no_perm")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/forum/posts/create", c.reply);
    service.clearLog();
    pushed.clear();
    if (auto* old = page->window()->findChild<QLabel*>("snackText")) old->setText(QString());
    auto task = page->newPost();
    QDialog* dialog = dialogNamed("new_post_dialog");
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>("post_title_field")->setText(c.title);
    dialog->findChild<QPlainTextEdit*>("post_body_field")->setPlainText("  body text \n");
    click(dialog->findChild<QPushButton*>("tag_toggle_idea"));
    click(dialog->findChild<QPushButton*>("tag_toggle_bug"));
    click(dialog->findChild<QPushButton*>("dialog_ok"));
    if (!c.sent) {
      ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
      EXPECT_EQ(service.count("POST", "/forum/posts/create"), 0);
      continue;
    }
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/forum/posts/create") == 1; }));
    ASSERT_TRUE(spinUntil([&] { return gets("/forum/posts") >= 1; }));  // every sent post reloads
    EXPECT_EQ(service.last("POST", "/forum/posts/create")->jsonObject(),
              (QJsonObject{{"channel", "f1"}, {"title", c.title.trimmed()}, {"body", "body text"},
                           {"tags", QJsonArray{"idea", "bug"}}}));
    if (c.opened.isEmpty()) {
      EXPECT_TRUE(pushed.isEmpty());
    } else {
      ASSERT_TRUE(spinUntil([&] { return !pushed.isEmpty(); }));
      EXPECT_EQ(pushed.first(), c.opened);
      const int before = gets("/forum/posts");
      closePushed();
      ASSERT_TRUE(spinUntil([&] { return gets("/forum/posts") > before; }));
    }
    if (!c.snack.isEmpty()) EXPECT_TRUE(spinUntil([&] { return snackText(page.get()) == c.snack; }));
  }
}

TEST_F(ForumChannelPageTest, TagManagerAddsAndDeletesAndRedraws) {
  QJsonArray shown = tags;
  service.on("GET", "/forum/posts", [&](const RecordedRequest&) { return FakeReply::json(forumReply(posts, shown)); });
  service.on("POST", "/channels/forum/tags/create", [&](const RecordedRequest& r) {
    shown.append(forumTag("new", "", ""));
    shown[shown.size() - 1] = QJsonObject{{"id", "new"}, {"name", r.jsonObject().value("name")}};
    return FakeReply::json(QJsonObject{});
  });
  service.on("POST", "/channels/forum/tags/delete", FakeReply::error("no", 403));
  auto page = open("zed", true);
  auto task = page->manageTags();
  QDialog* dialog = dialogNamed("manage_tags_dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->findChild<QWidget*>("tag_row_bug"));
  // An empty name sends nothing.
  dialog->findChild<QLineEdit*>("tag_name_field")->setText("   ");
  click(dialog->findChild<QToolButton*>("tag_add"));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_EQ(service.count("POST", "/channels/forum/tags/create"), 0);
  dialog->findChild<QLineEdit*>("tag_name_field")->setText(" Docs ");
  dialog->findChild<QLineEdit*>("tag_emoji_field")->setText(" 📚 ");
  click(dialog->findChild<QToolButton*>("tag_add"));
  ASSERT_TRUE(spinUntil([&] { return dialog->findChild<QWidget*>("tag_row_new") != nullptr; }));
  EXPECT_EQ(service.last("POST", "/channels/forum/tags/create")->jsonObject(),
            (QJsonObject{{"channel", "f1"}, {"name", "Docs"}, {"emoji", "📚"}}));
  EXPECT_TRUE(dialog->findChild<QLineEdit*>("tag_name_field")->text().isEmpty());
  // A refused deletion shows nothing and keeps the row.
  click(dialog->findChild<QWidget*>("tag_row_bug")->findChild<QToolButton*>("tag_delete"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/channels/forum/tags/delete") == 1; }));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_TRUE(dialog->findChild<QWidget*>("tag_row_bug"));
  EXPECT_TRUE(snackText(page.get()).isEmpty());
  EXPECT_TRUE(dialog->isVisible());  // stays open until "close"
}

TEST_F(ForumChannelPageTest, ATagReplyAfterTheManagerClosedIsDropped) {
  auto page = open("zed", true);
  for (const char* path : {"/channels/forum/tags/create", "/channels/forum/tags/delete"}) {
    SCOPED_TRACE(path);
    const bool creating = QString::fromLatin1(path).endsWith(QStringLiteral("create"));
    service.on("POST", path, FakeReply::held());
    auto task = page->manageTags();
    QDialog* dialog = dialogNamed("manage_tags_dialog");
    ASSERT_TRUE(dialog);
    QLineEdit* name = dialog->findChild<QLineEdit*>("tag_name_field");
    if (creating) {
      name->setText("Docs");
      click(dialog->findChild<QToolButton*>("tag_add"));
    } else {
      click(dialog->findChild<QWidget*>("tag_row_bug")->findChild<QToolButton*>("tag_delete"));
    }
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    // The answer lands while the closed manager still exists: after it has
    // closed, before its deletion comes round (held off here).
    struct HoldDeletion : QObject {
      bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::DeferredDelete; }
    } holdDeletion;
    dialog->installEventFilter(&holdDeletion);
    bool answered = false;
    QString nameAfter;
    QObject::connect(dialog, &QDialog::finished, dialog, [&] {
      service.releaseHeld(FakeReply::json(QJsonObject{}));
      answered = spinUntil([&] { return gets("/forum/posts") >= 2 + (creating ? 0 : 1); }) &&
                 spinUntilAnswered(*container->read(dioProvider));
      nameAfter = name->text();
    });
    click(dialog->findChild<QPushButton*>("dialog_close"));
    ASSERT_TRUE(spinUntil([&] { return task.isReady(); }));
    dialog->removeEventFilter(&holdDeletion);
    delete dialog;
    EXPECT_TRUE(answered);
    if (creating) EXPECT_EQ(nameAfter, "Docs") << "a closed manager is left as it was";
    EXPECT_EQ(page->tags().size(), 2);
  }
}
