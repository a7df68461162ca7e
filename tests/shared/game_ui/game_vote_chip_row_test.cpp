// The painted vote chips: what the eye, the pointer, the keyboard and the
// screen reader each find on the row.
#include "shared/a11y/accessible_kit.h"
#include "shared/game_ui/game_vote_chips.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/user_click.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using namespace tavrune;
using tavrune::testing::pressAsUser;
using tavrune::testing::UiTest;

namespace {

// Holds one chip row in the window and a log of what was pressed. Chips log their name and the
// trailing chip logs "(abstain)", so a single list shows both the source and the order of presses.
class GameVoteChipRowTest : public tavrune::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Installed before any test asks for the row's accessible interface, whose children stand for
    // chips that aren't widgets.
    installAccessibleKit();
    GameVoteChipLook look;
    look.fill = QColor(0x2B, 0x2D, 0x31);
    look.border = QColor(255, 255, 255, 40);
    look.markedBorder = QColor(0x9B, 0x59, 0xB6);
    look.nameFont = window()->font();
    look.countFont = window()->font();
    look.countColour = Qt::yellow;
    auto* column = new QVBoxLayout(window());
    row = new GameVoteChipRow(look, [this](const QString& name) { pressed << name; }, window());
    // The label is "Abstain" but the log entry is "(abstain)", so a press of the trailing chip
    // can't be mistaken for a chip with that name.
    row->setTrailing(QStringLiteral("Abstain"), [this] { pressed << QStringLiteral("(abstain)"); });
    column->addWidget(row);
    column->addStretch(1);
  }
  void show(const QList<GameVoteChip>& chips) {
    row->setChips(chips);
    // Lets pending layout and resize events run, so the chip rectangles read afterwards match the
    // chips just set.
    QApplication::processEvents();
  }
  QAccessibleInterface* readRow() const { return QAccessible::queryAccessibleInterface(row); }
  // Lines of chips from the top, each as the names left to right.
  QList<QStringList> lines() const {
    // QMap keeps its keys sorted, so the outer map orders the lines by their top edge and the
    // inner one orders the chips by their left edge. Chips of one line must share the same top, or
    // they would count as separate lines.
    QMap<int, QMap<int, QString>> byTop;
    for (const QString& name : row->names()) byTop[row->chipRect(name).top()][row->chipRect(name).left()] = name;
    byTop[row->trailingRect().top()][row->trailingRect().left()] = QStringLiteral("(abstain)");
    QList<QStringList> out;
    for (const auto& line : byTop) out << line.values();
    return out;
  }

  GameVoteChipRow* row = nullptr;
  QStringList pressed;
};

// Bob alone is marked, which makes his chip the user's own vote; he and dan are the two with votes
// to show.
const QList<GameVoteChip> kFive{{"ann", 0, false}, {"Bob", 2, true}, {"cid", 0, false}, {"dan", 1, false}, {"eve", 0, false}};

TEST_F(GameVoteChipRowTest, APressCountsOnlyWhereItWentDownAndCameUp) {
  show(kFive);
  ASSERT_TRUE(pressAsUser(row, {.part = row->chipRect("cid")}));
  ASSERT_TRUE(pressAsUser(row, {.part = row->trailingRect()}));
  EXPECT_EQ(pressed, (QStringList{"cid", "(abstain)"}));
  // Down on one chip, up on another: a slip, not a vote.
  QTest::mousePress(row, Qt::LeftButton, {}, row->chipRect("ann").center());
  // Both points lie on chips, so only comparing the chip pressed with the chip released can tell
  // this from a click.
  QTest::mouseRelease(row, Qt::LeftButton, {}, row->chipRect("eve").center());
  // Between the chips there is nothing to press.
  const QRect ann = row->chipRect("ann");
  // QRect::right() is the last column inside the chip, so 4 more lands in the gap before the next
  // one.
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(ann.right() + 4, ann.center().y()));
  EXPECT_EQ(pressed, (QStringList{"cid", "(abstain)"}));
}

