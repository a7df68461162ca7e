// The word duel from the keyboard: a guess sent with Enter, and the next one
// typed straight away, with no click back into the field.
#include "journeys/journey_fixture.h"

#include "demo_voice_rooms.h"
#include "features/games/kelime/presentation/controllers/kelime_controller.h"
#include "features/games/kelime/presentation/kelime_page.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace {

using tavrune::KelimePage;
using tavrune::journeys::JourneyClient;

// Before the stand-in service is built: its duel rooms seat a stand-in.
struct WordDuelJourneyStandIns {
  WordDuelJourneyStandIns() { qputenv("TAVRUNE_DEMO_STAND_IN_PLAYERS", "1"); }
  ~WordDuelJourneyStandIns() { qunsetenv("TAVRUNE_DEMO_STAND_IN_PLAYERS"); }
};

class WordDuelJourney : private WordDuelJourneyStandIns, public tavrune::journeys::SignedInJourney {
 protected:
  // Keys as the keyboard sends them: to the window, which gives them to
  // whatever has the focus.
  static void typeOnKeyboard(const QString& text) {
    QWindow* window = QApplication::activeWindow() ? QApplication::activeWindow()->windowHandle() : nullptr;
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
  }
  static qsizetype guessesShown(KelimePage* page) { return page->kelime().state().board.size(); }
};

}  // namespace

TEST_F(WordDuelJourney, TheNextGuessIsTypedStraightAfterEnter) {
  if (stopped()) return;
  tavrune::devservice::DemoVoiceRooms::of(client.service())
      .setActivity(QStringLiteral("c-lounge"), tavrune::devservice::DemoGameActivity{"kelime#1780000000000", "demo2"});
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 8000);
  ASSERT_NE(join, nullptr) << "no word duel card on the voice page";
  JourneyClient::click(join);
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* start = JourneyClient::find<QWidget>(QStringLiteral("gameRoomStart"));
    return start && start->isEnabled();
  })) << "the duel's lobby never let the game start";
  JourneyClient::click(JourneyClient::find<QWidget>(QStringLiteral("gameRoomStart")));
  auto* field = JourneyClient::waitFor<QLineEdit>(QStringLiteral("kelimeField"), 8000);
  ASSERT_NE(field, nullptr) << "no guess field after the start";
  auto* page = JourneyClient::find<KelimePage>(QStringLiteral("kelimePage"));
  if (!page) {
    for (QWidget* w = field; w && !page; w = w->parentWidget()) page = qobject_cast<KelimePage*>(w);
  }
  ASSERT_NE(page, nullptr);

  // Into the field once, by the pointer.
  JourneyClient::click(field);
  typeOnKeyboard(QStringLiteral("zzzzz"));
  EXPECT_EQ(page->typed(), QStringLiteral("zzzzz"));
  typeOnKeyboard(QStringLiteral("\r"));
  ASSERT_TRUE(JourneyClient::settle([page] { return guessesShown(page) == 1; })) << "the first guess was not scored";

  typeOnKeyboard(QStringLiteral("yyyyy"));
  EXPECT_EQ(page->typed(), QStringLiteral("yyyyy")) << "the keys after Enter went elsewhere";
  typeOnKeyboard(QStringLiteral("\r"));
  EXPECT_TRUE(JourneyClient::settle([page] { return guessesShown(page) == 2; })) << "the second guess was not sent";
}
