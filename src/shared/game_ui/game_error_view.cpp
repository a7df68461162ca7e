/*
 * Builds a centred column of an icon, a wrapped message and two buttons, all in the constructor;
 * nothing is updated afterwards, so a new message needs a new view. The stretches at both ends of
 * the column keep the content in the vertical middle. Closing goes through the stored room, while
 * retrying calls the callback that was handed in and leaves the view itself as it is.
 */
#include "shared/game_ui/game_error_view.h"

#include "core/app_kernel/l10n.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

GameErrorView::GameErrorView(const QString& message, QString room, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), room_(std::move(room)) {
  setObjectName(QStringLiteral("gameErrorView"));
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  column->addWidget(materialIconLabel(QStringLiteral("wifi_off"), 40, currentTheme().onSurfaceVariant, this), 0,
                    Qt::AlignHCenter);
  column->addSpacing(12);
  auto* text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("gameErrorMessage"));
  // Keeps markup in the message from being rendered as rich text.
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  QFont f = text->font();
  f.setPixelSize(15);
  text->setFont(f);
  column->addWidget(text);
  column->addSpacing(16);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* close = new QPushButton(L10n::t(QStringLiteral("cv_close")), this);
  close->setObjectName(QStringLiteral("gameErrorClose"));
  setButtonVariant(close, ButtonVariant::outlined);
  // Closes this game wherever it is shown, the channel's slot included: a
  // plain "back" would leave a slot game on screen.
  connect(close, &QPushButton::clicked, this, [this] { closeGameSurface(this, room_); });
  auto* retry = new QPushButton(L10n::t(QStringLiteral("retry")), this);
  retry->setObjectName(QStringLiteral("gameErrorRetry"));
  setButtonVariant(retry, ButtonVariant::filled);
  // The callback moves into the lambda and lives as long as the connection. An empty one makes the
  // button do nothing, since calling an empty std::function would throw.
  connect(retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
    if (onRetry) onRetry();
  });
  row->addWidget(close);
  row->addSpacing(12);
  row->addWidget(retry);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
}

}  // namespace tavrune
