/*
 * Drives the slash-command sheet, the poll cards and laid-out message rows over a scripted
 * service: a test registers replies by method and path, acts on a model, then reads back its state
 * and the requests recorded. The sheet goes through pick, check, collect and run, with inputs
 * matched to fields by position. Poll cards load on the first ask and change through events, votes
 * and closes. The layout tests send no requests; they lay out rows from JSON and probe sizes,
 * labels and hit points, reusing the poll options that the loading tests serve.
 */
#include "chat_page_test_env.h"
#include "support/client_replies.h"

#include "core/app_kernel/l10n.h"
#include "core/realtime/gw_event.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/poll_cards.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"
#include "features/chat/messages/messages_providers.h"
#include "features/chat/messages/presentation/views/message_row_layout.h"
#include "shared/theme/theme.h"

#include <QPainter>

#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The type goes in as it is given, so one helper makes options typed by number (4) and by word
// ("Integer"), and the sheet has to read both.
QJsonObject sheetOption(const char* name, QJsonValue type, bool required = false) {
  return QJsonObject{{"name", name}, {"type", type}, {"required", required}};
}

// Builds the sheet as a stack over one loaded chat page: the composer works on the page, the slash
// controller on both, the sheet on the controller. No guild lookup is set here, which is why
// member options stay plain text in these tests.
class SlashSheetModelTest : public ChatPageEnv {
 protected:
  // Replies are registered before the page and sheet are made, since loading either one sends
  // requests at once.
  void SetUp() override {
    L10n::setLang("en");
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    serveNewest(QJsonArray{chatMsg(1, "bob"), chatMsg(2, "cem")});
    // One choice has a name and a value, the other a value alone, to show where a title comes from
    // when the name is missing.
    QJsonObject sides = sheetOption("sides", 4, true);
    sides.insert("choices", QJsonArray{QJsonObject{{"name", "d6"}, {"value", 6}}, QJsonObject{{"value", 20}}});
    QJsonObject city = sheetOption("city", "string", true);
    city.insert("autocomplete", true);
    // A command without a type counts as a slash command; those of type 3 and 2 are there to be
    // filtered out. Of the nine options of "roll", the last has a number for its name and is
    // dropped, so its form has eight fields and every input list for it needs eight entries.
    const QJsonArray commands{
        QJsonObject{{"name", "weather"}, {"description", "forecast for a city"}, {"options", QJsonArray{city}}},
        QJsonObject{{"name", "Translate"}, {"type", 3}},
        QJsonObject{{"name", "roll"}, {"bot", "dice"},
                    {"options", QJsonArray{sides, sheetOption("secret", "bool"), sheetOption("times", "Integer"),
                                           sheetOption("size", "number"), sheetOption("who", 6),
                                           sheetOption("ping", "mentionable"), sheetOption("odd", "text"),
                                           QJsonObject{{"name", "plain"}}, QJsonObject{{"name", 7}}}}},
        QJsonObject{{"name", "Wave"}, {"type", 2}},
        QJsonObject{{"name", "alpha"}, {"bot", "dice"}},
    };
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", commands}}));
    page = makeModel();
    loadNow(*page);
    composer = std::make_unique<ChatComposerModel>(*page);
    slash = std::make_unique<SlashController>(*page, *composer);
    sheet = std::make_unique<SlashSheetModel>(*slash);
    // Waiting here means each test starts with the command list already in, so pickNow can look a
    // command up by name at once.
    await(sheet->load());
  }

  // An unknown name gives an empty command rather than a failure. It is static because a reference
  // is returned, and a local one would be gone by the time the caller read it.
  const SlashCommand& command(const QString& name) const {
    for (const SlashCommand& c : sheet->commands()) {
      if (c.name == name) return c;
    }
    static const SlashCommand none;
    return none;
  }
  void pickNow(const QString& name) { await(sheet->pick(command(name))); }

