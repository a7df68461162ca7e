// The census's keyboard checks on small windows made to hold one fault each:
// a piece of a painted row the arrows skip, a piece with no name, a painting
// widget Tab never reaches, a button only the mouse reaches beside a row that
// walks its others by arrows.
#include "census/census_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune {

// A painted tile of the app's own that tells of its taps, as a board or a chip does.
class TappedTile : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 Q_SIGNALS:
  void tapped(int cell);
};

}  // namespace tavrune

using namespace tavrune;
using census::Finding;

namespace {

// A list of painted rows as the message list paints them: Up and Down go
// from row to row, Right and Left walk the pieces of the row and come back
// to the row past either end. `skipped` pieces the walk leaves out, as a
// piece the keys forgot.
class PaintedRows : public QWidget, public PaintedContent {
 public:
  struct Row {
    QString key;
    QStringList pieces;
  };
  PaintedRows(QList<Row> rows, QWidget* parent) : QWidget(parent), rows_(std::move(rows)) {
    setFocusPolicy(Qt::StrongFocus);
  }

  QSet<QString> skipped;
  QSet<QString> unnamed;

  QStringList paintedKeys() const override {
    QStringList keys;
    for (const Row& r : rows_) keys << r.key;
    return keys;
  }
  std::optional<PaintedNode> paintedNode(const QString& key) const override {
    for (const Row& r : rows_) {
      if (r.key != key) continue;
      PaintedNode row{r.key, QAccessible::ListItem, r.key};
      for (const QString& piece : r.pieces) {
        PaintedNode node{piece, QAccessible::Button, unnamed.contains(piece) ? QString() : piece};
        node.press = [] {};
        row.children.push_back(node);
      }
      return row;
    }
    return std::nullopt;
  }
  QString paintedKeyAt(const QPoint&) const override { return {}; }
  QStringList paintedFocus() const override {
    if (!hasFocus()) return {};
    QStringList path{rows_[row_].key};
    if (piece_ >= 0) path << walkable()[piece_];
    return path;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int pieces = int(walkable().size());
    switch (event->key()) {
      case Qt::Key_Up: row_ = std::max(0, row_ - 1), piece_ = -1; break;
      case Qt::Key_Down: row_ = std::min(int(rows_.size()) - 1, row_ + 1), piece_ = -1; break;
      case Qt::Key_Right: piece_ = piece_ + 1 < pieces ? piece_ + 1 : -1; break;
      case Qt::Key_Left: piece_ = piece_ < 0 ? pieces - 1 : piece_ - 1; break;
      default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
  }

 private:
  QStringList walkable() const {
    QStringList shown;
    for (const QString& piece : rows_[row_].pieces) {
      if (!skipped.contains(piece)) shown << piece;
    }
    return shown;
  }

  QList<Row> rows_;
  int row_ = 1;
  int piece_ = -1;
};

// A row of buttons with one Tab stop whose arrows walk the rest, as the rail
// does: it reads its buttons' keys before them.
class ArrowRow : public QWidget {
 public:
  using QWidget::QWidget;
  void walk(QPushButton* button) { button->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Right) return false;
    const QList<QPushButton*> buttons = findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    const qsizetype at = buttons.indexOf(qobject_cast<QPushButton*>(watched));
    if (at >= 0 && at + 1 < buttons.size()) buttons[at + 1]->setFocus(Qt::OtherFocusReason);
    return true;
  }
};

class CensusKeyChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  static QStringList rulesOf(const QList<Finding>& found) {
    QStringList rules;
    for (const Finding& f : found) rules << f.rule + QStringLiteral(": ") + f.where + QStringLiteral(" ") + f.detail;
    return rules;
  }

  QWidget window;
};

}  // namespace

