#pragma once

#include <QJsonObject>

#include <optional>

namespace tavrune {

// The replay share button's states: offered, asking, consent taken but not
// public yet, public, declined (the button goes).
enum class ReplayShareState { offer, busy, waiting, live, none };

// What a reply makes of the button: "ok" true gives live when "public" is
// true, else waiting; any other "ok" gives none. A failed request offers it
// again: no readable object (a transport failure too) or a status outside
// 200..299, so an error the service ran into does not remove it for good.
ReplayShareState replayShareAfter(const std::optional<QJsonObject>& reply, int status = 200);

}  // namespace tavrune