TEST_F(GameVoteChipRowTest, AFrameMovesCountsAndMarksAndListsANameOnce) {
  show(kFive);
  // ann, cid and dan leave, fay joins, and Bob is listed twice. The names follow the order of the
  // new frame, and Bob keeps the 0 of his first entry, not the later 5.
  show({{"Bob", 0, false}, {"eve", 3, true}, {"Bob", 5, true}, {"fay", 0, false}});
  EXPECT_EQ(row->names(), (QStringList{"Bob", "eve", "fay"}));
  EXPECT_EQ(row->chip("eve")->count, 3);
  EXPECT_TRUE(row->chip("eve")->marked);
  EXPECT_EQ(row->chip("Bob")->count, 0) << "the first listing of a name holds";
  // A name that has left gives no chip and an empty rectangle, so asking for it needs no check
  // beforehand.
  EXPECT_FALSE(row->chip("ann"));
  EXPECT_TRUE(row->chipRect("ann").isEmpty());
  row->setTrailingMarked(true);
  // The trailing chip is reported by its label and comes after the marked names.
  EXPECT_EQ(row->marked(), (QStringList{"eve", "Abstain"}));
  // A chip with votes is wider than without, so the count fits.
  const int bare = row->chipRect("fay").width();
  // Only fay's count changes, from 0 to 12, so any extra width comes from the count.
  show({{"Bob", 0, false}, {"eve", 3, true}, {"fay", 12, false}});
  EXPECT_GT(row->chipRect("fay").width(), bare);
}

TEST_F(GameVoteChipRowTest, ChipsWrapCentredAndMirrorRightToLeft) {
  window()->resize(260, 400);
  QApplication::processEvents();
  show(kFive);
  const QList<QStringList> ltr = lines();
  ASSERT_GE(ltr.size(), 2) << "five chips and abstain in 260 px";
  QStringList reading;
  // Joining the lines from the top must give back the order of the list: wrapping breaks it but
  // doesn't rearrange it.
  for (const QStringList& line : ltr) reading += line;
  EXPECT_EQ(reading, (QStringList{"ann", "Bob", "cid", "dan", "eve", "(abstain)"}));
  for (const QString& name : row->names()) {
    const QRect r = row->chipRect(name);
    EXPECT_TRUE(row->rect().contains(r)) << name.toStdString();
  }
  // Each line centred: as much room on its left as on its right.
  const QString first = ltr.first().first();
  const QString last = ltr.first().last();
  const int left = row->chipRect(first).left();
  // right() is the last pixel inside the chip, hence the extra 1: in a row 260 wide, a chip ending
  // at 239 leaves 260 - 1 - 239 = 20 free.
  const int right = row->width() - 1 - row->chipRect(last).right();
  // An odd number of free pixels can't be halved evenly, so the sides may differ by one.
  EXPECT_LE(std::abs(left - right), 1);
  // The trailing chip stands on the last line, so its bottom edge sets the height; the 1 turns the
  // last pixel row into a count of rows.
  EXPECT_EQ(row->heightForWidth(row->width()), row->trailingRect().bottom() + 1);

  window()->setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  // Mirroring keeps the line breaks and turns round the order within a line, so each line read
  // backwards must be one of the earlier ones.
  for (const QStringList& line : lines()) {
    QStringList back = line;
    std::reverse(back.begin(), back.end());
    EXPECT_TRUE(ltr.contains(back)) << line.join(',').toStdString();
  }
}

TEST_F(GameVoteChipRowTest, ANameTooLongForTheRowIsCutToIt) {
  window()->resize(200, 300);
  QApplication::processEvents();
  // Eighty wide letters can't fit in a window 200 wide, so the chip has to stop at the row's
  // width.
  const QString longName = QString(80, QLatin1Char('W'));
  show({{longName, 4, false}, {"ann", 0, false}});
  EXPECT_LE(row->chipRect(longName).width(), row->width());
  EXPECT_GE(row->chipRect(longName).left(), 0);
  ASSERT_TRUE(pressAsUser(row, {.part = row->chipRect(longName)}));
  // Only the painted text is cut; the press still reports the whole name.
  EXPECT_EQ(pressed, QStringList{longName});
}

