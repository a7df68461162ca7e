// Camera, screen share, the publish-quality limit and the video tiles.
#include "core/voice_session/voice_session.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/voice_session/voice_session_internal.h"

namespace tavrune {

namespace {

// Publishes the user's camera and screen with capture settings chosen by tier, and picks the video
// tracks to show. Camera and screen requests each raise a counter and note joinSerial_, so that
// after the await only the newest request of the same join writes the flags. A quality limit makes
// premiumTier answer false, which moves later captures to the smaller presets. The tile list and
// the picture-in-picture choice share one visibility test.
VideoCaptureOptions cameraPreset(bool premium) {
  return premium ? VideoCaptureOptions{1920, 1080, 30, 3'000'000, 0, std::nullopt, true, true}
                 : VideoCaptureOptions{1280, 720, 30, 1'700'000, 0, std::nullopt, true, true};
}

// "low" is the same for both tiers. Any value other than "low" and "medium" gives 1920x1080 at 60
// to premium users and falls back to 1280x720 at 30 for the rest.
VideoCaptureOptions screenPreset(const QString& quality, bool premium) {
  if (quality == QLatin1String("low")) return VideoCaptureOptions{960, 540, 30, 1'500'000, 30, std::nullopt, true, true};
  if (quality != QLatin1String("medium") && premium) {
    return VideoCaptureOptions{1920, 1080, 60, 8'000'000, 60, std::nullopt, true, true};
  }
  return VideoCaptureOptions{1280, 720, 30, 3'000'000, 30, std::nullopt, true, true};
}

// Only remote tracks need permission to subscribe; the user's own tracks skip that condition.
bool isVisibleVideo(const TrackPublication& t, bool remote) {
  return t.kind == TrackKind::Video && t.hasTrack && !t.muted && (!remote || t.subscriptionAllowed);
}

}  // namespace

bool VoiceSession::premiumTier() const {
  if (qualityLimited_) return false;
  if (room_) {
    if (const std::optional<ParticipantInfo> me = room_->localParticipant(); me && !me->metadata.isEmpty()) {
      const std::optional<QJsonObject> o = json::parseObject(me->metadata.toUtf8());
      // Once metadata is present it decides alone, and text that does not parse means no premium.
      // premium_ counts only without it.
      return o && json::isTrue(o->value(QLatin1String("premium")));
    }
  }
  return premium_;
}

QCoro::Task<> VoiceSession::toggleCam() {
  if (!room_) co_return;
  QPointer<VoiceSession> self(this);
  // The press counts at once: a second press while the first still waits
  // for the media server asks for the opposite of the first, not the same.
  const bool on = !camWanted_;
  camWanted_ = on;
  const quint64 request = ++camRequests_;
  const quint64 serial = joinSerial_;
  MediaRoomClient* room = room_.get();
  VideoCaptureOptions options;
  if (on) {
    options = cameraPreset(premiumTier());
    if (AppSettings::selectedCamera) options.deviceId = AppSettings::selectedCamera->deviceId;
  }
  // The error is kept until after the check below, so a failure of a superseded request is dropped
  // instead of reported.
  std::exception_ptr failure;
  try {
    QCoro::Task<> change = room->setCameraEnabled(on, options);
    co_await std::move(change);
  } catch (...) {
    failure = std::current_exception();
  }
  // Press twice quickly: request 1 wants on, request 2 wants off. When 1 finishes, the counter is
  // already 2, so it returns and only request 2 sets camOn_.
  if (!self || request != camRequests_ || !isCurrentJoin(serial) || room_.get() != room) co_return;
  if (failure) {
    // Goes back to the last confirmed state, so the next press asks for the same change again.
    camWanted_ = camOn_;
    std::rethrow_exception(failure);
  }
  camOn_ = on;
  notify();
}

// Without a room only the flags and the remembered source change. An exception from the room
// leaves them untouched.
QCoro::Task<> VoiceSession::setScreenShare(bool enabled, std::optional<QString> sourceId, bool sourceIsWindow) {
  QPointer<VoiceSession> self(this);
  ScreenShareOptions options;
  if (enabled) {
    options.capture = screenPreset(AppSettings::screenShareQuality, premiumTier());
    if (sourceId) options.capture.deviceId = *sourceId;
    options.cursor = AppSettings::hideScreenCursor ? QStringLiteral("never") : QStringLiteral("always");
    options.sourceIsWindow = sourceIsWindow;
  }
  options.captureAudio = false;
  const quint64 request = ++screenRequests_;
  const quint64 serial = joinSerial_;
  if (MediaRoomClient* room = room_.get()) {
    QCoro::Task<> change = room->setScreenShareEnabled(enabled, options);
    co_await std::move(change);
    if (!self || request != screenRequests_ || !isCurrentJoin(serial) || room_.get() != room) co_return;
  }
  screenOn_ = enabled;
  if (enabled) {
    // Kept so that onPublishQualityLimit can restart the same source.
    sourceId_ = sourceId;
    sourceIsWindow_ = sourceIsWindow;
  } else {
    sourceId_.reset();
    sourceIsWindow_ = false;
  }
  notify();
}

void VoiceSession::onPublishQualityLimit() {
  const bool fresh = !qualityLimited_;
  // Set before the restart, because screenPreset gets its tier from it. A premium share at
  // 1920x1080, 60 frames and 8,000,000 comes back as 1280x720, 30 frames and 3,000,000. Repeated
  // limit events are no longer fresh and restart nothing.
  qualityLimited_ = true;
  if (screenOn_ && fresh) {
    snack(t("publish_quality_lowered"));
    if (sourceId_) voice_detail::ignoreErrors(restartScreenShare(*sourceId_, sourceIsWindow_));
  }
  notify();
}

// Takes the source by value: switching the share off resets sourceId_, which a reference would
// still point into.
QCoro::Task<> VoiceSession::restartScreenShare(QString sourceId, bool sourceIsWindow) {
  QPointer<VoiceSession> self(this);
  co_await setScreenShare(false);
  if (!self) co_return;
  const std::optional<QString> source = sourceId;
  co_await setScreenShare(true, source, sourceIsWindow);
}

// Rebuilds the flags from the user's own tracks. They fall to false first, so without a room or a
// local participant everything reads as off. The caller has to notify.
void VoiceSession::syncMediaFlags() {
  camOn_ = false;
  screenOn_ = false;
  camWanted_ = false;
  if (!room_) return;
  const std::optional<ParticipantInfo> me = room_->localParticipant();
  if (!me) return;
  for (const TrackPublication& t : me->tracks) {
    if (t.kind != TrackKind::Video || !t.hasTrack || t.muted) continue;
    // camWanted_ follows along, so the next toggleCam asks for the opposite of what is really
    // published.
    if (t.source == TrackSource::Camera) camOn_ = camWanted_ = true;
    if (t.source == TrackSource::ScreenShare) screenOn_ = true;
  }
}

QList<VoiceTile> VoiceSession::videoTiles() const {
  QList<VoiceTile> tiles;
  if (!room_) return tiles;
  if (const std::optional<ParticipantInfo> me = room_->localParticipant()) {
    const QString ownLabel = me->identity + t("you_suffix");
    for (const TrackPublication& pub : me->tracks) {
      if (isVisibleVideo(pub, false)) {
        tiles.append(VoiceTile{ownLabel, pub.sid, me->speaking, true, mirroredInView(pub, true)});
      }
    }
  }
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    for (const TrackPublication& t : p.tracks) {
      if (isVisibleVideo(t, true)) tiles.append(VoiceTile{p.identity, t.sid, p.speaking, false, mirroredInView(t, false)});
    }
  }
  return tiles;
}

