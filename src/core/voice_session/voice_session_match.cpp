// Match voice (modes, votes, team mutes) and the room's participant events.
#include "core/voice_session/voice_session.h"

#include "core/json/json_read.h"
#include "core/realtime/gw_event.h"
#include "core/sound/sound_fx.h"

#include <limits>

namespace tavrune {

namespace {

// Decides whose voice is silenced in a match and keeps the state of the vote on the voice mode. A
// mode event sets matchVoiceMode_; applyMatchVoiceMode then reads the groups from the
// participants' metadata, fills matchMuted_ and applies the volumes again, where membership in
// that set means 0. A newly connected participant triggers the same calculation. The vote methods
// only record counts, deadline and the user's choice, and leave the mode alone.
QString metadataText(const QString& metadata, const char* key) {
  if (metadata.isEmpty()) return QString();
  const std::optional<QJsonObject> o = json::parseObject(metadata.toUtf8());
  if (!o || !o->contains(QLatin1String(key))) return QString();
  return json::text(o->value(QLatin1String(key)));
}

// Who a mode silences: nobody in global mode; in team mode everybody outside
// the user's group (everybody when the user has none), unless the user's
// group has nobody else in it.
QSet<QString> matchVoiceMuteTargetsOf(MatchVoiceMode mode, const QString& ownGroup,
                                      const QHash<QString, QString>& groups) {
  QSet<QString> muted;
  if (mode == MatchVoiceMode::Global) return muted;
  if (!ownGroup.isEmpty()) {
    bool shared = false;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) shared |= it.value() == ownGroup;
    // A user in "red" with only "blue" players around mutes nobody.
    if (!shared) return muted;
  }
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    // With a:red, b:blue, c:red and the user in "red", only b is muted. A player without a group
    // has an empty value and counts as outside.
    if (ownGroup.isEmpty() || it.value() != ownGroup) muted.insert(it.key());
  }
  return muted;
}

}  // namespace

// With the mode empty, applyMatchVoiceMode does nothing until another mode event arrives.
void VoiceSession::resetMatchVoiceState() {
  matchGroup_.clear();
  matchVoiceMode_.reset();
  matchMuted_.clear();
  voteDeadline_ = 0;
  voteCounts_.clear();
  myVote_.reset();
}

// The group in the user's room metadata wins; matchGroup_ fills in when there is no room or no
// group there.
QString VoiceSession::ownGroup() const {
  QString group;
  if (room_) {
    if (const std::optional<ParticipantInfo> me = room_->localParticipant()) group = metadataText(me->metadata, "group");
  }
  return group.isEmpty() ? matchGroup_ : group;
}

void VoiceSession::onVoiceMode(const GwEvent& event) {
  if (!inMatch_) return;
  const QString mode = json::text(event.d.value(QLatin1String("mode")));
  if (mode == QLatin1String("global")) {
    matchVoiceMode_ = MatchVoiceMode::Global;
  } else if (mode == QLatin1String("team")) {
    matchVoiceMode_ = MatchVoiceMode::Team;
  } else {
    // An unknown mode leaves the current one in force.
    return;
  }
  applyMatchVoiceMode();
  notify();
}

void VoiceSession::onVoiceVote(const GwEvent& event) {
  if (!inMatch_) return;
  const QJsonValue counts = event.d.value(QLatin1String("counts"));
  // Counts and deadline are independent: an event that lacks one keeps its previous value.
  if (counts.isObject()) {
    const QJsonObject c = counts.toObject();
    voteCounts_.clear();
    constexpr int kMostVotes = std::numeric_limits<int>::max();
    voteCounts_.insert(QStringLiteral("global"), json::clampedInt(c.value(QLatin1String("global")), 0, kMostVotes));
    voteCounts_.insert(QStringLiteral("team"), json::clampedInt(c.value(QLatin1String("team")), 0, kMostVotes));
  }
  const QJsonValue deadline = event.d.value(QLatin1String("deadline"));
  if (deadline.isDouble()) voteDeadline_ = json::numberInt(deadline);
  notify();
}

void VoiceSession::applyMatchVoiceMode() {
  if (!room_ || !matchVoiceMode_) return;
  QHash<QString, QString> groups;
  const QList<ParticipantInfo> remotes = room_->remoteParticipants();
  for (const ParticipantInfo& p : remotes) groups.insert(p.identity, metadataText(p.metadata, "group"));
  matchMuted_ = matchVoiceMuteTargetsOf(*matchVoiceMode_, ownGroup(), groups);
  // Goes over all remote participants, not just the muted ones, so that those released from the
  // earlier set get their stored volume back.
  for (const ParticipantInfo& p : remotes) applyUserVolume(p.identity, userVolume(p.identity));
}

void VoiceSession::markMyVote(MatchVoiceMode mode) {
  myVote_ = mode == MatchVoiceMode::Global ? QStringLiteral("global") : QStringLiteral("team");
  notify();
}

// The order of the candidates decides, not the order in the room. Names match case-blind, and the
// result keeps the candidate's spelling.
QString VoiceSession::suggestedPartner(const QStringList& candidates) const {
  if (!room_) return QString();
  const QString group = ownGroup();
  // Without this, a user with no group would match others who have none.
  if (group.isEmpty()) return QString();
  const QList<ParticipantInfo> remotes = room_->remoteParticipants();
  for (const QString& candidate : candidates) {
    for (const ParticipantInfo& p : remotes) {
      if (p.identity.compare(candidate, Qt::CaseInsensitive) == 0 && metadataText(p.metadata, "group") == group) {
        return candidate;
      }
    }
  }
  return QString();
}

void VoiceSession::onParticipantConnected(const QString& identity, const QString& metadata) {
  Q_UNUSED(identity);
  SoundFx::instance().otherParticipant(QStringLiteral("join.wav"), metadataText(metadata, "js"));
  // One arrival can change the result for others: a "red" user alone with "blue" players mutes
  // nobody, but once a second "red" player joins, the "blue" ones are silenced.
  if (inMatch_ && matchVoiceMode_) applyMatchVoiceMode();
  notify();
}

void VoiceSession::onParticipantDisconnected(const QString& identity, const QString& metadata) {
  Q_UNUSED(identity);
  // A player who left may stay in matchMuted; that silences nobody.
  SoundFx::instance().otherParticipant(QStringLiteral("leave.wav"), metadataText(metadata, "ls"));
  notify();
}

}  // namespace tavrune
