// The word duel's page in the shared frame against the stand-in's duel room
// over loopback: Alice on the page (the session token), Bob and Cid on
// controllers of their own. The room's word is "kasap" (a one-word pool).
#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/kelime/presentation/controllers/kelime_controller.h"
#include "features/games/kelime/presentation/kelime_page.h"
#include "features/games/kelime/presentation/kelime_tile.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/game_activity_gate.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/game_server.h"
#include "support/test_async.h"

#include <QJsonArray>
#include "support/voice_session_as.h"
#include "support/word_rooms.h"

#include "features/games/kelime/domain/kelime_logic.h"

#include <QLabel>
#include <QMap>
#include <QRegularExpression>

#include <iostream>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kKelimeRoom = QStringLiteral("vc-kelime");

class KelimePageTest : public testing::GamePageTest<KelimePage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    registerKelimeGame();
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = signUp(server, QStringLiteral("tok-a"), QStringLiteral("alice"));
    bobVoice = signUp(server, QStringLiteral("tok-b"), QStringLiteral("Bob"), QStringLiteral("bob"));
    cidVoice = signUp(server, QStringLiteral("tok-c"), QStringLiteral("cid"));
  }
  void dropPlayers() override {
    bob.reset();
    cid.reset();
  }

  KelimePage* openPage(QWidget* host = nullptr) {
    page = new KelimePage(*aliceVoice, kKelimeRoom, host ? host : window());
    page->resize(window()->size());
    page->show();
    return page;
  }
  std::unique_ptr<KelimeController> player(VoiceSession& voice, const char* token) {
    return startedPlayer<KelimeController>(voice, kKelimeRoom, QString::fromLatin1(token));
  }
  // Alice and Bob seated, Cid (when asked) watching from the lobby's list.
  void seat(bool withCid = false) {
    openPage();
    bob = player(*bobVoice, "tok-b");
    ASSERT_TRUE(spinUntil([&] { return page->kelime().state().joined.size() == 2; }));
    bob->requestStart();
    ASSERT_TRUE(spinUntil([&] { return page->kelime().canGuess(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (withCid) {
      cid = player(*cidVoice, "tok-c");
      ASSERT_TRUE(spinUntil([&] { return cid->state().phase == QLatin1String("play"); }));
    }
  }
  void settle(int statesBefore) {
    ASSERT_TRUE(spinUntil([&] { return page->kelime().stateRevision() > statesBefore; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QPushButton* key(const QString& letter) const {
    for (QPushButton* k : page->findChildren<QPushButton*>("kelimeKey")) {
      if (k->property("letter").toString() == letter) return k;
    }
    return nullptr;
  }
  void typeOnKeys(const QString& word) {
    for (const QChar ch : word) key(QString(ch))->click();
  }
  QString activeRow() const {
    QString out;
    for (KelimeTileView* t : page->findChildren<KelimeTileView*>()) {
      if (t->isActive()) out += t->letter().isEmpty() ? QStringLiteral(".") : t->letter();
    }
    return out;
  }

  testing::GameServer server{service, QString::fromLatin1(testing::kKelimeGameKey),
                             [](const testing::GameRoomEnv& env) {
                               return std::make_unique<testing::KelimeRoomRules>(env, QStringList{"kasap"});
                             }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<VoiceSession> cidVoice;
  std::unique_ptr<KelimeController> bob;
  std::unique_ptr<KelimeController> cid;
};

// In a voice room's game area of about 505 px the keys wrap into rows that
// fit: the first row of fifteen ran past the area and cut "N" in half.
TEST_F(KelimePageTest, TheKeysFitAGameAreaOfAVoiceRoom) {
  window()->resize(505, 560);
  seat();
  QApplication::processEvents();
  const QList<QPushButton*> keys = page->findChildren<QPushButton*>(QStringLiteral("kelimeKey"));
  ASSERT_FALSE(keys.isEmpty());
  for (QPushButton* k : keys) {
    const QRect at(k->mapTo(page, QPoint(0, 0)), k->size());
    EXPECT_TRUE(page->rect().contains(at)) << k->text().toStdString() << " lies outside the page";
  }
  EXPECT_LE(page->minimumSizeHint().width(), 505);
}

// Keys and the field write the active row; the send button follows the
// normalised guess; a sent guess comes back coloured and colours the keys.
TEST_F(KelimePageTest, TypingSendingAndTheColouredBoard) {
  seat();
  auto* send = in<QToolButton>("kelimeSend");
  EXPECT_FALSE(send->isEnabled());
  typeOnKeys("abac");
  EXPECT_EQ(activeRow(), QStringLiteral("abac."));
  EXPECT_FALSE(in<QToolButton>("kelimeSend")->isEnabled());
  typeOnKeys("aq");  // the sixth does nothing
  EXPECT_EQ(page->typed(), QStringLiteral("abaca"));
  EXPECT_TRUE(in<QToolButton>("kelimeSend")->isEnabled());
  in<QPushButton>("kelimeBackspace")->click();
  EXPECT_EQ(activeRow(), QStringLiteral("abac."));
  // The English field takes w, which a filter without q, w and x refused.
  in<QLineEdit>("kelimeField")->clear();
  QTest::keyClicks(in<QLineEdit>("kelimeField"), QStringLiteral("W4ater!"));
  EXPECT_EQ(page->typed(), QStringLiteral("Water"));
  EXPECT_EQ(activeRow(), QStringLiteral("water"));

  in<QLineEdit>("kelimeField")->setText(QStringLiteral("abaca"));
  const int before = page->kelime().stateRevision();
  in<QToolButton>("kelimeSend")->click();
  settle(before);
  EXPECT_EQ(page->typed(), QString());
  ASSERT_EQ(page->kelime().board().size(), 1);
  EXPECT_EQ(page->kelime().board().at(0).f, (QList<int>{1, 0, 1, 0, 0}));
  EXPECT_EQ(server.frames().last().text, QStringLiteral(R"({"op":"guess","w":"abaca"})"));
  EXPECT_TRUE(key("a")->styleSheet().contains("#F0B232"));
  EXPECT_TRUE(key("b")->styleSheet().contains("#202225"));
  EXPECT_TRUE(key("k")->styleSheet().contains("#2B2D31"));
  // Bob's chip counts his guesses; Alice has none of her own.
  const QStringList names = [&] {
    QStringList out;
    for (QLabel* l : page->findChildren<QLabel*>("kelimeRacerName")) out.append(l->text());
    return out;
  }();
  EXPECT_EQ(names, QStringList{"Bob"});
  EXPECT_EQ(in<QLabel>("kelimeRacerCount")->text(), QStringLiteral("0/6"));
}

// Bob finds the word: nobody can guess any more; Alice loses, Cid (who
// joined late and only watches) is told who won, and the word shows.
// The keys wrap and stay centred inside the game area: in a voice room's
// narrow area no key runs past the edge, and a wide one keeps two rows.
TEST_F(KelimePageTest, TheKeysWrapCentredInsideTheGameArea) {
  seat();
  for (const int width : {1000, 505, 360}) {
    SCOPED_TRACE(width);
    window()->resize(width, 900);
    page->resize(width, 900);
    GamePageTest::settle();
    auto* keyboard = in("kelimeKeyboard");
    ASSERT_NE(keyboard, nullptr);
    QList<QWidget*> keys;
    for (QPushButton* k : keyboard->findChildren<QPushButton*>()) keys << k;
    ASSERT_EQ(keys.size(), 27) << "26 letters and the backspace";
    QMap<int, QPair<int, int>> rows;  // top -> (leftmost, rightmost)
    for (QWidget* k : keys) {
      const QRect r(k->mapTo(page, QPoint()), k->size());
      EXPECT_GE(r.left(), 0) << k->property("letter").toString().toStdString();
      EXPECT_LE(r.right(), page->width() - 1) << k->property("letter").toString().toStdString() << " is cut";
      EXPECT_TRUE(k->isVisibleTo(page));
      if (!rows.contains(r.top())) rows.insert(r.top(), {r.left(), r.right()});
      auto& row = rows[r.top()];
      row.first = std::min(row.first, r.left());
      row.second = std::max(row.second, r.right());
      for (QWidget* other : keys) {
        if (other != k) EXPECT_FALSE(QRect(other->mapTo(page, QPoint()), other->size()).intersects(r));
      }
    }
    if (width >= 1000) EXPECT_EQ(rows.size(), 2);
    const QRect board(keyboard->mapTo(page, QPoint()), keyboard->size());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
      const int leftGap = it->first - board.left();
      const int rightGap = board.right() - it->second;
      EXPECT_LE(std::abs(leftGap - rightGap), 1) << "the row at " << it.key() << " is not centred";
      EXPECT_LE(it.key() + 38, board.bottom() + 1) << "a row hangs below the keyboard";
    }
  }
}

TEST_F(KelimePageTest, AWonDuelEndsForPlayerAndSpectator) {
  seat(true);
  EXPECT_EQ(cid->state().players.size(), 2);
  bob->guess(QStringLiteral("sapka"));
  bob->guess(QStringLiteral("kasap"));
  ASSERT_TRUE(spinUntil([&] { return page->kelime().state().phase == QLatin1String("end"); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(in<QLabel>("kelimeHeadline")->text(), L10n::t(QStringLiteral("game_you_lose")));
  EXPECT_EQ(in<QLabel>("kelimeWinnerLine")->text(), L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": Bob"));
  EXPECT_EQ(in<QLabel>("kelimeRevealed")->text(), QStringLiteral("KASAP"));
  EXPECT_EQ(in("kelimeField"), nullptr);
  ASSERT_TRUE(spinUntil([&] { return cid->state().phase == QLatin1String("end"); }));
  EXPECT_EQ(cid->state().revealed, QStringLiteral("kasap"));
  EXPECT_TRUE(cid->state().board.isEmpty());
  EXPECT_EQ(bob->state().board.size(), 2);
  EXPECT_TRUE(bob->solved());

  // Play again goes back to the lobby at once.
  in<QPushButton>("kelimePlayAgain")->click();
  ASSERT_TRUE(spinUntil([&] { return page->kelime().state().phase == QLatin1String("lobby"); }));
}

// A spectator sees every player's chip, no board, no field and no keys.
TEST_F(KelimePageTest, ASpectatorWatchesEveryRacer) {
  seat(true);
  delete page;
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-c"));
  page = new KelimePage(*cidVoice, kKelimeRoom, window());
  page->show();
  ASSERT_TRUE(spinUntil([&] { return page->kelime().state().phase == QLatin1String("play"); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page->findChildren<QLabel*>("kelimeRacerName").size(), 2);
  EXPECT_NE(in<QLabel>("kelimeSpectating"), nullptr);
  EXPECT_EQ(in("kelimeGrid"), nullptr);
  EXPECT_EQ(in("kelimeField"), nullptr);
  EXPECT_EQ(in("kelimeKeyboard"), nullptr);
}

// Six wrong guesses each: nobody found it. Before that Alice is out of
// guesses: no field, the pill, and the service refuses a seventh.
TEST_F(KelimePageTest, AnUnsolvedDuelAndTheOutOfGuessesPill) {
  seat();
  const QStringList wrong{"aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee", "fffff"};
  for (const QString& w : wrong) page->kelime().guess(w);
  ASSERT_TRUE(spinUntil([&] { return page->kelime().meOut(); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(in("kelimeField"), nullptr);
  EXPECT_EQ(in("kelimeKeyboard"), nullptr);
  ASSERT_NE(in<QLabel>("kelimeOutOfGuesses"), nullptr);
  EXPECT_EQ(liveLineSaid(in<QLabel>("kelimeOutOfGuesses")), L10n::t(QStringLiteral("kl_out_of_guesses")))
      << "running out of guesses is not heard";
  page->kelime().guess(QStringLiteral("kasap"));
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 1; }));
  EXPECT_EQ(server.refusals().at(0).reason, QStringLiteral("out of guesses"));
  EXPECT_EQ(page->kelime().state().revealed, QString());
  for (const QString& w : wrong) bob->guess(w);
  ASSERT_TRUE(spinUntil([&] { return page->kelime().state().phase == QLatin1String("end"); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(in<QLabel>("kelimeHeadline")->text(), L10n::t(QStringLiteral("kl_no_winner")));
  EXPECT_EQ(in<QLabel>("kelimeRevealed")->text(), QStringLiteral("KASAP"));
}

// The five minutes run out on the room's clock: the round ends unsolved.
TEST_F(KelimePageTest, TheClockEndsTheRoundAndCountsDownInMinutes) {
  seat();
  EXPECT_EQ(in<QLabel>("gameRoomPill")->text(), QStringLiteral("⏱ 5:00"));
  QWidget* grid = in("kelimeGrid");
  advance(65'000);
  EXPECT_EQ(in<QLabel>("gameRoomPill")->text(), QStringLiteral("⏱ 3:55"));
  EXPECT_EQ(in("kelimeGrid"), grid);
  advance(testing::KelimeRoomRules::kRoundMs);
  ASSERT_TRUE(spinUntil([&] { return page->kelime().state().phase == QLatin1String("end"); }));
}

// The stand-in refuses what the rules do not allow and leaves the room as it was.
TEST(KelimeRoomRulesTest, RefusedActionsChangeNothing) {
  testing::GameRoomEnv env{QStringLiteral("vc"), std::make_shared<QRandomGenerator>(1)};
  testing::KelimeRoomRules rules(env, {"kasap"});
  const auto op = [](const char* name, const char* w = nullptr) {
    QJsonObject f{{"op", name}};
    if (w) f.insert("w", QString::fromUtf8(w));
    return f;
  };
  EXPECT_FALSE(rules.apply("alice", op("start")).accepted);  // not in the room
  rules.apply("alice", op("join"));
  EXPECT_FALSE(rules.apply("alice", op("start")).accepted);  // alone
  EXPECT_FALSE(rules.apply("alice", op("guess", "kasap")).accepted);  // no round
  rules.apply("bob", op("join"));
  ASSERT_TRUE(rules.apply("bob", op("start")).accepted);
  rules.apply("cid", op("join"));
  struct Case {
    const char* user;
    const char* w;
    bool accepted;
  };
  const Case cases[] = {{"cid", "kasap", false},   {"alice", "kasa", false}, {"alice", "kasapx", false},
                        {"alice", "köprü", false}, {"ALICE", " Water ", true}, {"alice", "zzzzz", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(rules.apply(c.user, op("guess", c.w)).accepted, c.accepted) << c.user << " " << c.w;
  }
  const QJsonObject alice = rules.view("alice");
  EXPECT_EQ(alice.value("board").toArray().size(), 2);
  EXPECT_EQ(alice.value("revealed").toString(), QString());
  EXPECT_EQ(rules.view("bob").value("board").toArray().size(), 0);
  EXPECT_EQ(alice.value("counts").toObject().value("alice").toInt(), 2);
}

// The panel of a "kelime#<ms>" activity opens the page in the slot, and the
// catalogue builds the same page for a match room.
TEST_F(KelimePageTest, ThePanelAndTheCatalogueOpenThePage) {
  std::unique_ptr<QWidget> card(activityCardFor(QStringLiteral("kelime#17"), GameActivitySession{"kelime#17", "bob"},
                                                *aliceVoice, kKelimeRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->findChild<QLabel*>("gameEntryTagline")->text(), L10n::t(QStringLiteral("kl_tagline")));
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  ASSERT_TRUE(channelGame().value().has_value());
  auto* gate = qobject_cast<GameActivityGate*>(channelGame().value()->view.data());
  ASSERT_NE(gate, nullptr);
  EXPECT_NE(qobject_cast<KelimePage*>(gate->child()), nullptr);

  const MmGame* game = mmGameById(QStringLiteral("kelime"));
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->hasPage());
  std::unique_ptr<QWidget> match(game->build(*aliceVoice, QStringLiteral("mm:k1")));
  auto* matchPage = qobject_cast<KelimePage*>(match.get());
  ASSERT_NE(matchPage, nullptr);
  EXPECT_EQ(matchPage->channel(), QStringLiteral("mm:k1"));
}

// The scroll area hides its bars in a queued step after the first layout.
void kelimeLetLayoutSettle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

TEST_F(KelimePageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths = testing::saveShots({QStringLiteral("kelime_lobby"),
                                          [&](QWidget* host) { return page = new KelimePage(*aliceVoice, kKelimeRoom, host); },
                                          {QSize(820, 560)},
                                          [&] { spinUntil([&] { return page->kelime().state().joined.size() == 1; }); }});
  delete page;
  seat(true);
  page->kelime().guess(QStringLiteral("abaca"));
  page->kelime().guess(QStringLiteral("sapka"));
  bob->guess(QStringLiteral("eeeee"));
  ASSERT_TRUE(spinUntil([&] { return page->kelime().board().size() == 2 && page->kelime().state().countOf("bob") == 1; }));
  delete page;
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("kelime_play"),
                                 [&](QWidget* host) {
                                   page = new KelimePage(*aliceVoice, kKelimeRoom, host);
                                   return page.data();
                                 },
                                 {size},
                                 [&] {
                                   spinUntil([&] { return page->kelime().board().size() == 2; });
                                   QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                   page->findChild<QLineEdit*>("kelimeField")->setText(QStringLiteral("kas"));
                                   kelimeLetLayoutSettle();
                                 }});
  }
  delete page;
  paths += testing::saveShots({QStringLiteral("kelime_spectator"),
                               [&](QWidget* host) {
                                 SecureTokenStore::setCurrentToken(QStringLiteral("tok-c"));
                                 page = new KelimePage(*cidVoice, kKelimeRoom, host);
                                 return page.data();
                               },
                               {QSize(820, 560)},
                               [&] {
                                 spinUntil([&] { return page->kelime().state().phase == QLatin1String("play"); });
                                 kelimeLetLayoutSettle();
                               }});
  delete page;
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
  bob->guess(QStringLiteral("kasap"));
  ASSERT_TRUE(spinUntil([&] { return bob->state().phase == QLatin1String("end"); }));
  paths += testing::saveShots({QStringLiteral("kelime_end"),
                               [&](QWidget* host) { return page = new KelimePage(*aliceVoice, kKelimeRoom, host); },
                               {QSize(820, 560)},
                               [&] {
                                 spinUntil([&] { return page->kelime().state().phase == QLatin1String("end"); });
                                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                 kelimeLetLayoutSettle();
                               }});
  testing::expectShots(paths, 5);
}

}  // namespace
}  // namespace tavrune

namespace tavrune {
namespace {

// The service's word lists: five letters of the list's alphabet, no proper
// names, and in English none with q, w or x (a Turkish keyboard lacks them).
TEST(KelimeRoomRulesTest, TheDictionaryWordsFitTheirAlphabet) {
  for (const char* lang : {"en", "tr"}) {
    const QStringList words = testing::kelimeDictionaryWords(QString::fromLatin1(lang));
    if (words.isEmpty()) {
      std::cout << "no word list for " << lang << " installed\n";
      continue;
    }
    EXPECT_GT(words.size(), 500) << lang;
    for (const QString& w : words) {
      ASSERT_EQ(klNormalizeGuess(w, QString::fromLatin1(lang)), w) << lang << " " << w.toStdString();
      if (QLatin1String(lang) == QLatin1String("en")) ASSERT_FALSE(w.contains(QRegularExpression("[qwx]"))) << w.toStdString();
    }
  }
}

}  // namespace
}  // namespace tavrune

namespace tavrune {
namespace {

// The Turkish keyboard: 29 letters in two rows, dotted and dotless i apart.
TEST_F(KelimePageTest, TurkishShots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::restoreLang(QStringLiteral("tr"));
  seat();
  page->kelime().guess(QStringLiteral("kalem"));
  ASSERT_TRUE(spinUntil([&] { return page->kelime().board().size() == 1; }));
  delete page;
  const QStringList paths = testing::saveShots({QStringLiteral("kelime_play_tr"),
                                                [&](QWidget* host) {
                                                  // In place of the picture's own language.
                                                  L10n::setLang(QStringLiteral("tr"));
                                                  page = new KelimePage(*aliceVoice, kKelimeRoom, host);
                                                  return page.data();
                                                },
                                                {QSize(820, 560)},
                                                [&] {
                                                  spinUntil([&] { return page->kelime().board().size() == 1; });
                                                  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                                  page->findChild<QLineEdit*>("kelimeField")->setText(QStringLiteral("Iİğ"));
                                                  kelimeLetLayoutSettle();
                                                }});
  testing::expectShots(paths, 1);
}

}  // namespace
}  // namespace tavrune
