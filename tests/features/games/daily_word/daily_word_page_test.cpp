#include "features/games/daily_word/presentation/pages/daily_word_page.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "features/games/daily_word/daily_word_providers.h"
#include "features/games/daily_word/domain/daily_word_board.h"
#include "features/games/daily_word/presentation/controllers/daily_word_controller.h"
#include "features/community/channels/guild_admin_test_env.h"
#include "shared/a11y/live_line.h"
#include "shared/view_shots.h"
#include "support/user_click.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QKeyEvent>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const QDate kToday(2026, 7, 1);  // brave / gümüş, puzzle 1

class DailyWordPageTest : public GuildAdminEnv {
 protected:
  DailyWordPageTest() {
    prefs = std::make_shared<MemoryPreferencesStore>(QJsonObject{});
    await(Prefs::init(prefs));
    L10n::restoreLang("en");
    service.on("GET", "/word/daily", [this](const RecordedRequest&) {
      return FakeReply::json(QJsonObject{{"date", "2026-07-01"}, {"played", played}, {"guesses", 3},
                                         {"solved", false}, {"streak", 7}});
    });
    service.on("POST", "/word/daily", [this](const RecordedRequest&) {
      if (submitFails) return FakeReply::error("boom", 500);
      played = true;
      return FakeReply::json(QJsonObject{{"streak", 8}});
    });
  }
  ~DailyWordPageTest() override {
    page.reset();
    L10n::resetForTesting();
  }

  DailyWordPage* open(const QString& user) {
    page.reset();
    DailyWordPage::Deps deps;
    deps.username = user;
    deps.token = user.isEmpty() ? QString() : "tok";
    deps.controller = read(dailyWordControllerProvider);
    deps.back = [] {};
    deps.toLogin = [this] { ++loginOpened; };
    deps.today = [] { return kToday; };
    page = std::make_unique<DailyWordPage>(std::move(deps));
    page->resize(820, 700);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
    QApplication::processEvents();
    return page.get();
  }
  void guess(const QString& word) {
    auto* field = page->findChild<QLineEdit*>("dw_field");
    field->setText(word);
    page->submit();
    QApplication::processEvents();
  }
  QWidget* shown(const char* name) const {
    for (QWidget* w : page->findChildren<QWidget*>(name)) {
      if (w->isVisibleTo(page.get())) return w;
    }
    return nullptr;
  }

  std::shared_ptr<MemoryPreferencesStore> prefs;
  bool played = false;
  bool submitFails = false;
  int loginOpened = 0;
  std::unique_ptr<DailyWordPage> page;
};

}  // namespace

TEST_F(DailyWordPageTest, AGuestPlaysCountsTheStreakAndIsInvitedOnceFinished) {
  Prefs::setString("dw_streak", R"({"c":4,"l":"2026-06-30"})");
  open("");
  EXPECT_EQ(service.count("GET", "/word/daily"), 0) << "a guest asks the service nothing";
  EXPECT_EQ(page->streak(), 4);
  EXPECT_EQ(page->day().puzzle, 1);
  EXPECT_EQ(shown("dw_guest_cta"), nullptr);
  guess("apple");
  EXPECT_EQ(page->board(), QStringList({"apple"}));
  EXPECT_FALSE(page->finished());
  guess("brave");
  EXPECT_TRUE(page->won());
  EXPECT_EQ(page->streak(), 5);
  EXPECT_NE(shown("dw_guest_cta"), nullptr);
  ASSERT_NE(shown("dw_won"), nullptr);
  EXPECT_EQ(liveLineSaid(shown("dw_won")), L10n::t(QStringLiteral("game_you_win"))) << "the win is not heard";
  EXPECT_EQ(service.count("POST", "/word/daily"), 0);
  // The user scrolls down to it.
  page->findChild<QScrollArea*>("daily_word_scroll")->ensureWidgetVisible(shown("dw_register"));
  QApplication::processEvents();
  ASSERT_TRUE(clickAsUser(shown("dw_register")));
  EXPECT_EQ(loginOpened, 1);

  // The same day again: the finished board and the same streak.
  open("");
  EXPECT_TRUE(page->finished());
  EXPECT_EQ(page->streak(), 5);
  EXPECT_EQ(page->board(), QStringList({"apple", "brave"}));
}

TEST_F(DailyWordPageTest, SixWrongGuessesLoseAndTheShareLineSaysX) {
  open("");
  for (int i = 0; i < 6; ++i) guess("apple");
  EXPECT_TRUE(page->finished());
  EXPECT_FALSE(page->won());
  ASSERT_NE(shown("dw_lost"), nullptr);
  EXPECT_EQ(liveLineSaid(shown("dw_lost")), L10n::t(QStringLiteral("dw_failed"))) << "the loss is not heard";
  EXPECT_TRUE(qobject_cast<QLabel*>(shown("dw_word_was"))->text().endsWith("BRAVE"));
  EXPECT_TRUE(page->shareText().startsWith("Tavrune " + L10n::t("daily_word_title") + " #1 X/6\n"));
  EXPECT_EQ(page->streak(), 1) << "a lost day still counts";
  guess("brave");
  EXPECT_EQ(page->board().size(), 6) << "nothing after the end";
}

