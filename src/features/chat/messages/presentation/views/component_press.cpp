#include "features/chat/messages/presentation/views/component_press.h"

#include "features/chat/messages/presentation/controllers/component_interactions.h"
#include "shared/views/outside_link.h"

#include <QMenu>
#include <QPointer>

namespace tavrune {

void pressBotComponent(QWidget* context, ComponentInteractions& components, const ComponentPress& press) {
  if (press.link) {
    // A bot's button may name one site and open another: its host is shown
    // first. Only http and https addresses open; anything else does nothing.
    openOutsideLinkLater(context, press.url);
    return;
  }
  if (press.customId.isEmpty() || components.isBusy(press.messageId, press.customId)) return;
  if (!press.select) {
    components.fire(press.messageId, press.customId, std::nullopt);
    return;
  }
  // The select's choices: a live menu over the row while it is open.
  QMenu menu(context);
  menu.setObjectName(QStringLiteral("componentSelectMenu"));
  menu.setMinimumWidth(press.globalRect.width());
  for (qsizetype i = 0; i < press.optionValues.size(); ++i) {
    // A bot's "&" is text, not a menu shortcut.
    QAction* item = menu.addAction(QString(press.optionTexts.value(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setData(press.optionValues[i]);
  }
  QPointer<ComponentInteractions> alive(&components);
  QAction* chosen = menu.exec(press.globalRect.bottomLeft());
  if (!alive || !chosen) return;
  alive->fire(press.messageId, press.customId, QStringList{chosen->data().toString()});
}

}  // namespace tavrune
