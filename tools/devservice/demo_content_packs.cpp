// "/contentpacks": create, read, update and delete a user's trivia and word
// packs (guild packs are shown to the guild's members, edited only by their
// owner), and "/contentpacks/activate" / "deactivate", the one pack a
// channel's quiz or draw-and-guess uses. The service checks a pack before it
// keeps it: a title, eight complete questions or three distinct words.
#include "demo_content_packs.h"

#include "demo_world.h"
#include "support/fake_service.h"

#include <QSet>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

// Counted on the trimmed title in UTF-16 units, as QString::size does, so a character outside the
// basic plane, such as most emoji, uses two of the 80.
constexpr int kPackTitleMost = 80;
constexpr int kPackQuestionsLeast = 8;
constexpr int kPackWordsLeast = 3;

// The list entry: it carries the number of items but not the items. "mine" lower-cases only `me`,
// because the stored owner is already lower-case, and "guildId" is left out altogether for a pack
// without a guild.
QJsonObject packMetaJson(const DemoContentPacks::StoredPack& p, const QString& me) {
  QJsonObject o{{"id", p.id}, {"kind", p.kind}, {"title", p.title}, {"itemCount", p.itemCount()},
                {"mine", p.owner == me.toLower()}};
  if (!p.guildId.isEmpty()) o.insert(QStringLiteral("guildId"), p.guildId);
  return o;
}

// The whole pack for its reader. Only the item key that fits the kind is written, so a word pack
// has "words" and no "trivia" key at all.
QJsonObject packJson(const DemoContentPacks::StoredPack& p) {
  QJsonObject o{{"id", p.id}, {"kind", p.kind}, {"title", p.title}};
  if (p.kind == QLatin1String("trivia")) o.insert(QStringLiteral("trivia"), p.trivia);
  else o.insert(QStringLiteral("words"), QJsonArray::fromStringList(p.words));
  return o;
}