// Each name gets the room its shaped text takes, or a little more, in every
// script: a chip never cuts the name it holds.
TEST_F(GameVoteChipRowTest, EveryNameHasRoomForItsShapedText) {
  const QStringList names{"player12",    "AVATAR Vowel", "fi ffl office", "Ümit Çağrı",  "Straße",
                          "e\u0301e\u0301", "سارة",          "ทดสอบ",        "名前テスト", "a\tb"};
  QList<GameVoteChip> chips;
  for (const QString& name : names) chips << GameVoteChip{name, 0, false};
  // Wide enough that no name is cut to the row, which would hide a wrong measurement.
  window()->resize(1400, 600);
  QApplication::processEvents();
  show(chips);
  // Must be the same font as the look's name font, which the setup also takes from the window.
  const QFontMetrics shaped(window()->font());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    // The width less 14 on each side is the room left for the text.
    const int room = row->chipRect(name).width() - 2 * 14;
    EXPECT_GE(room, shaped.horizontalAdvance(name));
    // The surplus allowed is half a pixel for each character plus one: player12 has 8 characters,
    // so up to 5 more.
    EXPECT_LE(room, shaped.horizontalAdvance(name) + int(name.size()) / 2 + 1);
  }
}

TEST_F(GameVoteChipRowTest, TheKeyboardWalksThePresses) {
  window()->resize(260, 400);
  QApplication::processEvents();
  show(kFive);
  auto* before = new QPushButton(QStringLiteral("before"), window());
  before->show();
  // Starts from a neighbour and uses Tab, so the row gets its focus as it would from the keyboard
  // and not by a direct call.
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(row->hasFocus());
  // The keyboard arrives on the user's own vote.
  EXPECT_EQ(row->paintedFocus(), QStringList{"p:Bob"});
  // From Bob, Right reaches cid and Space presses it. The Lefts go to Bob, then ann, and stay
  // there for Return. End jumps to the trailing chip, pressed with Enter, which Qt reports as a
  // different key from Return.
  QTest::keyClick(row, Qt::Key_Right);
  QTest::keyClick(row, Qt::Key_Space);
  QTest::keyClick(row, Qt::Key_Left);
  QTest::keyClick(row, Qt::Key_Left);
  QTest::keyClick(row, Qt::Key_Left);  // held at the first chip
  QTest::keyClick(row, Qt::Key_Return);
  QTest::keyClick(row, Qt::Key_End);
  QTest::keyClick(row, Qt::Key_Enter);
  EXPECT_EQ(pressed, (QStringList{"cid", "ann", "(abstain)"}));
  // Down goes to the next line, to the chip nearest below.
  QTest::keyClick(row, Qt::Key_Home);
  QTest::keyClick(row, Qt::Key_Down);
  const QStringList focus = row->paintedFocus();
  ASSERT_EQ(focus.size(), 1);
  // A focused chip is reported with the prefix "p:", which is cut off here; anything else is taken
  // as the trailing chip.
  const QString below = focus.first().startsWith("p:") ? focus.first().mid(2) : QStringLiteral("(abstain)");
  // Which chip lies below depends on the font's widths, so the test asks only that the focus is
  // now lower than ann's line.
  EXPECT_GT(below == "(abstain)" ? row->trailingRect().top() : row->chipRect(below).top(), row->chipRect("ann").top());

  // Right to left, Right goes back in reading order.
  window()->setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  QTest::keyClick(row, Qt::Key_Home);
  // Home goes to ann, the first in reading order. The next chip now lies to the left, so Left
  // leads to Bob.
  QTest::keyClick(row, Qt::Key_Left);
  EXPECT_EQ(row->paintedFocus(), QStringList{"p:Bob"});
}

