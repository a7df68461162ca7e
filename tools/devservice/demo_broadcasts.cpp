// Demo routes of live broadcasts: each broadcast gets a media room of its
// own ("broadcast:<id>", on the media server when one is named), the
// guild's members hear of every start, update and stop over the gateway,
// viewers and chat go round, and stopping a broadcast that saved its CDN
// output leaves a recording. Replacing the ingest of a running encoder
// broadcast keeps it live. TAVRUNE_BROADCAST_CDN=off makes the CDN answer
// 503, TAVRUNE_BROADCAST_CDN_PREMIUM=1 keeps it (403) for premium accounts.
// "ayse" is live in the demo guild from the
// start, with the CDN on, so one client alone can watch. Behind the CDN,
// clip and recording addresses this service plays a test pattern it encodes
// itself (the room's media never reaches it), so a player has real video.
#include "demo_media_server.h"
#include "demo_world.h"

#include "support/hls_pattern_stream.h"

#include "core/time/clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

struct DemoBroadcast {
  QString id;  // lower-cased streamer
  QString streamer;
  QString title;
  QString guildId;
  qint64 startedAt = 0;
  bool encoder = false;
  QString inputType;
  QString streamKey;
  bool cdn = false;
  bool saving = false;
  QStringList viewers;  // lower-cased names
  QStringList cdnViewers;  // those of `viewers` on the CDN stream, not in the room
};

struct DemoBroadcastState {
  QMap<QString, DemoBroadcast> live;  // by id
  QList<QJsonObject> vods;  // {id, owner, title, startedAt, endedAt, url}
  // The CDN output of each broadcast that has it on, once someone asked for it.
  QMap<QString, std::shared_ptr<testing::HlsPatternStream>> streams;  // by id
  int nextVod = 1;
  int nextClip = 1;
  // Broadcasts end once they ran this long (0: never); the service's time
  // limit, set with TAVRUNE_BROADCAST_LIMIT_MS.
  qint64 durationLimitMs = qEnvironmentVariableIntValue("TAVRUNE_BROADCAST_LIMIT_MS");
};

class DemoBroadcasts {
 public:
  DemoBroadcasts(testing::FakeService& service, DemoWorld& world)
      : service_(service), world_(world), media_(DemoMediaServer::of(service)) {}

  std::shared_ptr<DemoBroadcastState> state = std::make_shared<DemoBroadcastState>();

  QStringList audience(const DemoBroadcast& b) const {
    QStringList to = world_.guildMembers(b.guildId).value_or(QStringList{});
    for (const QString& v : b.viewers)
      if (!to.contains(v, Qt::CaseInsensitive)) to.append(v);
    if (!to.contains(b.streamer, Qt::CaseInsensitive)) to.append(b.streamer);
    return to;
  }

  void pushUpdate(const DemoBroadcast& b) {
    world_.push(audience(b), QStringLiteral("BROADCAST_UPDATE"), {},
                QJsonObject{{"guildId", b.guildId},
                            {"streamer", b.streamer},
                            {"viewers", static_cast<int>(b.viewers.size())},
                            {"hlsUrl", hlsUrl(b)}},
                b.guildId);
  }

  QString hlsUrl(const DemoBroadcast& b) const {
    return b.cdn ? service_.baseUrl() + QStringLiteral("/hls/") + b.id + QStringLiteral("/index.m3u8") : QString();
  }

  // Starts encoding the CDN output of `b` when it has none yet; a saving
  // broadcast keeps every segment for its recording.
  void ensureStream(const DemoBroadcast& b) {
    if (!b.cdn || state->streams.contains(b.id)) return;
    auto stream = std::make_shared<testing::HlsPatternStream>(b.saving);
    testing::serveLiveHls(service_, QStringLiteral("/hls/") + b.id, stream);
    state->streams.insert(b.id, std::move(stream));
  }

  // A finished playlist served at "/hls/<folder>/index.m3u8".
  QString serveRecording(const QString& folder, QList<testing::HlsSegment> segments) {
    testing::serveRecordedHls(service_, QStringLiteral("/hls/") + folder,
                              [segments = std::move(segments)] { return segments; });
    return service_.baseUrl() + QStringLiteral("/hls/") + folder + QStringLiteral("/index.m3u8");
  }

