#include "features/chat/threads/presentation/widgets/threads_app_bar.h"

#include "shared/status/status_icons.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/plain_tooltip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tavrune {

ThreadsAppBar::ThreadsAppBar(const QString& title, bool showBack, QWidget* parent) : QWidget(parent) {
  const Theme& theme = currentTheme();
  setObjectName(QStringLiteral("app_bar"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme.appBarBackground);
  pal.setColor(QPalette::WindowText, theme.appBarForeground);
  pal.setColor(QPalette::ButtonText, theme.appBarForeground);
  setPalette(pal);
  setFixedHeight(56);
  // The bar's buttons sit on the bar colour in both themes; the light
  // theme's button fill would hide the white glyphs.
  setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;border-radius:20px;}"
                               "QToolButton:hover,QToolButton:focus{background:rgba(255,255,255,40);}"
                               "QToolButton::menu-indicator{image:none;}"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(showBack ? 8 : 20, 0, 12, 0);
  row_->setSpacing(4);
  if (showBack) {
    QToolButton* back = backArrowButton(theme.appBarForeground, this);
    back->setObjectName(QStringLiteral("app_bar_back"));
    markPageBack(back);
    connect(back, &QToolButton::clicked, this, &ThreadsAppBar::backRequested);
    row_->addWidget(back);
  }
  title_ = threadsPlainLabel(title, this);
  title_->setObjectName(QStringLiteral("app_bar_title"));
  title_->setFont(theme.text.titleLarge);
  title_->setMinimumWidth(40);
  row_->addWidget(title_, 1);
}

QToolButton* ThreadsAppBar::addAction(const QString& objectName, const QString& glyph, const QString& tooltip) {
  auto* button = new QToolButton(this);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setIcon(materialIcon(glyph, currentTheme().appBarForeground, 22));
  button->setIconSize(QSize(22, 22));
  button->setFixedSize(40, 40);
  setPlainToolTip(button, tooltip);
  button->setAccessibleName(tooltip);
  row_->addWidget(button);
  return button;
}

QLabel* threadsPlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* threadsHintLabel(const QString& text, QWidget* parent) {
  auto* label = threadsPlainLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  return label;
}

}  // namespace tavrune
