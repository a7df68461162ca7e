/*
 * Tests the poll card of a thread and the tally that turns a poll's JSON into totals, percents and
 * labels. The card loads its poll by id without being asked, so the fixture registers the reply
 * before building the card. Votes and closing are posted, and the poll in a good reply replaces
 * the one the card holds. Gateway events make the card load again. Where something must not
 * happen, the event loop is spun for 100 ms first, so that a stray request has time to show up.
 */
#include "features/messages/presentation/controllers/poll_tally.h"
#include "features/messages/presentation/views/poll_voters_dialog.h"
#include "features/threads/presentation/pages/threads_polls/poll_option_bar.h"
#include "features/threads/presentation/pages/threads_polls/poll_widget.h"

#include "threads_pages_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// An Undefined id leaves the key out altogether, which gives an option that cannot be voted for.
QJsonObject pollOption(QJsonValue id, const char* text, int votes, bool mine = false) {
  QJsonObject o{{"text", text}, {"votes", votes}, {"mine", mine}};
  if (!id.isUndefined()) o.insert("id", id);
  return o;
}

// The votes add up to 3, so Pizza has 33% and Sushi 67%. Ghost has neither votes nor an id.
QJsonObject samplePoll(bool anonymous = false, bool closed = false, const char* by = "ann") {
  return QJsonObject{{"by", by},
                     {"anonymous", anonymous},
                     {"closed", closed},
                     {"options", QJsonArray{pollOption(1, "Pizza", 1, true), pollOption(2, "Sushi", 2),
                                            pollOption(QJsonValue::Undefined, "Ghost", 0)}}};
}

class PollWidgetTest : public ThreadsPagesEnv {
 protected:
  // The default id is above 2^53 and would turn into 123456789012345680 as a double, so a detour
  // through double shows up in the requests. The result of the wait is not checked: if no poll
  // arrives in time, the card comes back without one.
  std::unique_ptr<PollWidget> open(const QJsonObject& poll, const QString& viewer = "ann",
                                   qint64 id = 123456789012345678) {
    service.on("GET", "/polls/get", FakeReply::json(poll));
    auto card = std::make_unique<PollWidget>(id, "Lunch?", viewer);
    card->resize(480, 240);
    card->show();
    spinUntil([&] { return card->poll().has_value(); });
    return card;
  }
  // i is the place in the options list, counted from 0, and not the option's id: bar 1 is Sushi,
  // whose id is 2.
  PollOptionBar* bar(PollWidget& card, int i) {
    return card.findChild<PollOptionBar*>(QStringLiteral("poll_option_%1").arg(i));
  }
};

}  // namespace

TEST(PollTallyTest, SharesAndPercentsRoundHalvesAwayFromZero) {
  struct Case {
    QList<int> votes;
    QList<int> percents;
  };
  // 1 of 8 is 12.5% and 7 of 8 is 87.5%. Both halves go up, to 13 and 88, so the percents of a
  // poll can add up to 101. With no votes they are 0.
  for (const Case& c : {Case{{1, 2}, {33, 67}}, Case{{1, 7}, {13, 88}}, Case{{0, 0}, {0, 0}}, Case{{1, 1, 2}, {25, 25, 50}}}) {
    QJsonArray options;
    for (int v : c.votes) options.append(QJsonObject{{"id", 1}, {"votes", v}});
    const PollView view = pollViewOf(QJsonObject{{"options", options}});
    for (int i = 0; i < c.percents.size(); ++i) EXPECT_EQ(view.options[i].percent, c.percents[i]) << i;
  }
  const PollView view = pollViewOf(samplePoll());
  EXPECT_EQ(view.total, 3);
  EXPECT_EQ(pollOptionLabel(view.options[0]), "33% (1)");
  EXPECT_FALSE(view.options[2].id);
  // "true" as text is no flag.
  EXPECT_FALSE(pollViewOf(QJsonObject{{"closed", "true"}, {"anonymous", "true"}}).closed);
  // 2^53 + 1 is the first whole number a double cannot hold; read through one it would come out as
  // 9007199254740992.
  EXPECT_EQ(pollViewOf(QJsonObject{{"options", QJsonArray{QJsonObject{{"id", QJsonValue(qint64(9007199254740993))}}}}}).options[0].id,
            9007199254740993);
}

