// Microphone, push-to-talk, deafen, devices, volumes and the member list.
#include "core/voice_session/voice_session.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/json/json_read.h"
#include "core/sound/sound_fx.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session_internal.h"

namespace tavrune {

namespace {

// Controls what the user sends and hears in a voice room: microphone, push-to-talk, deafen, device
// choice and volume per person. The toggles await the room before they write micOn_ or deafened_,
// and hold a QPointer to notice a session destroyed in the meantime. Volumes are stored in
// AppSettings by identity, while the room takes them by track sid, so the apply methods walk the
// remote participants to get from one to the other. A local mute or a match mute replaces the
// stored volume with 0 when it is applied and leaves the stored value alone.
bool metadataFlag(const QString& metadata, const char* key) {
  if (metadata.isEmpty()) return false;
  const std::optional<QJsonObject> o = json::parseObject(metadata.toUtf8());
  return o && json::isTrue(o->value(QLatin1String(key)));
}

// Voice volume and mutes go through this test, so they leave screen share sound alone, which has a
// volume of its own.
bool isRemoteVoiceAudio(const TrackPublication& t) {
  return t.kind == TrackKind::Audio && t.source != TrackSource::ScreenShareAudio;
}

bool publishesNoOpenAudio(const ParticipantInfo& p) {
  for (const TrackPublication& t : p.tracks) {
    if (t.kind == TrackKind::Audio && !t.muted) return false;
  }
  return true;
}

}  // namespace

// Returns the text to show when opening is refused, and nullopt on success or when the session is
// gone.
QCoro::Task<std::optional<QString>> VoiceSession::toggleMic() {
  const bool next = !micOn_;
  // Opening needs the right to speak: a stage listener and a user a
  // moderator muted stay closed. Closing is always allowed, and so is
  // opening while deafened: the button says what the user wants.
  if (next && !amSpeaker()) co_return t("stage_listener");
  if (next && serverMuted_) co_return t("server_muted");
  QPointer<VoiceSession> self(this);
  // setMic lets exceptions through, so a failed change leaves micOn_ as it was.
  co_await setMic(next);
  if (!self) co_return std::nullopt;
  micOn_ = next;
  SoundFx::instance().selfMic(!next);
  notify();
  co_return std::nullopt;
}

// Without a room only the flags change. Undeafening does not reopen the microphone: deafening sets
// micOn_ to false and nothing here sets it back.
QCoro::Task<> VoiceSession::toggleDeafen() {
  const bool next = !deafened_;
  QPointer<VoiceSession> self(this);
  if (room_) {
    QPointer<MediaRoomClient> room(room_.get());
    // The loop suspends at each track, so it walks a list held by this coroutine.
    const QList<ParticipantInfo> remotes = room_->remoteParticipants();
    for (const ParticipantInfo& p : remotes) {
      for (const TrackPublication& t : p.tracks) {
        if (t.kind != TrackKind::Audio) continue;
        // A track that fails is skipped, so the remaining ones are still switched.
        try {
          QCoro::Task<> change = room->setPublicationEnabled(p.identity, t.sid, !next);
          co_await std::move(change);
        } catch (...) {
        }
        // Session and room can both disappear during the await. Leaving here keeps deafened_ at
        // its old value.
        if (!self || !room) co_return;
      }
      if (!next) {
        const std::optional<double> saved = AppSettings::userVolume.value(p.identity);
        // An enabled track gets its volume again unless it is plain 1.0. A saved 0.4 is sent as
        // 0.4; a muted user with nothing saved passes 1.0, which applyUserVolume turns into 0.
        if ((saved && *saved != 1.0) || isLocallyMuted(p.identity) || matchMuted_.contains(p.identity)) {
          applyUserVolume(p.identity, saved.value_or(1.0));
        }
        const std::optional<double> screen = AppSettings::screenAudioVolume.value(p.identity);
        if (screen && *screen != 1.0) applyScreenAudioVolume(p.identity, *screen);
      }
    }
    if (next && micOn_) {
      co_await setMic(false);
      if (!self) co_return;
    } else if (!next && AppSettings::selectedSpeaker && room) {
      try {
        QCoro::Task<> output = room->setAudioOutput(*AppSettings::selectedSpeaker);
        co_await std::move(output);
      } catch (...) {
      }
      if (!self) co_return;
    }
  }
  deafened_ = next;
  if (next) {
    // checkAfk measures the time spent deafened from this moment; the reset on undeafening stops
    // that count.
    deafenedSince_ = Clock::instance().now();
    micOn_ = false;
  } else {
    deafenedSince_.reset();
  }
  SoundFx::instance().selfDeafen(next);
  notify();
}

QCoro::Task<> VoiceSession::pttDown() {
  if (!micMayOpen()) co_return;
  QPointer<VoiceSession> self(this);
  co_await setMic(true);
  if (!self) co_return;
  micOn_ = true;
  notify();
}

QCoro::Task<> VoiceSession::pttUp() {
  QPointer<VoiceSession> self(this);
  co_await setMic(false);
  if (!self) co_return;
  micOn_ = false;
  notify();
}

// Presses count only in push-to-talk mode with a room and a channel.
void VoiceSession::onNativePtt(bool down) {
  if (AppSettings::ptt && room_ && !channelId_.isEmpty()) {
    setPtt(down);
  } else if (pttHeld_) {
    // A press still held when push-to-talk stopped applying ends here.
    setPtt(false);
  }
}

// Only a change of state starts a coroutine, so repeated key-down events do nothing. The flag is
// set before the await, so a release that arrives while the microphone is still opening counts as
// a change.
void VoiceSession::setPtt(bool down) {
  if (down == pttHeld_) return;
  pttHeld_ = down;
  voice_detail::ignoreErrors(down ? pttDown() : pttUp());
}

QCoro::Task<> VoiceSession::applyInputMode() {
  if (!connected() || deafened_) co_return;
  // Forgets a held key, so that the next press is seen as new by setPtt.
  pttHeld_ = false;
  // Voice activity opens the microphone, but only for someone who may speak.
  const bool wanted = !AppSettings::ptt && micMayOpen();
  if (wanted == micOn_) co_return;
  QPointer<VoiceSession> self(this);
  co_await setMic(wanted);
  if (!self) co_return;
  micOn_ = wanted;
  notify();
}

// Closes and reopens an open microphone so that it starts with the current audio options. micOn_
// stays true throughout, since the wanted state does not change.
QCoro::Task<> VoiceSession::reapplyMic() {
  if (!connected() || !micOn_) co_return;
  QPointer<VoiceSession> self(this);
  QPointer<MediaRoomClient> room(room_.get());
  try {
    co_await room->setMicrophoneEnabled(false, AppSettings::audioOptions());
    if (!self || !room) co_return;
    co_await room->setMicrophoneEnabled(true, AppSettings::audioOptions());
  } catch (...) {
  }
}

void VoiceSession::onDevicesChanged(const QList<MediaDevice>& devices) {
  using S = AppSettings;
  QList<MediaDevice> mics, speakers, cameras;
  for (const MediaDevice& d : devices) {
    if (d.kind == MediaDeviceKind::AudioInput) mics.append(d);
    if (d.kind == MediaDeviceKind::AudioOutput) speakers.append(d);
    if (d.kind == MediaDeviceKind::VideoInput) cameras.append(d);
  }
  S::cacheAudio(mics, speakers);
  // The ids are taken before the saved choices are resolved, so the room is told only about a real
  // change. If the microphone "a" stays selected, nothing is sent; if the choice becomes "b", the
  // input is switched. No earlier choice reads as an empty id.
  const QString micBefore = S::selectedMic ? S::selectedMic->deviceId : QString();
  const QString speakerBefore = S::selectedSpeaker ? S::selectedSpeaker->deviceId : QString();
  S::resolveSavedDevices(mics, speakers, cameras);
  if (room_) {
    if (S::selectedMic && S::selectedMic->deviceId != micBefore) {
      voice_detail::ignoreErrors(room_->setAudioInput(*S::selectedMic));
    }
    if (S::selectedSpeaker && S::selectedSpeaker->deviceId != speakerBefore) {
      voice_detail::ignoreErrors(room_->setAudioOutput(*S::selectedSpeaker));
    }
  }
  notify();
}

double VoiceSession::userVolume(const QString& identity) const {
  return AppSettings::userVolume.value(identity, 1.0);
}

// The volume is stored and saved first, so it is kept even when there is no room to apply it to.
void VoiceSession::setUserVolume(const QString& identity, double volume) {
  AppSettings::userVolume.insert(identity, volume);
  Prefs::saveSets();
  applyUserVolume(identity, volume);
  notify();
}

void VoiceSession::applyUserVolume(const QString& identity, double volume) {
  if (!room_) return;
  // With a stored 0.7, a muted user gets 0.0, and 0.7 again once neither mute applies.
  const double effective = isLocallyMuted(identity) || matchMuted_.contains(identity) ? 0.0 : volume;
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    if (p.identity != identity) continue;
    for (const TrackPublication& t : p.tracks) {
      // Publications without a track are passed over; onTrackSubscribed sets their volume when the
      // track arrives.
      if (isRemoteVoiceAudio(t) && t.hasTrack) setTrackVolume(t.sid, effective);
    }
  }
}

