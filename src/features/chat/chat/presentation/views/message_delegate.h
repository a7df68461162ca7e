#pragma once

#include "features/chat/chat/presentation/views/message_row_estimate.h"
#include "features/chat/messages/presentation/views/message_row_layout.h"

#include <QHash>
#include <QVector>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

class IdentityStore;

class AudioPlayback;
class PictureCache;

// Paints message rows from layoutRow; sizes and hit tests read the same
// layouts, cached by (row key, width) so scrolling lays out nothing twice.
// A row not laid out yet is sized by an estimate: the list asks every row for
// its size, and laying out ten thousand rows to answer costs a second. When a
// row is painted its real height replaces the guess (sizeHintChanged).
class MessageDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  MessageDelegate(QString viewer, RowStyle style, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  std::shared_ptr<const RowLayout> layoutFor(const QModelIndex& index, int width) const;
  // Lays out the rows [first, last] now, so their sizes are real (the rows
  // about to be painted, a jump target and its neighbours). True when a size
  // handed out before was a guess that turned out wrong: the list must lay
  // itself out again.
  bool layOutRows(const QAbstractItemModel& model, int first, int last, int width) const;
  void invalidate() {
    cache_.clear();
    guesses_.clear();
    sizes_.clear();
  }
  // What a row shows beyond its record; a change reaches the cache through
  // the row's revision (MessageListModel::touch).
  void setPollLookup(std::function<std::optional<QJsonObject>(qint64 pollId)> lookup) { pollLookup_ = std::move(lookup); }
  void setBusyLookup(std::function<QSet<QString>(qint64 messageId)> lookup) { busyLookup_ = std::move(lookup); }
  // What an author wears (MessageListModel::touchAuthor when it changes).
  void setNameLookLookup(std::function<CosmeticNameLook(const QString& username)> lookup) {
    nameLookLookup_ = std::move(lookup);
  }
  int cachedLayouts() const { return static_cast<int>(cache_.size()); }
  // Layouts are kept for the rows near the view only: past kMaxLayouts, those
  // more than kKeepRows from [first, last] go (their sizes stay known).
  static constexpr int kMaxLayouts = 120;
  static constexpr int kKeepRows = 40;
  void keepNear(const QAbstractItemModel& model, int first, int last, int width) const;
  // Rows came or went: the sizes kept by row move with them, so the list's
  // relayout after an older page finds every old row's size at once.
  void rowsInserted(int first, int count);
  void rowsRemoved(int first, int count);
  // Pictures and custom emoji come from the cache; a row that met a picture
  // still loading is named by rowsChanged once the picture has settled.
  void setPictureCache(PictureCache* cache);
  // Names' colours and avatars follow the identity cache; the caller lays the
  // rows out again when it changes.
  void setIdentity(const IdentityStore* identity);
  void setAudioPlayback(AudioPlayback* playback);
  // Uncovers a sensitive picture for the rest of the list's life.
  void revealPicture(const QString& url) { revealed_.insert(url); }
  // Uncovers a covered spoiler of a message's body, or covers it again.
  void toggleSpoiler(qint64 messageId, int body, int spoiler);
  // The messages whose rows show this audio address.
  QSet<qint64> rowsShowingAudio(const QString& url) const { return audioRows_.value(url); }

 Q_SIGNALS:
  void rowsChanged(const QSet<qint64>& messageIds);

 private:
  // What a cached layout depends on besides the style. Patches raise the
  // revision, so the record itself is never hashed; pending rows (all id 0)
  // are told apart by their text.
  struct RowKey {
    qint64 id = 0;
    int revision = 0;
    int width = 0;
    int flags = 0;  // header, divider, highlight
    // The local day the layout was made on: a header shows "HH:mm" for a
    // message of today and the date with it once today is over.
    qint64 day = 0;
    QString pendingText;
    bool operator==(const RowKey&) const = default;
  };
  friend size_t qHash(const RowKey& k, size_t seed) {
    return qHashMulti(seed, k.id, k.revision, k.width, k.flags, k.day, k.pendingText);
  }
  static int flagsOf(bool header, bool divider, bool highlighted) {
    return (header ? 1 : 0) | (divider ? 2 : 0) | (highlighted ? 4 : 0);
  }
  // The local day now (a clock read), and the one last read.
  qint64 today() const;
  qint64 knownDay() const;
  RowKey keyFor(const QModelIndex& index, int width, qint64 day) const;
  std::shared_ptr<const RowLayout> layoutFor(const RowKey& key, const QModelIndex& index) const;

  QString viewer_;
  RowStyle style_;
  RowEstimateMetrics metrics_;
  std::function<std::optional<QJsonObject>(qint64)> pollLookup_;
  std::function<QSet<QString>(qint64)> busyLookup_;
  std::function<CosmeticNameLook(const QString&)> nameLookLookup_;
  QPointer<PictureCache> pictures_;
  QPointer<const IdentityStore> identity_;
  QPointer<AudioPlayback> audio_;
  QSet<QString> revealed_;
  QHash<qint64, QHash<int, QSet<int>>> spoilers_;
  // Pictures still coming, with the messages whose rows wait for them.
  mutable QHash<QString, QSet<qint64>> waiting_;
  mutable QHash<QString, QSet<qint64>> audioRows_;
  mutable QHash<RowKey, std::shared_ptr<const RowLayout>> cache_;
  // The heights handed out as guesses, until the row is laid out, for rows
  // the size memo cannot hold (pending ones); the others carry the mark in
  // their memo, which spares a hashed key for each of thousands of rows.
  mutable QHash<RowKey, int> guesses_;
  // The last height handed out per row, with what it was for: the list asks
  // every row on each relayout, and this answers without hashing a key. A row
  // whose message, revision, flags or width differ misses and asks again.
  struct SizeMemo {
    qint64 id = 0;
    qint64 day = -1;
    int revision = -1;
    int flags = -1;
    int width = -1;
    int height = 0;
    // The guess handed out for this key while it is outstanding, else -1.
    int guess = -1;
    bool matches(qint64 keyId, int keyRevision, int keyFlags, int keyWidth, qint64 keyDay) const {
      return keyId != 0 && id == keyId && day == keyDay && revision == keyRevision && flags == keyFlags &&
             width == keyWidth;
    }
    bool matches(const RowKey& key) const { return matches(key.id, key.revision, key.flags, key.width, key.day); }
  };
  mutable QVector<SizeMemo> sizes_;
  mutable int memoWidth_ = 0;
  // False when the row's size cannot be memoised. A guess outstanding for the
  // same key stays with the real height.
  bool remember(int row, const RowKey& key, int height, bool guessed = false) const;
  // The guess handed out for this row and key, if one is outstanding; it is
  // no longer one after this.
  std::optional<int> takeGuess(int row, const RowKey& key) const;
  mutable int guessWidth_ = 0;
  // The local day and when it ends, so keys read the clock and not the zone.
  mutable qint64 day_ = 0;
  mutable qint64 dayStartsMs_ = 0;
  mutable qint64 dayEndsMs_ = -1;
};

}  // namespace tavrune