TEST_F(PollWidgetTest, HeaderShowsCloseOnlyToTheCreatorOfAnOpenPoll) {
  struct Case {
    const char* name;
    QJsonObject poll;
    QString viewer;
    bool close;
    bool closed;
  };
  // Names are compared exactly, so "Ann" is not the creator "ann". Once the poll is closed, the
  // label replaces the button even for its creator.
  for (const Case& c : {Case{"creator", samplePoll(), "ann", true, false},
                        Case{"other case", samplePoll(), "Ann", false, false},
                        Case{"other", samplePoll(), "bob", false, false},
                        Case{"closed", samplePoll(false, true), "ann", false, true},
                        Case{"closed for others", samplePoll(false, true), "bob", false, true}}) {
    SCOPED_TRACE(c.name);
    auto card = open(c.poll, c.viewer);
    EXPECT_EQ(card->findChild<QPushButton*>("poll_close") != nullptr, c.close);
    EXPECT_EQ(card->findChild<QLabel*>("poll_closed") != nullptr, c.closed);
  }
}

TEST_F(PollWidgetTest, FooterAndLabelsFollowAnonymity) {
  auto card = open(samplePoll(true));
  EXPECT_EQ(card->findChild<QLabel*>("poll_footer")->text(),
            "3 " + L10n::t("votes_count") + " · " + L10n::t("anon_poll"));
  EXPECT_FALSE(bar(*card, 0)->votersListed());
  auto named = open(samplePoll(false));
  EXPECT_EQ(named->findChild<QLabel*>("poll_footer")->text(), "3 " + L10n::t("votes_count"));
  EXPECT_TRUE(bar(*named, 0)->votersListed());
  EXPECT_FALSE(bar(*named, 2)->votersListed());  // no id
  EXPECT_EQ(service.last("GET", "/polls/get")->query.queryItemValue("poll"), "123456789012345678");
}

TEST_F(PollWidgetTest, BeforeTheFirstLoadTheFooterCountsZero) {
  service.on("GET", "/polls/get", FakeReply::error("down", 500));
  PollWidget card(5, "Q", "ann");
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/polls/get") == 1; }));
  // The count goes up when the request arrives, which may be before the card has its answer. A
  // condition that stays false uses up the whole 100 ms, so the failure can be handled before the
  // card is checked.
  spinUntil([] { return false; }, 100);
  EXPECT_FALSE(card.poll());
  EXPECT_EQ(card.findChild<QLabel*>("poll_footer")->text(), "0 " + L10n::t("votes_count"));
  EXPECT_FALSE(card.findChild<QPushButton*>("poll_close"));
}

TEST_F(PollWidgetTest, VotingTakesTheReplyOn200AndReportsOtherStatuses) {
  auto card = open(samplePoll());
  QJsonObject after = samplePoll();
  // Sushi now has all 3 votes, so its label must go from 67% (2) to 100% (3).
  after.insert("options", QJsonArray{pollOption(1, "Pizza", 0), pollOption(2, "Sushi", 3, true)});
  service.on("POST", "/polls/vote", FakeReply::json(after));
  // A click on the bar away from its label votes.
  QTest::mouseClick(bar(*card, 1), Qt::LeftButton, {}, QPoint(20, 10));
  ASSERT_TRUE(spinUntil([&] { return card->poll() == after; }));
  EXPECT_EQ(service.last("POST", "/polls/vote")->jsonObject(),
            (QJsonObject{{"poll", QJsonValue(qint64(123456789012345678))}, {"option", 2}}));
  EXPECT_EQ(pollOptionLabel(bar(*card, 1)->option()), "100% (3)");

  // A refused vote must leave the poll from the vote before in place and only show a message.
  service.on("POST", "/polls/vote", FakeReply::error("closed", 403));
  await(card->vote(1));
  EXPECT_EQ(card->poll(), after);
  EXPECT_EQ(snackText(card.get()), L10n::t("no_perm"));
  // An option without an id does not react.
  const int votes = service.count("POST", "/polls/vote");
  auto ghost = open(samplePoll());
  QTest::mouseClick(bar(*ghost, 2), Qt::LeftButton, {}, QPoint(20, 10));
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(service.count("POST", "/polls/vote"), votes);
}

