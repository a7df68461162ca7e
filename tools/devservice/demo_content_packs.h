#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune::testing {
class FakeService;
}

namespace tavrune::devservice {

// The stand-in's content packs: each user's trivia and word packs, packs
// shared with a guild, and the one pack switched on per channel, which the
// quiz and draw-and-guess rooms of that channel draw from.
class DemoContentPacks : public QObject {
  Q_OBJECT
 public:
  struct StoredPack {
    qint64 id = 0;
    QString owner;  // lower-cased
    QString kind;   // "trivia" or "word"
    QString title;
    QString guildId;
    QJsonArray trivia;  // [{q, answer, wrong: [3]}]
    QStringList words;
    int itemCount() const { return kind == QLatin1String("trivia") ? trivia.size() : words.size(); }
  };

  // The packs of `service`, made on first use.
  static DemoContentPacks& of(testing::FakeService& service);

  QMap<qint64, StoredPack>& packs() { return packs_; }
  qint64 nextId() { return nextId_++; }
  // channel -> pack id
  QMap<QString, qint64>& active() { return active_; }

  // The trivia questions of the pack switched on in `channel`, none when
  // no trivia pack is on there.
  std::optional<QJsonArray> triviaFor(const QString& channel) const;
  // The words of the word pack switched on in `channel`, none without one.
  std::optional<QStringList> wordsFor(const QString& channel) const;

 private:
  explicit DemoContentPacks(testing::FakeService& service);
  const StoredPack* activeOfKind(const QString& channel, const QString& kind) const;

  QMap<qint64, StoredPack> packs_;
  QMap<QString, qint64> active_;
  qint64 nextId_ = 1;
};

}  // namespace tavrune::devservice
