#include "features/games/platform/domain/game_room_state.h"

#include "core/game_ui/game_room_people.h"

#include <algorithm>
#include <optional>

namespace tavrune {

qint64 GameRoomState::secondsLeft(qint64 nowMs) const {
  if (deadlineMs <= 0) return 0;
  const qint64 remaining = deadlineMs - nowMs;
  if (remaining <= 0) return 0;
  return remaining / 1000 + (remaining % 1000 != 0 ? 1 : 0);
}

bool GameRoomState::joinedBy(const QString& name) const { return joined.holds(name); }

namespace {

// a.toLower() against b.toLower() by code units, for keys already lower-cased
// past ASCII: ASCII letters fold here, the rest compare as they stand.
int lobbyKeyOrder(QStringView a, QStringView b) {
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString lobbyKey(const QString& name) { return QtPrivate::isAscii(name) ? name : name.toLower(); }

// lobbyKeyOrder of a name not yet lower-cased against a key, when ASCII
// letters up to the first difference decide it: a letter past ASCII met
// before that gives nothing, as lower-casing it may change what follows.
std::optional<int> plainLobbyOrder(QStringView name, QStringView key) {
  const qsizetype common = std::min(name.size(), key.size());
  for (qsizetype i = 0; i < common; ++i) {
    char16_t x = name[i].unicode();
    char16_t y = key[i].unicode();
    if (x >= 0x80 || y >= 0x80) return std::nullopt;
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return x < y ? -1 : 1;
  }
  // A plain start of the other: lower-casing never shortens a name.
  if (name.size() == key.size()) return 0;
  return name.size() < key.size() ? -1 : 1;
}

}  // namespace

void LobbyNamesPick::offer(const QString& name) {
  if (wanted_ == 0) return;
  if (wanted_ < 0) {
    // All of them: sorted once when asked.
    kept_.push_back(Kept{name, lobbyKey(name)});
    return;
  }
  const bool full = static_cast<qsizetype>(kept_.size()) >= wanted_;
  // Most names of a big room come after the last one kept, and their first
  // letters tell it.
  if (full) {
    const std::optional<int> order = plainLobbyOrder(name, kept_.back().key);
    if (order && *order >= 0) return;
  }
  const bool plain = QtPrivate::isAscii(name);
  QString lowered;
  if (!plain) lowered = name.toLower();
  const QStringView key = plain ? QStringView(name) : QStringView(lowered);
  // A later name equal to one kept comes after it: only a smaller one enters.
  if (full && lobbyKeyOrder(key, kept_.back().key) >= 0) return;
  if (full) kept_.pop_back();
  const auto at = std::upper_bound(kept_.begin(), kept_.end(), key,
                                   [](QStringView k, const Kept& e) { return lobbyKeyOrder(k, e.key) < 0; });
  kept_.insert(at, Kept{name, plain ? name : lowered});
}

QStringList LobbyNamesPick::names() const {
  std::vector<const Kept*> order;
  order.reserve(kept_.size());
  for (const Kept& e : kept_) order.push_back(&e);
  if (wanted_ < 0) {
    std::stable_sort(order.begin(), order.end(),
                     [](const Kept* a, const Kept* b) { return lobbyKeyOrder(a->key, b->key) < 0; });
  }
  QStringList out;
  out.reserve(static_cast<qsizetype>(order.size()));
  for (const Kept* e : order) out.append(e->name);
  return out;
}

QStringList sortedLobbyNames(const RoomNames& joined, qsizetype atMost) {
  LobbyNamesPick pick(atMost);
  joined.forEach([&pick](const QString& name) { pick.offer(name); });
  return pick.names();
}

}  // namespace tavrune
