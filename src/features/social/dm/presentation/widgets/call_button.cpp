#include "features/social/dm/presentation/widgets/call_button.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/call/call_service.h"
#include "features/social/dm/presentation/views/conversation_view.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"

#include <QPointer>

namespace tavrune {

CallButton::CallButton(std::function<void()> onPressed, QWidget* parent) : QToolButton(parent) {
  setObjectName(QStringLiteral("call_button"));
  setAutoRaise(true);
  setIcon(materialIcon(QStringLiteral("call"), currentTheme().appBarForeground, 22));
  setIconSize(QSize(22, 22));
  setToolTip(t(QStringLiteral("call_start")));
  setAccessibleName(t(QStringLiteral("call_start")));
  connect(this, &QToolButton::clicked, this, [onPressed] {
    if (onPressed) onPressed();
  });
  connect(&CallService::instance(), &CallService::changed, this, &CallButton::sync);
  sync();
}

void CallButton::sync() { setEnabled(static_cast<bool>(callStarter()) && !CallService::instance().busy()); }

QCoro::Task<> startConversationCall(QWidget* page, QString me, QString peer, QString groupId) {
  QPointer<QWidget> self(page);
  if (!callStarter()) co_return;
  QCoro::Task<std::optional<QString>> started = callStarter()(me, peer, groupId);
  const std::optional<QString> error = co_await started;
  if (self && error) showSnack(self, tServerError(*error));
}

}  // namespace tavrune
