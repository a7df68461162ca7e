#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/automod_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"
#include "shared/dialogs/text_prompt.h"
#include "shared/theme/theme.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

using AutomodPagePtr = QPointer<AutomodPage>;

}  // namespace

AutomodPage::AutomodPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent)
    : AdminListPage(std::move(guildId), embedded, QStringLiteral("automod_h"), parent), container_(container) {
  setObjectName(QStringLiteral("automod_page"));
  addTitleAction(QStringLiteral("automod_add"), QStringLiteral("add"), QStringLiteral("add"), [this] { add(); });
  start();
}

QCoro::Task<bool> AutomodPage::readList() {
  auto run = [](AutomodPagePtr page, std::shared_ptr<ModerationController> moderation, QString guildId) -> QCoro::Task<bool> {
    QCoro::Task<std::optional<QList<AutomodRule>>> request = moderation->getAutomodRules(guildId);
    const std::optional<QList<AutomodRule>> list = co_await request;
    if (!list) co_return false;
    if (page) page->rules_ = *list;
    co_return true;
  };
  return run(AutomodPagePtr(this), container_.read(moderationControllerProvider), guildId());
}

QWidget* AutomodPage::buildBody(QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* hint = plainLabel(t(QStringLiteral("automod_hint")), body);
  hint->setObjectName(QStringLiteral("automod_hint"));
  hint->setWordWrap(true);
  QFont small = hint->font();
  small.setPixelSize(12);
  hint->setFont(small);
  hint->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
  hint->setContentsMargins(0, 0, 0, 8);
  column->addWidget(hint);
  if (rules_.isEmpty()) {
    auto* empty = plainLabel(t(QStringLiteral("no_rules")), body);
    empty->setObjectName(QStringLiteral("automod_empty"));
    empty->setAlignment(Qt::AlignCenter);
    column->addWidget(empty, 1);
    return body;
  }
  AutomodPagePtr self(this);
  for (const AutomodRule& rule : rules_) {
    auto* row = new QWidget(body);
    row->setObjectName(QStringLiteral("automod_row"));
    row->setProperty("ruleId", rule.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 0, 4);
    line->setSpacing(10);
    line->addWidget(materialIconLabel(QStringLiteral("block"), 20, QColor(0xED, 0x42, 0x45), row));
    auto* word = plainLabel(rule.keyword, row);
    word->setObjectName(QStringLiteral("automod_word"));
    alignWithLayout(word);
    line->addWidget(word, 1);
    auto* remove = shellIconButton(QStringLiteral("delete"), t(QStringLiteral("delete")), row, 20);
    remove->setObjectName(QStringLiteral("automod_delete"));
    const qint64 id = rule.id;
    connect(remove, &QToolButton::clicked, row, [self, id] {
      if (self) self->remove(id);
    });
    line->addWidget(remove);
    column->addWidget(row);
  }
  column->addStretch(1);
  return body;
}

void AutomodPage::add() {
  auto run = [](AutomodPagePtr page, std::shared_ptr<ModerationController> moderation, QString guildId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking =
        promptText(page, t(QStringLiteral("banned_word_h")), t(QStringLiteral("word_l")), QString(), QStringLiteral("add"));
    const std::optional<QString> word = co_await asking;
    if (!page || !word || word->isEmpty()) co_return;
    page->writeThenReload(moderation->addAutomodRule(guildId, *word));
  };
  run(AutomodPagePtr(this), container_.read(moderationControllerProvider), guildId());
}

void AutomodPage::remove(qint64 ruleId) {
  confirmedDelete([moderation = container_.read(moderationControllerProvider), ruleId] {
    return moderation->removeAutomodRule(ruleId);
  });
}

}  // namespace tavrune
