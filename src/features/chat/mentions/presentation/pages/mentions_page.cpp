#include "features/chat/mentions/presentation/pages/mentions_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "features/chat/mentions/mentions_providers.h"
#include "features/chat/mentions/presentation/controllers/mentions_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/tap_row.h"
#include "features/identity/friends/presentation/views/social_list_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

MentionsPage::MentionsPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      controller_(container.read(mentionsControllerProvider)),
      gateway_(container.read(gatewayClientProvider)) {
  setObjectName(QStringLiteral("mentions_page"));
  scroll_ = socialListFrame(this, QStringLiteral("@ ") + t(QStringLiteral("mentions_title")),
                            QStringLiteral("mentions_scroll"), [this] { Q_EMIT backRequested(); });
  // The connection ends with the page: no event reaches a closed page.
  connect(gateway_.get(), &GatewayClient::event, this, &MentionsPage::onGatewayEvent);
  rebuild();
  load();
}

MentionsPage::~MentionsPage() = default;

QString MentionsPage::channelRoute(const Mention& mention) {
  return QStringLiteral("/channel/") + mention.channelId + QStringLiteral("?name=") +
         QString::fromLatin1(QUrl::toPercentEncoding(mention.channelName));
}

void MentionsPage::onGatewayEvent(const GwEvent& event) {
  if (event.t == QLatin1String("NOTIFICATION") || event.t == QLatin1String("__ready")) load();
}

QCoro::Task<> MentionsPage::load() {
  QPointer<MentionsPage> self(this);
  auto controller = controller_;
  std::optional<QList<Mention>> fresh;
  try {
    QCoro::Task<QList<Mention>> request = controller->getMentions();
    fresh = co_await request;
  } catch (...) {
    // The old list stays; a first failure shows the empty text.
  }
  if (!self) co_return;
  if (fresh) mentions_ = std::move(*fresh);
  loading_ = false;
  rebuild();
}

void MentionsPage::rebuild() {
  replaceScrollBody(scroll_, socialListBody({loading_, static_cast<int>(mentions_.size()), QStringLiteral("no_mentions"),
                                             QStringLiteral("mentions_list"), QMargins(0, 4, 0, 4), false,
                                             [this](int i, QWidget* list) { return row(mentions_[i], list); }}));
}

QWidget* MentionsPage::row(const Mention& mention, QWidget* parent) {
  auto* row = new TapRow(parent);
  row->setObjectName(QStringLiteral("mention_row"));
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
  text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
  alignWithLayout(text);
  texts->addWidget(text);
  line->addLayout(texts, 1);
  const QString route = channelRoute(mention);
  QPointer<MentionsPage> self(this);
  row->setOnTap([self, route] {
    if (self) Q_EMIT self->pushRequested(route);
  });
  return row;
}

}  // namespace tavrune