// Each case is the list of messages with one fault or none, and the rule and
// piece the census must report for it.
TEST_F(CensusKeyChecks, EveryPieceOfAPaintedRowIsNamedAndReachedFromItsRow) {
  struct Case {
    const char* what;
    QStringList skipped;
    QStringList unnamed;
    bool tabbable;
    QString rule;   // empty: nothing is found
    QString piece;  // what the finding names
  };
  const QList<Case> cases = {
      {"every piece walked and named", {}, {}, true, {}, {}},
      {"a poll option the arrows skip", {"vote-2"}, {}, true, "unwalked", "vote-2"},
      {"the only piece of the first row skipped", {"play"}, {}, true, "unwalked", "play"},
      {"a chip with no name", {}, {"chip-1"}, true, "unnamed", "chip-1"},
      {"a list Tab never reaches", {}, {}, false, "untabbable", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* rows = new PaintedRows({{"m1", {"play", "speed"}}, {"m2", {"vote-1", "vote-2"}}, {"m3", {"chip-1"}}, {"m4", {}}},
                                 &window);
    rows->setObjectName(QStringLiteral("rows"));
    rows->setGeometry(10, 10, 300, 200);
    rows->skipped = QSet<QString>(c.skipped.begin(), c.skipped.end());
    rows->unnamed = QSet<QString>(c.unnamed.begin(), c.unnamed.end());
    if (!c.tabbable) rows->setFocusPolicy(Qt::ClickFocus);
    rows->show();
    QApplication::processEvents();
    const QList<Finding> found = census::unreachablePieces(&window);
    if (c.rule.isEmpty()) {
      EXPECT_TRUE(found.isEmpty()) << rulesOf(found).join('\n').toStdString();
    } else {
      ASSERT_EQ(found.size(), 1) << rulesOf(found).join('\n').toStdString();
      EXPECT_EQ(found.first().rule, c.rule);
      EXPECT_TRUE(found.first().where.contains(QStringLiteral("rows")));
      EXPECT_TRUE((found.first().where + found.first().detail).contains(c.piece)) << rulesOf(found).join('\n').toStdString();
    }
    delete rows;
  }
}

// A button Tab skips is reached when the arrows from its row's Tab stop come
// to it; beside a row that does not walk, it is reached by nothing.
TEST_F(CensusKeyChecks, AButtonTabSkipsIsReachedOnlyWhenItsRowsArrowsComeToIt) {
  for (const bool walks : {true, false}) {
    SCOPED_TRACE(walks ? "a row walked by arrows" : "a row that takes no arrows");
    auto* row = new ArrowRow(&window);
    row->setGeometry(10, 10, 300, 40);
    auto* first = new QPushButton(QStringLiteral("Home"), row);
    first->setGeometry(0, 0, 90, 32);
    auto* second = new QPushButton(QStringLiteral("Friends"), row);
    second->setGeometry(100, 0, 90, 32);
    second->setFocusPolicy(Qt::ClickFocus);
    if (walks) row->walk(first);
    row->show();
    QApplication::processEvents();
    QSet<const QWidget*> chain;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) chain.insert(w);
    ASSERT_TRUE(chain.contains(first));
    EXPECT_EQ(census::reachedByArrows(second, chain), walks);
    delete row;
  }
}

// A tile that is tapped but no control the toolkit knows is found unnamed
// and out of the keys' reach until it is named and Tab stops on it; a picture
// the pointer passes through is no target, nor a bar of buttons.
TEST_F(CensusKeyChecks, AWidgetThatIsTappedIsNamedAndReachedAsAButtonIs) {
  auto* tile = new TappedTile(&window);
  tile->setObjectName(QStringLiteral("board"));
  tile->setGeometry(10, 10, 120, 120);
  tile->show();
  QApplication::processEvents();
  QList<Finding> found = census::tapTargetsOutOfReach(&window);
  QStringList rules;
  for (const Finding& f : found) rules << f.rule;
  EXPECT_EQ(rules, (QStringList{QStringLiteral("unnamed"), QStringLiteral("untabbable")})) << rulesOf(found).join('\n').toStdString();
  tile->setAccessibleName(QStringLiteral("Board"));
  tile->setFocusPolicy(Qt::StrongFocus);
  found = census::tapTargetsOutOfReach(&window);
  EXPECT_TRUE(found.isEmpty()) << rulesOf(found).join('\n').toStdString();
  tile->setAccessibleName(QString());
  tile->setAttribute(Qt::WA_TransparentForMouseEvents);
  EXPECT_TRUE(census::tapTargetsOutOfReach(&window).isEmpty());
  // A bar that tells of its buttons' taps is no target itself: its buttons are.
  auto* bar = new TappedTile(&window);
  bar->setGeometry(140, 10, 120, 40);
  auto* undo = new QPushButton(QStringLiteral("Undo"), bar);
  undo->setGeometry(0, 0, 60, 32);
  bar->show();
  QApplication::processEvents();
  EXPECT_TRUE(census::tapTargetsOutOfReach(&window).isEmpty()) << rulesOf(census::tapTargetsOutOfReach(&window)).join('\n').toStdString();
}

#include "census_keys_test.moc"
