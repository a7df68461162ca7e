#include "features/games/replayviewer/presentation/replay_viewer.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/time/clock.h"
#include "features/games/checkers/presentation/checkers_board_view.h"
#include "features/games/chess/presentation/chess_board_view.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/replays/replays_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/material_icon.h"
#include "shared/views/loading_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The board's widest and what it leaves of the width it is given.
constexpr int kReplayBoardMost = 420;
constexpr int kReplayBoardInset = 24;

QToolButton* replayStepButton(const QString& icon, const QString& tip, int size, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(materialIcon(icon, currentTheme().onSurface, size));
  b->setIconSize(QSize(size, size));
  b->setToolTip(L10n::t(tip));
  b->setAutoRaise(true);
  return b;
}

}  // namespace

ReplayViewer::ReplayViewer(qint64 id, std::function<void()> back, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("replay_viewer"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = appBar(L10n::t(QStringLiteral("rp_title")), true, this, back);
  title_ = bar->findChild<QLabel*>(QStringLiteral("app_bar_title"));
  column->addWidget(bar);
  auto* body = new QWidget(this);
  stack_ = new QStackedLayout(body);
  auto* spinnerBox = loadingView(body);
  stack_->addWidget(spinnerBox);
  auto* gone = new QLabel(L10n::t(QStringLiteral("rp_gone")), body);
  gone->setObjectName(QStringLiteral("rp_gone"));
  gone->setAlignment(Qt::AlignCenter);
  setTextColor(gone, currentTheme().onSurfaceVariant);
  stack_->addWidget(gone);

  auto* shown = new QWidget(body);
  // Positions run left to right in every language: the slider, and the
  // previous button on its left.
  shown->setLayoutDirection(Qt::LeftToRight);
  auto* centre = new QVBoxLayout(shown);
  centre->setContentsMargins(12, 12, 12, 12);
  centre->setSpacing(0);
  centre->addStretch(1);
  boardHost_ = new QVBoxLayout;
  centre->addLayout(boardHost_);
  centre->addSpacing(12);
  position_ = new QLabel(shown);
  position_->setObjectName(QStringLiteral("rp_position"));
  position_->setTextFormat(Qt::PlainText);
  position_->setAlignment(Qt::AlignCenter);
  centre->addWidget(position_);
  slider_ = new QSlider(Qt::Horizontal, shown);
  slider_->setObjectName(QStringLiteral("rp_slider"));
  // As wide as the board above it: each position keeps a reachable step.
  slider_->setMaximumWidth(kReplayBoardMost - kReplayBoardInset);
  slider_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (value == playback_.index()) return;
    playback_.seek(value);
    showPosition();
  });
  auto* sliderRow = new QHBoxLayout;
  sliderRow->addStretch(1);
  sliderRow->addWidget(slider_, 1000);
  sliderRow->addStretch(1);
  centre->addLayout(sliderRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  previous_ = replayStepButton(QStringLiteral("skip_previous"), QStringLiteral("previous"), 28, shown);
  previous_->setObjectName(QStringLiteral("rp_previous"));
  connect(previous_, &QToolButton::clicked, this, [this] {
    playback_.previous();
    showPosition();
  });
  play_ = replayStepButton(QStringLiteral("play_circle"), QStringLiteral("play"), 48, shown);
  play_->setObjectName(QStringLiteral("rp_play"));
  connect(play_, &QToolButton::clicked, this, [this] { togglePlay(); });
  next_ = replayStepButton(QStringLiteral("skip_next"), QStringLiteral("next"), 28, shown);
  next_->setObjectName(QStringLiteral("rp_next"));
  connect(next_, &QToolButton::clicked, this, [this] {
    playback_.next();
    showPosition();
  });
  buttons->addWidget(previous_);
  buttons->addWidget(play_);
  buttons->addWidget(next_);
  buttons->addStretch(1);
  centre->addLayout(buttons);
  centre->addStretch(1);
  stack_->addWidget(shown);
  column->addWidget(body, 1);

  timer_ = Clock::instance().createTimer(this);
  connect(timer_, &Timer::timeout, this, [this] {
    playback_.tick();
    if (!playback_.playing()) timer_->stop();
    showPosition();
  });
  ignoreErrors(load(id));
}

