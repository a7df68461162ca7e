#include "core/app_kernel/l10n.h"
#include "features/chat/chat/presentation/controllers/chat_page_actions.h"
#include "features/chat/chat/presentation/controllers/composer_tools.h"
#include "features/chat/chat/presentation/controllers/message_actions.h"
#include "features/chat/chat/presentation/views/jump_to_bottom_fab.h"
#include "features/chat/chat/presentation/views/jump_to_latest_button.h"
#include "features/chat/messages/domain/markup/message_tile_rules.h"

#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QScrollBar>
#include <QToolButton>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QJsonObject msgBy(const QString& user, QJsonObject extra = {}) {
  extra.insert("username", user);
  extra.insert("text", "x");
  return extra;
}

QStringList idsOf(const QList<MessageAction>& actions) {
  QStringList out;
  for (const auto& a : actions) out << (a.divider ? QStringLiteral("|") : a.id);
  return out;
}

}  // namespace

TEST(MessageTileRulesTest, GroupingFollowsAuthorReplyAndPin) {
  const QList<QJsonObject> list{
      msgBy("bob"),
      msgBy("bob"),                                   // continues
      msgBy("bob", {{"replyUser", "bob"}}),           // a reply starts a group, even to oneself
      msgBy("bob", {{"pinned", true}}),               // so does a pinned message
      msgBy("Bob"),                                   // case matters
      msgBy("Bob", {{"system", true}}),               // a system line of the same name continues
      msgBy("Bob"),                                   // ... and does not break the run
      msgBy("cem"),
  };
  const QList<bool> expected{false, true, false, false, false, true, true, false};
  for (int i = 0; i < list.size(); ++i) EXPECT_EQ(chat::continuesGroup(list, i), expected[i]) << i;
}

TEST(MessageTileRulesTest, HeaderTimeIsClockTodayAndDateOtherwise) {
  const QDateTime now(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime);
  auto iso = [](QDate d, QTime t) { return QDateTime(d, t, Qt::LocalTime).toUTC().toString(Qt::ISODateWithMs); };
  struct Case {
    QString at;
    const char* language;
    const char* expected;
  };
  const QList<Case> cases{
      {iso(QDate(2026, 3, 20), QTime(9, 5)), "tr", "09:05"},
      {iso(QDate(2026, 3, 14), QTime(18, 30)), "tr", "14/3 18:30"},
      {iso(QDate(2026, 3, 14), QTime(18, 30)), "de", "14/3 18:30"},
      {iso(QDate(2026, 3, 14), QTime(18, 30)), "ar", "14/3 18:30"},
      {iso(QDate(2026, 3, 14), QTime(18, 30)), "ru", "14/3 18:30"},
      {iso(QDate(2026, 3, 14), QTime(18, 30)), "en", "3/14 18:30"},
      {iso(QDate(2026, 3, 19), QTime(12, 0)), "en", "3/19 12:00"},   // same clock yesterday
      {iso(QDate(2025, 3, 20), QTime(9, 5)), "tr", "20/3 09:05"},    // same day last year, no year
      {"2026-03-20T09:05:00Z", "tr", ""},
      {"not a time", "en", ""},
      {"", "en", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.toStdString() + " " + c.language);
    if (c.at == QLatin1String("2026-03-20T09:05:00Z")) {
      // A plain ISO text without milliseconds parses too.
      EXPECT_FALSE(chat::msgTime(c.at, now, QString::fromLatin1(c.language)).isEmpty());
      continue;
    }
    EXPECT_EQ(chat::msgTime(c.at, now, QString::fromLatin1(c.language)), QString::fromLatin1(c.expected));
  }
}

