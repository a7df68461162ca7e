#include "features/social/notifications/presentation/notification_menu/notification_menu.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/social/notifications/presentation/notification_menu/menu_tile.h"
#include "features/social/notifications/presentation/notification_menu/save_notif_pref.h"
#include "shared/theme/dark_surface.h"
#include "shared/theme/text_color.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/completion_relay.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QString kAll = QStringLiteral("all");
const QString kMentions = QStringLiteral("mentions");
const QString kNothing = QStringLiteral("nothing");

struct TimedMute {
  const char* key;
  qint64 seconds;
};
constexpr TimedMute kTimedMutes[] = {{"mute_15m", 900}, {"mute_1h", 3600}, {"mute_8h", 28800}, {"mute_24h", 86400}};

QFrame* menuDivider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, 0.08));
  line->setPalette(p);
  return line;
}

QString currentLevel(const QString& kind, const QString& id, const QString& guildId) {
  if (kind == QLatin1String("channel")) return AppSettings::effectiveChannelLevel(id, guildId);
  if (kind == QLatin1String("guild")) return AppSettings::effectiveGuildLevel(id);
  return AppSettings::scopeLevel(kind, id).value_or(kAll);
}

// Runs after the sheet is gone, so it holds nothing of the sheet.
QCoro::Task<> saveThenNotify(QPointer<QWidget> context, std::function<void()> onChanged, QString kind, QString id,
                             QString level, NotifPrefChange change) {
  co_await saveNotifPref(context, kind, id, level, change);
  if (onChanged) onChanged();
}

// Sized to its content so the sheet opens no taller than it needs.
class SheetScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};

}  // namespace

NotificationMenuContent::NotificationMenuContent(QWidget* context, std::function<void()> onChanged, QString scopeId,
                                                 QString kind, QString title, QString guildId,
                                                 std::optional<NotificationMenuAction> extraAction, QWidget* parent)
    : QWidget(parent),
      context_(context),
      onChanged_(std::move(onChanged)),
      scopeId_(std::move(scopeId)),
      kind_(std::move(kind)),
      guildId_(std::move(guildId)) {
  setObjectName(QStringLiteral("notificationMenu"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFF23272A));
  setPalette(pal);

  direct_ = kind_ == QLatin1String("dm") || kind_ == QLatin1String("group");
  level_ = currentLevel(kind_, scopeId_, guildId_);
  const QString key = AppSettings::scopeKey(kind_, scopeId_);
  muted_ = AppSettings::muteActive(key);
  suppressed_ = AppSettings::notifSuppressEveryone.contains(key);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(0);

  auto* heading = new QLabel(title, this);
  heading->setObjectName(QStringLiteral("notifTitle"));
  heading->setTextFormat(Qt::PlainText);  // a guild, channel or user name
  // A label aligns by its text's own direction; the title keeps to the
  // sheet's start edge even when a Latin name sits in an Arabic sheet.
  heading->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
  heading->setContentsMargins(14, 14, 14, 14);
  QFont hf = heading->font();
  hf.setPixelSize(16);
  hf.setBold(true);
  heading->setFont(hf);
  setTextColor(heading, Qt::white);
  column->addWidget(heading);

  if (extraAction) {
    auto* tile = new MenuTile(Glyph::campaign, extraAction->label, this);
    tile->setObjectName(QStringLiteral("notifExtra"));
    connect(tile, &MenuTile::clicked, this, [this, onTap = extraAction->onTap] {
      if (chosen_) return;
      chosen_ = true;
      Q_EMIT closeRequested();
      if (onTap) onTap();
    });
    column->addWidget(tile);
    column->addWidget(menuDivider(this));
  }
  if (!direct_) addLevelRows();
  addMuteRows();
}

void NotificationMenuContent::addLevelRows() {
  auto* column = static_cast<QVBoxLayout*>(layout());
  const struct {
    const QString& level;
    Glyph icon;
    const char* textKey;
  } levels[] = {{kAll, Glyph::bellRing, "notif_level_all"},
                {kMentions, Glyph::atSign, "notif_level_mentions"},
                {kNothing, Glyph::bellOff, "notif_level_nothing"}};
  for (const auto& row : levels) {
    auto* tile = new MenuTile(row.icon, t(QString::fromLatin1(row.textKey)), this);
    tile->setObjectName(QStringLiteral("notifLevel_") + row.level);
    if (row.level == level_ && !muted_) tile->setTrailing(MenuTile::Trailing::check);
    const QString level = row.level;
    connect(tile, &MenuTile::clicked, this, [this, level] { choose(level, true, std::nullopt, std::nullopt); });
    column->addWidget(tile);
  }
  column->addWidget(menuDivider(this));
  if (suppressed_ || level_ != kNothing) {
    auto* tile = new MenuTile(Glyph::campaign, t(QStringLiteral("notif_suppress_everyone")), this);
    tile->setObjectName(QStringLiteral("notifSuppress"));
    tile->setTrailing(suppressed_ ? MenuTile::Trailing::switchOn : MenuTile::Trailing::switchOff);
    connect(tile, &MenuTile::clicked, this, [this] { choose(level_, false, std::nullopt, !suppressed_); });
    column->addWidget(tile);
    column->addWidget(menuDivider(this));
  }
}

