#include "features/chat/chat/presentation/views/message_delegate.h"

#include "core/realtime/identity_store.h"
#include "features/chat/chat/presentation/views/author_look.h"

#include "core/app_kernel/app_settings.h"
#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/messages/presentation/views/row_focus_mark.h"
#include "features/chat/messages/domain/markup/message_tile_rules.h"
#include "features/chat/messages/presentation/controllers/audio_playback.h"
#include "shared/pictures/picture_cache.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>
#include <utility>

namespace tavrune {

MessageDelegate::MessageDelegate(QString viewer, RowStyle style, QObject* parent)
    : QStyledItemDelegate(parent),
      viewer_(std::move(viewer)),
      style_(std::move(style)),
      metrics_(RowEstimateMetrics::of(style_)) {}

MessageDelegate::RowKey MessageDelegate::keyFor(const QModelIndex& index, int width, qint64 day) const {
  if (const auto* list = qobject_cast<const MessageListModel*>(index.model())) {
    const MessageListModel::RowFacts& f = list->facts(index.row());
    RowKey key{f.id, f.revision, width, flagsOf(f.header, f.divider, f.highlighted), day, QString()};
    if (f.id == 0) key.pendingText = index.data(Qt::DisplayRole).toString();
    return key;
  }
  const bool header = index.data(MessageListModel::ShowHeaderRole).toBool();
  const bool divider = index.data(MessageListModel::UnreadDividerRole).toBool();
  const bool highlighted = index.data(MessageListModel::HighlightedRole).toBool();
  const qint64 id = index.data(MessageListModel::IdRole).toLongLong();
  RowKey key{id, index.data(MessageListModel::RevisionRole).toInt(), width, flagsOf(header, divider, highlighted), day,
             QString()};
  if (id == 0) key.pendingText = index.data(Qt::DisplayRole).toString();
  return key;
}

qint64 MessageDelegate::today() const {
  const qint64 now = Clock::instance().nowMs();
  if (now < dayStartsMs_ || now >= dayEndsMs_) {
    const QDate date = QDateTime::fromMSecsSinceEpoch(now).date();
    day_ = date.toJulianDay();
    dayStartsMs_ = date.startOfDay().toMSecsSinceEpoch();
    dayEndsMs_ = date.addDays(1).startOfDay().toMSecsSinceEpoch();
  }
  return day_;
}

qint64 MessageDelegate::knownDay() const { return dayEndsMs_ < 0 ? today() : day_; }

void MessageDelegate::setPictureCache(PictureCache* cache) {
  if (pictures_) pictures_->disconnect(this);
  pictures_ = cache;
  if (!cache) return;
  connect(cache, &PictureCache::settled, this, [this](const QString& url) {
    const QSet<qint64> ids = waiting_.take(url);
    if (!ids.isEmpty()) emit rowsChanged(ids);
  });
}

void MessageDelegate::toggleSpoiler(qint64 messageId, int body, int spoiler) {
  QSet<int>& open = spoilers_[messageId][body];
  if (!open.remove(spoiler)) open.insert(spoiler);
}

void MessageDelegate::setAudioPlayback(AudioPlayback* playback) { audio_ = playback; }

std::shared_ptr<const RowLayout> MessageDelegate::layoutFor(const QModelIndex& index, int width) const {
  return layoutFor(keyFor(index, width, today()), index);
}

bool MessageDelegate::layOutRows(const QAbstractItemModel& model, int first, int last, int width) const {
  first = std::max(first, 0);
  last = std::min(last, model.rowCount() - 1);
  bool wrong = false;
  const qint64 day = today();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model.index(row, 0);
    const RowKey key = keyFor(index, width, day);
    const std::optional<int> guess = takeGuess(row, key);
    const auto layout = layoutFor(key, index);
    if (guess) wrong = wrong || *guess != static_cast<int>(std::ceil(layout->height));
  }
  return wrong;
}

