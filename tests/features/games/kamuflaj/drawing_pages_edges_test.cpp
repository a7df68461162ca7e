// Edge cases of the camouflage and telephone pages against scripted rooms:
// who may paint, the tiles' labels and best pills, and the idea button.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/bozuktelefon/domain/idea_words.h"
#include "features/games/drawing/presentation/drawing_board.h"
#include "features/games/bozuktelefon/presentation/bozuktelefon_page.h"
#include "features/games/kamuflaj/presentation/controllers/kamuflaj_controller.h"
#include "features/games/kamuflaj/presentation/kamuflaj_page.h"
#include "shared/a11y/live_line.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrune {
namespace {

using testing::spinUntil;

class DrawingPagesEdgesTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testing::pointApiAt(service.baseUrl());
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-me"));
    voice = testing::voiceSessionAs(service, QStringLiteral("me"));
  }
  void TearDown() override {
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    voice.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  void show(GameRoomPage* opened, testing::FakeGateway& room) {
    page = opened;
    page->resize(window()->size());
    page->show();
    ASSERT_TRUE(spinUntil([&] { return room.count(QStringLiteral("join")) == 1; }));
  }
  void push(testing::FakeGateway& room, QJsonObject state) {
    state.insert("t", "state");
    const int before = page->controller().stateRevision();
    ASSERT_TRUE(room.sendJson(state));
    ASSERT_TRUE(spinUntil([&] { return page->controller().stateRevision() > before; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QStringList texts(const char* name) const {
    QStringList out;
    for (QLabel* l : page->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
    return out;
  }

  testing::FakeService service;
  std::unique_ptr<VoiceSession> voice;
  QPointer<GameRoomPage> page;
};

TEST_F(DrawingPagesEdgesTest, CamouflagePaintVoteAndReveal) {
  testing::FakeGateway room{service, QStringLiteral("/kamuflaj/ws")};
  show(new KamuflajPage(*voice, QStringLiteral("vc-k"), window()), room);
  const QJsonObject paint{{"phase", "paint"}, {"players", QJsonArray{"bob", "cem"}}, {"round", 1}, {"bgs", QJsonArray{13}}};
  push(room, paint);
  KamBoard* board = page->findChild<KamBoard*>("kamBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->backgroundId(), 1);
  EXPECT_FALSE(board->interactive());  // a spectator
  EXPECT_EQ(page->findChild<QPushButton*>("kamReady"), nullptr);
  EXPECT_EQ(page->findChild<QWidget*>("drawToolbar"), nullptr);

  QJsonObject vote{{"phase", "vote"}, {"players", QJsonArray{"me", "bob", "cem"}}, {"round", 1}, {"bgs", QJsonArray{2}},
                   {"subs", QJsonObject{{"bob", QJsonArray{}}, {"ME", QJsonArray{}}, {"cem", QJsonArray{}}}}};
  push(room, vote);
  const QStringList order = static_cast<KamuflajController&>(page->controller()).state().voteOrder();
  // Numbers count every tile's position, one's own included.
  QStringList positions;
  for (int i = 0; i < order.size(); ++i) positions << (order.at(i) == QLatin1String("ME") ? QStringLiteral("Yours") : QStringLiteral("#%1").arg(i + 1));
  EXPECT_EQ(texts("kamTileLabel"), positions);
  // The round's ask, in the pill every drawing game shows.
  ASSERT_NE(page->findChild<QLabel*>("drawingPill"), nullptr);
  EXPECT_EQ(liveLineSaid(page->findChild<QLabel*>("drawingPill")), L10n::t(QStringLiteral("kam_vote_prompt")));

  QJsonObject reveal = vote;
  reveal.insert("phase", "reveal");
  reveal.insert("results", QJsonObject{{"bob", 2}, {"cem", 2}, {"ME", 1}});
  push(room, reveal);
  EXPECT_EQ(page->findChild<QLabel*>("kamBest")->text(), QStringLiteral("Best camouflage: bob, cem"));
  EXPECT_EQ(liveLineSaid(page->findChild<QLabel*>("kamBest")), QStringLiteral("Best camouflage: bob, cem"))
      << "the round's result is not heard";
  reveal.insert("results", QJsonObject{{"bob", 0}});
  push(room, reveal);
  EXPECT_EQ(page->findChild<QLabel*>("kamBest")->text(), QStringLiteral("Nobody voted"));
  EXPECT_TRUE(texts("kamTileLabel").contains(QStringLiteral("cem — 0 votes")));
  reveal.insert("subs", QJsonObject{});
  push(room, reveal);
  EXPECT_EQ(page->findChild<QLabel*>("kamBest"), nullptr);
  EXPECT_TRUE(page->findChildren<QFrame*>("kamTile").isEmpty());
}

TEST_F(DrawingPagesEdgesTest, TheIdeaButtonFillsTwoWordsOfTheUserLanguage) {
  L10n::restoreLang(QStringLiteral("tr"));
  testing::FakeGateway room{service, QStringLiteral("/bozuktelefon/ws")};
  auto ideas = std::make_shared<QRandomGenerator>(9);
  show(new BozuktelefonPage(*voice, QStringLiteral("vc-t"), window(), ideas), room);
  push(room, QJsonObject{{"phase", "play"}, {"players", QJsonArray{"me", "bob"}}, {"round", 0}, {"myKind", "t"}});
  QLineEdit* field = page->findChild<QLineEdit*>("btField");
  ASSERT_NE(field, nullptr);
  ASSERT_NE(page->findChild<QLabel*>("drawingPill"), nullptr);
  EXPECT_EQ(liveLineSaid(page->findChild<QLabel*>("drawingPill")), L10n::t(QStringLiteral("bt_write_prompt")))
      << "the telephone's round is not heard";
  field->setText(QStringLiteral("typed before"));
  page->findChild<QPushButton*>("btIdea")->click();
  QRandomGenerator same(9);
  EXPECT_EQ(field->text(), ideaPair(QStringLiteral("tr"), same));
  EXPECT_EQ(field->cursorPosition(), field->text().size());
  EXPECT_EQ(room.count(QStringLiteral("submit")), 0);  // only a suggestion
  const QStringList parts = field->text().split(QStringLiteral(" + "));
  ASSERT_EQ(parts.size(), 2);
  EXPECT_TRUE(ideaWordsFor(QStringLiteral("tr")).contains(parts.at(0)));
}

}  // namespace
}  // namespace tavrune
