// The spy game's snapshot, its rules and its location table.
#include "core/app_kernel/l10n.h"
#include "features/games/spyfall/domain/sp_locations.h"
#include "features/games/spyfall/domain/spyfall_net_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

class SpyfallStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L10n::resetForTesting();
    L10n::restoreLang(QStringLiteral("en"));
  }
  void TearDown() override { L10n::resetForTesting(); }
};

SpyfallNetState spyfallStateOf(const QString& text) {
  const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
  return *SpyfallNetState::fromJson(json, text);
}

TEST_F(SpyfallStateTest, AnEmptyOrMalformedFrameReadsAsTheDefaults) {
  for (const char* frame : {"{}", R"({"phase":null,"joined":"x","players":7,"votes":[1],"accused":null,"isSpy":"true",
      "loc":"2","role":true,"endLoc":{},"deadlineMs":"9","accusedWasSpy":1,"spyGuessed":"yes","spyGuessRight":0})"}) {
    SCOPED_TRACE(frame);
    const SpyfallNetState s = spyfallStateOf(QString::fromUtf8(frame));
    EXPECT_EQ(s.phase, QStringLiteral("lobby"));
    EXPECT_TRUE(s.joined.isEmpty());
    EXPECT_TRUE(s.players.isEmpty());
    EXPECT_TRUE(s.votes.isEmpty());
    EXPECT_EQ(s.accused, QString());
    EXPECT_FALSE(s.isSpy);
    EXPECT_FALSE(s.accusedWasSpy);
    EXPECT_FALSE(s.spyGuessed);
    EXPECT_FALSE(s.spyGuessRight);
    EXPECT_EQ(s.loc, -1);
    EXPECT_EQ(s.role, -1);
    EXPECT_EQ(s.endLoc, -1);
    EXPECT_EQ(s.deadlineMs, 0);
    EXPECT_FALSE(s.haveCard());
    EXPECT_FALSE(s.active());
  }
}

TEST_F(SpyfallStateTest, AFrameReadsInTheServicesOrder) {
  const SpyfallNetState s = spyfallStateOf(QStringLiteral(
      R"({"phase":"vote","joined":["Ann",3],"players":["Ann","bob","Cem"],"votes":{"zed":"bob","Ann":"","bob":7},)"
      R"("loc":4.9,"role":-0.5,"isSpy":false,"deadlineMs":1780000000123,"endLoc":3,"winner":"agents"})"));
  EXPECT_EQ(s.joined, (QStringList{"Ann", "3"}));
  ASSERT_EQ(s.votes.size(), 3);
  EXPECT_EQ(s.votes.at(0), (std::pair<QString, QString>{"zed", "bob"}));
  EXPECT_EQ(s.votes.at(1), (std::pair<QString, QString>{"Ann", ""}));
  EXPECT_EQ(s.votes.at(2), (std::pair<QString, QString>{"bob", "7"}));
  EXPECT_EQ(s.loc, 4);
  EXPECT_EQ(s.role, 0);
  EXPECT_EQ(s.deadlineMs, 1780000000123);
  EXPECT_TRUE(s.agentsWon());
}

// Who may do what, phase by phase, for the spy, an agent and a watcher.
TEST_F(SpyfallStateTest, TheRulesFollowThePhaseAndTheSeat) {
  struct Case {
    const char* phase;
    bool spy;
    const char* me;
    bool active, callVote, vote, spyGuess;
  };
  const Case cases[] = {
      {"lobby", true, "ann", false, false, false, false},    {"reveal", true, "ANN", true, false, false, false},
      {"question", true, "Ann", true, true, false, true},    {"question", false, "ann", true, true, false, false},
      {"question", true, "zed", true, false, false, false},  {"vote", true, "ann", true, false, true, false},
      {"vote", false, "zed", true, false, false, false},     {"spyGuess", true, "ann", true, false, false, true},
      {"spyGuess", false, "ann", true, false, false, false}, {"end", true, "ann", false, false, false, false},
      {"night", true, "ann", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + " " + c.me + (c.spy ? " spy" : " agent"));
    SpyfallNetState s;
    s.phase = QString::fromLatin1(c.phase);
    s.players = {"Ann", "bob", "cem"};
    s.isSpy = c.spy;
    const QString me = QString::fromLatin1(c.me);
    EXPECT_EQ(s.active(), c.active);
    EXPECT_EQ(s.canCallVote(me), c.callVote);
    EXPECT_EQ(s.isMyVoteAllowed(me), c.vote);
    EXPECT_EQ(s.canSpyGuess(me), c.spyGuess);
  }
}

