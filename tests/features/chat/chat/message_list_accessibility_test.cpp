// The message list as a screen reader meets it: every row a list item read
// as author and text (a poll by its question, never its marker), with its
// avatar, chips, cards and voice-note controls as objects a press acts on,
// and the keyboard walking the rows with the hover bar following.
#include "chat_page_test_env.h"

#include "core/app_kernel/l10n.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "shared/a11y/accessible_kit.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Serves four messages whose ids are one more than their row: row 0 is id 1 and row 3 is id 4. The
// tests mix the two, comparing `currentIndex().row()` with rows and `hoveredId()` with ids, so a
// message put in between shifts the expectations of both kinds.
QJsonArray accessibleConversation() {
  QJsonObject liked = chatMsg(1, "bob", "hello there");
  // Only the 👍 is marked as the user's own, so its chip must read as checked; the 🎉 carries no
  // "mine" at all and must read as unchecked.
  liked.insert("reactions", QJsonArray{QJsonObject{{"emoji", QString::fromUtf8("👍")}, {"count", 2}, {"mine", true}},
                                       QJsonObject{{"emoji", QString::fromUtf8("🎉")}, {"count", 1}}});
  // The 42 in the marker comes back as `PollTap::pollId` when an option is pressed. Row names must
  // hold neither the marker nor the leading 📊.
  QJsonObject poll = chatMsg(2, "amy", QString::fromUtf8("📊 What do we play? [poll:42]"));
  // The text is empty, so the row's name is the author alone, with no colon after it.
  QJsonObject preview = chatMsg(3, "bot", "");
  preview.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org/page"}, {"siteName", "Example"},
                                                  {"title", "A page title"}, {"description", "About it."}}});
  QJsonObject voice = chatMsg(4, "cem", "");
  voice.insert("attachment", "uploads/voice.m4a");
  return QJsonArray{liked, poll, preview, voice};
}

// The child of `parent` whose name is `name`; null without one.
QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) {
  // A null parent gives null, so a call can be chained on `row(i)` and fail at the caller's
  // assertion. Only direct children are looked at: a piece inside a card has to be searched for
  // from the card.
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    QAccessibleInterface* child = parent->child(i);
    if (child && child->text(QAccessible::Name) == name) return child;
  }
  return nullptr;
}

// Returns the first direct child with the role, in child order. It serves where the name is what
// the test goes on to check, as with the poll card.
QAccessibleInterface* childWithRole(QAccessibleInterface* parent, QAccessible::Role role) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    QAccessibleInterface* child = parent->child(i);
    if (child && child->role() == role) return child;
  }
  return nullptr;
}

void press(QAccessibleInterface* piece) {
  // A failed ASSERT leaves only this helper, not the test that called it. The signal count
  // asserted after each press is what stops the test.
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(piece->actionInterface(), nullptr);
  ASSERT_TRUE(piece->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  piece->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The press runs after the reply to the reader, on the next turn.
  QCoreApplication::processEvents();
}

// Every test starts from a loaded page and a shown list, with "amy" as the user. `view` is
// declared after `page` and so is destroyed first, which matters because it was built over a
// reference to the page.
class MessageListAccessibilityTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    installAccessibleKit();
    // The replies have to be in place before `loadNow` sends the page's requests.
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    serveNewest(accessibleConversation());
    page = makeModel();
    loadNow(*page);
    // The user's name decides which rows are one's own: the poll from amy reads "amy (you): ...",
    // the others carry the bare author.
    view = std::make_unique<MessageListView>(*page, "amy");
    // The lookup ignores the id it is given and answers each poll with the same two options. It is
    // set before the view is shown, so the poll card has its options from the start.
    view->messageDelegate()->setPollLookup([](qint64) -> std::optional<QJsonObject> {
      return QJsonObject{{"by", "amy"},
                         {"options", QJsonArray{QJsonObject{{"id", 1}, {"text", "Chess"}, {"votes", 2}, {"mine", true}},
                                                QJsonObject{{"id", 2}, {"text", "Poker"}, {"votes", 1}}}}};
    });
    // The height has to leave room for all four rows, since one test expects the rectangle of each
    // to meet the view.
    view->resize(720, 900);
    view->show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // The interface belongs to Qt's accessibility cache, not to the fixture, so it is never
    // deleted here. It is asked for after the events have run, when the rows have been laid out.
    list = QAccessible::queryAccessibleInterface(view.get());
  }
  // Relies on the rows being the list's first children, in model order. Anything else the list
  // holds, such as the hover bar, has to come after them.
  QAccessibleInterface* row(int i) const { return list ? list->child(i) : nullptr; }

  std::unique_ptr<ChatPageModel> page;
  std::unique_ptr<MessageListView> view;
  QAccessibleInterface* list = nullptr;
};

}  // namespace

