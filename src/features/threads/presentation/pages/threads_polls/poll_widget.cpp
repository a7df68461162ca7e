/*
 * Shows a poll as a card and keeps it in step with the server. The last poll JSON is the only
 * state the view is built from: loading, voting and closing each replace it and then rebuild the
 * header end, the option bars and the footer. Gateway events carry no poll data into the card;
 * they only trigger a new load. The operations are coroutines that may outlive the card, so each
 * checks after an await that the card still exists before touching it.
 */
#include "features/threads/presentation/pages/threads_polls/poll_widget.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "features/messages/presentation/controllers/poll_tally.h"
#include "features/messages/presentation/views/poll_voters_dialog.h"
#include "features/threads/presentation/pages/threads_polls/poll_option_bar.h"
#include "features/threads/presentation/pages/threads_polls/threads_app_bar.h"
#include "features/threads/threads_providers.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/profile/circle_avatar.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/material_icon.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* pollSmallLabel(const QString& text, const QColor& colour, QWidget* parent, bool bold = false) {
  auto* label = threadsPlainLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(12);
  f.setBold(bold);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
  return label;
}

}  // namespace

// Lays out the fixed parts once; rebuild() later fills only the header end, the options and the
// footer. Without an app container threads_ stays null, and load, vote, close and showVoters
// return at once.
PollWidget::PollWidget(qint64 pollId, QString caption, QString viewer, QWidget* parent)
    : QFrame(parent), pollId_(pollId), caption_(std::move(caption)), viewer_(std::move(viewer)) {
  setObjectName(QStringLiteral("poll_card"));
  // The selector names this card because QLabel is a QFrame too: a plain QFrame rule would put the
  // border around the labels inside.
  setStyleSheet(QStringLiteral("QFrame#poll_card{border:1px solid %1;border-radius:10px;}").arg(kBrand().name()));
  setMaximumWidth(520);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(8);
  auto* header = new QHBoxLayout();
  header->setSpacing(6);
  header->addWidget(materialIconLabel(QStringLiteral("poll"), 18, kBrand(), this));
  auto* title = threadsPlainLabel(caption_, this);
  title->setObjectName(QStringLiteral("poll_caption"));
  title->setWordWrap(true);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  header->addWidget(title, 1);
  column->addLayout(header);
  headerEnd_ = new QWidget(this);
  auto* end = new QHBoxLayout(headerEnd_);
  end->setContentsMargins(0, 0, 0, 0);
  header->addWidget(headerEnd_);
  options_ = new QVBoxLayout();
  options_->setSpacing(6);
  column->addLayout(options_);
  footer_ = pollSmallLabel(QString(), currentTheme().onSurfaceVariant, this);
  footer_->setObjectName(QStringLiteral("poll_footer"));
  column->addWidget(footer_);

  if (hasAppContainer()) {
    threads_ = appContainer().read(threadsControllerProvider);
    if (auto gateway = appContainer().read(gatewayClientProvider)) {
      // Passing this as the context ends the connection when the card is destroyed.
      connect(gateway.get(), &GatewayClient::event, this, &PollWidget::onEvent);
    }
  }
  // Draws the card from an empty poll first, so it has its shape while the load is under way.
  rebuild();
  load();
}

// A ready event reloads whatever the poll, since updates may have been missed while disconnected.
// An update for another poll, or one whose id can't be read, is ignored.
void PollWidget::onEvent(const GwEvent& event) {
  if (event.t == QLatin1String("__ready")) {
    load();
    return;
  }
  if (event.t != QLatin1String("POLL_UPDATE")) return;
  const std::optional<qint64> id = pollIdValue(event.d.value(QLatin1StringView("poll")));
  if (id && *id == pollId_) load();
}