TEST(MessageTileRulesTest, PollMarkers) {
  struct Case {
    QString text;
    qint64 poll;  // 0: no marker
    QString caption;
  };
  const QList<Case> cases{
      {QString::fromUtf8("📊 Lunch? [poll:42]"), 42, "Lunch?"},
      {"[poll:7] tail", 7, " tail"},
      {"[poll:abc]", 0, {}},
      {"[poll:1234567890123456789]", 0, {}},  // 19 digits
      {"[poll:123456789012345678]", 123456789012345678, ""},
      {"no marker", 0, {}},
      {"[poll:]", 0, {}},
      {"Vote [poll:1234567890123456789]", 0, {}},
      // The first marker of at most 18 digits names the poll; only the first marker leaves the caption.
      {QString::fromUtf8("📊   Where? [poll:999999999999999999] [poll:7]"), 999999999999999999, "Where? [poll:7]"},
      {"Q [poll:12345678901234567890] then [poll:5]", 5, "Q then [poll:5]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const auto m = chat::pollMarker(c.text);
    ASSERT_EQ(m.has_value(), c.poll != 0);
    if (!m) continue;
    EXPECT_EQ(m->pollId, c.poll);
    EXPECT_EQ(m->caption, c.caption);
  }
}

TEST(ComposerToolsTest, ToolCountsAndNarrowThresholds) {
  struct Case {
    const char* name;
    ConversationKind kind;
    bool assistant;
    bool stickers;
    int tools;
    int narrowBelow;
  };
  const QList<Case> cases{
      {"channel, assistant and stickers", ConversationKind::Channel, true, true, 8, 660},
      {"channel, neither", ConversationKind::Channel, false, false, 6, 564},
      {"direct, no stickers", ConversationKind::Direct, false, false, 3, 420},
      // Direct and group sources carry no sticker: the tool stays away there.
      {"direct with guild stickers", ConversationKind::Direct, false, true, 3, 420},
      {"group with guild stickers", ConversationKind::Group, false, true, 3, 420},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tools = composerTools(c.kind, c.assistant, c.stickers);
    EXPECT_EQ(tools.size(), c.tools);
    EXPECT_TRUE(composerIsNarrow(c.tools, c.narrowBelow - 1));
    EXPECT_FALSE(composerIsNarrow(c.tools, c.narrowBelow));
    const bool hasSticker = std::any_of(tools.begin(), tools.end(), [](const ComposerTool& t) {
      return t.id == ComposerTool::Id::Stickers;
    });
    EXPECT_EQ(hasSticker, c.kind == ConversationKind::Channel && c.stickers);
  }
  const auto order = composerTools(ConversationKind::Channel, true, true);
  QList<ComposerTool::Id> ids;
  for (const auto& t : order) ids << t.id;
  EXPECT_EQ(ids, (QList<ComposerTool::Id>{ComposerTool::Id::AskAssistant, ComposerTool::Id::Gif,
                                          ComposerTool::Id::Stickers, ComposerTool::Id::VoiceNote,
                                          ComposerTool::Id::Schedule, ComposerTool::Id::Scheduled,
                                          ComposerTool::Id::Attach, ComposerTool::Id::Slash}));
}

TEST(ComposerToolsTest, KeyPrecedence) {
  using A = ComposerKeyAction;
  const ComposerKeyState plain{};
  ComposerKeyState typed;
  typed.composerEmpty = false;
  ComposerKeyState picker;
  picker.slashRows = 3;
  ComposerKeyState filling;
  filling.slashActive = true;
  ComposerKeyState suggesting;
  suggesting.suggestions = 2;
  suggesting.composerEmpty = false;
  ComposerKeyState replying;
  replying.replying = true;
  ComposerKeyState replyingWithSuggestions = suggesting;
  replyingWithSuggestions.replying = true;
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    ComposerKeyState state;
    A expected;
  };
  const QList<Case> cases{
      {"ctrl+v looks for an image and still pastes", Qt::Key_V, Qt::ControlModifier, suggesting, A::PasteImageThenPass},
      {"up in the picker", Qt::Key_Up, {}, picker, A::SlashHighlightUp},
      {"down in the picker", Qt::Key_Down, {}, picker, A::SlashHighlightDown},
      {"escape closes the picker first", Qt::Key_Escape, {}, picker, A::SlashExit},
      {"enter while filling runs the command", Qt::Key_Return, {}, filling, A::SlashEnter},
      {"tab while filling commits the row", Qt::Key_Tab, {}, filling, A::SlashCommitRow},
      {"enter in the picker only commits", Qt::Key_Return, {}, picker, A::SlashCommitRow},
      {"backspace in an empty composer steps back", Qt::Key_Backspace, {}, filling, A::SlashBack},
      {"up in suggestions", Qt::Key_Up, {}, suggesting, A::SuggestionUp},
      {"enter applies a suggestion", Qt::Key_Enter, {}, suggesting, A::SuggestionApply},
      {"escape empties suggestions before cancelling the reply", Qt::Key_Escape, {}, replyingWithSuggestions,
       A::SuggestionsClose},
      {"escape cancels the reply", Qt::Key_Escape, {}, replying, A::CancelReply},
      {"enter sends", Qt::Key_Return, {}, typed, A::Send},
      {"shift+enter is a line break", Qt::Key_Return, Qt::ShiftModifier, typed, A::Pass},
      {"ctrl+shift+enter sends", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, typed, A::Send},
      {"up in an empty composer edits", Qt::Key_Up, {}, plain, A::EditLastOwn},
      {"up with text moves the caret", Qt::Key_Up, {}, typed, A::Pass},
      {"other keys pass", Qt::Key_A, {}, plain, A::Pass},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(composerKeyAction(c.key, c.mods, c.state), c.expected);
  }
  EXPECT_EQ(wrappedIndex(0, 1, 1), 0);  // a single row keeps the highlight
  EXPECT_EQ(wrappedIndex(0, -1, 1), 0);
  EXPECT_EQ(wrappedIndex(2, 1, 3), 0);
  EXPECT_EQ(wrappedIndex(0, -1, 3), 2);
}

