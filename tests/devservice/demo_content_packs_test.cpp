// The stand-in's content packs: every write shows in the next read, only the
// owner edits or deletes, packs are checked before they are kept, and a
// channel's quiz and draw-and-guess rooms draw from the pack switched on
// there.
#include "demo_content_packs.h"
#include "demo_data.h"
#include "demo_game_fixture.h"
#include "demo_voice_rooms.h"
#include "devservice/demo_client.h"
#include "support/drawing_rooms.h"
#include "support/raw_game_client.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;
using testing::spinUntil;

// Numbering starts at 1, so the prefix "Ours" gives "Ours1?" with the answer "right1", up to
// "Ours8?" with "right8".
QJsonArray eightQuestions(const QString& prefix = QStringLiteral("Q")) {
  QJsonArray items;
  for (int i = 1; i <= 8; ++i) {
    items.append(QJsonObject{{"q", QStringLiteral("%1%2?").arg(prefix).arg(i)},
                             {"answer", QStringLiteral("right%1").arg(i)},
                             {"wrong", QJsonArray{"w1", "w2", "w3"}}});
  }
  return items;
}

QJsonArray packsOf(DemoHttp& http) { return http.get("/contentpacks").object().value("packs").toArray(); }

// Fetches the list again on each call, so it reflects the writes made just before; an empty object
// means no listed pack has that title.
QJsonObject packNamed(DemoHttp& http, const QString& title) {
  for (const QJsonValue& v : packsOf(http)) {
    if (v.toObject().value("title").toString() == title) return v.toObject();
  }
  return {};
}

class DemoContentPacksTest : public DemoGameTest {
 protected:
  // Initialised while the fixture is constructed, before SetUp() runs, so the inherited `first`
  // must be usable by then.
  const DemoAccount second = secondDemoAccount(first);
};

TEST_F(DemoContentPacksTest, WritesShowInTheNextReadAndOnlyTheOwnerChangesAPack) {
  DemoHttp me(service, first.token);
  DemoHttp other(service, second.token);
  // Four words go in and three are kept: "cat" repeats "Cat" when case is ignored, and " dog "
  // loses its spaces. The first spelling and the order survive.
  const auto made = me.post("/contentpacks", QJsonObject{{"kind", "word"}, {"title", "Animals"},
                                                         {"words", QJsonArray{"Cat", "cat", " dog ", "bird"}}});
  ASSERT_EQ(made.status, 200);
  // JSON numbers are read as doubles; the cast gives a whole number to put in the path.
  const qint64 id = static_cast<qint64>(made.object().value("id").toDouble());
  const QJsonObject listed = packNamed(me, "Animals");
  EXPECT_EQ(listed.value("mine"), QJsonValue(true));
  EXPECT_EQ(listed.value("itemCount").toInt(), 3);
  const QString path = QStringLiteral("/contentpacks/%1").arg(id);
  EXPECT_EQ(me.get(path).object().value("pack").toObject().value("words").toArray(), (QJsonArray{"Cat", "dog", "bird"}));

  // Someone else's own pack is neither listed nor theirs to change.
  EXPECT_TRUE(packNamed(other, "Animals").isEmpty());
  // The title and the three words would pass as a pack, so the 403 comes from ownership and not
  // from the content checks.
  EXPECT_EQ(other.send("PUT", path, QJsonObject{{"title", "Mine now"}, {"words", QJsonArray{"a", "b", "c"}}}).status,
            403);
  EXPECT_EQ(other.send("DELETE", path).status, 403);

  // The owner's PUT replaces both title and words, taking the item count from 3 to 4.
  EXPECT_EQ(me.send("PUT", path, QJsonObject{{"title", "Pets"}, {"words", QJsonArray{"a", "b", "c", "d"}}}).status, 200);
  EXPECT_EQ(packNamed(me, "Pets").value("itemCount").toInt(), 4);
  EXPECT_EQ(me.send("DELETE", path).status, 200);
  EXPECT_TRUE(packNamed(me, "Pets").isEmpty());
  EXPECT_EQ(me.get(path).status, 404);
}

TEST_F(DemoContentPacksTest, APackIsCheckedBeforeItIsKept) {
  DemoHttp me(service, first.token);
  // One question short of the eight that the first row below gets accepted.
  QJsonArray seven = eightQuestions();
  seven.removeLast();
  // Only the first question is spoiled, by a wrong answer that is a single space; the other seven
  // stay valid.
  QJsonArray blankWrong = eightQuestions();
  blankWrong[0] = QJsonObject{{"q", "Q?"}, {"answer", "A"}, {"wrong", QJsonArray{"x", " ", "z"}}};
  // The first row is the accepted baseline and each later one breaks a single rule: a blank title,
  // a title of 81 characters, seven questions, a blank wrong answer, words that shrink to two once
  // "a" and "A" count as one, and an unknown kind.
  const struct {
    QJsonObject body;
    int status;
  } cases[] = {
      {QJsonObject{{"kind", "trivia"}, {"title", "Quiz"}, {"trivia", eightQuestions()}}, 200},
      {QJsonObject{{"kind", "trivia"}, {"title", "  "}, {"trivia", eightQuestions()}}, 400},
      {QJsonObject{{"kind", "trivia"}, {"title", QString(81, 'x')}, {"trivia", eightQuestions()}}, 400},
      {QJsonObject{{"kind", "trivia"}, {"title", "Quiz"}, {"trivia", seven}}, 400},
      {QJsonObject{{"kind", "trivia"}, {"title", "Quiz"}, {"trivia", blankWrong}}, 400},
      {QJsonObject{{"kind", "word"}, {"title", "W"}, {"words", QJsonArray{"a", "A", "b"}}}, 400},
      {QJsonObject{{"kind", "poem"}, {"title", "W"}, {"words", QJsonArray{"a", "b", "c"}}}, 400},
  };
  // EXPECT lets the remaining rows run after a mismatch. Several rows share the title "Quiz", so
  // the printed title alone may not identify the row.
  for (const auto& c : cases) EXPECT_EQ(me.post("/contentpacks", c.body).status, c.status) << c.body.value("title").toString().toStdString();
}