bool ReplayViewer::timerRunning() const { return timer_->isActive(); }

QCoro::Task<> ReplayViewer::load(qint64 id) {
  if (!hasAppContainer()) co_return;
  QPointer<ReplayViewer> self(this);
  std::optional<QJsonObject> replay;
  try {
    const std::shared_ptr<ReplaysRepository> repository = appContainer().read(replaysRepositoryProvider);
    QCoro::Task<std::optional<QJsonObject>> request = repository->replay(id);
    replay = co_await std::move(request);
  } catch (...) {
    // Shown as gone.
  }
  if (!self) co_return;
  if (replay) record_ = ReplayRecord::fromJson(*replay);
  loading_ = false;
  playback_.setCount(static_cast<int>(record_.boards.size()));
  if (!record_.title.isEmpty() && title_) title_->setText(record_.title);
  if (record_.boards.isEmpty()) {
    stack_->setCurrentIndex(1);
    co_return;
  }
  slider_->setRange(0, playback_.last());
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  slider_->setEnabled(playback_.count() > 1);
  stack_->setCurrentIndex(2);
  showPosition();
}

void ReplayViewer::togglePlay() {
  playback_.toggle();
  timer_->stop();
  if (playback_.playing()) timer_->start(ReplayPlayback::kStepMs);
  showPosition();
}

void ReplayViewer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Nothing plays on where nobody sees it.
  if (playback_.playing()) togglePlay();
}

QWidget* ReplayViewer::board(QWidget* parent) {
  const QString& text = record_.boards.at(playback_.index());
  if (record_.game == QLatin1String("connect4")) {
    Connect4BoardPicture picture;
    picture.board = connect4ReplayCells(text);
    return new Connect4BoardView(picture, parent);
  }
  if (record_.game == QLatin1String("checkers")) {
    CheckersBoardPicture picture;
    picture.board = replayCells(text, 64);
    for (QString& cell : picture.board) {
      if (cell == QLatin1String(".")) cell.clear();
    }
    return new CheckersBoardView(picture, parent);
  }
  // Any other game draws chess.
  ChessBoardPicture picture;
  picture.board = replayCells(text, 64);
  return new ChessBoardView(picture, parent);
}

void ReplayViewer::showPosition() {
  if (record_.boards.isEmpty()) return;
  const int index = playback_.index();
  const bool connect4 = record_.game == QLatin1String("connect4");
  const bool checkers = record_.game == QLatin1String("checkers");
  auto* chess = qobject_cast<ChessBoardView*>(board_.data());
  auto* draughts = qobject_cast<CheckersBoardView*>(board_.data());
  if (!connect4 && !checkers && chess) {
    ChessBoardPicture picture;
    picture.board = replayCells(record_.boards.at(index), 64);
    chess->setPicture(picture);
  } else if (checkers && draughts) {
    CheckersBoardPicture picture;
    picture.board = replayCells(record_.boards.at(index), 64);
    for (QString& cell : picture.board) {
      if (cell == QLatin1String(".")) cell.clear();
    }
    draughts->setPicture(picture);
  } else {
    // A connect-four view is drawn once per position.
    delete board_;
    board_ = board(this);
    boardHost_->addWidget(board_, 0, Qt::AlignHCenter);
  }
  position_->setText(QString::number(index) + QStringLiteral(" / ") + QString::number(playback_.last()));
  if (slider_->value() != index) {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(index);
  }
  previous_->setEnabled(playback_.canPrevious());
  next_->setEnabled(playback_.canNext());
  play_->setEnabled(playback_.canPlay());
  const bool playing = playback_.playing();
  play_->setIcon(materialIcon(playing ? QStringLiteral("pause_circle") : QStringLiteral("play_circle"), kBrand(), 48));
  play_->setToolTip(L10n::t(playing ? QStringLiteral("pause") : QStringLiteral("play")));
}

}  // namespace tavrune
