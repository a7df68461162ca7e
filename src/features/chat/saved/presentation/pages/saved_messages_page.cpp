#include "features/chat/saved/presentation/pages/saved_messages_page.h"

#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "features/chat/saved/presentation/controllers/saved_controller.h"
#include "features/chat/saved/saved_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/tap_row.h"
#include "features/identity/friends/presentation/views/social_list_page.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

SavedMessagesPage::SavedMessagesPage(ProviderContainer& container, std::function<bool(const QString&)> openLink,
                                     QWidget* parent)
    : QWidget(parent), controller_(container.read(savedControllerProvider)), openLink_(std::move(openLink)) {
  setObjectName(QStringLiteral("saved_messages_page"));
  scroll_ = socialListFrame(this, t(QStringLiteral("saved_messages")), QStringLiteral("saved_scroll"),
                            [this] { Q_EMIT backRequested(); });
  rebuild();
  load();
}

SavedMessagesPage::~SavedMessagesPage() = default;

QCoro::Task<> SavedMessagesPage::load() {
  QPointer<SavedMessagesPage> self(this);
  auto controller = controller_;
  QCoro::Task<std::optional<QList<SavedMessage>>> request = controller->getSaved();
  std::optional<QList<SavedMessage>> fresh = co_await request;
  if (!self) co_return;
  if (fresh) entries_ = std::move(*fresh);
  loading_ = false;
  rebuild();
}

QCoro::Task<> SavedMessagesPage::remove(qint64 messageId) {
  QPointer<SavedMessagesPage> self(this);
  auto controller = controller_;
  QCoro::Task<bool> request = controller->remove(messageId);
  const bool removed = co_await request;
  if (!self || !removed) co_return;
  entries_.removeIf([messageId](const SavedMessage& e) { return e.messageId == messageId; });
  rebuild();
  showSnack(this, t(QStringLiteral("message_unsaved")));
}

void SavedMessagesPage::jump(const SavedMessage& entry) {
  if (entry.channelId.isEmpty() || entry.messageId == 0) return;
  const QString path = QStringLiteral("/channels/") + entry.channelId + QLatin1Char('/') + QString::number(entry.messageId);
  if (openLink_ && openLink_(path)) return;
  QApplication::clipboard()->setText(ServerConfig::webBase() + path);
  showSnack(this, t(QStringLiteral("link_copied")));
}

void SavedMessagesPage::rebuild() {
  replaceScrollBody(scroll_, socialListBody({loading_, static_cast<int>(entries_.size()),
                                             QStringLiteral("no_saved_messages"), QStringLiteral("saved_list"),
                                             QMargins(), true,
                                             [this](int i, QWidget* list) { return row(entries_[i], list); }}));
}

QWidget* SavedMessagesPage::row(const SavedMessage& entry, QWidget* parent) {
  auto* row = new TapRow(parent);
  row->setObjectName(QStringLiteral("saved_row"));
  row->setProperty("messageId", entry.messageId);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 12, 8);
  line->setSpacing(12);
  line->addWidget(materialIconLabel(QStringLiteral("bookmark"), 22, kBrand(), row), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = plainLabel(entry.available ? entry.username : t(QStringLiteral("no_longer_available")), row);
  title->setObjectName(QStringLiteral("row_title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  if (!entry.available) {
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
    title->setPalette(pal);
  }
  alignWithLayout(title);
  texts->addWidget(title);
  if (entry.available) {
    auto* text = plainLabel(entry.text, row);
    text->setObjectName(QStringLiteral("row_subtitle"));
    text->setWordWrap(true);
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
    alignWithLayout(text);
    texts->addWidget(text);
  }
  line->addLayout(texts, 1);

  QPointer<SavedMessagesPage> self(this);
  const SavedMessage copy = entry;
  if (entry.available) {
    row->setAccessibleName(entry.username + QStringLiteral(": ") + entry.text);
    auto* open = shellIconButton(QStringLiteral("open_in_new"), t(QStringLiteral("jump_to_message")), row, 18);
    open->setObjectName(QStringLiteral("jump_button"));
    connect(open, &QToolButton::clicked, this, [this, copy] { jump(copy); });
    line->addWidget(open);
    row->setOnTap([self, copy] {
      if (self) self->jump(copy);
    });
  } else {
    row->setAccessibleName(t(QStringLiteral("no_longer_available")));
  }
  auto* drop = shellIconButton(QStringLiteral("bookmark_remove"), t(QStringLiteral("remove_from_saved")), row, 18);
  drop->setObjectName(QStringLiteral("remove_button"));
  const qint64 id = entry.messageId;
  connect(drop, &QToolButton::clicked, this, [this, id] { remove(id); });
  line->addWidget(drop);
  return row;
}

}  // namespace tavrune
