/*
 * Shows the list of mentions and keeps it current while the page is open. load fetches through the
 * controller and stores the result, and rebuild then replaces the whole scroll body from
 * `loading_` and `mentions_`; rows are never updated one by one. Gateway events only trigger
 * another load, their content isn't merged into the list. A tapped row leaves through
 * pushRequested with a ready route.
 */
#include "features/mentions/presentation/pages/mentions_page.h"

#include "shared/widgets/app_bar.h"
#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "features/friends/presentation/views/social_rows.h"
#include "features/mentions/mentions_providers.h"
#include "features/mentions/presentation/controllers/mentions_controller.h"
#include "features/shell/presentation/widgets/shell_view_helpers.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/layout_aligned_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A row that reports taps through a plain callback, so it needs no signal of its own.
class MentionRow : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The callback runs before the base handler. Should it lead to a rebuild, the row is still
    // alive here, because rebuild retires the old body with deleteLater.
    if (onTap && event->button() == Qt::LeftButton) onTap();
    QWidget::mouseReleaseEvent(event);
  }
};

}  // namespace

MentionsPage::MentionsPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      controller_(container.read(mentionsControllerProvider)),
      gateway_(container.read(gatewayClientProvider)) {
  setObjectName(QStringLiteral("mentions_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(QStringLiteral("@ ") + t(QStringLiteral("mentions_title")), true, this,
                           [this] { Q_EMIT backRequested(); }));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("mentions_scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  column->addWidget(scroll_, 1);
  // The connection ends with the page: no event reaches a closed page.
  connect(gateway_.get(), &GatewayClient::event, this, &MentionsPage::onGatewayEvent);
  // Fills the scroll area before the request starts, so there is a body while it runs. The task
  // answered by load is dropped on purpose: a QCoro task starts at once and carries on without its
  // handle.
  rebuild();
  load();
}

MentionsPage::~MentionsPage() = default;

// The name is percent-encoded so that characters such as "&" or "#" can't end the query value
// early. Channel 7 named "a & b" gives "/channel/7?name=a%20%26%20b". The encoded form is pure
// ASCII, so reading it as Latin-1 loses nothing.
QString MentionsPage::channelRoute(const Mention& mention) {
  return QStringLiteral("/channel/") + mention.channelId + QStringLiteral("?name=") +
         QString::fromLatin1(QUrl::toPercentEncoding(mention.channelName));
}

void MentionsPage::onGatewayEvent(const GwEvent& event) {
  // Only these two event types reload the list.
  if (event.t == QLatin1String("NOTIFICATION") || event.t == QLatin1String("__ready")) load();
}

QCoro::Task<> MentionsPage::load() {
  // The page may be closed while the request runs. The guarded pointer tells that afterwards, and
  // the local copy of the controller keeps it alive until the coroutine ends.
  QPointer<MentionsPage> self(this);
  auto controller = controller_;
  // Stays unset on failure, which tells a failed request from a successful but empty answer.
  std::optional<QList<Mention>> fresh;
  try {
    QCoro::Task<QList<Mention>> request = controller->getMentions();
    fresh = co_await request;
  } catch (...) {
    // The old list stays; a first failure shows the empty text.
  }
  // Must come before any member is touched, as `this` may be gone after the co_await.
  if (!self) co_return;
  if (fresh) mentions_ = std::move(*fresh);
  // Cleared after a failure too, or the spinner would stay for good.
  loading_ = false;
  rebuild();
}

void MentionsPage::rebuild() {
  QWidget* body = nullptr;
  if (loading_) {
    body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->addWidget(new Spinner(32, body), 0, Qt::AlignCenter);
  } else if (mentions_.isEmpty()) {
    body = socialCentredNote(t(QStringLiteral("no_mentions")), nullptr);
    // Replaces the general name set by socialCentredNote.
    body->setObjectName(QStringLiteral("no_mentions"));
  } else {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("mentions_list"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    for (const Mention& m : mentions_) rows->addWidget(row(m, list));
    // The scroll area stretches its body to the full height; this takes up the spare space, so a
    // few rows stay at the top.
    rows->addStretch(1);
    body = list;
  }
  // The old body is taken out first because setWidget would delete it immediately, possibly during
  // a mouse event of one of its rows.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  scroll_->setWidget(body);
}

QWidget* MentionsPage::row(const Mention& mention, QWidget* parent) {
  auto* row = new MentionRow(parent);
  row->setObjectName(QStringLiteral("mention_row"));
  row->setCursor(Qt::PointingHandCursor);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 16, 8);
  line->setSpacing(12);
  auto* avatar = materialIconLabel(QStringLiteral("alternate_email"), 20, QColor(Qt::white), row);
  avatar->setFixedSize(40, 40);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("background:%1;border-radius:20px;").arg(kBrand().name()));
  line->addWidget(avatar, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = plainLabel(mention.username + QStringLiteral(" • #") + mention.channelName, row);
  title->setObjectName(QStringLiteral("row_title"));
  QPalette pal = title->palette();
  pal.setColor(QPalette::WindowText, QColor(0xFFF0B232));
  title->setPalette(pal);
  alignWithLayout(title);
  texts->addWidget(title);
  auto* text = plainLabel(mention.text, row);
  text->setObjectName(QStringLiteral("row_subtitle"));
  text->setWordWrap(true);
  // Room for two lines and 2 px more: a line spacing of 17 gives 36. Longer text is cut off.
  text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
  alignWithLayout(text);
  texts->addWidget(text);
  line->addLayout(texts, 1);
  // Worked out now and captured by value, since `mention` refers into a list that the next load
  // replaces.
  const QString route = channelRoute(mention);
  QPointer<MentionsPage> self(this);
  row->onTap = [self, route] {
    if (self) Q_EMIT self->pushRequested(route);
  };
  return row;
}

}  // namespace tavrune
