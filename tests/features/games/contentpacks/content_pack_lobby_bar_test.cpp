// The lobby's pack bar against the loopback service: it offers only packs of
// its game's kind, shows the pack it switched on, and a refusal by the
// service leaves it as it was with "cp_activate_failed".
#include "features/games/contentpacks/presentation/content_pack_lobby_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "support/client_replies.h"
#include "support/user_click.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScrollArea>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {
namespace {

using testing::FakeReply;
using testing::spinUntil;

QJsonObject packListing() {
  return QJsonObject{{"packs", QJsonArray{QJsonObject{{"id", 3}, {"kind", "word"}, {"title", "Animals"}, {"itemCount", 5}},
                                          QJsonObject{{"id", 4}, {"kind", "trivia"}, {"title", "Capitals"},
                                                      {"itemCount", 8}, {"guildId", "g1"}}}}};
}

class ContentPackLobbyBarTest : public testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    service.on("GET", "/contentpacks", FakeReply::json(packListing()));
    service.on("POST", "/contentpacks/activate", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/contentpacks/deactivate", FakeReply::json(QJsonObject{{"ok", true}}));
  }
  ContentPackLobbyBar& barIn(const QString& channel, const QString& kind) {
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
    auto* column = new QVBoxLayout(window.get());
    bar = new ContentPackLobbyBar(channel, kind, window.get());
    column->addWidget(bar);
    column->addStretch(1);
    window->show();
    QCoreApplication::sendPostedEvents();
    return *bar;
  }
  QString snack() const {
    const auto bars = window->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  QPushButton* useButton() const { return bar->findChild<QPushButton*>("cp_use_pack"); }
  QToolButton* closeButton() const { return bar->findChild<QToolButton*>("cp_deactivate"); }
  // Opens the picker and taps the row of pack `id`.
  void pick(qint64 id) {
    ASSERT_TRUE(testing::clickAsUser(useButton()));
    QWidget* row = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (row = window->findChild<QWidget*>(QStringLiteral("cp_pick_%1").arg(id))) != nullptr; }));
    // The sheet slides in on the clock.
    clock->advance(1000);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(testing::clickAsUser(row));
    // And out again before the pick counts.
    clock->advance(1000);
  }

  std::unique_ptr<QWidget> window;
  ContentPackLobbyBar* bar = nullptr;
};

// A thousand packs: the picker builds only the rows near its view, and the
// last pack is reached by scrolling within the sheet and used.
TEST_F(ContentPackLobbyBarTest, AnyNumberOfPacksScrollsInThePickerToTheLast) {
  QJsonArray packs;
  for (int i = 1; i <= 1000; ++i) {
    packs.append(QJsonObject{{"id", i}, {"kind", "word"}, {"title", QStringLiteral("Pack %1").arg(i)}, {"itemCount", 5}});
  }
  service.on("GET", "/contentpacks", FakeReply::json(QJsonObject{{"packs", packs}}));
  barIn("c1", "word");
  ASSERT_TRUE(testing::clickAsUser(useButton()));
  ASSERT_TRUE(spinUntil([&] { return window->findChild<QWidget*>("cp_pick_1") != nullptr; }));
  clock->advance(1000);
  QCoreApplication::sendPostedEvents();
  const QRegularExpression rowName(QStringLiteral("^cp_pick_\\d+$"));
  const auto built = [&] { return int(window->findChildren<QWidget*>(rowName).size()); };
  EXPECT_LT(built(), 100) << "only a batch or a few of 1,000";
  auto* scroll = window->findChild<QScrollArea*>("cp_pick_list");
  ASSERT_NE(scroll, nullptr) << "the packs do not scroll";
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_TRUE(spinUntil(
      [&] {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        return built() == 1000 && bar->value() == bar->maximum();
      },
      60000));
  QWidget* last = window->findChild<QWidget*>("cp_pick_1000");
  ASSERT_NE(last, nullptr);
  ASSERT_TRUE(testing::clickAsUser(last)) << "the last pack is out of reach";
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/contentpacks/activate") == 1 && !this->bar->busy(); }));
  EXPECT_EQ(service.last("POST", "/contentpacks/activate")->jsonObject(), (QJsonObject{{"channel", "c1"}, {"id", 1000}}));
}