std::shared_ptr<const RowLayout> MessageDelegate::layoutFor(const RowKey& key, const QModelIndex& index) const {
  if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
  const QJsonObject record = index.data(MessageListModel::RecordRole).toJsonObject();
  RowInput input;
  input.record = record;
  input.viewer = viewer_;
  input.showHeader = (key.flags & 1) != 0;
  input.unreadDivider = (key.flags & 2) != 0;
  input.highlighted = (key.flags & 4) != 0;
  if (pollLookup_) {
    if (const std::optional<chat::PollMarker> marker = chat::pollMarker(json::text(record.value(QLatin1StringView("text"))))) {
      input.poll = pollLookup_(marker->pollId);
    }
  }
  if (busyLookup_ && key.id != 0) input.busyComponents = busyLookup_(key.id);
  input.filesBase = ServerConfig::filesBase();
  input.apiBase = ServerConfig::apiBase();
  input.revealedPictures = revealed_;
  input.revealedSpoilers = spoilers_.value(key.id);
  if (PictureCache* cache = pictures_.data()) {
    const qint64 id = key.id;
    input.picture = [this, cache, id](const QString& url, PictureSource source) {
      RowPicture picture{cache->picture(url, source), false};
      if (picture.image.isNull()) {
        picture.failed = cache->state(url) == PictureCache::State::Failed;
        if (!picture.failed) waiting_[url].insert(id);
      }
      return picture;
    };
    // Emoji in the text stand as ":name:" until their picture is there.
    input.emoji = [this, cache, id](const QString& path) {
      const QString url = ServerConfig::fileUrl(path);
      const QImage image = cache->picture(url, PictureSource::Service);
      if (image.isNull() && cache->state(url) != PictureCache::State::Failed) waiting_[url].insert(id);
      return image;
    };
  }
  if (AudioPlayback* audio = audio_.data()) {
    input.audio = [this, audio, id = key.id](const QString& url) {
      audioRows_[url].insert(id);
      return audio->stateOf(url);
    };
  }
  const AuthorLook look = authorLook(record, viewer_, identity_.data());
  input.nameColor = look.nameColour;
  if (nameLookLookup_ && input.showHeader) {
    input.nameLook = nameLookLookup_(record.value(QStringLiteral("username")).toString());
  }
  input.avatarColor = look.avatarColour;
  if (!look.avatarUrl.isEmpty() && input.picture) input.avatar = input.picture(look.avatarUrl, PictureSource::Service);
  auto layout = std::make_shared<const RowLayout>(layoutRow(input, key.width, style_));
  cache_.insert(key, layout);
  // From now on the row's size is its real one, not the guess remembered.
  remember(index.row(), key, static_cast<int>(std::ceil(layout->height)));
  return layout;
}

void MessageDelegate::setIdentity(const IdentityStore* identity) { identity_ = identity; }

void MessageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const RowKey key = keyFor(index, option.rect.width(), today());
  const auto layout = layoutFor(key, index);
  paintRow(*painter, *layout, option.rect.topLeft(), style_);
  if (option.state & QStyle::State_HasFocus) paintKeyboardRowMark(*painter, option.rect, style_);
  takeGuess(index.row(), key);
  // The row was placed by a guess, or by the height of what it showed before:
  // after the paint, not inside it, the list lays itself out again.
  if (option.rect.height() != static_cast<int>(std::ceil(layout->height))) {
    QMetaObject::invokeMethod(
        const_cast<MessageDelegate*>(this),
        [self = const_cast<MessageDelegate*>(this), at = QPersistentModelIndex(index)] {
          if (at.isValid()) Q_EMIT self->sizeHintChanged(at);
        },
        Qt::QueuedConnection);
  }
}