TEST_F(MessageListAccessibilityTest, RowsReadTheirAuthorAndTextAndAPollItsQuestion) {
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(view->listModel()->rowCount(), 4);
  // At least four, not exactly four: the hover bar may be a further child.
  ASSERT_GE(list->childCount(), 4);
  struct Case {
    int row;
    QString name;
  };
  const std::vector<Case> cases{
      {0, "bob: hello there"},
      {1, "amy (you): What do we play?"},
      {2, "bot"},
      {3, "cem"},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* r = row(c.row);
    ASSERT_NE(r, nullptr) << c.row;
    EXPECT_EQ(r->role(), QAccessible::ListItem) << c.row;
    EXPECT_EQ(r->text(QAccessible::Name), c.name) << c.row;
    EXPECT_FALSE(r->text(QAccessible::Name).contains("[poll:")) << c.row;
    EXPECT_EQ(r->parent(), list) << c.row;
    // Parent and index must lead back to where the row was found, as a reader moves between
    // siblings by them.
    EXPECT_EQ(list->indexOfChild(r), c.row);
    // Accessible rectangles are in screen coordinates, so the view's own is mapped to the screen
    // before the two are compared.
    EXPECT_TRUE(r->rect().intersects(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()))) << c.row;
  }
  // The same object each time it is asked for.
  EXPECT_EQ(row(0), row(0));
}

TEST_F(MessageListAccessibilityTest, EveryPieceThatActsIsANamedButtonWithAPress) {
  // piece, role, name, state checked
  struct Case {
    int row;
    QString name;
    QAccessible::Role role;
    bool checked;
  };
  // A chip's name is the label, the emoji and its count, so two 👍 read as the label followed by ":
  // 👍 2".
  const QString react = L10n::t("add_reaction") + ": ";
  // The link card is a grouping rather than a button: what opens the page is its title, a child of
  // the card.
  const std::vector<Case> cases{
      {0, "bob", QAccessible::Button, false},
      {0, react + QString::fromUtf8("👍 2"), QAccessible::Button, true},
      {0, react + QString::fromUtf8("🎉 1"), QAccessible::Button, false},
      {2, L10n::t("link_preview"), QAccessible::Grouping, false},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* piece = childNamed(row(c.row), c.name);
    ASSERT_NE(piece, nullptr) << c.name.toStdString();
    EXPECT_EQ(piece->role(), c.role) << c.name.toStdString();
    EXPECT_EQ(piece->state().checked, c.checked) << c.name.toStdString();
    EXPECT_EQ(piece->parent(), row(c.row));
  }
  // Whatever can be pressed has a name.
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    // Goes down through the cards too, since their buttons are not direct children of the row. An
    // ASSERT here ends only the call for the current node.
    for (int i = 0; i < node->childCount(); ++i) {
      QAccessibleInterface* child = node->child(i);
      ASSERT_NE(child, nullptr);
      if (child->actionInterface() && !child->actionInterface()->actionNames().isEmpty()) {
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << "an unnamed piece under "
                                                                << node->text(QAccessible::Name).toStdString();
      }
      walk(child);
    }
  };
  for (int i = 0; i < 4; ++i) walk(row(i));
}