  // An input holds a picked value or typed text. Keeping the two apart lets the tests show that
  // typing "6" into a choice field is not the same as picking 6.
  static SlashSheetModel::Input typed(const QString& text) { return SlashSheetModel::Input{std::nullopt, text}; }
  static SlashSheetModel::Input picked(const QJsonValue& v) { return SlashSheetModel::Input{v, {}}; }

  // Each object is built on the ones above it. Members are destroyed in reverse order of
  // declaration, so the sheet goes first and the page last; reordering these lines would leave a
  // model holding a page or controller already destroyed.
  std::unique_ptr<ChatPageModel> page;
  std::unique_ptr<ChatComposerModel> composer;
  std::unique_ptr<SlashController> slash;
  std::unique_ptr<SlashSheetModel> sheet;
};

}  // namespace

// The sheet lists the slash commands as the service sent them, unsorted;
// user and message commands stay out.
TEST_F(SlashSheetModelTest, ListsSlashCommandsInTheServicesOrder) {
  QStringList names;
  for (const SlashCommand& c : sheet->commands()) names << c.name;
  EXPECT_EQ(names, (QStringList{"weather", "roll", "alpha"}));
  // The list is asked for the page's own channel.
  EXPECT_EQ(service.last("GET", "/interactions/commands/list")->query.queryItemValue("channel"), "c1");
  pickNow("alpha");
  EXPECT_TRUE(sheet->fields().isEmpty()) << "a command without options has no form";
}