TEST_F(SpyfallStateTest, StartNeedsThreeJoinedWithTheUserAmongThem) {
  SpyfallNetState s;
  s.joined = {"Ann", "bob"};
  EXPECT_FALSE(s.canStart("ann"));
  s.joined = {"Ann", "bob", "cem"};
  EXPECT_TRUE(s.canStart("ANN"));
  EXPECT_FALSE(s.canStart("zed"));
}

TEST_F(SpyfallStateTest, VotesTellAnAbstentionFromNoVoteAndCountNamedSuspects) {
  const SpyfallNetState s = spyfallStateOf(QStringLiteral(
      R"({"phase":"vote","players":["Ann","Bob","cem","dan"],"votes":{"Ann":"Bob","cem":"Bob","dan":""}})"));
  EXPECT_EQ(s.myVote("ann"), std::optional<QString>(QStringLiteral("Bob")));
  EXPECT_EQ(s.myVote("DAN"), std::optional<QString>(QString()));
  EXPECT_EQ(s.myVote("bob"), std::nullopt);
  const QList<std::pair<QString, int>> tally = s.tally().entries();
  ASSERT_EQ(tally.size(), 1);
  EXPECT_EQ(tally.first(), (std::pair<QString, int>{"Bob", 2}));
  EXPECT_EQ(s.tally().of("bob"), 2);
  EXPECT_EQ(s.tally().of("cem"), 0);
}