  // The way into the broadcast's room for `user`; none when the media
  // server took no token.
  std::optional<QJsonObject> entry(const DemoBroadcast& b, const QString& user) {
    const QString room = QStringLiteral("broadcast:") + b.id;
    const QJsonValue premium = world_.userNamed(user) ? world_.userNamed(user)->premium : false;
    if (!media_.enabled()) {
      // The demo broadcast shows a camera picture in the in-process room.
      const QString demo = b.id == QLatin1String("ayse") ? QStringLiteral("?demo=ayse-ses,ayse") : QString();
      return QJsonObject{{"url", QStringLiteral("loopback://media/") + room + demo},
                         {"token", user + QLatin1Char(':') + room},
                         {"premium", premium}};
    }
    std::optional<QJsonObject> reply = media_.entry(user, room);
    if (reply) reply->insert(QStringLiteral("premium"), premium);
    return reply;
  }

  // The CDN output of `b` ends; what it saved becomes a recording.
  void finishCdn(const DemoBroadcast& b) {
    const std::shared_ptr<testing::HlsPatternStream> stream = state->streams.take(b.id);
    if (b.cdn && b.saving) {
      const QString vodId = QString::number(state->nextVod++);
      // What the CDN output had encoded; nobody asked for it, a short pattern.
      QList<testing::HlsSegment> segments = stream ? stream->finishedSegments() : QList<testing::HlsSegment>{};
      if (segments.isEmpty()) segments = testing::recordHlsPattern(3);
      state->vods.append(QJsonObject{{"id", vodId},
                                     {"owner", b.id},
                                     {"title", b.title},
                                     {"startedAt", b.startedAt},
                                     {"endedAt", Clock::instance().nowMs()},
                                     {"url", serveRecording(QStringLiteral("vod-") + vodId, std::move(segments))}});
    }
  }

  // Ends a broadcast: its room goes, everyone hears of it, and a saved CDN
  // output becomes a recording.
  void end(const QString& id, const QString& reason = {}) {
    auto it = state->live.find(id);
    if (it == state->live.end()) return;
    const DemoBroadcast b = *it;
    state->live.erase(it);
    const QString room = QStringLiteral("broadcast:") + b.id;
    if (media_.enabled()) {
      media_.revoke(b.streamer, room);
      for (const QString& v : b.viewers) media_.revoke(v, room);
      media_.close(room);
    }
    finishCdn(b);
    if (!reason.isEmpty()) {
      world_.push({b.streamer}, QStringLiteral("BROADCAST_ENDED"), {},
                  QJsonObject{{"streamer", b.streamer}, {"reason", reason}});
    }
    world_.push(audience(b), QStringLiteral("BROADCAST_STOP"), {},
                QJsonObject{{"guildId", b.guildId}, {"streamer", b.streamer}}, b.guildId);
  }

  // Starts `me`'s broadcast (replacing one that runs) and tells the guild.
  DemoBroadcast& begin(const QString& me, const QString& title, const QString& guildId) {
    end(me.toLower());
    DemoBroadcast b;
    b.id = me.toLower();
    b.streamer = world_.userNamed(me) ? world_.userNamed(me)->username : me;
    b.title = title.isEmpty() ? b.streamer : title;
    b.guildId = guildId;
    b.startedAt = Clock::instance().nowMs();
    DemoBroadcast& stored = state->live[b.id] = b;
    world_.push(audience(stored), QStringLiteral("BROADCAST_START"), {},
                QJsonObject{{"guildId", guildId}, {"streamer", stored.streamer}, {"title", stored.title},
                            {"startedAt", stored.startedAt}},
                guildId);
    return stored;
  }

  // `me` watches nothing but `except` any more (they watch another
  // broadcast, or go live themself).
  void stopWatchingOthers(const QString& me, const QString& except = {}) {
    for (DemoBroadcast& b : state->live) {
      if (b.id == except) continue;
      if (b.viewers.removeAll(me.toLower()) > 0) pushUpdate(b);
    }
  }

  // `me` has no connection left: they watch nothing, in a room or on the
  // CDN, as the service's media server and CDN lose them too.
  void forgetViewer(const QString& me) {
    for (DemoBroadcast& b : state->live) {
      b.cdnViewers.removeAll(me.toLower());
      if (b.viewers.removeAll(me.toLower()) > 0) pushUpdate(b);
    }
  }

  // A viewer in the room says nothing when leaving it; the media server
  // knows who is still there, and the count follows it.
  void dropViewersGoneFromRoom(DemoBroadcast& b) {
    if (!media_.enabled()) return;
    const std::optional<QStringList> present = media_.present(QStringLiteral("broadcast:") + b.id);
    if (!present) return;
    const qsizetype before = b.viewers.size();
    b.viewers.removeIf([&](const QString& v) { return !b.cdnViewers.contains(v) && !present->contains(v, Qt::CaseInsensitive); });
    if (b.viewers.size() != before) pushUpdate(b);
  }

