/*
 * Plays the meetings part of the service on a FakeService: creating and listing meetings, the
 * guests' lobby, the chair, and the end of a meeting. The constructor registers the two general
 * routes; each meeting created adds routes under its code, and each new guest adds a poll route.
 * The handlers share the stored meetings and look theirs up by code on every request. Members
 * learn of changes through pushes, guests by polling. No timer runs here: time limits are checked
 * when the service reports a request.
 */
#include "support/meeting_rooms.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tavrune::testing {

namespace {

// The alphabet has 24 letters, without "l" and "o".
QString randomLetters(int n) {
  static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz");
  QString out;
  for (int i = 0; i < n; ++i) out += alphabet.at(QRandomGenerator::global()->bounded(alphabet.size()));
  return out;
}

// The name a guest has in the media room; a kick request must give this form, so guest "abc" is
// kicked as "guest-abc".
QString guestIdentity(const QString& guestId) { return QStringLiteral("guest-") + guestId; }

}  // namespace

MeetingRooms::MeetingRooms(FakeService& service, MeetingRoomsEnv env) : service_(service), env_(std::move(env)) {
  // The connection and the route handlers capture this object, so it must stay alive while the
  // service still takes requests.
  QObject::connect(&service_, &FakeService::requestReceived, &service_, [this] { tick(); });
  // Wraps a handler so that it runs for a known caller and receives the caller's name; a request
  // without one gets 401 and does not reach the handler.
  const auto signedIn = [this](std::function<FakeReply(const RecordedRequest&, const QString&)> h) {
    return [this, h = std::move(h)](const RecordedRequest& r) {
      const QString me = env_.caller(r);
      if (me.isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
      return h(r, me);
    };
  };
  service_.on("POST", "/meetings", signedIn([this](const RecordedRequest& r, const QString& me) {
    if (unavailable_) return FakeReply::error(QStringLiteral("meetings unavailable"), 503);
    const QJsonObject body = r.jsonObject();
    StandInMeeting m;
    // Codes look like "abc-defg-hij". Ended meetings stay stored, so their codes count as taken
    // too.
    do {
      m.code = randomLetters(3) + QLatin1Char('-') + randomLetters(4) + QLatin1Char('-') + randomLetters(3);
    } while (meetings_->contains(m.code));
    m.creator = me;
    m.title = body.value(QStringLiteral("title")).toString();
    // A numeric "startsAt" schedules the meeting: the creator is not yet a member and gets just
    // the code. Without one the meeting starts now, and the creator joins at once and gets media
    // credentials in the same reply.
    const bool scheduled = body.value(QStringLiteral("startsAt")).isDouble();
    m.startsAt = scheduled ? qint64(body.value(QStringLiteral("startsAt")).toDouble()) : env_.nowSecs();
    if (!scheduled) m.members.append(me);
    // The time runs from the start, not from the creation: a start at 1000 with a duration of 600
    // ends at 1600.
    if (durationSecs_ > 0) m.endsAt = m.startsAt + durationSecs_;
    meetings_->insert(m.code, m);
    addRoutes(m.code);
    if (scheduled) return FakeReply::json(QJsonObject{{"code", m.code}});
    QJsonObject reply = credentials(m, me);
    if (reply.isEmpty()) return FakeReply::error(QStringLiteral("media server unavailable"), 503);
    reply.insert(QStringLiteral("code"), m.code);
    return FakeReply::json(reply);
  }));
  service_.on("GET", "/meetings/mine", signedIn([this](const RecordedRequest&, const QString& me) {
    QJsonArray list;
    for (const StandInMeeting& m : *meetings_) {
      if (m.ended || m.creator.compare(me, Qt::CaseInsensitive) != 0) continue;
      list.append(QJsonObject{{"code", m.code}, {"title", m.title}, {"startsAt", double(m.startsAt)}});
    }
    return FakeReply::json(QJsonObject{{"meetings", list}});
  }));
}

// Null for an unknown code. The pointer leads to the stored meeting, so changes made through it
// last; callers fetch it anew for each request instead of keeping it.
StandInMeeting* MeetingRooms::meeting(const QString& code) {
  auto it = meetings_->find(code);
  return it == meetings_->end() ? nullptr : &*it;
}

// The whole text must match: 1 to 64 ASCII letters, digits or hyphens. This is looser than the
// codes made here, and it does not tell whether the meeting exists.
bool MeetingRooms::codeShaped(const QString& code) {
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9-]{1,64}")));
  return shape.match(code).hasMatch();
}

