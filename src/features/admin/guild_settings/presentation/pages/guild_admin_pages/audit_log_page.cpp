#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/audit_log_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/admin/guild_settings/domain/rules/guild_list_rules.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

AuditLogPage::AuditLogPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent)
    : AdminListPage(std::move(guildId), embedded, QStringLiteral("audit_h"), parent), container_(container) {
  setObjectName(QStringLiteral("audit_log_page"));
  start();
}

QCoro::Task<bool> AuditLogPage::readList() {
  QPointer<AuditLogPage> self(this);
  QCoro::Task<std::optional<QList<AuditEntry>>> request =
      container_.read(moderationControllerProvider)->getAuditLog(guildId());
  const std::optional<QList<AuditEntry>> entries = co_await request;
  if (!self || !entries) co_return false;
  self->entries_ = *entries;
  co_return true;
}

QWidget* AuditLogPage::buildBody(QWidget* parent) {
  if (entries_.isEmpty()) return emptyListBody(QStringLiteral("no_records"), QStringLiteral("audit_empty"), parent);
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  // Built as the view nears them: a long log costs only what is shown.
  auto* rows = new LazyRowList(int(entries_.size()), [this](int index, QWidget* list) -> QWidget* {
    const Theme& theme = currentTheme();
    const AuditEntry& entry = entries_.at(index);
    auto* row = new QWidget(list);
    row->setObjectName(QStringLiteral("audit_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(10);
    auto* dot = new QLabel(row);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(kBrand().name()));
    line->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QString text = entry.actor + QLatin1Char(' ') + auditActionText(entry.action);
    if (!entry.target.isEmpty()) text += QStringLiteral(" → ") + entry.target;
    auto* what = new ElidedLabel(text, row);
    what->setObjectName(QStringLiteral("audit_text"));
    texts->addWidget(what);
    auto* when = plainLabel(adminListStamp(entry.at), row);
    when->setObjectName(QStringLiteral("audit_time"));
    alignWithLayout(when);
    setTextColor(when, theme.onSurfaceVariant);
    QFont f = when->font();
    f.setPointSize(std::max(7, f.pointSize() - 2));
    when->setFont(f);
    texts->addWidget(when);
    line->addLayout(texts, 1);
    return row;
  }, false, QMargins());
  column->addWidget(rows);
  if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("admin_list_scroll"))) rows->attach(scroll);
  column->addStretch(1);
  return body;
}

}  // namespace tavrune
