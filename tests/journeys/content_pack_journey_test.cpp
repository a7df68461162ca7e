// A trivia pack written in the app is switched on in a voice channel's quiz
// lobby, and the stand-in's quiz asks its questions.
#include "journeys/journey_fixture.h"

#include "core/voice_session/voice_session.h"
#include "devservice/demo_client.h"
#include "support/raw_game_client.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>

namespace {

using tavrune::VoiceSession;
using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;

class ContentPackJourney : public tavrune::journeys::SignedInJourney {};

TEST_F(ContentPackJourney, APackWrittenInTheAppIsAskedInTheQuiz) {
  if (stopped()) return;
  // Write the pack: eight questions.
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_cp_title"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("content_packs_page")), nullptr) << "no packs page";
  JourneyClient::clickOn(QStringLiteral("cp_new"));
  JourneyClient::clickOn(QStringLiteral("cp_kind_trivia"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("cp_editor_page")), nullptr) << "no editor";
  JourneyClient::type(JourneyClient::find(QStringLiteral("cp_field_title")), QStringLiteral("Lantern quiz"));
  // Seven clicks, i from 1 to 7: together with the card a new editor already shows they make the
  // eight asserted below.
  for (int i = 1; i < 8; ++i) JourneyClient::clickOn(QStringLiteral("cp_add_question"));
  QWidget* editor = JourneyClient::find(QStringLiteral("cp_editor_page"));
  const QList<QWidget*> cards = editor->findChildren<QWidget*>(QStringLiteral("cp_question_card"));
  ASSERT_EQ(cards.size(), 8);
  for (int i = 0; i < 8; ++i) {
    // The field names repeat on every card, so the search starts at the card; from the editor it
    // would keep finding a field of the same one.
    const auto field = [&](const char* name) { return cards[i]->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    // The text is set directly, without key events. Numbers run from 1 to 8, so the first card
    // holds "Lantern question 1?", which the last check of the test expects on screen.
    field("cp_field_q")->setText(QStringLiteral("Lantern question %1?").arg(i + 1));
    field("cp_field_answer")->setText(QStringLiteral("yes"));
    for (const char* wrong : {"cp_field_wrong1", "cp_field_wrong2", "cp_field_wrong3"}) field(wrong)->setText("no");
  }
  JourneyClient::clickOn(QStringLiteral("cp_save"));
  // A click on save returns before the editor has closed; its disappearance is the sign that the
  // list underneath can be read.
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("cp_editor_page")) == nullptr; }))
      << "the editor stayed open";
  ASSERT_TRUE(JourneyClient::settle([] {
    // Matches on the title alone, and gives false until a tile carries it, so a list that fills
    // late is polled again.
    for (QLabel* title : JourneyClient::find(QStringLiteral("content_packs_page"))->findChildren<QLabel*>("cp_tile_title")) {
      if (title->text() == QLatin1String("Lantern quiz")) return true;
    }
    return false;
  })) << "the new pack is not listed";
  // Back through the hub to the guild.
  JourneyClient::click(JourneyClient::find(QStringLiteral("content_packs_page"))->findChild<QWidget*>("app_bar_back"));
  // The packs page must be gone before the next click, which is meant for the hub beneath it.
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("content_packs_page")) == nullptr; }));
  JourneyClient::clickOn(QStringLiteral("page_back"));

  // The friend starts the quiz in the lounge; this client opens its lobby.
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  // This client has to be in the lounge before the friend starts the game there, since its join
  // button is clicked next.
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  const auto friendAccount = secondDemoAccount(client.account());
  // The friend has no window: it works over plain HTTP with its own token, so the service sees a
  // second account.
  DemoHttp host(client.service(), friendAccount.token);
  QUrlQuery lounge;
  lounge.addQueryItem(QStringLiteral("channel"), QStringLiteral("c-lounge"));
  // The friend asks for its voice token for the lounge first and starts the activity in that
  // channel afterwards; both must answer 200 before this client looks for the game.
  ASSERT_EQ(host.get(QStringLiteral("/livekit/token"), lounge).status, 200);
  ASSERT_EQ(host.post(QStringLiteral("/voice/activity/start"),
                      QJsonObject{{"channel", "c-lounge"}, {"type", "game"}, {"gameKey", "trivia#1780000000000"}})
                .status,
            200);
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
  JourneyClient::clickOn(QStringLiteral("cp_use_pack"));
  QWidget* sheet = JourneyClient::waitFor(QStringLiteral("cp_pick_sheet"));
  ASSERT_NE(sheet, nullptr) << "no pack picker";
  QWidget* ours = nullptr;
  for (QLabel* label : sheet->findChildren<QLabel*>()) {
    // The label only carries the title; the click goes to the widget around it. The loop doesn't
    // stop at a match, so of several equal titles the last one would be taken.
    if (label->text() == QLatin1String("Lantern quiz")) ours = label->parentWidget();
  }
  ASSERT_NE(ours, nullptr) << "the pack is not offered";
  JourneyClient::click(ours);
  // The pack has to be on before the friend sends "start" below, or the question checked at the
  // end need not come from it.
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("cp_active_pill")), nullptr) << "the pack was not switched on";

  // This client joined the lobby on entering; the friend joins and starts;
  // the question is the pack's.
  tavrune::testing::RawGameClient other(QStringLiteral("trivia"), QStringLiteral("c-lounge"), friendAccount.token);
  other.start();
  // A first state shows that the friend's connection is up; only then are its actions sent.
  ASSERT_TRUE(JourneyClient::settle([&] { return !other.states().isEmpty(); }));
  other.act(QJsonObject{{"op", "join"}});
  // Two players are this client and the friend. Waiting for both keeps "start" from overtaking
  // "join".
  ASSERT_TRUE(JourneyClient::settle([&] { return other.last().value("joined").toArray().size() == 2; }))
      << "the friend did not join";
  other.act(QJsonObject{{"op", "start"}});
  auto* question = JourneyClient::waitFor<QLabel>(QStringLiteral("triviaQuestion"));
  ASSERT_NE(question, nullptr) << "the quiz did not start";
  EXPECT_EQ(question->text(), QStringLiteral("Lantern question 1?"));
}

}  // namespace