TEST_F(GameVoteChipRowTest, TheScreenReaderHearsEachChipAsAButtonAndPressesIt) {
  show(kFive);
  QAccessibleInterface* read = readRow();
  ASSERT_NE(read, nullptr);
  // Five chips and the trailing one.
  ASSERT_EQ(read->childCount(), 6);
  struct Heard {
    QString name;
    QString description;
    bool checked;
  };
  // The description carries the vote count and is blank for a chip without votes; the checked
  // state carries the user's own vote.
  const QList<Heard> wanted{{"ann", "", false}, {"Bob", "2", true},  {"cid", "", false},
                            {"dan", "1", false}, {"eve", "", false}, {"Abstain", "", false}};
  for (int i = 0; i < read->childCount(); ++i) {
    QAccessibleInterface* chip = read->child(i);
    SCOPED_TRACE(wanted[i].name.toStdString());
    EXPECT_EQ(chip->role(), QAccessible::Button);
    EXPECT_EQ(chip->text(QAccessible::Name), wanted[i].name);
    EXPECT_EQ(chip->text(QAccessible::Description), wanted[i].description);
    EXPECT_EQ(bool(chip->state().checked), wanted[i].checked);
  }
  // This interface is kept while the chips change, as a screen reader may keep it, so it must
  // remain callable after its chip has gone.
  QAccessibleInterface* dan = read->child(3);
  ASSERT_NE(dan->actionInterface(), nullptr);
  dan->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The press may arrive through the event loop, so events are run before the log is read; the
  // same holds for the stale press below, which could otherwise go unnoticed.
  QApplication::processEvents();
  EXPECT_EQ(pressed, QStringList{"dan"});
  // Once dan has left, his object presses nothing.
  show({{"ann", 0, false}});
  dan->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QApplication::processEvents();
  EXPECT_EQ(pressed, QStringList{"dan"});
  // ann and the trailing chip remain.
  EXPECT_EQ(read->childCount(), 2);
}

// The row's looks: counts, the user's own vote, a name cut to the row, the
// keyboard's chip.
TEST_F(GameVoteChipRowTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  // Handed from the build step to the key step; as a guarded pointer it turns null if the page is
  // destroyed in between.
  QPointer<GameVoteChipRow> shownRow;
  const auto build = [&shownRow](QWidget* host) {
    auto* page = new QWidget(host);
    page->setStyleSheet(QStringLiteral("background:#1E1F22;"));
    auto* column = new QVBoxLayout(page);
    auto* shown = new GameVoteChipRow(GameVoteChipLook{QColor(0x2B, 0x2D, 0x31), QColor(255, 255, 255, 40), 1,
                                                       QColor(0x9B, 0x59, 0xB6), 2, page->font(), Qt::white,
                                                       page->font(), QColor(0xFE, 0xE7, 0x5C), 8},
                                      [](const QString&) {}, page);
    shown->setTrailing(QStringLiteral("Abstain"), [] {});
    QList<GameVoteChip> chips = kFive;
    // One name far too long for the row, then thirty players whose counts run through 0, 1, 2 and
    // 3, enough to fill several lines.
    chips << GameVoteChip{QString(120, QLatin1Char('W')), 7, false};
    for (int i = 0; i < 30; ++i) chips << GameVoteChip{QStringLiteral("player%1").arg(i), i % 4, false};
    shown->setChips(chips);
    column->addWidget(shown);
    column->addStretch(1);
    shownRow = shown;
    return page;
  };
  const auto keyed = [&shownRow] {
    if (!shownRow) return;
    shownRow->window()->activateWindow();
    // Tab focus arrives on the user's own vote, Bob, and Right moves it on to cid, so the marked
    // chip and the focused chip can be seen apart in the picture.
    shownRow->setFocus(Qt::TabFocusReason);
    QTest::keyClick(shownRow, Qt::Key_Right);
    QApplication::processEvents();
  };
  tavrune::testing::expectShots(
      tavrune::testing::saveShots({QStringLiteral("game_vote_chip_row"), build, {QSize(820, 560)}, keyed}));
}

}  // namespace