// Recreates the changing widgets from poll_, or from an empty object before the first load. Any
// pointer to an option bar or to the close button is invalid afterwards.
void PollWidget::rebuild() {
  const Theme& theme = currentTheme();
  const PollView view = pollViewOf(poll_.value_or(QJsonObject{}));
  // Direct children only: deleting a widget deletes its own children, so a recursive list would
  // delete those twice.
  qDeleteAll(headerEnd_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  if (view.closed) {
    auto* closed = pollSmallLabel(L10n::t(QStringLiteral("closed_l")), theme.error, headerEnd_, true);
    closed->setObjectName(QStringLiteral("poll_closed"));
    headerEnd_->layout()->addWidget(closed);
  } else if (poll_ && !view.by.isEmpty() && view.by == viewer_) {
    // Offered only once a poll is loaded, still open and created by the viewer; the test for an
    // empty creator keeps an empty viewer name from matching it.
    auto* button = new QPushButton(L10n::t(QStringLiteral("close_w")), headerEnd_);
    button->setObjectName(QStringLiteral("poll_close"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{color:#FF9800;font-size:12px;font-weight:600;border:none;"
                                         "padding:0 4px;background:transparent;}"));
    connect(button, &QPushButton::clicked, this, [this] { close(); });
    headerEnd_->layout()->addWidget(button);
  }
  // Hidden when empty, so that the header leaves no gap for it.
  headerEnd_->setVisible(!headerEnd_->findChildren<QWidget*>().isEmpty());

  // takeAt hands over the layout item, which does not own its widget, so both are deleted, the
  // widget first because it is reached through the item.
  while (QLayoutItem* item = options_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  int row = 0;
  for (const PollOptionView& option : view.options) {
    auto* bar = new PollOptionBar(option, view.anonymous, this);
    bar->setObjectName(QStringLiteral("poll_option_%1").arg(row++));
    connect(bar, &PollOptionBar::voteRequested, this, [this](qint64 id) { vote(id); });
    connect(bar, &PollOptionBar::votersRequested, this,
            [this](qint64 id, const QString& text) { showVoters(id, text); });
    options_->addWidget(bar);
  }
  QString footer = QString::number(view.total) + QLatin1Char(' ') + L10n::t(QStringLiteral("votes_count"));
  if (view.anonymous) footer += QStringLiteral(" · ") + L10n::t(QStringLiteral("anon_poll"));
  footer_->setText(footer);
}

QCoro::Task<> PollWidget::load() {
  if (!threads_) co_return;
  // The card may be deleted during the await, and the coroutine still resumes. The QPointer tells
  // whether this is still valid, and the copied shared_ptr keeps the controller alive for the
  // call.
  QPointer<PollWidget> self(this);
  auto threads = threads_;
  try {
    auto task = threads->getPoll(pollId_);
    QJsonObject poll = co_await std::move(task);
    if (!self) co_return;
    poll_ = std::move(poll);
    rebuild();
  } catch (...) {
    // A failed load keeps the last poll and shows nothing.
  }
}

QCoro::Task<> PollWidget::vote(qint64 optionId) {
  if (!threads_) co_return;
  QPointer<PollWidget> self(this);
  auto threads = threads_;
  auto task = threads->votePoll(pollId_, optionId);
  const PostJsonResult r = co_await std::move(task);
  if (!self) co_return;
  // The reply to a vote is the updated poll itself, so no second load is needed. Any other status
  // leaves the shown poll as it was.
  if (r.status == 200) {
    poll_ = r.json;
    rebuild();
  } else {
    showApiError(this, r.status);
  }
}

// Asks for confirmation and then closes the poll, so there are two awaits and the card is checked
// after each.
QCoro::Task<> PollWidget::close() {
  if (!threads_) co_return;
  QPointer<PollWidget> self(this);
  auto threads = threads_;
  auto asked = confirmAction(this, L10n::t(QStringLiteral("close_w")) + QLatin1Char('?'));
  const bool confirmed = co_await std::move(asked);
  // This must come before closePoll, whose argument is read from the card.
  if (!self || !confirmed) co_return;
  auto task = threads->closePoll(pollId_);
  const PostJsonResult r = co_await std::move(task);
  if (!self) co_return;
  if (r.status == 200) {
    poll_ = r.json;
    rebuild();
  } else {
    showApiError(this, r.status);
  }
}

// optionText is taken by value because the signal passes a reference to the bar's own text, and a
// rebuild during the await deletes that bar.
QCoro::Task<> PollWidget::showVoters(qint64 optionId, QString optionText) {
  if (!threads_) co_return;
  QPointer<PollWidget> self(this);
  auto threads = threads_;
  QStringList voters;
  try {
    auto task = threads->pollVoters(pollId_, optionId);
    voters = co_await std::move(task);
  } catch (...) {
    // A failed request still opens the dialog, with an empty list.
    voters.clear();
  }
  if (!self) co_return;
  openPollVotersDialog(this, optionText, voters);
}

}  // namespace tavrune