// The owner is let through first, so a pack without a guild still reaches them. Membership is
// asked of the world on each call and not kept with the pack, so a change in the guild's members
// shows at the next request. A guild for which the world gives no list hides the pack from
// everyone but its owner.
bool packVisibleTo(DemoWorld& world, const DemoContentPacks::StoredPack& p, const QString& me) {
  if (p.owner == me.toLower()) return true;
  if (p.guildId.isEmpty()) return false;
  const std::optional<QStringList> members = world.guildMembers(p.guildId);
  if (!members) return false;
  for (const QString& m : *members) {
    if (m.compare(me, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Takes the body's title and items into `pack`, or says why not.
std::optional<QString> takePackBody(const QJsonObject& body, DemoContentPacks::StoredPack& pack) {
  // `pack.kind` must be set before the call, since it picks which items are read. `pack` is
  // written only after the checks of its branch have passed, so a refused body leaves it as it
  // was.
  const QString title = body.value(QLatin1String("title")).toString().trimmed();
  if (title.isEmpty()) return QStringLiteral("title required");
  if (title.size() > kPackTitleMost) return QStringLiteral("title too long");
  if (pack.kind == QLatin1String("trivia")) {
    QJsonArray items;
    // A missing or mistyped "trivia" reads as an empty array, so it needs no check of its own and
    // ends at the "at least 8 questions" answer.
    for (const QJsonValue& v : body.value(QLatin1String("trivia")).toArray()) {
      const QJsonObject item = v.toObject();
      const QString q = item.value(QLatin1String("q")).toString().trimmed();
      const QString answer = item.value(QLatin1String("answer")).toString().trimmed();
      QJsonArray wrong;
      for (const QJsonValue& w : item.value(QLatin1String("wrong")).toArray()) {
        // Blank wrong answers are dropped before the count, so "5", " ", "7" counts as two and the
        // question is incomplete.
        if (!w.toString().trimmed().isEmpty()) wrong.append(w.toString().trimmed());
      }
      // One incomplete question refuses the whole pack; it is not skipped, so the owner never ends
      // up with fewer questions than they sent.
      if (q.isEmpty() || answer.isEmpty() || wrong.size() != 3) return QStringLiteral("incomplete question");
      items.append(QJsonObject{{"q", q}, {"answer", answer}, {"wrong", wrong}});
    }
    if (items.size() < kPackQuestionsLeast) return QStringLiteral("at least 8 questions");
    pack.trivia = items;
  } else {
    QStringList words;
    QSet<QString> seen;
    for (const QJsonValue& v : body.value(QLatin1String("words")).toArray()) {
      const QString w = v.toString().trimmed();
      // Blanks and repeats are skipped without an error, and the first spelling is kept. "Cat",
      // "cat ", "Dog" leaves two words, which is then refused as fewer than three.
      if (w.isEmpty() || seen.contains(w.toLower())) continue;
      seen.insert(w.toLower());
      words.append(w);
    }
    if (words.size() < kPackWordsLeast) return QStringLiteral("at least 3 words");
    pack.words = words;
  }
  pack.title = title;
  return std::nullopt;
}

void servePackRoutes(FakeService& service, qint64 id);

FakeReply createPack(FakeService& service, const RecordedRequest& r, const QString& me) {
  DemoContentPacks& store = DemoContentPacks::of(service);
  const QJsonObject body = r.jsonObject();
  DemoContentPacks::StoredPack pack;
  pack.kind = body.value(QLatin1String("kind")).toString();
  if (pack.kind != QLatin1String("trivia") && pack.kind != QLatin1String("word")) {
    return FakeReply::error(QStringLiteral("unknown kind"), 400);
  }
  // The body is checked before nextId() is called, so a refused request uses up no id and
  // registers no routes.
  if (const std::optional<QString> why = takePackBody(body, pack)) return FakeReply::error(*why, 400);
  pack.owner = me.toLower();
  pack.id = store.nextId();
  store.packs().insert(pack.id, pack);
  // The new pack can be reached by its own path only after this; the general routes cover just the
  // list, creation and switching.
  servePackRoutes(service, pack.id);
  return FakeReply::json(QJsonObject{{"id", pack.id}});
}

// Registers read, edit and delete for one pack under its literal path, such as "/contentpacks/7"
// for id 7. The handlers capture the id and look the pack up on every request instead of holding
// on to it, because DELETE removes the pack but not these routes, which then answer 404.
void servePackRoutes(FakeService& service, qint64 id) {
  DemoWorld& world = DemoWorld::of(service);
  const QString path = QStringLiteral("/contentpacks/%1").arg(id);
  FakeService* s = &service;
  world.onSignedIn("GET", path, [s, id](const RecordedRequest&, const QString& me) {
    DemoContentPacks& store = DemoContentPacks::of(*s);
    const auto it = store.packs().constFind(id);
    // A pack that `me` may not see gets the same answer as one that does not exist.
    if (it == store.packs().cend() || !packVisibleTo(DemoWorld::of(*s), *it, me)) {
      return FakeReply::error(QStringLiteral("not found"), 404);
    }
    return FakeReply::json(QJsonObject{{"pack", packJson(*it)}});
  });
  world.onSignedIn("PUT", path, [s, id](const RecordedRequest& r, const QString& me) {
    DemoContentPacks& store = DemoContentPacks::of(*s);
    const auto it = store.packs().find(id);
    if (it == store.packs().end()) return FakeReply::error(QStringLiteral("not found"), 404);
    // Seeing a pack is not enough to change it: a guild member who can read it through GET still
    // gets 403 here.
    if (it->owner != me.toLower()) return FakeReply::error(QStringLiteral("no permission"), 403);
    // The edit is made on a copy that keeps the id, owner, kind and guild. A "kind" in the body is
    // not read, so a trivia pack stays one and must bring trivia again.
    DemoContentPacks::StoredPack changed = *it;
    if (const std::optional<QString> why = takePackBody(r.jsonObject(), changed)) return FakeReply::error(*why, 400);
    *it = changed;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("DELETE", path, [s, id](const RecordedRequest&, const QString& me) {
    DemoContentPacks& store = DemoContentPacks::of(*s);
    const auto it = store.packs().find(id);
    if (it == store.packs().end()) return FakeReply::error(QStringLiteral("not found"), 404);
    if (it->owner != me.toLower()) return FakeReply::error(QStringLiteral("no permission"), 403);
    // `it` is invalid from here on; the sweep below compares with the captured `id` instead.
    store.packs().erase(it);
    // No channel keeps a pack that is gone.
    for (auto on = store.active().begin(); on != store.active().end();) {
      // Several channels may have the same pack on, so the loop runs to the end. erase() gives the
      // entry after the removed one, which keeps the iteration valid.
      on = on.value() == id ? store.active().erase(on) : std::next(on);
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

// A guild pack of another member, so a new account sees one it may use but
// not edit.
DemoContentPacks::StoredPack seededGuildPack(qint64 id) {
  // This pack goes into the store without passing takePackBody, so it has to keep the rules by
  // itself: a lower-case owner, three wrong answers per question and at least eight questions,
  // which is exactly how many it has.
  DemoContentPacks::StoredPack p;
  p.id = id;
  p.owner = QStringLiteral("mert");
  p.kind = QStringLiteral("trivia");
  p.title = QStringLiteral("Kervan genel kültür");
  p.guildId = QStringLiteral("g-demo");
  const struct {
    const char* q;
    const char* answer;
    const char* wrong[3];
  } questions[] = {
      {"How many sides has a hexagon?", "6", {"5", "7", "8"}},
      {"Which planet is the largest?", "Jupiter", {"Saturn", "Mars", "Venus"}},
      {"What is frozen water called?", "Ice", {"Steam", "Fog", "Dew"}},
      {"How many minutes are in an hour?", "60", {"30", "90", "100"}},
      {"Which ocean is the largest?", "Pacific", {"Atlantic", "Indian", "Arctic"}},
      {"What colour do blue and yellow make?", "Green", {"Purple", "Orange", "Brown"}},
      {"How many legs has a spider?", "8", {"6", "10", "4"}},
      {"Which gas do plants take in?", "Carbon dioxide", {"Oxygen", "Helium", "Neon"}},
  };
  for (const auto& q : questions) {
    p.trivia.append(QJsonObject{{"q", QString::fromUtf8(q.q)},
                                {"answer", QString::fromUtf8(q.answer)},
                                {"wrong", QJsonArray{QString::fromUtf8(q.wrong[0]), QString::fromUtf8(q.wrong[1]),
                                                     QString::fromUtf8(q.wrong[2])}}});
  }
  return p;
}

// Puts the seeded pack in the store with its own routes, then adds the routes that name no pack in
// their path. Handlers get the store through the service pointer on each request, so they all work
// on the same packs.
void installContentPacksDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoContentPacks& store = DemoContentPacks::of(service);
  FakeService* s = &service;
  const DemoContentPacks::StoredPack guildPack = seededGuildPack(store.nextId());
  store.packs().insert(guildPack.id, guildPack);
  servePackRoutes(service, guildPack.id);

  world.onSignedIn("GET", "/contentpacks", [s](const RecordedRequest&, const QString& me) {
    QJsonArray packs;
    // The map is ordered by id and ids only grow, so packs are listed in the order they were made.
    for (const DemoContentPacks::StoredPack& p : DemoContentPacks::of(*s).packs()) {
      if (packVisibleTo(DemoWorld::of(*s), p, me)) packs.append(packMetaJson(p, me));
    }
    return FakeReply::json(QJsonObject{{"packs", packs}});
  });
  world.onSignedIn("POST", "/contentpacks",
                   [s](const RecordedRequest& r, const QString& me) { return createPack(*s, r, me); });
  world.onSignedIn("POST", "/contentpacks/activate", [s](const RecordedRequest& r, const QString& me) {
    DemoContentPacks& store = DemoContentPacks::of(*s);
    const QJsonObject body = r.jsonObject();
    const QString channel = body.value(QLatin1String("channel")).toString();
    // JSON numbers are doubles, hence the cast. A missing or non-numeric id becomes 0, which no
    // pack has because ids start at 1, so it ends as "not found".
    const qint64 id = static_cast<qint64>(body.value(QLatin1String("id")).toDouble());
    const auto it = store.packs().constFind(id);
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    if (it == store.packs().cend() || !packVisibleTo(DemoWorld::of(*s), *it, me)) {
      return FakeReply::error(QStringLiteral("not found"), 404);
    }
    // A channel has one entry whatever the kind, so switching on a word pack takes the place of a
    // trivia pack that was on there.
    store.active().insert(channel, id);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/contentpacks/deactivate", [s](const RecordedRequest& r, const QString&) {
    const QString channel = r.jsonObject().value(QLatin1String("channel")).toString();
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    // Removing a channel that has no pack on does nothing, so deactivating twice still answers ok.
    DemoContentPacks::of(*s).active().remove(channel);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kContentPacksDemoRegistration("content packs", &installContentPacksDemo);

}  // namespace

// The store is a named direct child of the service, so each service has its own and Qt deletes it
// along with its parent. References to it must not outlive the service.
DemoContentPacks& DemoContentPacks::of(FakeService& service) {
  if (auto* packs = service.findChild<DemoContentPacks*>(QStringLiteral("demo-content-packs"),
                                                         Qt::FindDirectChildrenOnly)) {
    return *packs;
  }
  return *new DemoContentPacks(service);
}

DemoContentPacks::DemoContentPacks(FakeService& service) : QObject(&service) {
  // Must match the name that of() searches for; otherwise each call would make another, empty
  // store.
  setObjectName(QStringLiteral("demo-content-packs"));
}

// The pointer leads into `packs_`, so it holds only until that map changes. triviaFor and wordsFor
// copy the items out at once and hand no pointer on.
const DemoContentPacks::StoredPack* DemoContentPacks::activeOfKind(const QString& channel, const QString& kind) const {
  const auto on = active_.constFind(channel);
  if (on == active_.cend()) return nullptr;
  const auto it = packs_.constFind(*on);
  // A pack of the other kind counts as none: with a word pack on, triviaFor answers nullopt and
  // wordsFor gives its words.
  if (it == packs_.cend() || it->kind != kind) return nullptr;
  return &*it;
}

std::optional<QJsonArray> DemoContentPacks::triviaFor(const QString& channel) const {
  const StoredPack* p = activeOfKind(channel, QStringLiteral("trivia"));
  if (!p) return std::nullopt;
  return p->trivia;
}

std::optional<QStringList> DemoContentPacks::wordsFor(const QString& channel) const {
  const StoredPack* p = activeOfKind(channel, QStringLiteral("word"));
  if (!p) return std::nullopt;
  return p->words;
}

}  // namespace tavrune::devservice