TEST(MessageActionsTest, OneTableForBarMenuAndSheet) {
  MessageActionInput own;
  own.message = QJsonObject{{"id", 5}, {"text", "  "}};
  own.own = true;
  MessageActionInput other;
  other.message = QJsonObject{{"id", 6}, {"text", "hi"}, {"pinned", true}};
  other.saved = true;
  MessageActionInput direct = other;
  direct.kind = ConversationKind::Direct;
  MessageActionInput withApps = other;
  withApps.apps = {{"tr", "bot1"}, {"sum", "bot2"}};

  EXPECT_EQ(idsOf(hoverBarActions(own)), (QStringList{"reply", "react", "edit"}));
  EXPECT_EQ(idsOf(hoverBarActions(other)), (QStringList{"reply", "react"}));
  EXPECT_EQ(idsOf(overflowMenuActions(own)), (QStringList{"copy", "selecttext", "copylink", "forward", "unread", "remind",
                                                          "save", "pin", "edit", "delete"}));
  EXPECT_EQ(idsOf(overflowMenuActions(other)), (QStringList{"copy", "translate", "selecttext", "copylink", "forward",
                                                            "unread", "remind", "save", "report", "pin"}));
  EXPECT_EQ(idsOf(overflowMenuActions(direct)),
            (QStringList{"copy", "translate", "selecttext", "copylink", "forward", "report", "pin"}));
  EXPECT_EQ(idsOf(overflowMenuActions(withApps)).mid(10), (QStringList{"|", "app:tr", "app:sum"}));
  EXPECT_EQ(idsOf(sheetActions(own)), (QStringList{"reply", "react", "copy", "selecttext", "forward", "remind", "save",
                                                   "pin", "unread", "edit", "delete"}));
  EXPECT_EQ(idsOf(sheetActions(direct)), (QStringList{"reply", "react", "copy", "selecttext", "forward", "pin", "report"}));
  EXPECT_EQ(idsOf(sheetActions(withApps)).mid(10), (QStringList{"app:tr", "app:sum"}));

  // Labels follow the message's state.
  auto labelOf = [](const QList<MessageAction>& list, const QString& id) {
    for (const auto& a : list) {
      if (a.id == id) return a;
    }
    return MessageAction{};
  };
  EXPECT_EQ(labelOf(overflowMenuActions(other), "pin").label, L10n::t("unpin"));
  EXPECT_EQ(labelOf(overflowMenuActions(own), "pin").label, L10n::t("pin"));
  EXPECT_EQ(labelOf(overflowMenuActions(other), "save").label, QString::fromUtf8("🔖 ") + L10n::t("remove_from_saved"));
  EXPECT_EQ(labelOf(sheetActions(other), "save").icon, "bookmark");
  EXPECT_EQ(labelOf(sheetActions(own), "save").icon, "bookmark_border");
  EXPECT_EQ(labelOf(overflowMenuActions(own), "forward").label,
            QString::fromUtf8("➡️ ") + L10n::t("send") + QString::fromUtf8("…"));
  EXPECT_EQ(labelOf(overflowMenuActions(withApps), "app:tr").label, QString::fromUtf8("⚡ tr · @bot1"));
}

