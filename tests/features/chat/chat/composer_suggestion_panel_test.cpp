// The "@" and ":" suggestions as the user meets them on the chat page: the
// card above the composer, its keys and clicks, and Enter sending again once
// the card has gone.
#include "chat_page_test_env.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonArray suggestionConversation() {
  QJsonArray items;
  const QStringList users{"bob", "amy", "cem", "dana", "deniz", "derya", "dilek", "doruk", "duru", "demet", "dogan"};
  for (int i = 0; i < users.size(); ++i) items.append(chatMsg(i + 1, users[i], QStringLiteral("hello %1").arg(i)));
  return items;
}

class ComposerSuggestionPanelTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    AppSettings::drafts.clear();  // another page's test may have left one for this channel
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", QJsonArray{}}}));
    service.on("POST", "/messages", FakeReply::json(QJsonObject{{"id", 99}}));
    serveNewest(suggestionConversation(), 11);
  }

  static TextChannelPage::Params params() {
    TextChannelPage::Params p;
    p.channelId = QStringLiteral("c1");
    p.name = QStringLiteral("general");
    p.username = QStringLiteral("amy");
    return p;
  }

  void open() {
    page = std::make_unique<TextChannelPage>(params());
    page->resize(820, 560);
    page->show();
    ASSERT_TRUE(spinUntil([&] { return page->model().loaded(); }));
    field = page->findChild<QPlainTextEdit*>("composerField");
    panel = page->findChild<QWidget*>("suggestionPanel");
    ASSERT_TRUE(field);
    field->setFocus();
  }

  // The rows' titles from the composer upwards (the first row sits at the bottom).
  QStringList rowsBottomUp() {
    QCoreApplication::processEvents();  // rows are shown and placed once the layout has run
    QList<QWidget*> rows;
    for (QWidget* row : panel->findChildren<QWidget*>("suggestionRow")) {
      if (row->isVisible()) rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() > b->y(); });
    QStringList titles;
    for (QWidget* row : rows) titles << row->findChild<QLabel*>("pickerRowTitle")->text();
    return titles;
  }
  QWidget* row(const QString& title) {
    QCoreApplication::processEvents();
    for (QWidget* r : panel->findChildren<QWidget*>("suggestionRow")) {
      if (r->isVisible() && r->findChild<QLabel*>("pickerRowTitle")->text() == title) return r;
    }
    return nullptr;
  }

  std::unique_ptr<TextChannelPage> page;
  QPlainTextEdit* field = nullptr;
  QWidget* panel = nullptr;
};

}  // namespace

TEST_F(ComposerSuggestionPanelTest, TheCardShowsTheSuggestionsAndTakesTheKeysWhileShown) {
  open();
  ASSERT_TRUE(panel) << "the suggestions are drawn above the composer";
  EXPECT_FALSE(panel->isVisible());
  QTest::keyClicks(field, "haha :p");
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(rowsBottomUp(), (QStringList{":pray:", ":party:", ":pizza:"}));
  EXPECT_TRUE(panel->findChild<QLabel*>("suggestionPanelHeader")->text().startsWith(L10n::t("emoji_l") + "  ·  ↑↓ "));
  // Up moves away from the composer, Down back, both wrap.
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(page->composer().suggestionIndex(), 1);
  QTest::keyClick(field, Qt::Key_Down);
  QTest::keyClick(field, Qt::Key_Down);
  EXPECT_EQ(page->composer().suggestionIndex(), 2);
  EXPECT_EQ(field->toPlainText(), "haha :p") << "the arrows moved the highlight, not the caret's text";

  // Escape closes the card; Enter then sends what was typed.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(panel->isVisible());
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages")->jsonObject().value("text").toString(), "haha :p");
  EXPECT_EQ(service.count("POST", "/messages"), 1);

  // Enter on a shown card applies the highlighted row, keeping what follows the caret.
  QTest::keyClicks(field, "see you");
  QTextCursor c = field->textCursor();
  c.setPosition(3);
  field->setTextCursor(c);
  QTest::keyClicks(field, " :w");
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(rowsBottomUp(), (QStringList{":wink:", ":wave:"}));
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(field->toPlainText(), QString::fromUtf8("see 😉  you"));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(service.count("POST", "/messages"), 1);
}

TEST_F(ComposerSuggestionPanelTest, MembersAreCappedAtEightAndAClickAppliesOne) {
  open();
  QTest::keyClicks(field, "@");
  ASSERT_TRUE(panel->isVisible());
  const QStringList shown = rowsBottomUp();
  EXPECT_EQ(shown, (QStringList{"bob", "cem", "dana", "deniz", "derya", "dilek", "doruk", "duru"}))
      << "authors oldest first, the user's own name left out, at most 8";
  EXPECT_LE(panel->height(), 240);
  QTest::keyClicks(field, "de");
  EXPECT_EQ(rowsBottomUp(), (QStringList{"deniz", "derya", "demet"}));
  EXPECT_TRUE(panel->findChild<QLabel*>("suggestionPanelHeader")->text().startsWith(L10n::t("members")));
  QWidget* derya = row("derya");
  ASSERT_TRUE(derya);
  QTest::mouseClick(derya, Qt::LeftButton);
  EXPECT_EQ(field->toPlainText(), "@derya ");
  EXPECT_FALSE(panel->isVisible());
  // Without a card the arrows and Enter are the composer's again.
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages")->jsonObject().value("text").toString(), "@derya");
}

TEST_F(ComposerSuggestionPanelTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"chat_suggestions",
                [](QWidget* host) {
                  AppSettings::drafts.clear();
                  auto* p = new TextChannelPage(params(), host);
                  return p;
                },
                {QSize(820, 560)},
                [] {
                  spinUntil([] { return false; }, 300);
                  for (QWidget* top : QApplication::topLevelWidgets()) {
                    for (auto* f : top->findChildren<QPlainTextEdit*>("composerField")) {
                      if (!f->isVisible()) continue;
                      f->setFocus();
                      QTest::keyClicks(f, "hi :s");
                    }
                  }
                  spinUntil([] { return false; }, 100);
                }};
  expectShots(saveShots(spec));
}

TEST_F(ComposerSuggestionPanelTest, APasteIntoAFullComposerKeepsWhatFollowsIt) {
  open();
  auto* row = page->findChild<ChatComposerRow*>();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->maxLength(), 2000);
  const QString typed = QString(1990, QChar('a')) + "the end";
  field->setPlainText(typed);
  QTextCursor c = field->textCursor();
  c.setPosition(5);
  field->setTextCursor(c);
  field->insertPlainText(QString(20, QChar('P')));
  EXPECT_EQ(field->toPlainText().size(), 2000);
  EXPECT_TRUE(field->toPlainText().endsWith("the end"));
  EXPECT_EQ(field->toPlainText().mid(5, 4), "PPPa") << "three of the pasted units fitted";
  EXPECT_EQ(field->textCursor().position(), 8);
  EXPECT_EQ(page->composer().text(), field->toPlainText());
}
