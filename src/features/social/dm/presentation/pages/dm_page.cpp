#include "features/social/dm/presentation/pages/dm_page.h"

#include "shared/widgets/app_bar.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/chat_source/group_chat_source.h"
#include "core/format_helpers/text_helpers.h"
#include "features/social/dm/dm_providers.h"
#include "features/social/dm/presentation/controllers/group_dm_controller.h"
#include "features/social/dm/presentation/views/conversation_view.h"
#include "features/social/dm/presentation/widgets/call_button.h"
#include "features/social/dm/presentation/widgets/mute_button.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "features/identity/friends/presentation/views/text_prompt_dialog.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The app bar with a leading circle before the title and room for actions.
QWidget* conversationBar(QWidget* leading, const QString& title, QWidget* page, const std::function<void()>& onBack) {
  QWidget* bar = appBar(QString(), true, page, onBack);
  auto* row = static_cast<QHBoxLayout*>(bar->layout());
  auto* titleLabel = bar->findChild<QLabel*>(QStringLiteral("app_bar_title"));
  titleLabel->setText(title);
  row->insertWidget(row->indexOf(titleLabel), leading);
  return bar;
}

QToolButton* barAction(const QString& glyph, const QString& tooltipKey, const QString& name, QWidget* bar) {
  QToolButton* b = shellIconButton(glyph, t(tooltipKey), bar, 22, currentTheme().appBarForeground);
  b->setObjectName(name);
  bar->layout()->addWidget(b);
  return b;
}

}  // namespace

QLabel* groupCircle(int diameter, QWidget* parent) {
  auto* circle = new QLabel(parent);
  circle->setObjectName(QStringLiteral("group_circle"));
  circle->setFixedSize(diameter, diameter);
  circle->setAlignment(Qt::AlignCenter);
  circle->setPixmap(materialPixmap(QStringLiteral("group"), diameter * 3 / 5, Qt::white));
  circle->setStyleSheet(QStringLiteral("QLabel#group_circle { background: %1; border-radius: %2px; }")
                            .arg(kBrand().name())
                            .arg(diameter / 2));
  return circle;
}

DMPage::DMPage(QString token, QString me, QString peer, QWidget* parent)
    : QWidget(parent), token_(std::move(token)), me_(std::move(me)), peer_(std::move(peer)) {
  setObjectName(QStringLiteral("dm_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = conversationBar(presenceAvatar(peer_, std::nullopt, 32, nullptr), peer_, this,
                                 [this] { Q_EMIT backRequested(); });
  bar->layout()->addWidget(new CallButton([this] { startCall(); }, bar));
  bar->layout()->addWidget(new ConversationMuteButton(QStringLiteral("dm"), peer_, peer_, bar));
  column->addWidget(bar);
  column->addWidget(conversationView(QStringLiteral("dm-") + peer_, std::make_shared<DmChatSource>(peer_, me_), peer_,
                                     this),
                    1);
}

QCoro::Task<> DMPage::startCall() { return startConversationCall(this, me_, peer_, QString()); }

GroupDMPage::GroupDMPage(ProviderContainer& container, QString token, QString me, QString groupId, QString title,
                         QWidget* parent)
    : QWidget(parent),
      groups_(container.read(groupDmControllerProvider)),
      token_(std::move(token)),
      me_(std::move(me)),
      groupId_(std::move(groupId)),
      title_(std::move(title)) {
  setObjectName(QStringLiteral("group_dm_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = conversationBar(groupCircle(32, nullptr), title_, this, [this] { Q_EMIT backRequested(); });
  bar->layout()->addWidget(new CallButton([this] { startCall(); }, bar));
  bar->layout()->addWidget(new ConversationMuteButton(QStringLiteral("group"), groupId_, title_, bar));
  connect(barAction(QStringLiteral("drive_file_rename_outline"), QStringLiteral("rename_grp"),
                    QStringLiteral("rename_button"), bar),
          &QToolButton::clicked, this, [this] { rename(); });
  connect(barAction(QStringLiteral("person_add"), QStringLiteral("add_member"), QStringLiteral("add_member_button"), bar),
          &QToolButton::clicked, this, [this] { addMember(); });
  connect(barAction(QStringLiteral("logout"), QStringLiteral("leave"), QStringLiteral("leave_button"), bar),
          &QToolButton::clicked, this, [this] { leave(); });
  column->addWidget(bar);
  column->addWidget(conversationView(QStringLiteral("group-") + groupId_,
                                     std::make_shared<GroupChatSource>(groupId_, title_), title_, this),
                    1);
}

QCoro::Task<> GroupDMPage::startCall() { return startConversationCall(this, me_, QString(), groupId_); }

QCoro::Task<> GroupDMPage::rename() {
  QPointer<GroupDMPage> self(this);
  const TextPromptSpec spec{QStringLiteral("rename_group_dialog"), QStringLiteral("grp_name"),
                            {TextPromptField{{}, {}, title_, true}}, QStringLiteral("save")};
  QCoro::Task<std::optional<QString>> asked = askText(this, spec);
  const std::optional<QString> name = co_await asked;
  if (!self || !name || name->isEmpty()) co_return;
  auto groups = groups_;
  QCoro::Task<int> request = groups->renameGroup(groupId_, *name);
  const int status = co_await request;
  if (!self) co_return;
  showSnack(this, t(status == 200 ? QStringLiteral("renamed_note") : QStringLiteral("error_short")));
}

QCoro::Task<> GroupDMPage::addMember() {
  QPointer<GroupDMPage> self(this);
  const TextPromptSpec spec{QStringLiteral("add_member_dialog"), QStringLiteral("add_member"),
                            {TextPromptField{QStringLiteral("username"), {}, {}, true}}, QStringLiteral("add")};
  QCoro::Task<std::optional<QString>> asked = askText(this, spec);
  const std::optional<QString> name = co_await asked;
  if (!self || !name || name->isEmpty()) co_return;
  auto groups = groups_;
  QCoro::Task<int> request = groups->addToGroup(groupId_, *name);
  const int status = co_await request;
  if (!self) co_return;
  if (status == 200) {
    showSnack(this, *name + QLatin1Char(' ') + t(QStringLiteral("added_suffix")));
  } else {
    showSnack(this, t(QStringLiteral("add_failed")));
  }
}

QCoro::Task<> GroupDMPage::leave() {
  QPointer<GroupDMPage> self(this);
  QCoro::Task<bool> asked = confirmAction(this, t(QStringLiteral("confirm_leave_grp")), t(QStringLiteral("leave_grp")),
                                          t(QStringLiteral("leave")));
  const bool yes = co_await asked;
  if (!self || !yes) co_return;
  auto groups = groups_;
  QCoro::Task<int> request = groups->leaveGroup(groupId_);
  const int status = co_await request;
  if (!self) co_return;
  if (status == 200) {
    Q_EMIT closeRequested();
  } else {
    showApiError(this, status);
  }
}

}  // namespace tavrune
