#include "features/games/platform/presentation/game_score_end.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_view_parts.h"
#include "shared/widgets/material_icon.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kScoreEndNameWidth = 360;

QString headlineStyleOf(const GameScoreEnd& end) {
  if (!end.headlineAsPill) return QStringLiteral("color:%1;").arg(end.headlineColour.name());
  QColor fill = end.headlineColour;
  fill.setAlphaF(0.18);
  return QStringLiteral("QLabel{background:%1;color:white;border:1px solid %2;border-radius:15px;padding:5px 16px;}")
      .arg(fill.name(QColor::HexArgb), end.headlineColour.name());
}

QLabel* scoreEndHeadline(const GameScoreEnd& end, QWidget* parent) {
  if (end.headlineAsPill) {
    auto* pill = gameText(end.headline, 14, QFont::Bold, parent, "gameEndHeadline");
    pill->setAlignment(Qt::AlignCenter);
    pill->setStyleSheet(headlineStyleOf(end));
    return pill;
  }
  auto* head = gameText(end.headline, 22, QFont::ExtraBold, parent, "gameEndHeadline");
  head->setAlignment(Qt::AlignCenter);
  head->setWordWrap(true);
  head->setStyleSheet(headlineStyleOf(end));
  return head;
}

}  // namespace

// The rows of a score card, kept so that a later end changes their texts and
// looks in place; only rows past the shown count are made or dropped.
class GameScoreRows {
 public:
  GameScoreRows(QFrame* card, bool titled, bool ranked) : card_(card), ranked_(ranked) {
    grid_ = new QGridLayout(card);
    grid_->setContentsMargins(16, 12, 16, 12);
    grid_->setHorizontalSpacing(10);
    if (titled) grid_->addWidget(gameText(L10n::t(QStringLiteral("trivia_final")), 14, QFont::Bold, card), 0, 0, 1, 3);
    firstRow_ = titled ? 1 : 0;
    grid_->setColumnStretch(ranked_ ? 1 : 0, 1);
  }

  void show(const GameScoreEnd& end) {
    const ShownNames shown = firstLines(end.lines);
    const qsizetype count = shown.names.size();
    const bool none = end.lines.isEmpty();
    if (none != (none_ != nullptr)) {
      delete none_;
      none_ = nullptr;
      if (none) {
        none_ = gameText(L10n::t(QStringLiteral("trivia_no_scores")), 13, QFont::Normal, card_, "gameEndNoScores");
        grid_->addWidget(none_, firstRow_, 0, 1, 3);
      }
    }
    while (rows_.size() > count) {
      const Row row = rows_.takeLast();
      delete row.rank;
      delete row.name;
      delete row.score;
    }
    for (qsizetype i = 0; i < count; ++i) {
      if (i == rows_.size()) rows_.append(makeRow(static_cast<int>(i)));
      showLine(rows_[i], end.lines.at(i), end.me);
    }
    if (!more_) {
      more_ = gameText(QString(), 13, QFont::Normal, card_, "gameEndMore");
      more_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
    }
    // Under the last row shown.
    const int moreAt = firstRow_ + static_cast<int>(count);
    if (moreAt != moreAt_) {
      grid_->removeWidget(more_);
      grid_->addWidget(more_, moreAt, 0, 1, 3);
      moreAt_ = moreAt;
    }
    more_->setText(moreNamesText(shown.more));
    more_->setVisible(shown.more > 0);
  }

 private:
  struct Row {
    QLabel* rank = nullptr;
    QLabel* name = nullptr;
    QLabel* score = nullptr;
    QString text;  // the whole name the row shows, before eliding
    int look = -1;  // 0 alike, 1 the user's, 2 someone else's
  };

  static ShownNames firstLines(const QList<GameScoreLine>& lines) {
    ShownNames shown;
    const qsizetype count = std::min<qsizetype>(lines.size(), kRoomNamesShown);
    for (qsizetype i = 0; i < count; ++i) shown.names.append(lines.at(i).name);
    shown.more = static_cast<int>(lines.size() - count);
    return shown;
  }

  Row makeRow(int i) {
    Row row;
    const int at = firstRow_ + i;
    const int nameColumn = ranked_ ? 1 : 0;
    if (ranked_) {
      row.rank = gameText(QString::number(i + 1) + QLatin1Char('.'), 13, QFont::Normal, card_);
      grid_->addWidget(row.rank, at, 0);
    }
    row.name = gameText(QString(), 13, QFont::Normal, card_, "gameEndName");
    grid_->addWidget(row.name, at, nameColumn, Qt::AlignLeft | Qt::AlignVCenter);
    row.score = gameText(QString(), 13, QFont::Bold, card_, "gameEndScore");
    row.score->setStyleSheet(QStringLiteral("color:#FEE75C;"));
    grid_->addWidget(row.score, at, nameColumn + 1, Qt::AlignRight);
    return row;
  }