void VoiceSession::applyScreenAudioVolume(const QString& identity, double volume) {
  if (!room_) return;
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    if (p.identity != identity) continue;
    for (const TrackPublication& t : p.tracks) {
      if (t.source == TrackSource::ScreenShareAudio && t.hasTrack) setTrackVolume(t.sid, volume);
    }
  }
}

// False means the volume was not set, whether for lack of a room, a refusal or an exception;
// retryTrackVolume relies on that.
bool VoiceSession::setTrackVolume(const QString& sid, double volume) {
  if (!room_) return false;
  try {
    return room_->setTrackVolume(sid, volume);
  } catch (...) {
    return false;
  }
}

bool VoiceSession::isLocallyMuted(const QString& identity) const { return AppSettings::mutedUsers.contains(identity); }

void VoiceSession::setLocalMute(const QString& identity, bool muted) {
  if (muted) {
    AppSettings::mutedUsers.insert(identity);
  } else {
    AppSettings::mutedUsers.remove(identity);
  }
  Prefs::saveSets();
  // Serves both directions, because applyUserVolume looks up the mute that was just changed.
  applyUserVolume(identity, userVolume(identity));
  notify();
}

void VoiceSession::onTrackSubscribed(const QString& identity, const QString& sid) {
  if (!room_) return;
  std::optional<TrackPublication> track;
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    if (p.identity != identity) continue;
    for (const TrackPublication& t : p.tracks) {
      if (t.sid == sid) track = t;
    }
  }
  if (track && track->kind == TrackKind::Audio) {
    // toggleDeafen switched off only the tracks present at the time, so a track that arrives later
    // is disabled here.
    if (deafened_) {
      voice_detail::ignoreErrors(room_->setPublicationEnabled(identity, sid, false));
      notify();
      return;
    }
    const bool screenAudio = track->source == TrackSource::ScreenShareAudio;
    double volume = screenAudio ? AppSettings::screenAudioVolume.value(identity, 1.0) : userVolume(identity);
    if (!screenAudio && (isLocallyMuted(identity) || matchMuted_.contains(identity))) volume = 0.0;
    if (volume != 1.0) retryTrackVolume(sid, volume, kVolumeTries);
  }
  notify();
}

