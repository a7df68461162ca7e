#include "features/games/gamehub/presentation/hub_bar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QToolButton>

namespace tavrune {

QWidget* hubAppBar(const QString& title, QWidget* parent, const std::function<void()>& onBack) {
  return appBar(title, true, parent, onBack);
}

QToolButton* addHubBarAction(QWidget* bar, const QString& objectName, const QString& glyph, const QString& tooltip) {
  const Theme& theme = currentTheme();
  auto* button = new QToolButton(bar);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  setPlainToolTip(button, tooltip);
  button->setIcon(materialIcon(glyph, theme.appBarForeground, 22));
  button->setIconSize(QSize(22, 22));
  button->setFixedSize(40, 40);
  button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px; }"));
  if (auto* row = qobject_cast<QBoxLayout*>(bar->layout())) row->addWidget(button);
  return button;
}

QFont scaledHubFont(QFont font, double factor) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  } else if (font.pixelSize() > 0) {
    font.setPixelSize(qRound(font.pixelSize() * factor));
  }
  return font;
}

void setHubBarTitle(QWidget* bar, const QString& title) {
  if (auto* label = bar->findChild<QLabel*>(QStringLiteral("app_bar_title"))) label->setText(title);
}

}  // namespace tavrune