TEST_F(DailyWordPageTest, TheKeyboardTypesAtMostFiveLettersAndSendFollowsValidity) {
  open("");
  auto* send = qobject_cast<QToolButton*>(shown("dw_send"));
  ASSERT_NE(send, nullptr);
  EXPECT_FALSE(send->isEnabled());
  for (const char* l : {"b", "r", "a", "v", "e", "s"}) page->typeLetter(l);
  EXPECT_EQ(page->findChild<QLineEdit*>("dw_field")->text(), "brave");
  EXPECT_TRUE(send->isEnabled());
  page->backspace();
  EXPECT_FALSE(send->isEnabled());
  ASSERT_TRUE(clickAsUser(shown("dw_key")));  // the first key, "a"
  EXPECT_EQ(page->findChild<QLineEdit*>("dw_field")->text(), "brava");
}

TEST_F(DailyWordPageTest, TheFieldFollowsTheAlphabetOfTheLanguage) {
  for (const auto& [lang, typed, kept] : {std::tuple{"tr", "qwxçı", "çı"}, std::tuple{"en", "çqabx", "qabx"}}) {
    L10n::restoreLang(lang);
    open("");
    auto* field = page->findChild<QLineEdit*>("dw_field");
    for (const QChar ch : QString::fromUtf8(typed)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(field, &press);
    }
    EXPECT_EQ(field->text(), QString::fromUtf8(kept)) << lang;
    EXPECT_EQ(page->findChildren<QPushButton*>("dw_key").size(), QString(lang) == "tr" ? 29 : 26);
  }
}

TEST_F(DailyWordPageTest, ASignedInResultGoesToTheServiceOnce) {
  open("ann");
  EXPECT_EQ(page->streak(), 7);
  guess("brave");
  ASSERT_TRUE(spinUntil([&] { return page->streak() == 8; }));
  EXPECT_EQ(service.last("POST", "/word/daily")->jsonObject(), (QJsonObject{{"guesses", 1}, {"solved", true}}));
  open("ann");
  EXPECT_TRUE(page->finished()) << "the board of this device shows even though the service says played";
  EXPECT_FALSE(page->playedElsewhere());
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/word/daily"), 1);
}

TEST_F(DailyWordPageTest, ADayFinishedElsewhereShowsTheServicesResult) {
  played = true;
  open("ann");
  EXPECT_TRUE(page->playedElsewhere());
  EXPECT_EQ(qobject_cast<QLabel*>(shown("dw_remote_result"))->text(), "X/6");
  EXPECT_EQ(shown("dw_grid"), nullptr);
  // The column is as wide as the page allows, not as its narrow pill: the
  // short note under it reads on one line.
  auto* note = qobject_cast<QLabel*>(shown("dw_come_back"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(shown("dw_content")->width(), 420);
  EXPECT_LT(note->height(), 2 * note->fontMetrics().lineSpacing()) << note->width();
}

// The board lives under the one preference the web app shares, {"d", "g"},
// whoever plays; it was kept per account and language with a sent mark.
TEST_F(DailyWordPageTest, TheBoardIsKeptUnderOnePreferenceWithDayAndWords) {
  open("");
  guess("apple");
  EXPECT_EQ(QJsonDocument::fromJson(Prefs::getString("dw_board").value_or(QString()).toUtf8()).object(),
            (QJsonObject{{"d", "2026-07-01"}, {"g", QJsonArray{"apple"}}}));
  open("ann");
  EXPECT_EQ(page->board(), QStringList({"apple"}));
  guess("brave");
  EXPECT_EQ(QJsonDocument::fromJson(Prefs::getString("dw_board").value_or(QString()).toUtf8()).object(),
            (QJsonObject{{"d", "2026-07-01"}, {"g", QJsonArray{"apple", "brave"}}}));
}

// A failed send keeps the streak shown and is not tried again; the finished
// board reopens as it is.
TEST_F(DailyWordPageTest, AFailedSendKeepsTheStreakAndIsNotRetried) {
  submitFails = true;
  open("ann");
  guess("brave");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/word/daily") == 1 && service.heldCount() == 0; }));
  QApplication::processEvents();
  EXPECT_EQ(page->streak(), 7);
  submitFails = false;
  open("ann");
  EXPECT_TRUE(page->finished());
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/word/daily"), 1);
}

TEST_F(DailyWordPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  struct Look {
    const char* name;
    QString user;
    QStringList guesses;
    bool typing;
    bool playedElsewhere;
  };
  const QList<Look> looks{
      {"daily_word_playing", "ann", {"apple", "brick"}, true, false},
      {"daily_word_won", "ann", {"apple", "brave"}, false, false},
      {"daily_word_lost", "ann", {"apple", "brick", "grape", "plant", "sweet", "green"}, false, false},
      {"daily_word_elsewhere", "ann", {}, false, true},
      {"daily_word_guest", "", {"crane", "brave"}, false, false},
  };
  for (const Look& look : looks) {
    DailyWordPage* shown = nullptr;
    expectShots(saveShots({look.name,
                           [&](QWidget* host) {
                             played = look.playedElsewhere;
                             // Each variant starts from the same board.
                             Prefs::setString("dw_board", storedDailyBoard("2026-07-01", look.guesses));
                             DailyWordPage::Deps deps;
                             deps.username = look.user;
                             deps.token = look.user.isEmpty() ? QString() : "tok";
                             deps.controller = read(dailyWordControllerProvider);
                             deps.today = [] { return kToday; };
                             shown = new DailyWordPage(std::move(deps), host);
                             return shown;
                           },
                           {QSize(820, 560), QSize(1400, 900)},
                           [&] {
                             spinUntil([&] { return shown && !shown->loading(); }, 2000);
                             if (look.typing) shown->findChild<QLineEdit*>("dw_field")->setText("bra");
                             QApplication::processEvents();
                           }}),
                2);
  }
}
