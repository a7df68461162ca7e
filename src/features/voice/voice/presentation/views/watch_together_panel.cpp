#include "features/voice/voice/presentation/views/watch_together_panel.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/voice/domain/page/watch_clock.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/views/outside_link.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kWatchPlayingGreen(0x57, 0xF2, 0x87);
const QColor kWatchDim(0xB5, 0xBA, 0xC1);
const QColor kWatchStopRed(0xED, 0x42, 0x45);
constexpr double kWatchSeekStep = 10;

QLabel* watchText(int px, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // titles and names come from the service
  QFont f = label->font();
  if (px > 0) f.setPixelSize(px);
  label->setFont(f);
  return label;
}

QToolButton* watchHostButton(const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setIconSize(QSize(20, 20));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

WatchTogetherPanel::WatchTogetherPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("watchTogetherPanel"));
  setStyleSheet(QStringLiteral("#watchTogetherPanel{background:#1E1F22;border:1px solid %1;border-radius:10px;}"
                               "#watchTogetherPanel QLabel{color:white;}")
                    .arg(kBrand().name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);

  auto* top = new QHBoxLayout();
  top->setSpacing(8);
  top->addWidget(materialIconLabel(QStringLiteral("smart_display"), 20, kBrand(), this));
  title_ = watchText(0, this);
  title_->setObjectName(QStringLiteral("watchTitle"));
  QFont tf = title_->font();
  tf.setBold(true);
  title_->setFont(tf);
  title_->setMinimumWidth(40);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // A Latin title on an Arabic page still sits beside the icon.
  alignWithLayout(title_);
  top->addWidget(title_, 1);
  host_ = watchText(11, this);
  host_->setObjectName(QStringLiteral("watchHost"));
  host_->setStyleSheet(QStringLiteral("color:%1;").arg(kWatchDim.name()));
  top->addWidget(host_);
  column->addLayout(top);

  auto* bottom = new QHBoxLayout();
  bottom->setSpacing(6);
  stateIcon_ = new QLabel(this);
  stateIcon_->setFixedSize(18, 18);
  bottom->addWidget(stateIcon_);
  state_ = watchText(12, this);
  state_->setObjectName(QStringLiteral("watchState"));
  bottom->addWidget(state_);
  bottom->addStretch(1);
  open_ = new QPushButton(materialIcon(QStringLiteral("open_in_new"), kBrand(), 16), L10n::t(QStringLiteral("watch_open")),
                          this);
  open_->setObjectName(QStringLiteral("watchOpen"));
  setButtonVariant(open_, ButtonVariant::text);
  bottom->addWidget(open_);
  seekBack_ = watchHostButton(QStringLiteral("watchSeekBack"), this);
  seekBack_->setIcon(materialIcon(QStringLiteral("replay_10"), Qt::white, 20));
  seekBack_->setToolTip(L10n::t(QStringLiteral("watch_seek_back")));
  playPause_ = watchHostButton(QStringLiteral("watchPlayPause"), this);
  stop_ = watchHostButton(QStringLiteral("watchStop"), this);
  stop_->setIcon(materialIcon(QStringLiteral("stop"), kWatchStopRed, 20));
  stop_->setToolTip(L10n::t(QStringLiteral("watch_stop")));
  for (QToolButton* b : {seekBack_, playPause_, stop_}) bottom->addWidget(b);
  column->addLayout(bottom);

  connect(open_, &QPushButton::clicked, this, [this] { openOutsideLinkLater(this, activity_.url); });
  connect(seekBack_, &QToolButton::clicked, this, [this] { Q_EMIT seekRequested(position_ - kWatchSeekStep); });
  connect(playPause_, &QToolButton::clicked, this, &WatchTogetherPanel::toggleRequested);
  connect(stop_, &QToolButton::clicked, this, &WatchTogetherPanel::stopRequested);
}

void WatchTogetherPanel::setActivity(const WatchActivity& activity, double position, bool host) {
  activity_ = activity;
  position_ = position;
  const QString shown = activity.title.isEmpty() ? activity.url : activity.title;
  title_->setText(shown);
  setPlainToolTip(title_, shown);
  host_->setText(L10n::t(QStringLiteral("watch_host")) + QStringLiteral(": ") + activity.host);
  stateIcon_->setPixmap(activity.playing ? materialPixmap(QStringLiteral("play_arrow"), 18, kWatchPlayingGreen)
                                         : materialPixmap(QStringLiteral("pause"), 18, kWatchDim));
  state_->setText(L10n::t(activity.playing ? QStringLiteral("watch_playing") : QStringLiteral("watch_paused")) +
                  QStringLiteral(" • ") + watchClock(position));
  playPause_->setIcon(materialIcon(activity.playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), Qt::white, 20));
  playPause_->setToolTip(L10n::t(activity.playing ? QStringLiteral("watch_pause") : QStringLiteral("watch_resume")));
  for (QToolButton* b : {seekBack_, playPause_, stop_}) b->setVisible(host);
}

}  // namespace tavrune
