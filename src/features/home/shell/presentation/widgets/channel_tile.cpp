/*
 * Draws the rows of the channel list: channel tiles with their unread, mention, mute and voice
 * marks, and the category headers between them. channelTileMarks turns a tile's state into marks
 * first, and the constructor then builds the widgets from state and marks together. Rows are fixed
 * once built; clicks leave as signals carrying the channel or the category id, and showing a
 * changed state takes a new row.
 */
#include "features/home/shell/presentation/widgets/channel_tile.h"

#include "shared/a11y/unread_words.h"
#include "core/app_kernel/l10n.h"
#include "core/realtime/identity_store.h"
#include "features/home/shell/domain/rail_items.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

// Muting hides the unread mark and the mention pill; selection hides the unread mark alone, so an
// open channel can still show its mentions.
ChannelTileMarks channelTileMarks(const ChannelTileState& s) {
  ChannelTileMarks m;
  const GuildChannel& c = s.channel;
  m.unreadMark = c.unread() && !s.muted && !s.selected;
  m.mentionPill = c.mentions() > 0 && !s.muted;
  // An empty voice channel without a limit gets no count, while an empty one with a limit of 5
  // shows "0/5".
  if (c.isVoice() && (!s.participants.isEmpty() || c.maxUsers() > 0)) {
    const int n = static_cast<int>(s.participants.size());
    // A limit below 1 means no limit: 3 participants give "3", and with a limit of 5 they give
    // "3/5".
    m.countText = c.maxUsers() < 1 ? QString::number(n) : QStringLiteral("%1/%2").arg(n).arg(c.maxUsers());
    // At or above the limit, so a channel holding more than its limit still counts as full.
    m.countFull = c.maxUsers() > 0 && n >= c.maxUsers();
  }
  return m;
}

QString channelGlyph(const QString& kind) {
  if (kind == QLatin1String("announcement")) return QStringLiteral("campaign");
  if (kind == QLatin1String("forum")) return QStringLiteral("forum");
  if (kind == QLatin1String("stage")) return QStringLiteral("podcasts");
  if (kind == QLatin1String("text")) return QStringLiteral("tag");
  // Voice channels and kinds not listed above share the speaker glyph.
  return QStringLiteral("volume_up");
}

ChannelTile::ChannelTile(const ChannelTileState& state, const IdentityStore* identity, QWidget* parent)
    : QWidget(parent), state_(state), marks_(channelTileMarks(state)) {
  setObjectName(QStringLiteral("channel_tile_") + state.channel.id());
  setCursor(Qt::PointingHandCursor);
  // Activation opens the channel just as a short press does.
  makeActivatable(this, [this] { Q_EMIT opened(state_.channel); });
  setAccessibleName(state.channel.name());
  setAccessibleSelected(this, state.selected);
  // Uses the worked-out mark rather than the channel's own flag, so a muted or selected channel is
  // not read out as unread when it does not look so.
  setAccessibleDescription(unreadWords(marks_.unreadMark));
  const Theme& theme = currentTheme();
  const GuildChannel& c = state.channel;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  row_ = new QWidget(this);
  // The taller row makes room for a voice channel's status as a second line; the same condition
  // further down adds that line, so the two must change together.
  row_->setFixedHeight(c.isVoice() && !c.status().isEmpty() ? 44 : 34);
  auto* line = new QHBoxLayout(row_);
  line->setContentsMargins(8, 0, 8, 0);
  line->setSpacing(6);
  QColor iconColour = marks_.unreadMark ? theme.onSurface : theme.onSurfaceVariant;
  // Muted rows are dimmed through alpha, the icon a little more than the name. A muted row has no
  // unread mark, so it is always the quieter colour that is dimmed.
  if (state.muted) iconColour.setAlphaF(0.4);
  if (marks_.unreadMark) {
    auto* dot = new QWidget(row_);
    dot->setObjectName(QStringLiteral("unread_dot"));
    dot->setFixedSize(6, 6);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(theme.onSurface.name()));
    line->addWidget(dot);
  }
  line->addWidget(materialIconLabel(channelGlyph(c.kind()), 18, iconColour, row_));
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  auto* name = plainLabel(c.name(), row_);
  name->setObjectName(QStringLiteral("channel_name"));
  QFont f = name->font();
  f.setBold(marks_.unreadMark);
  name->setFont(f);
  QColor nameColour = marks_.unreadMark ? theme.onSurface : theme.onSurfaceVariant;
  if (state.muted) nameColour.setAlphaF(0.5);
  // Written with alpha, because the plain colour name would drop the dimming of a muted row.
  name->setStyleSheet(QStringLiteral("color:%1;").arg(nameColour.name(QColor::HexArgb)));
  texts->addWidget(name);
  if (c.isVoice() && !c.status().isEmpty()) {
    auto* status = plainLabel(c.status(), row_);
    QFont sf = status->font();
    sf.setPixelSize(11);
    status->setFont(sf);
    status->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(status);
  }
  line->addLayout(texts, 1);
  if (state.muted) {
    auto* off = materialIconLabel(QStringLiteral("notifications_off"), 14, theme.onSurfaceVariant, row_);
    off->setObjectName(QStringLiteral("muted_mark"));
    line->addWidget(off);
  }
  if (marks_.mentionPill) {
    // Unlike the badges on the rail, this one is placed by the row's layout.
    auto* pill = new CountBadge(row_, c.mentions(), false);
    pill->setObjectName(QStringLiteral("mention_pill"));
    line->addWidget(pill);
  }
  if (!marks_.countText.isEmpty()) {
    // Orange marks a full channel, on both the icon and the number.
    const QColor countColour = marks_.countFull ? QColor(0xFFF57C00) : theme.onSurfaceVariant;
    line->addWidget(materialIconLabel(QStringLiteral("person"), 14, countColour, row_));
    auto* count = plainLabel(marks_.countText, row_);
    count->setObjectName(QStringLiteral("voice_count"));
    count->setStyleSheet(QStringLiteral("color:%1;").arg(countColour.name()));
    line->addWidget(count);
  }
  column->addWidget(row_);

  if (c.isVoice()) {
    // Participants hang below the row in the same tile, so the tile grows with them while the row
    // keeps its height.
    for (const QString& user : state.participants) {
      auto* p = new QWidget(this);
      p->setObjectName(QStringLiteral("participant_row"));
      p->setFixedHeight(24);
      auto* pl = new QHBoxLayout(p);
      pl->setContentsMargins(34, 0, 8, 0);
      pl->setSpacing(6);
      // Without an identity store the row falls back to the raw user name, its first letter as the
      // avatar and the default colour.
      const QString colour = identity ? identity->colourFor(user, QString()) : QString();
      auto* avatar = new ShellAvatar(18, identity ? identity->avatarFor(user, QString()) : QString(),
                                     user.left(1).toUpper(), colour.isEmpty() ? avatarFallbackColour() : QColor(colour), p);
      avatar->setDot(presenceColour(identity ? identity->statusFor(user, QString()) : QString()), 8);
      pl->addWidget(avatar);
      auto* who = plainLabel(identity ? identity->displayName(user) : user, p);
      who->setStyleSheet(QStringLiteral("color:%1;").arg(colour.isEmpty() ? QStringLiteral("#B5BAC1") : colour));
      pl->addWidget(who, 1);
      column->addWidget(p);
    }
  }
}