// Goes through "roll" twice: first how each option's type chooses a control, then how the same
// fields turn inputs into the JSON that is sent.
TEST_F(SlashSheetModelTest, EachOptionGetsItsControlAndItsValueAsTheTypeSendsIt) {
  using Control = SlashSheetModel::Field::Control;
  pickNow("roll");
  const QList<SlashSheetModel::Field>& fields = sheet->fields();
  ASSERT_EQ(fields.size(), 8) << "an option whose name is no text is left out";
  // Types given as words come out as numbers whatever their case: "bool" is 5, "Integer" 4,
  // "number" 10, "mentionable" 9. The word "text" and a missing type both end up as 3. Having
  // choices decides the control before the type does: "sides" and "times" are both 4, yet only
  // "sides" gets a choice control.
  const QList<QPair<Control, int>> expected{{Control::Choices, 4}, {Control::Switch, 5}, {Control::Text, 4},
                                            {Control::Text, 10},   {Control::Text, 6},   {Control::Text, 9},
                                            {Control::Text, 3},    {Control::Text, 3}};
  for (int i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(fields[i].name.toStdString());
    EXPECT_EQ(fields[i].control, expected[i].first);
    EXPECT_EQ(fields[i].type, expected[i].second);
  }
  EXPECT_EQ(fields[0].choices[1].title, "20") << "a choice without a name shows its value";
  EXPECT_EQ(fields[0].label(), "sides *");
  EXPECT_EQ(fields[1].label(), "secret");
  EXPECT_EQ(service.count("GET", "/guilds/members"), 0) << "no guild known for the channel: the member is typed";

  // An empty error means the inputs pass the check, and only then are the values compared.
  struct Case {
    const char* name;
    QList<SlashSheetModel::Input> inputs;
    QString error;
    QJsonObject values;
  };
  const QString required = L10n::t("required_field");
  // Pads the list with untouched inputs up to the eight fields of "roll", so a case names only the
  // leading inputs it cares about and the rest still line up by index.
  const auto blanks = [](QList<SlashSheetModel::Input> head) {
    while (head.size() < 8) head.append(SlashSheetModel::Input{});
    return head;
  };
  // The switch is sent as false even when untouched, while blank texts are left out altogether.
  // Text that doesn't fit a numeric type is still sent, as a string: "4.5" stays text for the
  // integer "times" but becomes the number 4.5 for "size".
  const QList<Case> cases = {
      {"a required choice left unpicked", blanks({typed("6")}), "sides: " + required, {}},
      {"only the required one", blanks({picked(6)}), "", {{"sides", 6}, {"secret", false}}},
      {"an integer with spaces is the number", blanks({picked(6), picked(true), typed(" 42 ")}), "",
       {{"sides", 6}, {"secret", true}, {"times", 42}}},
      {"a decimal for an integer is sent as its text", blanks({picked(20), {}, typed("4.5")}), "",
       {{"sides", 20}, {"secret", false}, {"times", "4.5"}}},
      {"numbers: whole, decimal, words", blanks({picked(6), {}, typed("x1"), typed("4.5")}), "",
       {{"sides", 6}, {"secret", false}, {"times", "x1"}, {"size", 4.5}}},
      {"a number that is no number", blanks({picked(6), {}, {}, typed("abc")}), "",
       {{"sides", 6}, {"secret", false}, {"size", "abc"}}},
      {"a whole number option", blanks({picked(6), {}, {}, typed("-7")}), "", {{"sides", 6}, {"secret", false}, {"size", -7}}},
      {"texts trimmed, blanks left out",
       {picked(6), {}, {}, {}, typed(" @zed "), typed(" <@1> "), typed("  "), typed("x")}, "",
       {{"sides", 6}, {"secret", false}, {"who", "@zed"}, {"ping", "<@1>"}, {"plain", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No error becomes an empty string here, so passing and failing cases share one comparison.
    EXPECT_EQ(sheet->check(c.inputs).value_or(QString()), c.error);
    if (c.error.isEmpty()) {
      EXPECT_EQ(sheet->collect(c.inputs), c.values);
    }
  }
}

// Follows one command from the filled form to the interaction the service answers with, whose id
// is what later events are matched by.
TEST_F(SlashSheetModelTest, RunningSendsTheCommandAndFollowsTheInteraction) {
  service.on("POST", "/interactions/invoke", FakeReply::json(QJsonObject{{"id", "i5"}}));
  // Both spies are attached before the run, so a signal sent while run() is still on the stack is
  // counted too.
  QSignalSpy started(slash.get(), &SlashController::interactionStarted);
  QSignalSpy running(slash.get(), &SlashController::running);
  pickNow("weather");
  EXPECT_EQ(sheet->fields().first().control, SlashSheetModel::Field::Control::Autocomplete);
  // A lone space counts as blank, so a required field can't be met with whitespace. The message
  // leads with the option's name.
  EXPECT_EQ(sheet->check({typed(" ")}).value_or(QString()), "city: " + L10n::t("required_field"));
  sheet->run(sheet->collect({typed("Izmir")}));
  // The start is announced once the service has answered, as it carries the id from that answer;
  // the request can be read back safely after this wait.
  ASSERT_TRUE(spinUntil([&] { return !started.isEmpty(); }));
  EXPECT_EQ(started.first().at(0).toString(), "i5");
  EXPECT_EQ(started.first().at(1).toString(), "/weather");
  EXPECT_EQ(running.first().first().toString(), "/weather — " + L10n::t("running_cmd"));
  const QJsonObject body = service.last("POST", "/interactions/invoke")->jsonObject();
  EXPECT_EQ(body.value("channelId").toString(), "c1");
  EXPECT_EQ(body.value("options").toObject(), (QJsonObject{{"city", "Izmir"}}));
  // A command run from the sheet acts on no message, so the key must be absent, not merely empty.
  EXPECT_FALSE(body.contains("targetMessageId"));
}

namespace {

// By default the poll is amy's, open and not anonymous; each case changes just the part it is
// about.
QJsonObject pollWith(QJsonArray options, const char* by = "amy", bool anonymous = false, bool closed = false) {
  return QJsonObject{{"options", options}, {"by", by}, {"anonymous", anonymous}, {"closed", closed}};
}

// One vote and two make three in all, which gives the 33% and 67% expected below. The third option
// has neither id nor votes: it must still get a bar, at 0%, but nothing can be voted for through
// it.
const QJsonArray kPollOptions{QJsonObject{{"id", 1}, {"text", "Pizza"}, {"votes", 1}, {"mine", true}},
                              QJsonObject{{"id", 2}, {"text", "Sushi"}, {"votes", 2}},
                              QJsonObject{{"text", "Ghost"}}};

// Poll cards over the app's real polls controller, with only the service scripted.
class PollCardsTest : public ChatTestEnv {
 protected:
  void SetUp() override {
    // The reply is made when a request arrives, from whatever `served` holds at that moment.
    service.on("GET", "/polls/get", [this](const RecordedRequest&) { return FakeReply::json(served); });
    cards = std::make_unique<PollCards>(appContainer().read(pollsControllerProvider), nullptr);
  }
  QJsonObject served = pollWith(kPollOptions);
  std::unique_ptr<PollCards> cards;
};

}  // namespace

// poll() does two jobs: it returns what is known and, when nothing is, starts a load. The first
// two calls therefore return nothing, and the single pollChanged tells when to ask again.
TEST_F(PollCardsTest, LoadsOnceAndReloadsOnItsOwnUpdates) {
  QSignalSpy changed(cards.get(), &PollCards::pollChanged);
  EXPECT_FALSE(cards->poll(42)) << "nothing before the first load";
  EXPECT_FALSE(cards->poll(42));
  ASSERT_TRUE(spinUntil([&] { return changed.size() == 1; }));
  EXPECT_EQ(service.count("GET", "/polls/get"), 1) << "asking again while loading sends nothing more";
  EXPECT_EQ(service.last("GET", "/polls/get")->query.queryItemValue("poll"), "42");
  ASSERT_TRUE(cards->poll(42));
  EXPECT_EQ(cards->poll(42)->value("by").toString(), "amy");

  struct Case {
    const char* name;
    GwEvent event;
    bool reloads;
  };
  // Only poll 42 has been loaded. An update must name it, as a number or as text; a reconnect
  // reloads it without naming anything, since updates may have been missed meanwhile. The last
  // event carries the right id under the wrong name and must be ignored.
  const QList<Case> cases = {
      {"another poll", GwEvent{"POLL_UPDATE", {}, {}, QJsonObject{{"poll", 7}}}, false},
      {"no poll id", GwEvent{"POLL_UPDATE", {}, {}, QJsonObject{}}, false},
      {"its id as text", GwEvent{"POLL_UPDATE", {}, {}, QJsonObject{{"poll", "42"}}}, true},
      {"reconnect", GwEvent{"__ready", {}, {}, QJsonObject{}}, true},
      {"other event", GwEvent{"MESSAGE_CREATE", {}, {}, QJsonObject{{"poll", 42}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted afresh for each case because reloads add up: one request before the first case, two
    // after the id as text, three after the reconnect.
    const int before = service.count("GET", "/polls/get");
    cards->take(c.event);
    if (c.reloads) {
      EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/polls/get") == before + 1; }));
      // Each finished load has signalled once, so the signals catch up with the requests when this
      // one is done. Without the wait, the next event could arrive during the load and be held
      // back for a follow-up instead of being judged on its own.
      spinUntil([&] { return changed.size() == before + 1; });
    }
    else {
      // Whatever the event could have sent is out and answered by now.
      ASSERT_TRUE(spinUntilAppAnswered());
      EXPECT_EQ(service.count("GET", "/polls/get"), before);
    }
  }
}

// Updates that arrive while a load is out can't be dropped, as its answer may predate them, nor
// should each cost a request. They are gathered into one further load.
TEST_F(PollCardsTest, AnUpdateDuringALoadLoadsOnceMore) {
  service.on("GET", "/polls/get", FakeReply::held());
  cards->poll(42);
  // The updates count as arriving during the load only if the request is already with the service.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  cards->take(GwEvent{"POLL_UPDATE", {}, {}, QJsonObject{{"poll", 42}}});
  cards->take(GwEvent{"POLL_UPDATE", {}, {}, QJsonObject{{"poll", 42}}});
  // The new reply has to be in place before the held one is released, because the follow-up load
  // is sent as soon as the first answer is in.
  service.on("GET", "/polls/get", FakeReply::json(served));
  service.releaseHeld(FakeReply::json(pollWith(QJsonArray{})));
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/polls/get") == 2; }));
  // The held answer had no options and the second has three, so the size tells which of the two
  // the card ended up with.
  ASSERT_TRUE(spinUntil([&] { return cards->poll(42) && cards->poll(42)->value("options").toArray().size() == 3; }));
  EXPECT_EQ(service.count("GET", "/polls/get"), 2) << "one more load covers both updates";
}

// The service's answer to a vote is itself the poll, and takes the place of the stored one without
// another load.
TEST_F(PollCardsTest, VoteAndCloseReplaceThePollOnlyWhenAccepted) {
  cards->poll(42);
  ASSERT_TRUE(spinUntil([&] { return cards->poll(42).has_value(); }));
  // This answer has one option where the loaded poll has three, so the size shows whether it was
  // taken.
  service.on("POST", "/polls/vote", FakeReply::json(pollWith(QJsonArray{QJsonObject{{"id", 2}, {"text", "Sushi"}, {"votes", 3}, {"mine", true}}})));
  EXPECT_EQ(await(cards->vote(42, 2)), 200);
  EXPECT_EQ(service.last("POST", "/polls/vote")->jsonObject().value("option").toInteger(), 2);
  EXPECT_EQ(cards->poll(42)->value("options").toArray().size(), 1);
  // The caller gets the refusal's status back and can show it, while the stored poll is untouched.
  service.on("POST", "/polls/close", FakeReply::error("no", 403));
  EXPECT_EQ(await(cards->close(42)), 403);
  EXPECT_EQ(cards->poll(42)->value("options").toArray().size(), 1) << "a refusal leaves the poll as it was";
  service.on("GET", "/polls/voters", FakeReply::error("gone", 500));
  // A failed request for voters gives an empty list, which a caller can't tell from an option
  // nobody chose.
  EXPECT_TRUE(await(cards->voters(42, 2)).isEmpty());
}

TEST_F(PollCardsTest, AWideIdReachesTheServiceWhole) {
  // A double holds whole numbers exactly only up to 2^53, 9007199254740992. This id is beyond that
  // and would come out as 123456789012345680 if any step went through one.
  const qint64 wide = 123456789012345678;
  cards->poll(wide);
  ASSERT_TRUE(spinUntil([&] { return cards->poll(wide).has_value(); }));
  EXPECT_EQ(service.last("GET", "/polls/get")->query.queryItemValue("poll"), "123456789012345678");
  service.on("POST", "/polls/vote", FakeReply::json(served));
  EXPECT_EQ(await(cards->vote(wide, 2)), 200);
  // The expected id is built from the 64-bit integer, so the comparison doesn't itself lose
  // digits.
  EXPECT_EQ(service.last("POST", "/polls/vote")->jsonObject(),
            (QJsonObject{{"poll", QJsonValue(wide)}, {"option", 2}}));
}

TEST(PollCardLayoutTest, BarsLabelsAndTheCloseControl) {
  L10n::setLang("en");
  const RowStyle style = RowStyle::fromTheme(true);
  // What one viewer sees of a poll: the control at the card's end, the label on each bar and the
  // line beneath. A poll that isn't loaded is given as no value.
  struct Case {
    const char* name;
    std::optional<QJsonObject> poll;
    QString viewer;
    PollCardLayout::End end;
    QStringList labels;
    QString footer;
  };
  const QString votes = QStringLiteral("3 ") + L10n::t("votes_count");
  // Being closed outranks being the creator, so amy sees the closed mark on her own closed poll.
  // Names are compared with their case, so "Amy" isn't the creator. An anonymous poll loses the
  // sign before each label and says so in the footer. With no votes at all the share is 0%, not a
  // division by zero.
  const QList<Case> cases = {
      {"creator of an open poll", pollWith(kPollOptions), "amy", PollCardLayout::End::Close,
       {"👥 33% (1)", "👥 67% (2)", "0% (0)"}, votes},
      {"someone else", pollWith(kPollOptions), "bob", PollCardLayout::End::None, {"👥 33% (1)", "👥 67% (2)", "0% (0)"}, votes},
      {"the creator's name in another case", pollWith(kPollOptions), "Amy", PollCardLayout::End::None,
       {"👥 33% (1)", "👥 67% (2)", "0% (0)"}, votes},
      {"closed", pollWith(kPollOptions, "amy", false, true), "amy", PollCardLayout::End::Closed,
       {"👥 33% (1)", "👥 67% (2)", "0% (0)"}, votes},
      {"closed, for someone else", pollWith(kPollOptions, "amy", false, true), "bob", PollCardLayout::End::Closed,
       {"👥 33% (1)", "👥 67% (2)", "0% (0)"}, votes},
      {"anonymous", pollWith(kPollOptions, "amy", true), "bob", PollCardLayout::End::None, {"33% (1)", "67% (2)", "0% (0)"},
       votes + " · " + L10n::t("anon_poll")},
      {"no votes", pollWith(QJsonArray{QJsonObject{{"id", 1}, {"text", "A"}}}), "bob", PollCardLayout::End::None,
       {"👥 0% (0)"}, "0 " + L10n::t("votes_count")},
      {"not loaded", std::nullopt, "amy", PollCardLayout::End::None, {}, "0 " + L10n::t("votes_count")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row offers 600 pixels, more than a card may take, so the width check below tests the
    // card's own limit.
    const PollCardLayout card = layoutPollCard(42, "Lunch?", c.poll, c.viewer, 0, 0, 600, style);
    EXPECT_EQ(card.end, c.end);
    QStringList labels;
    for (const PollCardLayout::Bar& bar : card.bars) labels << bar.label;
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(card.footer, c.footer);
    EXPECT_LE(card.rect.width(), 460);
  }
  // Same question, width and viewer, so the difference in height comes from the two further
  // options alone.
  const PollCardLayout one = layoutPollCard(1, "Q", pollWith(QJsonArray{kPollOptions[0]}), "bob", 0, 0, 600, style);
  const PollCardLayout three = layoutPollCard(1, "Q", pollWith(kPollOptions), "bob", 0, 0, 600, style);
  EXPECT_GT(three.rect.height(), one.rect.height() + 60) << "each option takes its own bar";
}

// The card is drawn once into a picture and copied at later paints; the copy
// looks as the card drawn piece by piece (a faded card is drawn that way), in
// both directions, and a paint at another density draws it again.
TEST(PollCardLayoutTest, TheCopiedCardLooksAsTheCardDrawnPieceByPiece) {
  L10n::setLang("en");
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    RowStyle style = RowStyle::fromTheme(true);
    style.rightToLeft = rightToLeft;
    RowInput row;
    row.record = QJsonObject{{"id", 9}, {"username", "amy"}, {"text", QString::fromUtf8("📊 Lunch? [poll:42]")}};
    row.viewer = "amy";
    // The "[poll:42]" mark in the text makes the row a poll row; the poll's content is handed in
    // separately, as a list would do once it is loaded.
    row.poll = pollWith(kPollOptions);
    const RowLayout layout = layoutRow(row, 700, style);
    ASSERT_FALSE(layout.poll.isNull());
    // Starts from a plain background each time, so repeated paints don't blend with what an
    // earlier one left.
    auto paint = [&](QImage& image, qreal opacity) {
      image.fill(style.background);
      QPainter p(&image);
      p.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
      p.setOpacity(opacity);
      // Rows sit at whole pixels, their cards at fractions of one.
      paintRow(p, layout, QPointF(0, 7), style);
    };
    QImage copied(700, 300, QImage::Format_RGB32);
    QImage pieces(700, 300, QImage::Format_RGB32);
    paint(copied, 1.0);
    // The key identifies the image's content, so the same key after a second paint means the
    // picture was neither redrawn nor replaced. A null image has the key 0, which the next check
    // rules out.
    const qint64 picture = layout.poll.picture.image.cacheKey();
    ASSERT_NE(picture, 0);
    paint(copied, 1.0);
    EXPECT_EQ(layout.poll.picture.image.cacheKey(), picture) << "a later paint copies the picture";
    // Faded by less than a step of colour: drawn piece by piece.
    paint(pieces, 0.9999);
    int apart = 0;
    for (int y = 0; y < copied.height(); ++y) {
      for (int x = 0; x < copied.width(); ++x) {
        const QRgb a = copied.pixel(x, y);
        const QRgb b = pieces.pixel(x, y);
        // The largest difference over the three colour channels. Up to 24 is allowed, since
        // drawing at a fraction of a pixel blends edges slightly differently from copying a
        // finished picture.
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        if (d > 24) ++apart;
      }
    }
    // A misplaced piece (a bar's label, an underline) would be dozens apart.
    EXPECT_LE(apart, 4);
    // At a ratio of 2 these 1400 by 600 pixels cover the same 700 by 300 units as before, so only
    // the density differs. The ratio is set before painting because the painter takes it from the
    // image when it begins.
    QImage sharp(1400, 600, QImage::Format_RGB32);
    sharp.setDevicePixelRatio(2);
    paint(sharp, 1.0);
    EXPECT_EQ(layout.poll.picture.image.devicePixelRatio(), 2);
  }
}

namespace {

// A message row with its poll card, painted as the list paints it.
class PollRowView : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const RowStyle style = RowStyle::fromTheme(currentTheme().dark);
    RowInput row;
    row.record = QJsonObject{{"id", 9}, {"username", "amy"}, {"text", QString::fromUtf8("📊 Lunch? [poll:42]")}};
    row.viewer = "amy";
    row.showHeader = true;
    row.poll = pollWith(kPollOptions);
    const RowLayout layout = layoutRow(row, width(), style);
    QPainter p(this);
    p.fillRect(rect(), style.background);
    paintRow(p, layout, QPointF(0, 8), style);
  }
};

}  // namespace


// Checks which part of a poll row answers a click, from the row's hit test rather than from the
// card's rectangles alone.
TEST(PollCardLayoutTest, RowHitsVoteVotersAndClose) {
  L10n::setLang("en");
  const RowStyle style = RowStyle::fromTheme(true);
  RowInput row;
  row.record = QJsonObject{{"id", 9}, {"username", "amy"}, {"text", QString::fromUtf8("📊 Lunch? [poll:42]")}};
  row.viewer = "amy";
  row.poll = pollWith(kPollOptions);
  // The same row with its poll not yet loaded, as the height to compare with. The lambda changes a
  // copy, so `row` keeps its poll for the layouts that follow.
  const RowLayout plain = [&] {
    RowInput unloaded = row;
    unloaded.poll.reset();
    return layoutRow(unloaded, 800, style);
  }();
  const RowLayout l = layoutRow(row, 800, style);
  EXPECT_EQ(l.pollId, 42);
  EXPECT_FALSE(l.body) << "the card stands in place of the text";
  EXPECT_GT(l.height, plain.height + 90) << "the row grows with the card's bars";
  const PollCardLayout::Bar& pizza = l.poll.bars[0];
  // Four pixels in from the corner is on the bar but clear of its label, which has a meaning of
  // its own.
  RowLayout::Hit hit = l.hitTest(pizza.rect.topLeft() + QPointF(4, 4));
  EXPECT_EQ(hit.kind, RowLayout::Hit::Kind::PollVote);
  // The hit carries the option's id from the poll, not its index: Pizza is bar 0 with id 1.
  EXPECT_EQ(hit.option, 1);
  hit = l.hitTest(pizza.labelRect.center());
  EXPECT_EQ(hit.kind, RowLayout::Hit::Kind::PollVoters);
  // For voters the option's text travels in `url`.
  EXPECT_EQ(hit.url, "Pizza");
  EXPECT_EQ(l.hitTest(l.poll.bars[2].rect.center()).kind, RowLayout::Hit::Kind::None) << "an option without id is inert";
  // The viewer is the creator and the poll is open, so the card ends in a control that closes it.
  EXPECT_EQ(l.hitTest(l.poll.endRect.center()).kind, RowLayout::Hit::Kind::PollClose);

  row.poll = pollWith(kPollOptions, "amy", true);
  const RowLayout anonymous = layoutRow(row, 800, style);
  EXPECT_EQ(anonymous.hitTest(anonymous.poll.bars[0].labelRect.center()).kind, RowLayout::Hit::Kind::PollVote)
      << "an anonymous poll's label is plain";
}

TEST(ComponentRowLayoutTest, BusyAndSelectChoicesReachTheParts) {
  const RowStyle style = RowStyle::fromTheme(true);
  RowInput row;
  // A button with a custom id, a link button without one, and a select whose middle option has an
  // empty value and must be left out.
  row.record = QJsonObject{
      {"id", 3}, {"username", "bot"}, {"text", "pick"},
      {"components", QJsonArray{QJsonObject{{"components", QJsonArray{
                         QJsonObject{{"type", "button"}, {"label", "Go"}, {"custom_id", "go"}},
                         QJsonObject{{"type", "button"}, {"style", "link"}, {"label", "Docs"}, {"url", "https://example.org"}},
                         QJsonObject{{"type", "select"}, {"custom_id", "team"},
                                     {"options", QJsonArray{QJsonObject{{"value", "red"}, {"emoji", "🔴"}, {"label", "Red"}},
                                                            QJsonObject{{"value", ""}}, QJsonObject{{"value", "blue"}}}}}}}}}}};
  // Busy parts are named by custom id, so the link button can't be among them.
  row.busyComponents = {"go", "team"};
  const RowLayout l = layoutRow(row, 800, style);
  // The frame and the three components inside it; the frame comes first and the others follow in
  // the order sent.
  ASSERT_EQ(l.parts.size(), 4u);
  const RowPart& frame = l.parts[0];
  EXPECT_EQ(frame.kind, RowPart::Kind::Frame) << "components sit in one framed box";
  for (size_t i = 1; i < l.parts.size(); ++i) EXPECT_TRUE(frame.rect.contains(l.parts[i].rect));
  EXPECT_TRUE(l.parts[1].busy);
  EXPECT_FALSE(l.parts[2].busy);
  EXPECT_TRUE(l.parts[2].link);
  EXPECT_TRUE(l.parts[3].busy);
  // Values and texts run in parallel, so dropping the empty option has to shorten both. "blue" has
  // no label and shows its value.
  EXPECT_EQ(l.parts[3].optionValues, (QStringList{"red", "blue"}));
  EXPECT_EQ(l.parts[3].optionTexts, (QStringList{"🔴 Red", "blue"}));
  EXPECT_EQ(l.hitTest(frame.rect.topLeft() + QPointF(2, 2)).kind, RowLayout::Hit::Kind::None) << "the frame is inert";

  // The components stay in the record, so this layout shows how all three kinds of part are
  // ordered together.
  row.record.insert("attachment", "uploads/notes.txt");
  row.record.insert("richEmbeds", QJsonArray{QJsonObject{{"title", "Card"}}});
  const RowLayout ordered = layoutRow(row, 800, style);
  ASSERT_GE(ordered.parts.size(), 3u);
  EXPECT_EQ(ordered.parts[0].kind, RowPart::Kind::File) << "the attachment comes before the embeds";
  EXPECT_EQ(ordered.parts[1].kind, RowPart::Kind::Frame);
  EXPECT_EQ(ordered.parts[2].kind, RowPart::Kind::RichCard);
  // The frame takes in the embeds as well as the components, so it has to grow with them.
  EXPECT_TRUE(ordered.parts[1].rect.contains(ordered.parts[2].rect));

  // The attachment and the embed remain, which shows that it is the components that bring the
  // frame.
  row.record.remove("components");
  const RowLayout unframed = layoutRow(row, 800, style);
  for (const RowPart& p : unframed.parts) EXPECT_NE(p.kind, RowPart::Kind::Frame) << "no components, no frame";
}