// The focused track wins while it is visible. Otherwise screens come before cameras, and within
// each kind remote ones before the user's own: a remote camera loses to the user's own screen
// share.
std::optional<QString> VoiceSession::pipTrack() const {
  if (!room_) return std::nullopt;
  struct Candidate {
    QString sid;
    TrackSource source;
    bool remote;
  };
  QList<Candidate> visible;
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    for (const TrackPublication& t : p.tracks) {
      if (isVisibleVideo(t, true)) visible.append(Candidate{t.sid, t.source, true});
    }
  }
  if (const std::optional<ParticipantInfo> me = room_->localParticipant()) {
    for (const TrackPublication& t : me->tracks) {
      if (isVisibleVideo(t, false)) visible.append(Candidate{t.sid, t.source, false});
    }
  }
  if (focusedTrack) {
    for (const Candidate& c : visible) {
      if (c.sid == *focusedTrack) return c.sid;
    }
  }
  const auto first = [&visible](TrackSource source, bool remote) -> std::optional<QString> {
    for (const Candidate& c : visible) {
      if (c.source == source && c.remote == remote) return c.sid;
    }
    return std::nullopt;
  };
  if (auto s = first(TrackSource::ScreenShare, true)) return s;
  if (auto s = first(TrackSource::ScreenShare, false)) return s;
  if (auto s = first(TrackSource::Camera, true)) return s;
  return first(TrackSource::Camera, false);
}

void VoiceSession::setFullscreenTrack(std::optional<QString> track) {
  fullscreenTrack_ = std::move(track);
  notify();
}

void VoiceSession::claimView() {
  // Listeners hear only of the first claim and the last release; claims in between just move the
  // count.
  if (++viewClaims_ == 1) notify();
}

void VoiceSession::releaseView() {
  // A release without a claim is ignored, so the count cannot drop below zero.
  if (viewClaims_ == 0) return;
  if (--viewClaims_ == 0) notify();
}

}  // namespace tavrune
