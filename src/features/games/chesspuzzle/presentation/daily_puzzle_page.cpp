#include "features/games/chesspuzzle/presentation/daily_puzzle_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "features/games/chesspuzzle/presentation/puzzle_board_view.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/views/loading_view.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kPuzzleSolvedGreen = 0xFF3BA55D;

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
  board_ = new PuzzleBoardView(shown);
  connect(board_, &PuzzleBoardView::cellTapped, this, [this](int cell) { ignoreErrors(tap(cell)); });
  centre->addWidget(board_);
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
  if (reply) puzzle_.load(*reply);
  caption_->setText(puzzleCaptionText(puzzle_.caption()));
  caption_->setVisible(!puzzle_.caption().isEmpty());
  stack_->setCurrentIndex(1);
  showPuzzle();
}

QCoro::Task<> DailyPuzzlePage::tap(int cell) {
  if (loading_ || !hasAppContainer()) co_return;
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
  // A failed answer shows nothing: the choice stays cleared, the line as it was.
  if (reply) puzzle_.answered(*reply);
  showPuzzle();
}

void DailyPuzzlePage::showPuzzle() {
  board_->setPosition(puzzle_.board(), puzzle_.chosen());
  message_->setText(puzzle_.message());
  const QColor colour = puzzle_.solved() ? QColor(kPuzzleSolvedGreen) : currentTheme().onSurfaceVariant;
  message_->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
}

}  // namespace tavrune
