#include "features/games/replays/domain/replay_share_state.h"

#include "core/json/json_read.h"

namespace tavrune {

ReplayShareState replayShareAfter(const std::optional<QJsonObject>& reply, int status) {
  if (!reply || status < 200 || status > 299) return ReplayShareState::offer;
  if (!json::isTrue(reply->value(QLatin1String("ok")))) return ReplayShareState::none;
  return json::isTrue(reply->value(QLatin1String("public"))) ? ReplayShareState::live : ReplayShareState::waiting;
}

}  // namespace tavrune
