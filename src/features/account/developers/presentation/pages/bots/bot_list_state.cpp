#include "features/account/developers/presentation/pages/bots/bot_list_state.h"

#include "core/app_kernel/l10n.h"
#include "shared/theme/theme.h"
#include "shared/views/loading_view.h"
#include "shared/widgets/pane_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrune {

void clearBotRows(QVBoxLayout* list) {
  while (QLayoutItem* item = list->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
}

QLabel* centredMuted(const QString& key, const QString& name, QWidget* parent) {
  QLabel* label = plainLabel(t(key), parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
  label->setPalette(p);
  return label;
}

bool showBotListState(QVBoxLayout* list, bool loading, bool empty, const QString& emptyKey, const QString& emptyName) {
  clearBotRows(list);
  QWidget* host = list->parentWidget();
  if (loading) {
    list->addWidget(loadingView(host), 1);
    return true;
  }
  if (!empty) return false;
  list->addStretch(1);
  list->addWidget(centredMuted(emptyKey, emptyName, host));
  list->addStretch(1);
  return true;
}

}  // namespace tavrune