// Ends meetings whose time is up and announces those about to end. With an end at 1600 and a
// notice of 60 seconds, a request at 1540 sends the notice and one at 1600 ends the meeting. If no
// request falls between the two, the meeting ends without a notice. An end of zero or less means
// no time limit.
void MeetingRooms::tick() {
  const qint64 now = env_.nowSecs();
  for (StandInMeeting& m : *meetings_) {
    if (m.ended || m.endsAt <= 0) continue;
    const qint64 left = m.endsAt - now;
    if (left <= 0) {
      endMeeting(m, QStringLiteral("expired"));
    } else if (left <= noticeSecs_ && !m.endingAnnounced) {
      // Without this mark every further request within the notice time would push the event again.
      m.endingAnnounced = true;
      env_.push(m.members, QStringLiteral("MEETING_ENDING"), QJsonObject{{"code", m.code}, {"secondsLeft", left}});
    }
  }
}

// The meeting is marked, not removed, so that guests who poll afterwards can still be told it
// ended. Guests are put out whether admitted or not; the closing event goes to members alone, with
// the reason "expired" or "ended".
void MeetingRooms::endMeeting(StandInMeeting& m, const QString& reason) {
  m.ended = true;
  if (env_.dropFromRoom) {
    for (const QString& u : std::as_const(m.members)) env_.dropFromRoom(u, m.room());
  }
  for (const MeetingGuest& g : std::as_const(m.guests)) putOut(guestIdentity(g.id), m.room());
  env_.push(m.members, QStringLiteral("MEETING_ENDED"), QJsonObject{{"code", m.code}, {"reason", reason}});
}

// Uses the environment's own hook for this when it is set, else the one that drops members; with
// neither, nothing happens.
void MeetingRooms::putOut(const QString& identity, const QString& room) const {
  if (env_.putOut) {
    env_.putOut(identity, room);
  } else if (env_.dropFromRoom) {
    env_.dropFromRoom(identity, room);
  }
}

// An empty object means the environment gave no media entry. Any other reply holds at least "room"
// and "premium", so callers can test for emptiness; both replace keys of the same name in the
// entry.
QJsonObject MeetingRooms::credentials(const StandInMeeting& m, const QString& identity, const QString& name) const {
  const std::optional<QJsonObject> entry = env_.mediaEntry(identity, m.room(), name);
  if (!entry) return {};
  QJsonObject reply = *entry;
  reply.insert(QStringLiteral("room"), m.room());
  reply.insert(QStringLiteral("premium"), false);
  return reply;
}

