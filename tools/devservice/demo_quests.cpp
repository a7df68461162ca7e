// Demo quests: daily and weekly goals, one of them for premium accounts
// only. Messages sent (in channels, direct and group talks) and finished
// board games move them on; a quest's progress starts again when its day or
// week (on the process clock) turns. A claim pays the quest's coins into the
// account's wallet once. POST "/quests/test/progress" {"id", "by"} moves a
// quest on by hand. The demo account starts with "msg3" complete.

#include "demo_game_results.h"
#include "demo_wallets.h"
#include "demo_world.h"

#include "core/time/clock.h"

#include <QHash>
#include <QJsonArray>

#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::RecordedRequest;

namespace {

constexpr qint64 kQuestDayMs = 24LL * 3600 * 1000;

enum class QuestCounts { Messages, Games };

struct DemoQuest {
  const char* id;
  bool weekly;
  QuestCounts counts;
  qint64 goal;
  qint64 reward;
  bool premiumOnly;
};

const QList<DemoQuest>& demoQuests() {
  static const QList<DemoQuest> quests{
      {"msg3", false, QuestCounts::Messages, 3, 30, false},
      {"play1", false, QuestCounts::Games, 1, 40, false},
      {"premium_bonus", false, QuestCounts::Messages, 1, 60, true},
      {"weekly_active", true, QuestCounts::Messages, 20, 150, false},
  };
  return quests;
}

const DemoQuest* questWithId(const QString& id) {
  for (const DemoQuest& q : demoQuests()) {
    if (id == QLatin1String(q.id)) return &q;
  }
  return nullptr;
}

// Which day or week a quest's progress belongs to.
qint64 questPeriodOf(const DemoQuest& q) {
  const qint64 now = Clock::instance().nowMs();
  return now / (q.weekly ? 7 * kQuestDayMs : kQuestDayMs);
}

struct QuestProgress {
  qint64 period = -1;
  qint64 progress = 0;
  bool claimed = false;
};

class DemoQuestBook {
 public:
  // The account's progress on a quest in its current period.
  QuestProgress& of(const QString& user, const DemoQuest& q) {
    QuestProgress& p = book_[user.toLower()][QLatin1String(q.id)];
    const qint64 period = questPeriodOf(q);
    if (p.period != period) p = QuestProgress{period, 0, false};
    return p;
  }
  void count(const QString& user, QuestCounts what, qint64 by = 1) {
    if (user.isEmpty()) return;
    for (const DemoQuest& q : demoQuests()) {
      if (q.counts == what) of(user, q).progress += by;
    }
  }

 private:
  QHash<QString, QHash<QString, QuestProgress>> book_;
};

QJsonObject questView(DemoQuestBook& book, const QString& me, const DemoQuest& q) {
  const QuestProgress& p = book.of(me, q);
  const qint64 shown = std::min(p.progress, q.goal);
  return QJsonObject{{"id", q.id},
                     {"period", q.weekly ? "weekly" : "daily"},
                     {"goal", double(q.goal)},
                     {"progress", double(shown)},
                     {"reward", double(q.reward)},
                     {"premium_only", q.premiumOnly},
                     {"completed", p.progress >= q.goal},
                     {"claimed", p.claimed}};
}

void installQuestsDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  DemoWallets* wallets = &DemoWallets::of(service);
  auto book = std::make_shared<DemoQuestBook>();
  book->of(account.username, *questWithId(QStringLiteral("msg3"))).progress = 3;
  book->of(account.username, *questWithId(QStringLiteral("weekly_active"))).progress = 7;

  QObject::connect(w, &DemoWorld::messageSent, w, [book](const QString& author) { book->count(author, QuestCounts::Messages); });
  QObject::connect(&DemoGameResults::of(service), &DemoGameResults::finished, w, [book](const DemoGameResult& result) {
    for (const QString& player : result.players) book->count(player, QuestCounts::Games);
  });

  world.onSignedIn("GET", "/quests", [w, book](const RecordedRequest&, const QString& me) {
    const DemoUser* user = w->userNamed(me);
    QJsonArray quests;
    for (const DemoQuest& q : demoQuests()) quests.append(questView(*book, me, q));
    return FakeReply::json(QJsonObject{{"premium", user && user->premium}, {"quests", quests}});
  });
  world.onSignedIn("POST", "/quests/claim", [w, wallets, book](const RecordedRequest& r, const QString& me) {
    const DemoQuest* q = questWithId(r.jsonObject().value("id").toVariant().toString());
    if (!q) return FakeReply::error("not_found", 404);
    const DemoUser* user = w->userNamed(me);
    if (q->premiumOnly && !(user && user->premium)) return FakeReply::error("premium_required", 403);
    QuestProgress& p = book->of(me, *q);
    if (p.progress < q->goal) return FakeReply::error("not_ready", 409);
    if (p.claimed) return FakeReply::error("already_claimed", 409);
    p.claimed = true;
    const qint64 balance = wallets->grant(me, q->reward);
    return FakeReply::json(QJsonObject{{"ok", true}, {"granted", double(q->reward)}, {"balance", double(balance)}});
  });
  // A developer's shortcut: moves one of the caller's quests on.
  world.onSignedIn("POST", "/quests/test/progress", [book](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const DemoQuest* q = questWithId(bodyText(b, "id"));
    if (!q) return FakeReply::error("not_found", 404);
    book->of(me, *q).progress += std::max<qint64>(1, b.value("by").toInteger(1));
    return FakeReply::json(questView(*book, me, *q));
  });
}

}  // namespace

const DemoRegistration kQuestsDemoRegistration("quests", &installQuestsDemo);

}  // namespace tavrune::devservice