TEST_F(DemoContentPacksTest, AGuildPackShowsToTheGuildAndCanBeSwitchedOn) {
  DemoHttp me(service, first.token);
  QJsonObject guildPack;
  for (const QJsonValue& v : packsOf(me)) {
    // A pack with a non-empty guildId belongs to a guild. The loop does not stop at the first, so
    // the last one listed is used.
    if (!v.toObject().value("guildId").toString().isEmpty()) guildPack = v.toObject();
  }
  ASSERT_FALSE(guildPack.isEmpty());
  EXPECT_EQ(guildPack.value("mine"), QJsonValue(false));
  const qint64 id = static_cast<qint64>(guildPack.value("id").toDouble());
  // Being able to see the pack gives no right to delete it, yet the same account may switch it on
  // in the next step.
  EXPECT_EQ(me.send("DELETE", QStringLiteral("/contentpacks/%1").arg(id)).status, 403);
  EXPECT_EQ(me.post("/contentpacks/activate", QJsonObject{{"channel", "c-lounge"}, {"id", id}}).status, 200);
  // Asks the service's own pack store what the channel's quiz would use, rather than trusting the
  // 200 alone.
  EXPECT_TRUE(DemoContentPacks::of(service).triviaFor("c-lounge").has_value());
  // An id that matches no pack is refused with 404, while the guild pack is still switched on.
  EXPECT_EQ(me.post("/contentpacks/activate", QJsonObject{{"channel", "c-lounge"}, {"id", 999}}).status, 404);
  EXPECT_EQ(me.post("/contentpacks/deactivate", QJsonObject{{"channel", "c-lounge"}}).status, 200);
  EXPECT_FALSE(DemoContentPacks::of(service).triviaFor("c-lounge").has_value());
}

TEST_F(DemoContentPacksTest, TheQuizOfAChannelAsksItsPacksQuestions) {
  DemoHttp me(service, first.token);
  const auto made =
      me.post("/contentpacks", QJsonObject{{"kind", "trivia"}, {"title", "Ours"}, {"trivia", eightQuestions("Ours")}});
  ASSERT_EQ(made.status, 200);
  // The pack is switched on before the activity is set and the players join, so its questions are
  // in place when the game starts.
  ASSERT_EQ(me.post("/contentpacks/activate", QJsonObject{{"channel", "c-lounge"}, {"id", made.object().value("id")}}).status,
            200);
  DemoVoiceRooms::of(service).setActivity("c-lounge", DemoGameActivity{QStringLiteral("trivia#1780000000000"), first.username});
  testing::RawGameClient a(QStringLiteral("trivia"), "c-lounge", first.token);
  testing::RawGameClient b(QStringLiteral("trivia"), "c-lounge", second.token);
  a.start();
  b.start();
  // Both players must show as joined before "start" is sent, since the two clients connect
  // independently.
  ASSERT_TRUE(spinUntil([&] { return a.last().value("joined").toArray().size() == 2; }));
  a.act(QJsonObject{{"op", "start"}});
  // State arrives asynchronously, so the question is read only after the phase has changed.
  ASSERT_TRUE(spinUntil([&] { return a.last().value("phase").toString() == QLatin1String("question"); }));
  // The first question asked is the first in the pack, and the eight rounds match its eight
  // questions. The right answer may stand anywhere among the options, so only its presence is
  // checked.
  EXPECT_EQ(a.last().value("q").toString(), QStringLiteral("Ours1?"));
  EXPECT_EQ(a.last().value("rounds").toInt(), 8);
  EXPECT_TRUE(a.last().value("options").toArray().contains(QJsonValue("right1")));
}

TEST(DrawguessPackWordsTest, ADrawerPicksFromTheChannelsWords) {
  // A fixed seed makes the random choices the same on every run.
  testing::GameRoomEnv env{QStringLiteral("c-1"), std::make_shared<QRandomGenerator>(7)};
  const QStringList pack{"lantern", "kite", "anchor"};
  // The rules are driven directly, with no service or sockets, so each apply() takes effect before
  // the next line. The lambda stands in for the channel's pack lookup.
  testing::DrawguessRoomRules rules(env, 0, [pack] { return std::optional<QStringList>(pack); });
  rules.apply("a", QJsonObject{{"op", "join"}});
  rules.apply("b", QJsonObject{{"op", "join"}});
  ASSERT_TRUE(rules.apply("a", QJsonObject{{"op", "start"}}).accepted);
  // The choices are read from the drawer's own view. The pack holds exactly three words, so three
  // choices can all come from it; the loop checks membership and leaves the order open.
  const QJsonArray choices = rules.view(rules.drawer()).value("choices").toArray();
  ASSERT_EQ(choices.size(), 3);
  for (const QJsonValue& w : choices) EXPECT_TRUE(pack.contains(w.toString())) << w.toString().toStdString();
}

}  // namespace

}  // namespace tavrune::devservice