TEST_F(MessageListAccessibilityTest, PressingAPieceDoesWhatTappingItDoes) {
  QSignalSpy reacted(view.get(), &MessageListView::reactionClicked);
  press(childNamed(row(0), L10n::t("add_reaction") + QString::fromUtf8(": 🎉 1")));
  ASSERT_EQ(reacted.count(), 1);
  // The signal carries the message id first, then the emoji.
  EXPECT_EQ(reacted[0][0].toLongLong(), 1);
  EXPECT_EQ(reacted[0][1].toString(), QString::fromUtf8("🎉"));

  QSignalSpy author(view.get(), &MessageListView::authorClicked);
  press(childNamed(row(0), "bob"));
  ASSERT_EQ(author.count(), 1);
  EXPECT_EQ(author[0][0].toString(), "bob");

  // The poll reads its question and its options; an option votes.
  QAccessibleInterface* poll = childWithRole(row(1), QAccessible::Grouping);
  ASSERT_NE(poll, nullptr);
  EXPECT_EQ(poll->text(QAccessible::Name), "What do we play?");
  QAccessibleInterface* chess = nullptr;
  for (int i = 0; i < poll->childCount(); ++i) {
    // Matched by its start, so the test does not depend on what else an option's name says after
    // its text.
    if (poll->child(i)->text(QAccessible::Name).startsWith("Chess")) chess = poll->child(i);
  }
  ASSERT_NE(chess, nullptr);
  EXPECT_TRUE(chess->state().checked) << "the user's own vote";
  QSignalSpy voted(view.get(), &MessageListView::pollTapped);
  press(chess);
  ASSERT_EQ(voted.count(), 1);
  const auto tap = voted[0][0].value<PollTap>();
  // The poll id is the one from the message's marker, the option id the one the lookup gave for
  // Chess.
  EXPECT_EQ(tap.kind, PollTap::Kind::Vote);
  EXPECT_EQ(tap.pollId, 42);
  EXPECT_EQ(tap.optionId, 1);

  // The link card's title opens the page.
  QSignalSpy opened(view.get(), &MessageListView::linkActivated);
  QAccessibleInterface* card = childNamed(row(2), L10n::t("link_preview"));
  ASSERT_NE(card, nullptr);
  press(childNamed(card, "A page title"));
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened[0][0].toString(), "https://example.org/page");

  // The voice note has its play control.
  QAccessibleInterface* player = childWithRole(row(3), QAccessible::Grouping);
  ASSERT_NE(player, nullptr);
  EXPECT_NE(childNamed(player, L10n::t("play")), nullptr);
}

TEST_F(MessageListAccessibilityTest, TheKeyboardWalksTheRowsAndTheHoverBarFollows) {
  view->activateWindow();
  // A widget gets the keyboard focus only in an active window, so `hasFocus()` below could stay
  // false without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  view->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
  // The keyboard arrives on the newest message, and its bar shows.
  EXPECT_EQ(view->currentIndex().row(), 3);
  ASSERT_NE(view->hoverBar(), nullptr);
  EXPECT_TRUE(view->hoverBar()->isVisible());
  EXPECT_EQ(view->hoveredId(), 4);
  EXPECT_EQ(list->focusChild(), row(3));
  EXPECT_TRUE(row(3)->state().focused);
  // One row up means the message with id 3 in row 2, and the current row, the bar and the reader's
  // focus must all move together.
  QTest::keyClick(view.get(), Qt::Key_Up);
  EXPECT_EQ(view->currentIndex().row(), 2);
  EXPECT_EQ(view->hoveredId(), 3);
  EXPECT_EQ(list->focusChild(), row(2));
  // Tab goes on into the bar of that row, which the tree holds.
  QTest::keyClick(view.get(), Qt::Key_Tab);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(view->hoverBar()->isAncestorOf(focused));
  EXPECT_EQ(focused->objectName(), "hover_reply");
  // An index of 4 or more puts the bar after the rows, so the rows keep their indexes 0 to 3.
  EXPECT_GE(list->indexOfChild(QAccessible::queryAccessibleInterface(view->hoverBar())), 4);
  // The pointer leaving does not take the bar from under the keyboard.
  QEvent leave(QEvent::Leave);
  // The event is sent straight to the viewport, so the outcome does not depend on where the real
  // pointer is.
  QCoreApplication::sendEvent(view->viewport(), &leave);
  EXPECT_TRUE(view->hoverBar()->isVisible());
  EXPECT_TRUE(view->hoverBar()->isAncestorOf(QApplication::focusWidget()));
  // Its buttons answer Enter as they answer Space.
  QSignalSpy chosen(view.get(), &MessageListView::actionChosen);
  QTest::keyClick(focused, Qt::Key_Return);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen[0][0].toString(), "reply");
}