void MessageDelegate::keepNear(const QAbstractItemModel& model, int first, int last, int width) const {
  if (cache_.size() <= kMaxLayouts) return;
  QSet<RowKey> keep;
  const int from = std::max(0, first - kKeepRows);
  const int to = std::min(model.rowCount() - 1, last + kKeepRows);
  for (int row = from; row <= to; ++row) keep.insert(keyFor(model.index(row, 0), width, knownDay()));
  // Also the layouts of other widths, revisions and days: nothing asks for them again.
  cache_.removeIf([&keep](const decltype(cache_)::iterator& it) { return !keep.contains(it.key()); });
}

void MessageDelegate::rowsInserted(int first, int count) {
  if (first < 0 || count <= 0 || first > sizes_.size()) return;
  sizes_.insert(first, count, SizeMemo{});
}

void MessageDelegate::rowsRemoved(int first, int count) {
  if (first < 0 || count <= 0 || first >= sizes_.size()) return;
  sizes_.remove(first, std::min<qsizetype>(count, sizes_.size() - first));
}

bool MessageDelegate::remember(int row, const RowKey& key, int height, bool guessed) const {
  if (row < 0 || key.id == 0 || key.width != memoWidth_) return false;
  if (sizes_.size() <= row) sizes_.resize(row + 1);
  SizeMemo& m = sizes_[row];
  const int outstanding = guessed ? height : m.matches(key) ? m.guess : -1;
  m = SizeMemo{key.id, key.day, key.revision, key.flags, key.width, height, outstanding};
  return true;
}

std::optional<int> MessageDelegate::takeGuess(int row, const RowKey& key) const {
  if (row >= 0 && row < sizes_.size() && sizes_[row].guess >= 0 && sizes_[row].matches(key)) {
    return std::exchange(sizes_[row].guess, -1);
  }
  if (const auto guess = guesses_.constFind(key); guess != guesses_.constEnd()) {
    const int height = *guess;
    guesses_.erase(guess);
    return height;
  }
  return std::nullopt;
}

QSize MessageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = option.rect.width() > 0 ? option.rect.width() : 600;
  // The day as last read: the list asks every row at each relayout, and a
  // clock read per row costs more than the answer. The next paint reads the
  // clock and moves the rows on to a new day.
  const qint64 day = knownDay();
  const int row = index.row();
  // Sizes for another width are never asked for again.
  if (option.rect.width() > 0 && width != memoWidth_) {
    sizes_.clear();
    memoWidth_ = width;
  }
  // Most rows answer from their memo, read against the row's facts without a key made.
  const auto* list = qobject_cast<const MessageListModel*>(index.model());
  if (list && row >= 0 && row < sizes_.size()) {
    const MessageListModel::RowFacts& f = list->facts(row);
    const SizeMemo& memo = sizes_[row];
    if (memo.matches(f.id, f.revision, flagsOf(f.header, f.divider, f.highlighted), width, day)) {
      return QSize(width, memo.height);
    }
  }
  const RowKey key = keyFor(index, width, day);
  if (row >= 0 && row < sizes_.size() && sizes_[row].matches(key)) return QSize(width, sizes_[row].height);
  if (const auto it = cache_.constFind(key); it != cache_.constEnd()) {
    const int height = static_cast<int>(std::ceil((*it)->height));
    remember(row, key, height);
    return QSize(width, height);
  }
  if (const auto guess = guesses_.constFind(key); guess != guesses_.constEnd()) {
    remember(row, key, *guess);
    return QSize(width, *guess);
  }
  const int guess = estimateRowHeight(index.data(MessageListModel::RecordRole).toJsonObject(), (key.flags & 1) != 0,
                                      (key.flags & 2) != 0, width, metrics_);
  // A question without a width (the view measuring itself) is answered but
  // not remembered: only the list's own layout places rows by the guesses.
  if (option.rect.width() <= 0) return QSize(width, guess);
  // Guesses for another width are never asked for again.
  if (width != guessWidth_) {
    guesses_.clear();
    guessWidth_ = width;
  }
  if (!remember(row, key, guess, true)) guesses_.insert(key, guess);
  return QSize(width, guess);
}

}  // namespace tavrune