  static void showLine(Row& row, const GameScoreLine& line, const QString& me) {
    const bool mine = !me.isEmpty() && sameGameUser(line.name, me);
    const int look = me.isEmpty() ? 0 : (mine ? 1 : 2);
    if (look != row.look) {
      QFont f = row.name->font();
      f.setWeight(mine ? QFont::Bold : QFont::Normal);
      row.name->setFont(f);
      row.name->setStyleSheet(look == 2 ? QStringLiteral("color:rgba(255,255,255,170);") : QString());
      row.look = look;
      row.text.clear();  // the font changed: elide again
    }
    if (row.text != line.name) {
      row.text = line.name;
      row.name->setText(row.name->fontMetrics().elidedText(line.name, Qt::ElideRight, kScoreEndNameWidth));
    }
    row.score->setText(QString::number(line.score));
  }

  QFrame* card_;
  QGridLayout* grid_ = nullptr;
  bool ranked_;
  int firstRow_ = 0;
  QList<Row> rows_;
  QLabel* none_ = nullptr;
  QLabel* more_ = nullptr;
  int moreAt_ = -1;
};

QFrame* gameScoreCard(const GameScoreEnd& end, QWidget* parent, bool titled, const char* cardName) {
  QFrame* card = gameCard(cardName, parent);
  GameScoreRows(card, titled, end.ranked).show(end);
  return card;
}

QHBoxLayout* gameEndButtons(QWidget* body, const QString& room, const QColor& accent, std::function<void()> playAgain,
                            const QString& namePrefix) {
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch(1);
  auto* close = new QPushButton(L10n::t(QStringLiteral("cv_close")), body);
  close->setObjectName(namePrefix + QStringLiteral("Close"));
  close->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid rgba(255,255,255,120);"
                                      "border-radius:6px;padding:7px 18px;}"));
  QObject::connect(close, &QPushButton::clicked, body, [body, room] { closeGameSurface(body, room); });
  buttons->addWidget(close);
  if (!isGlobalMatchRoom(room) && playAgain) {
    auto* again = new QPushButton(materialIcon(QStringLiteral("refresh"), Qt::white, 18),
                                  L10n::t(QStringLiteral("game_play_again")), body);
    again->setObjectName(namePrefix + QStringLiteral("PlayAgain"));
    again->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;"
                                        "padding:7px 18px;font-weight:bold;}")
                             .arg(accent.name()));
    QObject::connect(again, &QPushButton::clicked, body, std::move(playAgain));
    buttons->addWidget(again);
  }
  buttons->addStretch(1);
  return buttons;
}

QWidget* gameScoreEndView(const GameScoreEnd& end, QWidget* parent) { return new GameScoreEndView(end, parent); }

GameScoreEndView::GameScoreEndView(const GameScoreEnd& end, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 0);
  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("gameEnd"));
  body_->setMaximumWidth(520);
  row->addWidget(body_);
  column_ = new QVBoxLayout(body_);
  column_->setSpacing(10);
  column_->addWidget(materialIconLabel(end.icon, 48, end.iconColour, body_), 0, Qt::AlignHCenter);
  headline_ = scoreEndHeadline(end, body_);
  setLiveLine(headline_, end.headline, LiveLineKind::Result);
  headlineStyle_ = headlineStyleOf(end);
  column_->addWidget(headline_, 0, Qt::AlignHCenter);
  QFrame* card = gameCard("gameEndCard", body_);
  rows_ = std::make_unique<GameScoreRows>(card, true, end.ranked);
  rows_->show(end);
  column_->addWidget(card);
  column_->addLayout(gameEndButtons(body_, end.room, end.accent, end.playAgain, QStringLiteral("gameEnd")));
  column_->addStretch(1);
  showSubline(end);
}

GameScoreEndView::~GameScoreEndView() = default;

void GameScoreEndView::setEnd(const GameScoreEnd& end) {
  showHeadline(end);
  showSubline(end);
  rows_->show(end);
}

void GameScoreEndView::showHeadline(const GameScoreEnd& end) {
  headline_->setText(end.headline);
  setLiveLine(headline_, end.headline, LiveLineKind::Result);
  const QString style = headlineStyleOf(end);
  if (style != headlineStyle_) {
    headlineStyle_ = style;
    headline_->setStyleSheet(style);
  }
}

void GameScoreEndView::showSubline(const GameScoreEnd& end) {
  if (end.subline.isEmpty()) {
    delete subline_;
    return;
  }
  if (!subline_) {
    subline_ = gameText(QString(), 13, QFont::Normal, body_, "gameEndSubline");
    subline_->setAlignment(Qt::AlignCenter);
    subline_->setWordWrap(true);
    column_->insertWidget(column_->indexOf(headline_) + 1, subline_);
  }
  subline_->setText(end.subline);
}

}  // namespace tavrune