void NotificationMenuContent::addMuteRows() {
  auto* column = static_cast<QVBoxLayout*>(layout());
  auto* caption = new QLabel(t(QStringLiteral("mute_for")), this);
  caption->setObjectName(QStringLiteral("notifMuteCaption"));
  caption->setContentsMargins(16, 10, 16, 4);
  QFont cf = caption->font();
  cf.setPixelSize(12);
  caption->setFont(cf);
  setTextColor(caption, QColor::fromRgbF(1, 1, 1, 0.54));
  column->addWidget(caption);

  const QString muteLevel = direct_ ? kAll : level_;
  for (const TimedMute& mute : kTimedMutes) {
    auto* tile = new MenuTile(Glyph::snooze, t(QString::fromLatin1(mute.key)), this);
    tile->setObjectName(QStringLiteral("notifMute_%1").arg(mute.seconds));
    tile->setDense(true);
    tile->setIconSize(20);
    const qint64 seconds = mute.seconds;
    connect(tile, &MenuTile::clicked, this,
            [this, muteLevel, seconds] { choose(muteLevel, false, seconds, std::nullopt); });
    column->addWidget(tile);
  }

  auto* off = new MenuTile(Glyph::block, t(QStringLiteral("mute_until_off")), this);
  off->setObjectName(QStringLiteral("notifMuteOff"));
  off->setDense(true);
  connect(off, &MenuTile::clicked, this, [this] { choose(kNothing, true, std::nullopt, std::nullopt); });
  column->addWidget(off);

  if (muted_ || (direct_ && level_ == kNothing)) {
    auto* unmute = new MenuTile(Glyph::bellRing, t(QStringLiteral("unmute_notif")), this);
    unmute->setObjectName(QStringLiteral("notifUnmute"));
    unmute->setDense(true);
    unmute->setIconColor(QColor(0xFF3BA55D));
    const QString stored = AppSettings::notifLevels.value(AppSettings::scopeKey(kind_, scopeId_), kAll);
    const QString level = direct_ ? kAll : stored;
    connect(unmute, &MenuTile::clicked, this, [this, level] { choose(level, true, std::nullopt, std::nullopt); });
    column->addWidget(unmute);
  }
}

void NotificationMenuContent::choose(QString level, bool clearMute, std::optional<qint64> muteSeconds,
                                     std::optional<bool> suppress) {
  if (chosen_) return;
  chosen_ = true;
  NotifPrefChange change;
  change.clearMute = clearMute;
  if (muteSeconds) change.mutedUntil = Clock::instance().now().addSecs(*muteSeconds).toLocalTime();
  change.suppressEveryone = suppress;
  Q_EMIT closeRequested();
  saveThenNotify(context_, onChanged_, kind_, scopeId_, std::move(level), change);
}

QCoro::Task<> showNotificationMenu(QWidget* context, std::function<void()> onChanged, QString scopeId, QString kind,
                                   QString title, QString guildId, std::optional<NotificationMenuAction> extraAction) {
  if (!context) co_return;
  auto* content = new NotificationMenuContent(context, std::move(onChanged), std::move(scopeId), std::move(kind),
                                              std::move(title), std::move(guildId), std::move(extraAction));
  auto* scroll = new SheetScroll;
  scroll->setObjectName(QStringLiteral("notificationMenuScroll"));
  // The menu is dark in either theme: its scroll bar is drawn light.
  markDarkSurface(scroll);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  QPointer<BottomSheet> sheet = BottomSheet::open(context, scroll);
  if (!sheet) co_return;
  QObject::connect(content, &NotificationMenuContent::closeRequested, sheet, &OverlayPanel::dismiss);
  // Through a relay: the sheet dies unclosed when its window goes.
  co_await CompletionRelay::waitFor(sheet.data(), &OverlayPanel::closed, 0);
}

}  // namespace tavrune