void MeetingRooms::addRoutes(const QString& code) {
  const QString base = QStringLiteral("/meetings/") + code;
  // The meeting a request names, refused once it is over.
  const auto live = [this, code]() -> StandInMeeting* {
    StandInMeeting* m = meeting(code);
    return m && !m->ended ? m : nullptr;
  };
  // Who may open the door: a member who joined, or the guest holding the
  // chair (by its header). A chair header that names no chair is refused.
  const auto door = [this, live](const RecordedRequest& r, FakeReply& refusal) -> StandInMeeting* {
    StandInMeeting* m = live();
    if (!m) {
      refusal = FakeReply::error(QStringLiteral("meeting expired"), 410);
      return nullptr;
    }
    const QString chair = r.header(QStringLiteral("X-Meeting-Chair"));
    if (r.hasHeader(QStringLiteral("X-Meeting-Chair"))) {
      // The empty check matters while nobody holds the chair: an empty header would otherwise
      // equal an empty chairGuest and open the door.
      if (chair.isEmpty() || chair != m->chairGuest) {
        refusal = FakeReply::error(QStringLiteral("not the chair"), 403);
        return nullptr;
      }
      return m;
    }
    const QString me = env_.caller(r);
    if (me.isEmpty()) {
      refusal = FakeReply::error(QStringLiteral("unauthorized"), 401);
      return nullptr;
    }
    // Having created the meeting is not enough: the creator of a scheduled one must join before
    // managing it.
    if (!m->members.contains(me, Qt::CaseInsensitive)) {
      refusal = FakeReply::error(QStringLiteral("not in this meeting"), 403);
      return nullptr;
    }
    return m;
  };
  const auto guestOf = [](StandInMeeting& m, const RecordedRequest& r) -> MeetingGuest* {
    auto it = m.guests.find(r.jsonObject().value(QStringLiteral("guestId")).toString());
    return it == m.guests.end() ? nullptr : &*it;
  };
  const auto others = [](const StandInMeeting& m, const QString& me) {
    QStringList to = m.members;
    to.removeIf([&me](const QString& u) { return u.compare(me, Qt::CaseInsensitive) == 0; });
    return to;
  };

  // Signed-in callers go straight in, past the lobby and the lock. Joining again adds no second
  // membership but returns credentials anew.
  service_.on("POST", base + "/join", [this, live](const RecordedRequest& r) {
    const QString me = env_.caller(r);
    if (me.isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    StandInMeeting* m = live();
    if (!m) return FakeReply::error(QStringLiteral("meeting not found"), 404);
    if (!m->members.contains(me, Qt::CaseInsensitive)) m->members.append(me);
    const QJsonObject reply = credentials(*m, me);
    if (reply.isEmpty()) return FakeReply::error(QStringLiteral("media server unavailable"), 503);
    return FakeReply::json(reply);
  });
  service_.on("GET", base + "/lobby", [door](const RecordedRequest& r) {
    FakeReply refusal;
    StandInMeeting* m = door(r, refusal);
    if (!m) return refusal;
    QJsonArray guests;
    for (const MeetingGuest& g : m->guests) {
      // Admitted guests stay on the list with their flag; denied ones disappear from it.
      if (g.denied) continue;
      guests.append(QJsonObject{{"guestId", g.id}, {"name", g.name}, {"admitted", g.admitted}});
    }
    return FakeReply::json(QJsonObject{{"guests", guests}, {"locked", m->locked}});
  });
  const auto lobbyChanged = [this](const StandInMeeting& m) {
    env_.push(m.members, QStringLiteral("MEETING_LOBBY"), QJsonObject{{"code", m.code}});
  };
  service_.on("POST", base + "/admit", [door, guestOf, lobbyChanged](const RecordedRequest& r) {
    FakeReply refusal;
    StandInMeeting* m = door(r, refusal);
    if (!m) return refusal;
    MeetingGuest* g = guestOf(*m, r);
    // A denial is final for this guest id; the person has to ask again and gets a new one.
    if (!g || g->denied) return FakeReply::error(QStringLiteral("guest not found"), 404);
    g->admitted = true;
    lobbyChanged(*m);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service_.on("POST", base + "/deny", [door, guestOf, lobbyChanged](const RecordedRequest& r) {
    FakeReply refusal;
    StandInMeeting* m = door(r, refusal);
    if (!m) return refusal;
    MeetingGuest* g = guestOf(*m, r);
    if (!g) return FakeReply::error(QStringLiteral("guest not found"), 404);
    g->denied = true;
    // Clearing the admission as well keeps a denied guest from being given the chair, which checks
    // this flag alone.
    g->admitted = false;
    lobbyChanged(*m);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service_.on("POST", base + "/kick", [this, door, lobbyChanged](const RecordedRequest& r) {
    FakeReply refusal;
    StandInMeeting* m = door(r, refusal);
    if (!m) return refusal;
    const QString identity = r.jsonObject().value(QStringLiteral("identity")).toString();
    if (identity.isEmpty()) return FakeReply::error(QStringLiteral("identity required"), 400);
    // The identity may name a guest or a member, so both lists are searched: guests by exact
    // match, members ignoring case.
    for (MeetingGuest& g : m->guests) {
      if (guestIdentity(g.id) == identity) {
        g.admitted = false;
        g.denied = true;
      }
    }
    // Done before the lobby push, so a kicked member no longer receives it.
    m->members.removeIf([&identity](const QString& u) { return u.compare(identity, Qt::CaseInsensitive) == 0; });
    putOut(identity, m->room());
    lobbyChanged(*m);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service_.on("POST", base + "/lock", [door](const RecordedRequest& r) {
    FakeReply refusal;
    StandInMeeting* m = door(r, refusal);
    if (!m) return refusal;
    // A missing or non-boolean "locked" reads as false and unlocks the meeting.
    m->locked = r.jsonObject().value(QStringLiteral("locked")).toBool();
    return FakeReply::json(QJsonObject{{"ok", true}, {"locked", m->locked}});
  });
  service_.on("POST", base + "/end", [this, door](const RecordedRequest& r) {
    FakeReply refusal;
    StandInMeeting* m = door(r, refusal);
    if (!m) return refusal;
    endMeeting(*m, QStringLiteral("ended"));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service_.on("POST", base + "/chair", [door, guestOf](const RecordedRequest& r) {
    FakeReply refusal;
    StandInMeeting* m = door(r, refusal);
    if (!m) return refusal;
    MeetingGuest* g = guestOf(*m, r);
    if (!g || !g->admitted) return FakeReply::error(QStringLiteral("guest not in the call"), 404);
    // One guest holds the chair at a time: the new id replaces the former holder's, whose chair
    // header is refused from then on.
    m->chairGuest = g->id;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  // The guest's side: no session, the guest id is the credential.
  service_.on("GET", base, [this, code](const RecordedRequest&) {
    StandInMeeting* m = meeting(code);
    if (!m || m->ended) return FakeReply::error(QStringLiteral("meeting not found"), 404);
    return FakeReply::json(QJsonObject{
        {"title", m->title}, {"startsAt", double(m->startsAt)}, {"started", env_.nowSecs() >= m->startsAt}});
  });
  service_.on("POST", base + "/guest", [this, live, others, code](const RecordedRequest& r) {
    StandInMeeting* m = live();
    if (!m) return FakeReply::error(QStringLiteral("meeting not found"), 404);
    const QJsonObject body = r.jsonObject();
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty()) return FakeReply::error(QStringLiteral("name required"), 400);
    // Only the JSON value true counts as consent; the text "true" or the number 1 is refused.
    if (body.value(QStringLiteral("consent")) != QJsonValue(true)) {
      return FakeReply::error(QStringLiteral("consent required"), 400);
    }
    // Checked before the saved id, so a lock also turns away a guest who asks again with a known
    // id; polling goes on regardless.
    if (m->locked) return FakeReply::error(QStringLiteral("meeting full"), 409);
    MeetingGuest guest;
    const QString saved = body.value(QStringLiteral("guestId")).toString();
    // A known guest who was not denied keeps the id, the first name given and any admission. An
    // unknown or denied id starts over as a new waiting guest.
    if (m->guests.contains(saved) && !m->guests.value(saved).denied) {
      guest = m->guests.value(saved);
    } else {
      guest.id = randomLetters(12);
      guest.name = name;
      m->guests.insert(guest.id, guest);
      // Needed for new guests only; a returning one has a poll route already.
      addGuestPoll(code, guest.id);
    }
    env_.push(others(*m, QString()), QStringLiteral("MEETING_LOBBY"), QJsonObject{{"code", m->code}});
    QJsonObject reply{{"status", guest.admitted ? "admitted" : "waiting"},
                      {"guestId", guest.id},
                      {"chair", m->chairGuest == guest.id}};
    if (m->endsAt > 0) reply.insert(QStringLiteral("expiresAt"), double(m->endsAt));
    if (guest.admitted) {
      const QJsonObject entry = credentials(*m, guestIdentity(guest.id), guest.name);
      for (auto it = entry.begin(); it != entry.end(); ++it) reply.insert(it.key(), it.value());
    }
    return FakeReply::json(reply);
  });
}

// The route is bound to one guest id, but the meeting and guest are read on each poll, so an
// admission, denial or end shows at the next one.
void MeetingRooms::addGuestPoll(const QString& code, const QString& guestId) {
  service_.on("GET", QStringLiteral("/meetings/%1/guest/%2/poll").arg(code, guestId),
              [this, code, guestId](const RecordedRequest&) {
                StandInMeeting* m = meeting(code);
                if (!m) return FakeReply::error(QStringLiteral("meeting not found"), 404);
                // An ended meeting is reported as a status, unlike an unknown one, so the guest
                // can tell the two apart.
                if (m->ended) return FakeReply::json(QJsonObject{{"status", "ended"}});
                const MeetingGuest g = m->guests.value(guestId);
                if (g.denied) return FakeReply::json(QJsonObject{{"status", "denied"}});
                QJsonObject reply;
                if (m->endsAt > 0) reply.insert(QStringLiteral("expiresAt"), double(m->endsAt));
                if (!g.admitted) {
                  reply.insert(QStringLiteral("status"), QStringLiteral("waiting"));
                  return FakeReply::json(reply);
                }
                const QJsonObject entry = credentials(*m, guestIdentity(g.id), g.name);
                for (auto it = entry.begin(); it != entry.end(); ++it) reply.insert(it.key(), it.value());
                // Set after the entry's keys are copied, so that these two values win over any of
                // the same name.
                reply.insert(QStringLiteral("status"), QStringLiteral("admitted"));
                reply.insert(QStringLiteral("chair"), m->chairGuest == g.id);
                return FakeReply::json(reply);
              });
}

}  // namespace tavrune::testing
