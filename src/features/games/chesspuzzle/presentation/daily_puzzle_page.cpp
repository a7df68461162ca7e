#include "features/games/chesspuzzle/presentation/daily_puzzle_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "features/games/chess/presentation/chess_board_view.h"
#include "shared/theme/theme.h"
#include "shared/views/load_failed_view.h"
#include "shared/widgets/app_bar.h"
#include "shared/views/loading_view.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kPuzzleSolvedGreen = 0xFF3BA55D;
constexpr int kPuzzleBoardMost = 460;

// A caption the table knows shows translated; any other as sent.
QString puzzleCaptionText(const QString& caption) {
  const QString translated = L10n::t(caption);
  return translated != caption ? translated : caption;
}

}  // namespace

DailyPuzzlePage::DailyPuzzlePage(std::function<void()> back, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("daily_puzzle_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(L10n::t(QStringLiteral("puzzle_title")), true, this, back));
  auto* body = new QWidget(this);
  stack_ = new QStackedLayout(body);
  auto* spinnerBox = loadingView(body);
  stack_->addWidget(spinnerBox);
  QPointer<DailyPuzzlePage> self(this);
  QWidget* failed = loadFailedView(
      [self] {
        if (self) ignoreErrors(self->load());
      },
      body);
  failed->setObjectName(QStringLiteral("puzzle_load_failed"));
  stack_->addWidget(failed);

  auto* shown = new QWidget(body);
  auto* centre = new QVBoxLayout(shown);
  centre->setContentsMargins(8, 12, 8, 12);
  centre->setSpacing(10);
  centre->addStretch(1);
  caption_ = new QLabel(shown);
  caption_->setObjectName(QStringLiteral("puzzle_caption"));
  caption_->setTextFormat(Qt::PlainText);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setWordWrap(true);
  QFont captionFont = caption_->font();
  captionFont.setPointSize(15);
  captionFont.setWeight(QFont::DemiBold);
  caption_->setFont(captionFont);
  centre->addWidget(caption_);
  board_ = new ChessBoardView({}, shown);
  board_->setMaximumWidth(kPuzzleBoardMost);
  connect(board_, &ChessBoardView::squareTapped, this, [this](int cell) { ignoreErrors(tap(cell)); });
  centre->addWidget(board_, 0, Qt::AlignHCenter);
  centre->addSpacing(4);
  message_ = new QLabel(shown);
  message_->setObjectName(QStringLiteral("puzzle_message"));
  message_->setTextFormat(Qt::PlainText);
  message_->setAlignment(Qt::AlignCenter);
  QFont messageFont = message_->font();
  messageFont.setPointSize(16);
  messageFont.setBold(true);
  message_->setFont(messageFont);
  centre->addWidget(message_);
  centre->addStretch(1);
  stack_->addWidget(shown);
  column->addWidget(body, 1);
  ignoreErrors(load());
}

QCoro::Task<> DailyPuzzlePage::load() {
  if (!hasAppContainer()) co_return;
  QPointer<DailyPuzzlePage> self(this);
  loading_ = true;
  loadFailed_ = false;
  stack_->setCurrentIndex(0);
  std::optional<QJsonObject> reply;
  try {
    const std::shared_ptr<HttpClient> client = appContainer().read(dioProvider);
    QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/puzzle/today"));
    const HttpResponse response = co_await std::move(request);
    reply = json::parseObject(response.body);
  } catch (const TransportError&) {
  }
  if (!self) co_return;
  loading_ = false;
  if (!reply) {
    // A position never seen takes no guesses: retry instead.
    loadFailed_ = true;
    stack_->setCurrentIndex(1);
    co_return;
  }
  puzzle_.load(*reply);
  caption_->setText(puzzleCaptionText(puzzle_.caption()));
  stack_->setCurrentIndex(2);
  showPuzzle();
}

QCoro::Task<> DailyPuzzlePage::tap(int cell) {
  if (loading_ || loadFailed_ || !hasAppContainer()) co_return;
  const std::optional<DailyPuzzle::Move> move = puzzle_.tap(cell);
  showPuzzle();
  if (!move) co_return;
  QPointer<DailyPuzzlePage> self(this);
  std::optional<QJsonObject> reply;
  try {
    const std::shared_ptr<HttpClient> client = appContainer().read(dioProvider);
    QCoro::Task<HttpResponse> request =
        client->postJson(QStringLiteral("/puzzle/solve"), QJsonObject{{"from", move->from}, {"to", move->to}});
    const HttpResponse response = co_await std::move(request);
    reply = json::parseObject(response.body);
  } catch (const TransportError&) {
  }
  if (!self) co_return;
  if (reply) puzzle_.answered(*reply);
  else puzzle_.answerFailed();
  showPuzzle();
}

void DailyPuzzlePage::showPuzzle() {
  ChessBoardPicture picture;
  for (const QChar c : puzzle_.board()) picture.board.append(QString(c));
  picture.selected = puzzle_.chosen();
  board_->setPicture(picture);
  message_->setText(puzzle_.message());
  const QColor colour = puzzle_.solved() ? QColor(kPuzzleSolvedGreen) : currentTheme().onSurfaceVariant;
  message_->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
}

}  // namespace tavrune
