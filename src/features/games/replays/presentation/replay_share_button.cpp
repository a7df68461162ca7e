#include "features/games/replays/presentation/replay_share_button.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "features/games/replays/replays_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavrune {

namespace {

constexpr QRgb kReplayLiveGreen = 0xFF3BD17F;

QWidget* replayShareLine(const QString& icon, const QString& textKey, const QColor& colour, QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setObjectName(QStringLiteral("replayShareLine"));
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(materialIconLabel(icon, 16, colour, line));
  auto* text = new QLabel(L10n::t(textKey), line);
  text->setObjectName(QStringLiteral("replayShareText"));
  text->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name(QColor::HexArgb)));
  row->addWidget(text);
  return line;
}

}  // namespace

ReplayShareButton::ReplayShareButton(QString game, QWidget* parent)
    : QWidget(parent), game_(std::move(game)), row_(new QHBoxLayout(this)) {
  setObjectName(QStringLiteral("replayShareButton"));
  row_->setContentsMargins(0, 0, 0, 0);
  showState(ReplayShareState::offer);
}

void ReplayShareButton::showState(ReplayShareState state) {
  state_ = state;
  if (state == ReplayShareState::offer || state == ReplayShareState::busy) {
    if (!cta_) {
      cta_ = new QPushButton(materialIcon(QStringLiteral("public"), kBrand(), 18), L10n::t(QStringLiteral("rp_share_cta")),
                             this);
      cta_->setObjectName(QStringLiteral("replayShareCta"));
      setButtonVariant(cta_, ButtonVariant::text);
      cta_->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(kBrand().name()));
      connect(cta_, &QPushButton::clicked, this, [this] { ignoreErrors(share()); });
      row_->addWidget(cta_);
    }
    // Disabled while asking: a second tap sends nothing.
    cta_->setEnabled(state == ReplayShareState::offer);
    return;
  }
  delete cta_;
  if (state == ReplayShareState::none) {
    setVisible(false);
    return;
  }
  const bool live = state == ReplayShareState::live;
  row_->addWidget(live ? replayShareLine(QStringLiteral("public"), QStringLiteral("rp_shared_live"),
                                         QColor(kReplayLiveGreen), this)
                       : replayShareLine(QStringLiteral("hourglass_empty"), QStringLiteral("rp_shared_wait"),
                                         QColor(255, 255, 255, 153), this));
}

QCoro::Task<> ReplayShareButton::share() {
  if (state_ != ReplayShareState::offer || !hasAppContainer()) co_return;
  showState(ReplayShareState::busy);
  QPointer<ReplayShareButton> self(this);
  const std::shared_ptr<ReplaysRepository> repository = appContainer().read(replaysRepositoryProvider);
  ReplayConsentReply reply;
  try {
    QCoro::Task<ReplayConsentReply> request = repository->consent(game_);
    reply = co_await std::move(request);
  } catch (...) {
    // No message: the button is offered again.
  }
  if (!self) co_return;
  showState(replayShareAfter(reply.body, reply.status));
}

}  // namespace tavrune
