// The emoji pop-ups of the chat page: the composer's, with the guild's own
// emoji first, and the reaction picker, with its six quick reactions.
#include "chat_page_test_env.h"
#include "support/client_replies.h"

#include "core/app_kernel/app_settings.h"
#include "core/server/server_config.h"
#include "features/chat/chat/domain/entities/emoji_tables.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/views/emoji_sheet.h"
#include "shared/pictures/picture_cache.h"
#include "support/image_bytes.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QGridLayout>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class EmojiSheetTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    saved_ = ServerConfig::addresses();
    ServiceAddresses a = saved_;
    a.apiBase = a.filesBase = service.baseUrl();
    ServerConfig::setAddresses(a);
    AppSettings::drafts.clear();
    AppSettings::customEmoji.clear();
    AppSettings::customEmoji.insert("kervan", "/files/emoji/kervan.png");
    AppSettings::customEmoji.insert("tea", "/files/emoji/gone.png");
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(QColor(0xE0, 0xA2, 0x2C));
    service.on("GET", "/files/emoji/kervan.png", FakeReply::raw(encodedImage(image), 200, "image/png"));
    service.on("GET", "/files/emoji/gone.png", FakeReply::error("gone", 404));
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", QJsonArray{}}}));
    service.on("POST", "/messages/react", FakeReply::json(QJsonObject{}));
    serveNewest(QJsonArray{chatMsg(1, "bob", "hi")});
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("emojiSheet")) w->close();
    }
    page.reset();
    AppSettings::customEmoji.clear();
    ServerConfig::setAddresses(saved_);
  }
  void open() {
    TextChannelPage::Params p;
    p.channelId = "c1";
    p.name = "general";
    p.username = "amy";
    page = std::make_unique<TextChannelPage>(p);
    page->resize(820, 560);
    page->show();
    ASSERT_TRUE(spinUntil([&] { return page->model().loaded(); }));
  }
  static EmojiSheet* shownSheet() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* s = qobject_cast<EmojiSheet*>(w); s && s->isVisible()) return s;
    }
    return nullptr;
  }
  static QStringList texts(QWidget* w, const char* name) {
    QStringList out;
    for (QToolButton* b : w->findChildren<QToolButton*>(name)) out << (b->text().isEmpty() ? b->toolTip() : b->text());
    return out;
  }
  ServiceAddresses saved_;
  std::unique_ptr<TextChannelPage> page;
};

}  // namespace

TEST_F(EmojiSheetTest, TheComposerSheetOffersTheGuildsEmojiFirstAndInsertsTheirShortcode) {
  open();
  page->findChild<QToolButton*>("emojiButton")->click();
  EmojiSheet* sheet = shownSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->height(), 240);
  EXPECT_FALSE(sheet->findChild<QWidget*>("quickReactions"));
  auto* grid = sheet->findChild<QWidget*>("emojiGrid")->findChild<QGridLayout*>();
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->columnCount(), 8);
  // The guild's emoji take the first cells, in the guild's order.
  auto* first = qobject_cast<QToolButton*>(grid->itemAtPosition(0, 0)->widget());
  auto* second = qobject_cast<QToolButton*>(grid->itemAtPosition(0, 1)->widget());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->toolTip(), ":kervan:");
  EXPECT_EQ(second->toolTip(), ":tea:");
  EXPECT_EQ(qobject_cast<QToolButton*>(grid->itemAtPosition(0, 2)->widget())->text(), chat::emojiGrid().first());
  EXPECT_EQ(sheet->findChildren<QToolButton*>("emojiCell").size(), 60);
  // A picture that arrives replaces the shortcode; one that cannot be had keeps it.
  ASSERT_TRUE(spinUntil([&] { return !first->icon().isNull(); }));
  EXPECT_TRUE(first->text().isEmpty());
  spinUntil([&] { return service.count("GET", "/files/emoji/gone.png") == 1; });
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(second->text(), ":tea:");
  first->click();
  EXPECT_EQ(page->composer().text(), ":kervan:");
  EXPECT_FALSE(shownSheet()) << "a pick closes the sheet";
}

TEST_F(EmojiSheetTest, TheReactionPickerLeadsWithSixQuickReactions) {
  open();
  page->runMessageAction("react", chatMsg(1, "bob", "hi"));
  EmojiSheet* sheet = shownSheet();
  ASSERT_TRUE(sheet);
  QWidget* quick = sheet->findChild<QWidget*>("quickReactions");
  ASSERT_TRUE(quick);
  EXPECT_EQ(texts(quick, "emojiCell"), (QStringList{"👍", "❤️", "😂", "😮", "😢", "🔥"}));
  EXPECT_TRUE(sheet->findChildren<QToolButton*>("customEmoji").isEmpty()) << "the guild's emoji are not reactions";
  EXPECT_EQ(sheet->findChild<QWidget*>("emojiGrid")->findChildren<QToolButton*>("emojiCell").size(), 60);
  quick->findChildren<QToolButton*>("emojiCell").last()->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages/react") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages/react")->jsonObject(),
            (QJsonObject{{"messageId", 1}, {"emoji", QString::fromUtf8("🔥")}}));
}

TEST_F(EmojiSheetTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  for (const auto& [name, kind] : {std::pair{"chat_emoji_sheet", EmojiSheet::Kind::Composer},
                                   std::pair{"chat_reaction_picker", EmojiSheet::Kind::Reaction}}) {
    ShotSpec spec{name,
                  [kind = kind](QWidget* host) -> QWidget* {
                    auto* sheet = new EmojiSheet(kind, nullptr, host);
                    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
                    sheet->adjustSize();
                    sheet->show();
                    return sheet;
                  }};
    expectShots(saveShots(spec));
  }
}