void ChannelTile::mousePressEvent(QMouseEvent* e) {
  // Only the left button starts the hold timing that the release asks about.
  if (e->button() == Qt::LeftButton) hold_.pressed();
}

void ChannelTile::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    // A long press stands in for the secondary button, and exactly one of the two signals goes out
    // for each left release.
    if (hold_.releasedLong()) {
      Q_EMIT menuRequested(state_.channel);
    } else {
      Q_EMIT opened(state_.channel);
    }
  }
  if (e->button() == Qt::RightButton) Q_EMIT menuRequested(state_.channel);
}

void ChannelTile::paintEvent(QPaintEvent*) {
  // The highlight is the one thing the tile paints itself; the labels are child widgets and are
  // drawn above it.
  if (!state_.selected) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QColor fill = currentTheme().onSurface;
  fill.setAlphaF(0.10);
  p.setBrush(fill);
  // Based on the row and not the whole tile, so the participants of a selected voice channel stay
  // outside the highlight. The inset leaves 32 of a 34-pixel row filled.
  p.drawRoundedRect(row_->geometry().adjusted(4, 1, -4, -1), 6, 6);
}

// Keeps just the id for its signal; the chevron, tooltip and expanded state are set here from the
// collapsed flag.
CategoryHeader::CategoryHeader(const GuildChannel& category, bool collapsed, QWidget* parent)
    : QWidget(parent), id_(category.id()) {
  setObjectName(QStringLiteral("category_") + category.id());
  setCursor(Qt::PointingHandCursor);
  makeActivatable(this, [this] { Q_EMIT toggled(id_); });
  setAccessibleName(category.name());
  setAccessibleExpanded(this, !collapsed);
  setFixedHeight(30);
  // Names what a tap will do, not the present state: a collapsed category offers to expand.
  setToolTip(L10n::t(collapsed ? QStringLiteral("expand_category") : QStringLiteral("collapse_category")));
  const Theme& theme = currentTheme();
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(4, 8, 8, 0);
  line->setSpacing(2);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // A collapsed chevron points in the reading direction, so it is turned round in right-to-left
  // layouts; the open one points down in both.
  const QString chevron = collapsed ? (rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"))
                                    : QStringLiteral("expand_more");
  line->addWidget(materialIconLabel(chevron, 14, theme.onSurfaceVariant, this));
  auto* name = plainLabel(category.name().toUpper(), this);
  QFont f = name->font();
  f.setPixelSize(11);
  f.setBold(true);
  name->setFont(f);
  name->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
  line->addWidget(name, 1);
}

void CategoryHeader::mouseReleaseEvent(QMouseEvent* e) {
  // Only reports the tap. The header does not turn its own chevron, so the receiver has to rebuild
  // it with the new state.
  if (e->button() == Qt::LeftButton) Q_EMIT toggled(id_);
}

}  // namespace tavrune