TEST_F(PollWidgetTest, TheLabelListsVotersAndAnEmptyOrFailedListSaysNoVotes) {
  auto card = open(samplePoll());
  // One voter comes as the number 7 and must still be listed, as text.
  service.on("GET", "/polls/voters", FakeReply::json(QJsonObject{{"voters", QJsonArray{"zoë", 7}}}));
  QTest::mouseClick(bar(*card, 0), Qt::LeftButton, {}, bar(*card, 0)->labelRect().center());
  QDialog* dialog = dialogNamed("poll_voters_dialog");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QLabel*>("poll_voters_title")->text(), "Pizza");
  QStringList names;
  for (auto* l : dialog->findChildren<QLabel*>("poll_voter")) names << l->text();
  EXPECT_EQ(names, (QStringList{"zoë", "7"}));
  EXPECT_EQ(service.last("GET", "/polls/voters")->query.queryItemValue("option"), "1");
  click(dialog->findChild<QPushButton*>("poll_voters_close"));
  // The next dialog is looked up by the same name, so this one has to be gone first.
  ASSERT_TRUE(spinUntil([&] { return !dialog->isVisible(); }));

  service.on("GET", "/polls/voters", FakeReply::error("down", 500));
  await(card->showVoters(2, "Sushi"));
  QDialog* none = dialogNamed("poll_voters_dialog");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->findChild<QLabel*>("poll_voters_none"));
  // The initial is one character as a reader sees it, not one code unit: the thumb and its skin
  // tone are two code points and stay together.
  EXPECT_EQ(voterInitial("ölçü"), "Ö");
  EXPECT_EQ(voterInitial(""), "?");
  EXPECT_EQ(voterInitial("👍🏽x"), "👍🏽");
}

TEST_F(PollWidgetTest, ClosingAsksFirstAndTakesTheReply) {
  auto card = open(samplePoll());
  service.on("POST", "/polls/close", FakeReply::json(samplePoll(false, true)));
  // The coroutine runs as far as its question before close() returns, so the dialog can be looked
  // up at once.
  auto task = card->close();
  QDialog* confirm = dialogNamed("confirmActionDialog");
  ASSERT_TRUE(confirm);
  click(confirm->findChild<QPushButton*>("confirmCancel"));
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(service.count("POST", "/polls/close"), 0);

  auto again = card->close();
  confirm = dialogNamed("confirmActionDialog");
  ASSERT_TRUE(confirm);
  click(confirm->findChild<QPushButton*>("confirmOk"));
  ASSERT_TRUE(spinUntil([&] { return card->findChild<QLabel*>("poll_closed") != nullptr; }));
  EXPECT_FALSE(card->findChild<QPushButton*>("poll_close"));
}

TEST_F(PollWidgetTest, TwoCardsOfOnePollReloadOnItsUpdateOnly) {
  startGateway();
  // Two cards show poll 42 and one shows 43, so the number of new requests tells which cards
  // reacted.
  auto a = open(samplePoll(), "ann", 42);
  auto b = open(samplePoll(), "bob", 42);
  auto other = open(samplePoll(), "bob", 43);
  settle("/polls/get");
  struct Case {
    QJsonObject d;
    int reloads;
  };
  // An event for 43 reloads one card and one for 42 reloads two, whether the id comes as a number
  // or as text. An event that names no poll reloads none.
  for (const Case& c : {Case{{{"poll", 43}}, 1}, Case{{}, 0}, Case{{{"poll", 42}}, 2}, Case{{{"poll", "42"}}, 2}}) {
    SCOPED_TRACE(QJsonDocument(c.d).toJson().toStdString());
    const int before = service.count("GET", "/polls/get");
    ASSERT_TRUE(fakeGateway.sendEvent("POLL_UPDATE", "g1", "c1", c.d));
    settle("/polls/get");
    EXPECT_EQ(service.count("GET", "/polls/get"), before + c.reloads);
  }
  const int before = service.count("GET", "/polls/get");
  ASSERT_TRUE(fakeGateway.sendReady());
  settle("/polls/get");
  EXPECT_EQ(service.count("GET", "/polls/get"), before + 3);  // every card reloads on reconnect
}
