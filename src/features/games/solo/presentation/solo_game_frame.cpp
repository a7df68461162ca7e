#include "features/games/solo/presentation/solo_game_frame.h"

#include "core/app_kernel/l10n.h"
#include "shared/a11y/live_line.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/material_icon.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

SoloGameFrame::SoloGameFrame(const QString& titleKey, QWidget* parent) : QWidget(parent) {
  const Theme& theme = currentTheme();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme.pageBackground);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QPointer<SoloGameFrame> self(this);
  column->addWidget(appBar(t(titleKey), true, this, [self] {
    if (!self) return;
    if (FullScreenLayer* layer = FullScreenLayer::holding(self)) layer->close();
  }));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 24, 12, 24);
  body->setSpacing(20);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("solo_status"));
  status_->setAlignment(Qt::AlignCenter);
  QFont bold = theme.text.headlineMedium;
  bold.setBold(true);
  status_->setFont(bold);
  body->addWidget(status_);
  boardArea_ = new QWidget(this);
  boardLayout_ = new QVBoxLayout(boardArea_);
  boardLayout_->setContentsMargins(0, 0, 0, 0);
  body->addWidget(boardArea_);
  again_ = new QPushButton(materialIcon(QStringLiteral("refresh")), t(QStringLiteral("solo_again")), this);
  again_->setObjectName(QStringLiteral("solo_again"));
  again_->setCursor(Qt::PointingHandCursor);
  again_->hide();
  connect(again_, &QPushButton::clicked, this, &SoloGameFrame::againRequested);
  body->addWidget(again_, 0, Qt::AlignHCenter);
  body->addStretch(1);
  column->addLayout(body, 1);
}

void SoloGameFrame::setBoard(QWidget* board) {
  clearListRows(boardLayout_, OldRows::goNextTurn);
  boardLayout_->addWidget(board, 0, Qt::AlignHCenter);
}

void SoloGameFrame::showStatus(const QString& textKey, bool over) {
  status_->setText(t(textKey));
  // Whose turn it is, and how the game ended, heard the moment it changes.
  setLiveLine(status_, status_->text(), over ? LiveLineKind::Result : LiveLineKind::Status);
  again_->setVisible(over);
}

}  // namespace tavrune
