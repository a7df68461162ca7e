#include "shared/widgets/app_bar.h"

#include "core/app_kernel/l10n.h"
#include "shared/status/status_icons.h"
#include "shared/theme/theme.h"
#include "shared/widgets/page_back.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tavrune {

QToolButton* backArrowButton(const QColor& colour, QWidget* parent) {
  auto* back = new QToolButton(parent);
  back->setAutoRaise(true);
  back->setIcon(QIcon(backArrowPixmap(22, colour, QApplication::layoutDirection())));
  back->setIconSize(QSize(22, 22));
  back->setFixedSize(40, 40);
  back->setAccessibleName(L10n::t(QStringLiteral("back")));
  back->setToolTip(L10n::t(QStringLiteral("back")));
  return back;
}

QWidget* appBar(const QString& title, bool showBack, QWidget* parent, const std::function<void()>& onBack) {
  const Theme& theme = currentTheme();
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("app_bar"));
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, theme.appBarBackground);
  pal.setColor(QPalette::WindowText, theme.appBarForeground);
  pal.setColor(QPalette::ButtonText, theme.appBarForeground);
  bar->setPalette(pal);
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(showBack ? 8 : 20, 0, 20, 0);
  row->setSpacing(8);
  if (showBack) {
    QToolButton* back = backArrowButton(theme.appBarForeground, bar);
    back->setObjectName(QStringLiteral("app_bar_back"));
    markPageBack(back);
    // Without a rule of its own the style paints a raised panel in the button
    // colour behind the arrow, which in the light theme hides it entirely.
    const QColor fg = theme.appBarForeground;
    const QString tint = QStringLiteral("rgba(%1,%2,%3,%4)").arg(fg.red()).arg(fg.green()).arg(fg.blue());
    back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px; }"
                                       "QToolButton:hover, QToolButton:focus { background: %1; }"
                                       "QToolButton:pressed { background: %2; }")
                            .arg(tint.arg(30), tint.arg(60)));
    QObject::connect(back, &QToolButton::clicked, bar, [onBack] {
      if (onBack) onBack();
    });
    row->addWidget(back);
  }
  auto* label = new QLabel(title, bar);
  label->setObjectName(QStringLiteral("app_bar_title"));
  label->setTextFormat(Qt::PlainText);
  label->setFont(theme.text.titleLarge);
  // Set on the label itself: under the application style sheet a child does
  // not reliably take the bar's text colour, and dark text on the brand colour
  // of the light theme is hard to read.
  label->setPalette(pal);
  row->addWidget(label, 1);
  return bar;
}

}  // namespace tavrune