TEST(JumpControlsTest, BadgeText) {
  const QList<QPair<int, QString>> cases{{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {150, "99+"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(JumpToLatestButton::badgeText(count), text) << count;
}

// The face is drawn once and copied at each repaint while nothing on it
// changes; another count draws it again.
TEST(JumpControlsTest, TheFaceShowsTheCountItHasNow) {
  QScrollBar bar;
  JumpToLatestButton button(&bar);
  const auto face = [&button](int count) {
    button.setCount(count);
    return button.grab().toImage();
  };
  const QImage three = face(3);
  const QImage many = face(150);
  EXPECT_NE(three, many) << "the face kept the old count";
  EXPECT_EQ(face(3), three);
  EXPECT_NE(face(0), three) << "no count, no badge";
}

// The round jump button copies its look from a picture: it looks as a tool
// button set up the same paints itself, in each of its states.
TEST(JumpControlsTest, TheRoundButtonLooksAsTheToolButtonItIs) {
  QScrollBar bar;
  JumpToBottomFab fab(&bar);
  QToolButton plain;
  plain.setIcon(fab.icon());
  plain.setFixedSize(fab.size());
  plain.setStyleSheet(fab.styleSheet());
  struct Case {
    const char* name;
    bool down;
  };
  const auto look = [](QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
  for (const Case& c : {Case{"at rest", false}, Case{"pressed", true}, Case{"at rest again", false}}) {
    SCOPED_TRACE(c.name);
    fab.setDown(c.down);
    plain.setDown(c.down);
    EXPECT_EQ(look(fab), look(plain));
  }
  // Another sheet (another theme's accent) is another look, not the kept one.
  const QImage before = look(fab);
  const QString red = QStringLiteral("QToolButton { background: #d03030; border-radius: 18px; border: none; }");
  fab.setStyleSheet(red);
  plain.setStyleSheet(red);
  EXPECT_NE(look(fab), before);
  EXPECT_EQ(look(fab), look(plain));
}

TEST(ScheduleRulesTest, SendAtIsUtcIsoWithMillisecondsAndTheCurrentMinuteIsPast) {
  const QDateTime lateEvening(QDate(2026, 12, 15), QTime(23, 59), Qt::LocalTime);
  const QDateTime nextDay(QDate(2026, 12, 16), QTime(0, 5), Qt::LocalTime);
  EXPECT_EQ(ChatPageActions::sendAtText(nextDay), nextDay.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z");
  EXPECT_TRUE(ChatPageActions::sendAtText(nextDay).endsWith(".000Z"));
  const QDateTime utc(QDate(2026, 12, 15), QTime(18, 30), Qt::UTC);
  EXPECT_EQ(ChatPageActions::sendAtText(utc), "2026-12-15T18:30:00.000Z");

  const QDateTime now = lateEvening.addSecs(12);
  EXPECT_FALSE(ChatPageActions::isFutureMoment(lateEvening, now)) << "the current minute is past";
  EXPECT_TRUE(ChatPageActions::isFutureMoment(lateEvening.addSecs(60), now));
  EXPECT_TRUE(ChatPageActions::isFutureMoment(nextDay, now));
}