// Every piece a press acts on is reached from its row: Right walks them in
// reading order (Left in Arabic), past the last back to the row, and Enter
// on one does what its press does; Escape comes back to the row.
TEST_F(MessageListAccessibilityTest, EveryPieceThatActsIsReachedFromItsRowByTheArrows) {
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  view->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
  // Collects the names of all pressable pieces below a node, depth first and without the node
  // itself. The walk by keys is compared with this list, so the order of the tree is also the
  // order the arrows must follow.
  const auto pressable = [](QAccessibleInterface* node) {
    QStringList names;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* at) {
      for (int i = 0; i < at->childCount(); ++i) {
        QAccessibleInterface* child = at->child(i);
        if (child->actionInterface() && child->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction())) {
          names << child->text(QAccessible::Name);
        }
        walk(child);
      }
    };
    walk(node);
    return names;
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    view->setLayoutDirection(direction);
    // The forward key turns with the direction while the expected list does not: reading order is
    // the same, only the key that follows it changes.
    const Qt::Key forward = direction == Qt::LeftToRight ? Qt::Key_Right : Qt::Key_Left;
    for (int r = 0; r < 4; ++r) {
      SCOPED_TRACE(r);
      // Each round begins on the row itself, not on one of its pieces.
      view->setCurrentIndex(view->listModel()->index(r));
      const QStringList wanted = pressable(row(r));
      QStringList reached;
      // One press for each piece and one more to return: with three pieces, presses 1 to 3 collect
      // names and the fourth ends the loop on the row. The bound also ends a walk that never comes
      // back, which then fails by one name too many.
      for (int i = 0; i <= wanted.size(); ++i) {
        QTest::keyClick(view.get(), forward);
        QAccessibleInterface* at = list->focusChild();
        ASSERT_NE(at, nullptr);
        if (at == row(r)) break;
        EXPECT_TRUE(at->state().focused);
        reached << at->text(QAccessible::Name);
      }
      // Equal lists mean no piece was skipped, visited twice or reached out of order.
      EXPECT_EQ(reached, wanted);
      EXPECT_EQ(list->focusChild(), row(r)) << "past the last piece the keyboard is back on the row";
      EXPECT_EQ(view->currentIndex().row(), r) << "walking the pieces left the row";
    }
  }
  // The rest of the test uses Right as the forward key, which holds only from left to right.
  view->setLayoutDirection(Qt::LeftToRight);
  // Enter on the 🎉 chip reacts, as its press does; Escape is back on the row.
  view->setCurrentIndex(view->listModel()->index(0));
  QSignalSpy reacted(view.get(), &MessageListView::reactionClicked);
  const QString party = L10n::t("add_reaction") + QString::fromUtf8(": 🎉 1");
  // Steps until the chip has the focus, counting a null focus child as not there yet. Six presses
  // are the limit, so a chip that is never reached fails at the assertion below instead of looping
  // forever.
  for (int i = 0; i < 6 && (!list->focusChild() || list->focusChild()->text(QAccessible::Name) != party); ++i) {
    QTest::keyClick(view.get(), Qt::Key_Right);
  }
  ASSERT_EQ(list->focusChild()->text(QAccessible::Name), party);
  QTest::keyClick(view.get(), Qt::Key_Return);
  ASSERT_EQ(reacted.count(), 1);
  EXPECT_EQ(reacted[0][1].toString(), QString::fromUtf8("🎉"));
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(list->focusChild(), row(0));
  // The pieces are not widgets of their own: the focus stays with the list while its accessible
  // focus child changes.
  EXPECT_TRUE(view->hasFocus());
}