// The card reads the location and the role only when both are in range.
TEST_F(SpyfallStateTest, TheCardIsRangeChecked) {
  struct Case {
    const char* lang;
    bool spy;
    int loc, role;
    bool card;
    const char* location;
    const char* roleName;
  };
  const Case cases[] = {
      {"tr", false, 2, 5, true, "Okul", "Veli"},
      {"en", false, 2, 5, true, "School", "Parent"},
      {"en", true, -1, -1, true, "", ""},
      {"en", true, 2, 5, true, "", ""},  // the spy holds no location, whatever comes
      {"en", false, -1, 0, false, "", ""},
      {"en", false, 20, 0, false, "", ""},
      {"en", false, 19, 6, true, "Airplane", ""},
      {"en", false, 19, -1, true, "Airplane", ""},
      {"de", false, 0, 0, true, "Flughafen", "Pilot"},
      {"xx", false, 1, 1, true, "Hospital", "Nurse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " loc " + std::to_string(c.loc) + " role " + std::to_string(c.role));
    L10n::restoreLang(QString::fromLatin1(c.lang));
    SpyfallNetState s;
    s.isSpy = c.spy;
    s.loc = c.loc;
    s.role = c.role;
    EXPECT_EQ(s.haveCard(), c.card);
    EXPECT_EQ(s.myLocation(), QString::fromUtf8(c.location));
    EXPECT_EQ(s.myRole(), QString::fromUtf8(c.roleName));
  }
}

TEST_F(SpyfallStateTest, TheEndNamesTheLocationAndTheWinningSide) {
  SpyfallNetState s;
  s.endLoc = 18;
  EXPECT_EQ(s.endLocation(), QStringLiteral("Police station"));
  for (int bad : {-1, 20, 1000}) {
    s.endLoc = bad;
    EXPECT_EQ(s.endLocation(), QString()) << bad;
  }
  for (const char* winner : {"", "spy", "Agents", "agent"}) {
    s.winner = QString::fromLatin1(winner);
    EXPECT_FALSE(s.agentsWon()) << winner;
  }
}

TEST_F(SpyfallStateTest, AnIndexOutsideTheTableGivesTheFirstLocation) {
  L10n::restoreLang(QStringLiteral("tr"));
  EXPECT_EQ(spLocationAt(-1).name, QStringLiteral("Havaalanı"));
  EXPECT_EQ(spLocationAt(20).name, QStringLiteral("Havaalanı"));
  EXPECT_EQ(spLocationAt(19).name, QStringLiteral("Uçak"));
}

// Five parallel lists of twenty places with six roles each: the service
// sends only indices, so a list out of step shows another place.
TEST_F(SpyfallStateTest, TheLocationTableIsParallelInEveryLanguage) {
  EXPECT_EQ(spLocationLanguages(), (QStringList{"tr", "en", "de", "ru", "ar"}));
  const QStringList trNames{"Havaalanı", "Hastane", "Okul",           "Plaj",          "Restoran",
                            "Banka",     "Sinema",  "Uzay istasyonu", "Korsan gemisi", "Askeri üs",
                            "Otel",      "Tren",    "Denizaltı",      "Tiyatro",       "Kumarhane",
                            "Müze",      "Stadyum", "Süpermarket",    "Polis merkezi", "Uçak"};
  const QStringList enNames{"Airport", "Hospital", "School",        "Beach",          "Restaurant",
                            "Bank",    "Cinema",   "Space station", "Pirate ship",    "Military base",
                            "Hotel",   "Train",    "Submarine",     "Theater",        "Casino",
                            "Museum",  "Stadium",  "Supermarket",   "Police station", "Airplane"};
  for (const QString& lang : spLocationLanguages()) {
    SCOPED_TRACE(lang.toStdString());
    const QList<SpLocation>& table = spLocationsFor(lang);
    ASSERT_EQ(table.size(), 20);
    QSet<QString> names;
    for (const SpLocation& place : table) {
      EXPECT_FALSE(place.name.isEmpty());
      names.insert(place.name);
      ASSERT_EQ(place.roles.size(), 6) << place.name.toStdString();
      QSet<QString> roles;
      for (const QString& role : place.roles) {
        EXPECT_FALSE(role.trimmed().isEmpty()) << place.name.toStdString();
        roles.insert(role);
      }
      EXPECT_EQ(roles.size(), 6) << "a role twice at " << place.name.toStdString();
    }
    EXPECT_EQ(names.size(), 20) << "a place twice";
  }
  QStringList tr;
  QStringList en;
  for (const SpLocation& place : spLocationsFor("tr")) tr.append(place.name);
  for (const SpLocation& place : spLocationsFor("en")) en.append(place.name);
  EXPECT_EQ(tr, trNames);
  EXPECT_EQ(en, enNames);
  const QList<SpLocation>& english = spLocationsFor("en");
  EXPECT_EQ(english.at(0).roles,
            (QStringList{"Pilot", "Flight attendant", "Passenger", "Security guard", "Ticket agent", "Tourist"}));
  EXPECT_EQ(english.at(19).roles,
            (QStringList{"Pilot", "Flight attendant", "Passenger", "Smuggler", "Businessperson", "Nanny"}));
  // The same role may stand at several places of one list.
  EXPECT_EQ(english.at(9).roles.at(3), QStringLiteral("Pilot"));
  EXPECT_EQ(english.at(3).roles.at(1), QStringLiteral("Tourist"));
  EXPECT_EQ(&spLocationsFor("xx"), &english);
  L10n::restoreLang(QStringLiteral("ru"));
  EXPECT_EQ(spLocationNames().first(), QStringLiteral("Аэропорт"));
}

}  // namespace
}  // namespace tavrune