TEST_F(ContentPackLobbyBarTest, AMatchmadeRoomShowsNothing) {
  ContentPackLobbyBar& b = barIn("mm:abc", "trivia");
  EXPECT_FALSE(b.isVisibleTo(window.get()));
  EXPECT_EQ(useButton(), nullptr);
}

TEST_F(ContentPackLobbyBarTest, OnlyPacksOfTheGamesKindAreOffered) {
  service.on("GET", "/contentpacks",
             FakeReply::json(QJsonObject{{"packs", QJsonArray{packListing().value("packs").toArray().at(0)}}}));
  barIn("c1", "trivia");
  ASSERT_TRUE(testing::clickAsUser(useButton()));
  ASSERT_TRUE(spinUntil([&] { return snack() == L10n::t("cp_none_for_game"); }));
  EXPECT_EQ(window->findChild<QWidget*>("cp_pick_sheet"), nullptr);
}

TEST_F(ContentPackLobbyBarTest, ActivatingShowsThePillAndItsCloseSwitchesItOff) {
  ContentPackLobbyBar& b = barIn("c1", "word");
  pick(3);
  ASSERT_TRUE(spinUntil([&] { return b.activeTitle().has_value() && !b.busy(); }));
  EXPECT_EQ(*b.activeTitle(), QStringLiteral("Animals"));
  EXPECT_EQ(service.last("POST", "/contentpacks/activate")->jsonObject(), (QJsonObject{{"channel", "c1"}, {"id", 3}}));
  EXPECT_EQ(snack(), L10n::t("cp_activated"));
  EXPECT_EQ(useButton(), nullptr);
  ASSERT_NE(closeButton(), nullptr);
  ASSERT_TRUE(testing::clickAsUser(closeButton()));
  ASSERT_TRUE(spinUntil([&] { return !b.activeTitle() && !b.busy(); }));
  EXPECT_EQ(service.last("POST", "/contentpacks/deactivate")->jsonObject(), (QJsonObject{{"channel", "c1"}}));
  ASSERT_NE(useButton(), nullptr);
  EXPECT_TRUE(useButton()->isEnabled());
}

// A refusal is no activation: no pill, the failure text, the button back.
TEST_F(ContentPackLobbyBarTest, ARefusedSwitchLeavesTheBarAsItWas) {
  ContentPackLobbyBar& b = barIn("c1", "trivia");
  service.on("POST", "/contentpacks/activate", FakeReply::json(QJsonObject{{"error", "no permission"}}, 403));
  pick(4);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/contentpacks/activate") == 1 && !b.busy(); }));
  EXPECT_FALSE(b.activeTitle().has_value());
  EXPECT_EQ(snack(), L10n::t("cp_activate_failed"));
  ASSERT_NE(useButton(), nullptr);
  EXPECT_TRUE(useButton()->isEnabled());

  service.on("POST", "/contentpacks/activate", FakeReply::json(QJsonObject{{"ok", true}}));
  pick(4);
  ASSERT_TRUE(spinUntil([&] { return b.activeTitle().has_value() && !b.busy(); }));
  service.on("POST", "/contentpacks/deactivate", FakeReply::json(QJsonObject{{"error", "nope"}}, 500));
  ASSERT_TRUE(testing::clickAsUser(closeButton()));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/contentpacks/deactivate") == 1 && !b.busy(); }));
  EXPECT_EQ(b.activeTitle(), std::optional<QString>(QStringLiteral("Capitals")));
  EXPECT_EQ(snack(), L10n::t("cp_activate_failed"));
  EXPECT_TRUE(closeButton()->isEnabled());
}

TEST_F(ContentPackLobbyBarTest, AFailedListSaysSoAndStaysIdle) {
  service.on("GET", "/contentpacks", FakeReply::dropped());
  ContentPackLobbyBar& b = barIn("c1", "trivia");
  ASSERT_TRUE(testing::clickAsUser(useButton()));
  ASSERT_TRUE(spinUntil([&] { return snack() == L10n::t("cp_load_failed"); }));
  EXPECT_FALSE(b.activeTitle().has_value());
}

}  // namespace
}  // namespace tavrune