  // Why the CDN output cannot be had, as the service answers it; none when it can.
  std::optional<FakeReply> cdnRefusal(const QString& me) const {
    if (qEnvironmentVariable("TAVRUNE_BROADCAST_CDN") == QLatin1String("off")) {
      return FakeReply::error(QStringLiteral("cdn_unavailable"), 503);
    }
    const DemoUser* account = world_.userNamed(me);
    if (qEnvironmentVariableIntValue("TAVRUNE_BROADCAST_CDN_PREMIUM") == 1 && !(account && account->premium)) {
      return FakeReply::error(QStringLiteral("premium_required"), 403);
    }
    return std::nullopt;
  }

  bool member(const QString& guildId, const QString& me) const {
    const std::optional<QStringList> members = world_.guildMembers(guildId);
    return members && members->contains(me, Qt::CaseInsensitive);
  }

  DemoBroadcast* liveOf(const QString& streamer) {
    auto it = state->live.find(streamer.toLower());
    return it == state->live.end() ? nullptr : &*it;
  }

  // The time limit: a broadcast over it ends with the reason told.
  bool overLimit(const DemoBroadcast& b) const {
    return state->durationLimitMs > 0 && Clock::instance().nowMs() - b.startedAt >= state->durationLimitMs;
  }

  testing::FakeService& service_;
  DemoWorld& world_;
  DemoMediaServer& media_;
};

QJsonObject demoBroadcastStarted(const DemoBroadcast& b) {
  return QJsonObject{{"streamer", b.streamer}, {"broadcastId", b.id}, {"title", b.title}};
}

void installBroadcastDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  auto casts = std::make_shared<DemoBroadcasts>(service, world);
  QObject::connect(&world.gateway(), &testing::FakeGateway::connectionEnded, &world,
                   [casts, w = &world](int, const QString& token) {
                     const DemoUser* user = w->userWithToken(token);
                     if (user && w->presenceOf(user->username) == QLatin1String("offline")) {
                       casts->forgetViewer(user->username);
                     }
                   });

  // The demo broadcast, live with its CDN output on.
  DemoBroadcast demo;
  demo.id = QStringLiteral("ayse");
  demo.streamer = QStringLiteral("ayse");
  demo.title = QStringLiteral("Akşam sohbeti");
  demo.guildId = QStringLiteral("g-demo");
  demo.startedAt = Clock::instance().nowMs();
  demo.cdn = true;
  casts->state->live.insert(demo.id, demo);
  casts->state->vods.append(QJsonObject{{"id", "v-demo"},
                                        {"owner", "ayse"},
                                        {"title", "Dünkü yayın"},
                                        {"startedAt", demo.startedAt - 26 * 3600 * 1000LL},
                                        {"endedAt", demo.startedAt - 25 * 3600 * 1000LL},
                                        {"url", service.baseUrl() + "/hls/vod-demo/index.m3u8"}});
  // Encoded on its first play only.
  testing::serveRecordedHls(service, QStringLiteral("/hls/vod-demo"), [] { return testing::recordHlsPattern(6); });

  world.onSignedIn("POST", "/broadcast/start", [casts](const RecordedRequest& r, const QString& me) {
    const QString guildId = bodyText(r.jsonObject(), "guildId");
    if (!casts->member(guildId, me)) return FakeReply::error(QStringLiteral("no_access2"), 403);
    casts->stopWatchingOthers(me);
    DemoBroadcast& b = casts->begin(me, bodyText(r.jsonObject(), "title").trimmed(), guildId);
    const std::optional<QJsonObject> entry = casts->entry(b, me);
    if (!entry) {
      casts->end(b.id);
      return FakeReply::error(QStringLiteral("media server unavailable"), 503);
    }
    QJsonObject reply = demoBroadcastStarted(b);
    for (auto it = entry->begin(); it != entry->end(); ++it) reply.insert(it.key(), it.value());
    return FakeReply::json(reply);
  });
  world.onSignedIn("POST", "/broadcast/obs", [casts](const RecordedRequest& r, const QString& me) {
    const QString guildId = bodyText(r.jsonObject(), "guildId");
    if (!casts->member(guildId, me)) return FakeReply::error(QStringLiteral("no_access2"), 403);
    const QString type = bodyText(r.jsonObject(), "inputType") == QLatin1String("whip") ? QStringLiteral("whip")
                                                                                      : QStringLiteral("rtmp");
    casts->stopWatchingOthers(me);
    DemoBroadcast* running = casts->liveOf(me);
    const bool switching = running && running->encoder && running->guildId == guildId;
    if (switching) {
      // A new ingest for the broadcast that runs: it stays live with its
      // viewers; its CDN output, fed by the old ingest, ends.
      casts->finishCdn(*running);
      running->cdn = false;
      running->saving = false;
      running->cdnViewers.clear();
      const QString title = bodyText(r.jsonObject(), "title").trimmed();
      if (!title.isEmpty()) running->title = title;
      casts->pushUpdate(*running);
    }
    DemoBroadcast& b = switching ? *running : casts->begin(me, bodyText(r.jsonObject(), "title").trimmed(), guildId);
    b.encoder = true;
    b.inputType = type;
    b.streamKey = QUuid::createUuid().toString(QUuid::Id128);
    QJsonObject reply = demoBroadcastStarted(b);
    reply.insert("inputType", type);
    reply.insert("rtmpUrl", type == QLatin1String("whip")
                                ? casts->service_.baseUrl() + QStringLiteral("/whip/") + b.id
                                : QStringLiteral("rtmp://127.0.0.1:1935/live"));
    reply.insert("streamKey", b.streamKey);
    return FakeReply::json(reply);
  });
  world.onSignedIn("POST", "/broadcast/heartbeat", [casts](const RecordedRequest&, const QString& me) {
    DemoBroadcast* b = casts->liveOf(me);
    if (!b) return FakeReply::json(QJsonObject{{"ok", false}});
    casts->dropViewersGoneFromRoom(*b);
    if (casts->overLimit(*b)) {
      casts->end(b->id, QStringLiteral("duration_limit"));
      return FakeReply::json(QJsonObject{{"ok", false}, {"reason", "duration_limit"}});
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/broadcast/stop", [casts](const RecordedRequest&, const QString& me) {
    casts->end(me.toLower());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/broadcast/watch", [casts](const RecordedRequest& r, const QString& me) {
    DemoBroadcast* b = casts->liveOf(bodyText(r.jsonObject(), "streamer"));
    if (!b) return FakeReply::error(QStringLiteral("broadcast_not_live"), 404);
    if (!casts->member(b->guildId, me)) return FakeReply::error(QStringLiteral("no_access2"), 403);
    const std::optional<QJsonObject> entry = casts->entry(*b, me);
    if (!entry) return FakeReply::error(QStringLiteral("media server unavailable"), 503);
    casts->stopWatchingOthers(me, b->id);
    // A watch is in the room until its first CDN heartbeat.
    b->cdnViewers.removeAll(me.toLower());
    if (!b->viewers.contains(me.toLower())) b->viewers.append(me.toLower());
    casts->ensureStream(*b);
    casts->pushUpdate(*b);
    QJsonObject reply{{"streamer", b->streamer}, {"title", b->title}, {"viewers", static_cast<int>(b->viewers.size())}};
    if (b->cdn) reply.insert("hlsUrl", casts->hlsUrl(*b));
    for (auto it = entry->begin(); it != entry->end(); ++it) reply.insert(it.key(), it.value());
    return FakeReply::json(reply);
  });
  world.onSignedIn("POST", "/broadcast/watch/heartbeat", [casts](const RecordedRequest& r, const QString& me) {
    DemoBroadcast* b = casts->liveOf(bodyText(r.jsonObject(), "streamer"));
    if (b && b->viewers.contains(me.toLower()) && !b->cdnViewers.contains(me.toLower())) {
      b->cdnViewers.append(me.toLower());
    }
    return FakeReply::json(QJsonObject{{"ok", b != nullptr}});
  });
  world.onSignedIn("POST", "/broadcast/watch/leave", [casts](const RecordedRequest& r, const QString& me) {
    DemoBroadcast* b = casts->liveOf(bodyText(r.jsonObject(), "streamer"));
    if (b) b->cdnViewers.removeAll(me.toLower());
    if (b && b->viewers.removeAll(me.toLower()) > 0) casts->pushUpdate(*b);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/broadcast/chat", [casts, w = &world](const RecordedRequest& r, const QString& me) {
    DemoBroadcast* b = casts->liveOf(bodyText(r.jsonObject(), "streamer"));
    if (!b) return FakeReply::error(QStringLiteral("broadcast_not_live"), 404);
    const QString text = bodyText(r.jsonObject(), "text").trimmed().left(500);
    if (text.isEmpty()) return FakeReply::error(QStringLiteral("empty"), 400);
    const QString name = w->userNamed(me) ? w->userNamed(me)->username : me;
    w->push(casts->audience(*b), QStringLiteral("BROADCAST_CHAT"), {},
            QJsonObject{{"streamer", b->streamer}, {"username", name}, {"text", text}}, b->guildId);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/broadcast/cdn", [casts](const RecordedRequest& r, const QString& me) {
    DemoBroadcast* b = casts->liveOf(me);
    if (!b) return FakeReply::error(QStringLiteral("broadcast_not_live"), 404);
    if (std::optional<FakeReply> refused = casts->cdnRefusal(me)) return *refused;
    const bool wasOn = b->cdn;
    b->cdn = true;
    b->saving = r.jsonObject().value("save").toBool();
    casts->ensureStream(*b);
    if (!casts->state->streams.value(b->id)->running()) {
      // Without its encoder there is no CDN output to hand out.
      casts->state->streams.remove(b->id);
      b->cdn = wasOn;
      return FakeReply::error(QStringLiteral("cdn_unavailable"), 503);
    }
    casts->pushUpdate(*b);
    return FakeReply::json(QJsonObject{{"hlsUrl", casts->hlsUrl(*b)}, {"saving", b->saving}});
  });
  world.onSignedIn("POST", "/broadcast/clip", [casts](const RecordedRequest&, const QString& me) {
    DemoBroadcast* b = casts->liveOf(me);
    if (!b) return FakeReply::error(QStringLiteral("broadcast_not_live"), 404);
    if (std::optional<FakeReply> refused = casts->cdnRefusal(me)) return *refused;
    if (!b->cdn) return FakeReply::error(QStringLiteral("cdn_off"), 409);
    // The last half minute the CDN output holds.
    casts->ensureStream(*b);
    QList<testing::HlsSegment> segments = casts->state->streams.value(b->id)->finishedSegments(30);
    if (segments.isEmpty()) segments = testing::recordHlsPattern(3);
    const QString url = casts->serveRecording(QStringLiteral("clip-") + QString::number(casts->state->nextClip++),
                                              std::move(segments));
    return FakeReply::json(QJsonObject{{"url", url}});
  });
  world.onSignedIn("GET", "/broadcast/live", [casts](const RecordedRequest& r, const QString& me) {
    const QString guildId = r.query.queryItemValue(QStringLiteral("guildId"), QUrl::FullyDecoded);
    QJsonArray list;
    if (casts->member(guildId, me)) {
      for (DemoBroadcast& b : casts->state->live) {
        if (b.guildId != guildId) continue;
        casts->dropViewersGoneFromRoom(b);
        list.append(QJsonObject{{"streamer", b.streamer},
                                {"title", b.title},
                                {"viewers", static_cast<int>(b.viewers.size())},
                                {"startedAt", b.startedAt}});
      }
    }
    return FakeReply::json(QJsonObject{{"broadcasts", list}});
  });
  world.onSignedIn("GET", "/broadcast/vods", [casts](const RecordedRequest& r, const QString&) {
    const QString streamer = r.query.queryItemValue(QStringLiteral("streamer"), QUrl::FullyDecoded).toLower();
    QJsonArray list;
    for (const QJsonObject& v : casts->state->vods) {
      if (v.value("owner").toString() != streamer) continue;
      QJsonObject shown = v;
      shown.remove("owner");
      list.append(shown);
    }
    return FakeReply::json(QJsonObject{{"vods", list}});
  });
  world.onSignedIn("POST", "/broadcast/vod/delete", [casts](const RecordedRequest& r, const QString& me) {
    const QString id = bodyText(r.jsonObject(), "id");
    for (qsizetype i = 0; i < casts->state->vods.size(); ++i) {
      const QJsonObject& v = casts->state->vods[i];
      if (v.value("id").toString() != id) continue;
      if (v.value("owner").toString() != me.toLower()) return FakeReply::error(QStringLiteral("no_access2"), 403);
      casts->state->vods.removeAt(i);
      return FakeReply::json(QJsonObject{{"ok", true}});
    }
    return FakeReply::error(QStringLiteral("not found"), 404);
  });
}

const DemoRegistration kBroadcastDemoRegistration("broadcasts", &installBroadcastDemo);

}  // namespace

}  // namespace tavrune::devservice