// triesLeft includes the present try: a start value of 3 gives at most three tries with two waits
// between them.
void VoiceSession::retryTrackVolume(QString sid, double volume, int triesLeft) {
  if (triesLeft <= 0 || setTrackVolume(sid, volume)) return;
  if (triesLeft == 1) return;
  Clock::instance().singleShot(kVolumeRetryMs, this,
                               [this, sid, volume, triesLeft] { retryTrackVolume(sid, volume, triesLeft - 1); });
}

// The user's own row comes first and takes its muted state from micOn_; the other rows derive
// theirs from the published tracks.
QList<VoiceMember> VoiceSession::members() const {
  QList<VoiceMember> rows;
  if (!room_) return rows;
  if (const std::optional<ParticipantInfo> me = room_->localParticipant()) {
    rows.append(VoiceMember{me->identity, me->speaking, metadataFlag(me->metadata, "premium"), true, !micOn_,
                            metadataFlag(me->metadata, "bot")});
  }
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    rows.append(VoiceMember{p.identity, p.speaking, metadataFlag(p.metadata, "premium"), false,
                            publishesNoOpenAudio(p), metadataFlag(p.metadata, "bot")});
  }
  return rows;
}

QStringList VoiceSession::otherParticipants() const {
  QStringList ids;
  if (!room_) return ids;
  for (const ParticipantInfo& p : room_->remoteParticipants()) ids.append(p.identity);
  return ids;
}

// Looks at publications alone, so screen sound counts even while its track is not there yet.
bool VoiceSession::hasScreenAudio(const QString& identity) const {
  if (!room_) return false;
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    if (p.identity != identity) continue;
    for (const TrackPublication& t : p.tracks) {
      if (t.kind == TrackKind::Audio && t.source == TrackSource::ScreenShareAudio) return true;
    }
  }
  return false;
}

}  // namespace tavrune
