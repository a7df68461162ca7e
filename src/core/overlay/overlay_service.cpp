#include "core/overlay/overlay_service.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/overlay/game_activity.h"
#include "core/overlay/overlay_voice_source.h"
#include "core/platform/native_channel.h"
#include "core/time/clock.h"

#include <QVariantList>
#include <QVariantMap>

namespace tavrune {

namespace {

QCoro::Task<> overlayCall(QString method, QVariant argument) {
  try {
    co_await nativeChannel(kOverlayChannel).invoke(method, argument);
  } catch (...) {
  }
}

}  // namespace

bool overlayShouldShow(bool enabled, const QString& game, bool inVoice) {
  return enabled && inVoice && !game.isEmpty();
}

OverlayService& OverlayService::instance() {
  static auto* service = new OverlayService();
  return *service;
}

void OverlayService::setVoiceSource(OverlayVoiceSource* voice) {
  if (voice_) disconnect(voice_, nullptr, this, nullptr);
  voice_ = voice;
  if (voice_ && started_) connect(voice_, &OverlayVoiceSource::changed, this, &OverlayService::onVoiceChanged);
}

void OverlayService::start() {
  if (started_) return;
  started_ = true;
  if (voice_) connect(voice_, &OverlayVoiceSource::changed, this, &OverlayService::onVoiceChanged);
  timer_ = Clock::instance().createTimer(this);
  connect(timer_, &Timer::timeout, this, [this] { tick(); });
  followState();
}

void OverlayService::applySetting() {
  if (started_ && !AppSettings::gameOverlay) hide();
  followState();
}

void OverlayService::followState() {
  if (!timer_) return;
  // The foreground game is looked for only while the overlay could show: with
  // the switch off or out of voice nothing ticks (the voice session and the
  // switch say when that changes).
  const bool wanted = AppSettings::gameOverlay && inVoice();
  if (!wanted && shown_) hide();
  if (!wanted) timer_->stop();
  else if (!timer_->isActive()) timer_->start(kTickMs);
}

bool OverlayService::ticking() const { return timer_ && timer_->isActive(); }

bool OverlayService::inVoice() const { return voice_ && voice_->inRoom(); }

QCoro::Task<> OverlayService::tick() {
  if (ticking_) co_return;
  ticking_ = true;
  QPointer<OverlayService> self(this);
  const bool enabled = AppSettings::gameOverlay;
  const bool voice = inVoice();
  // The foreground query runs only while it could matter.
  QString game;
  if (enabled && voice) game = co_await GameActivity::detect();
  if (!self) co_return;
  if (overlayShouldShow(enabled, game, voice)) {
    co_await show();
  } else {
    co_await hide();
  }
  if (self) ticking_ = false;
}

QCoro::Task<> OverlayService::show() {
  QPointer<OverlayService> self(this);
  if (!shown_) {
    shown_ = true;
    co_await overlayCall(QStringLiteral("setPosition"), 0);
    co_await overlayCall(QStringLiteral("setEnabled"), true);
    if (!self) co_return;
  }
  co_await push();
}

QCoro::Task<> OverlayService::hide() {
  if (!shown_) co_return;
  shown_ = false;
  co_await overlayCall(QStringLiteral("setEnabled"), false);
}

QCoro::Task<> OverlayService::push() {
  if (pushing_) {
    pushAgain_ = true;
    co_return;
  }
  pushing_ = true;
  QPointer<OverlayService> self(this);
  do {
    pushAgain_ = false;
    if (!inVoice()) break;
    QString title = voice_->channelName();
    if (title.isEmpty()) title = voice_->guildName();
    QVariantList speakers;
    for (const OverlaySpeaker& m : voice_->members()) {
      speakers.append(QVariantMap{{QStringLiteral("name"), m.me ? m.name + t(QStringLiteral("you_suffix")) : m.name},
                                  {QStringLiteral("talking"), m.talking},
                                  {QStringLiteral("muted"), m.muted},
                                  {QStringLiteral("me"), m.me}});
    }
    const QVariantMap update{{QStringLiteral("title"), title}, {QStringLiteral("speakers"), speakers}};
    co_await overlayCall(QStringLiteral("update"), update);
    if (!self) co_return;
  } while (pushAgain_);
  pushing_ = false;
}

void OverlayService::onVoiceChanged() {
  if (shown_) push();
  followState();
}

}  // namespace tavrune
