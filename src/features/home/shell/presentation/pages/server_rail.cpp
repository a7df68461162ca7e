/*
 * Builds the vertical rail of round buttons and guild avatars, and turns clicks on them into
 * signals or port calls. The constructor lays the column out from top to bottom, reading the
 * unread counts, the guild list and the current guild from the shell controller as it goes; no
 * method re-reads them, so new values call for a new rail. Guild entries come from guildAvatar,
 * which wraps a ShellAvatar in a GuildAvatarButton that tracks hover, press and hold. Buttons the
 * arrow keys can reach are registered with addStop in the order they are laid out, and eventFilter
 * walks that list to move the focus.
 */
#include "features/home/shell/presentation/pages/server_rail.h"

#include "shared/a11y/unread_words.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/home/shell/domain/frame_layout.h"
#include "features/home/shell/domain/rail_items.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/shell_providers.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"

#include <QFrame>
#include <QLabel>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A round rail button: a glyph on a filled circle, with a badge.
QToolButton* railCircleButton(const QString& glyph, const QColor& fill, const QColor& glyphColour, int diameter,
                              const QString& name, QWidget* parent) {
  // Size and shape belong together: a radius of half the diameter makes the square button a
  // circle, so 48 gives 24px and 40 gives 20px. The fill is written with its alpha so that a
  // translucent colour would survive the style sheet.
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setFixedSize(diameter, diameter);
  b->setIcon(materialIcon(glyph, glyphColour, 24));
  b->setIconSize(QSize(24, 24));
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:none;border-radius:%2px;}")
                       .arg(fill.name(QColor::HexArgb))
                       .arg(diameter / 2));
  return b;
}

// Puts the badge in the anchor's right-hand corner, at the top or the bottom. The badge is a plain
// child outside any layout and is placed once, so the anchor must already have its final size.
void placeBadge(QWidget* anchor, int count, bool bottom) {
  auto* badge = new CountBadge(anchor, count);
  badge->move(anchor->width() - badge->width(), bottom ? anchor->height() - badge->height() : 0);
}

// The fills of a guild's circle: at rest, under the pointer and held down.
struct GuildCircleFills {
  // Shown when the pointer is elsewhere; the other two are derived from it.
  QColor rest;
  QColor hover;
  QColor pressed;
};

// Works out the three shades from the resting one. The dark theme's grey has a qGray of 51 and the
// light theme's 80, both under the limit of 100, so unselected circles lighten on hover in either
// theme. Held, the dark theme's grey takes lighter(110), which lies between rest and the hover's
// lighter(125).
GuildCircleFills guildCircleFills(const Theme& theme, bool selected) {
  // The light theme's rail is the accent itself: the selected circle takes
  // a deeper shade of it there, or it would vanish into the rail; the others
  // stay dark grey in both themes so their white initials can be read.
  QColor rest;
  if (selected) {
    rest = theme.dark ? kBrand() : kBrand().darker(150);
  } else {
    rest = theme.dark ? QColor(0xFF313338) : QColor(0xFF4E5058);
  }
  // Under the pointer a dark circle lightens and a bright one deepens, so
  // the white initial never fades into it. Held, a circle darkens, except
  // the grey ones of the dark rail, which would sink into it: those take a
  // shade between rest and hover.
  const QColor hover = qGray(rest.rgb()) > 100 ? rest.darker(115) : rest.lighter(125);
  const QColor pressed = theme.dark && !selected ? rest.lighter(110) : rest.darker(125);
  return {rest, hover, pressed};
}

// A guild entry: a tap opens the guild, a long or secondary press its menu.
// Its circle lights up under the pointer and changes shade while held.
class GuildAvatarButton : public QWidget {
 public:
  // The callbacks are kept as given and called without a null test, so both must be set.
  GuildAvatarButton(QWidget* parent, GuildCircleFills fills, std::function<void()> onTap, std::function<void()> onMenu)
      : QWidget(parent), fills_(fills), onTap_(std::move(onTap)), onMenu_(std::move(onMenu)) {
    setCursor(Qt::PointingHandCursor);
    // Activation through the accessibility helper runs the same callback as a tap.
    makeActivatable(this, [this] { onTap_(); });
  }

  // Must be called once the avatar exists, since the avatar is a child of this button and cannot
  // be passed to its constructor. Until then showState has nothing to colour.
  void setCircle(ShellAvatar* circle) {
    circle_ = circle;
    showState();
  }

 protected:
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    showState();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    showState();
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Other buttons neither start the hold timing nor change the shade.
    if (e->button() != Qt::LeftButton) return;
    hold_.pressed();
    held_ = true;
    showState();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      // The shade is reset before any callback runs, because opening a guild or a menu may change
      // or replace the rail.
      held_ = false;
      showState();
      // A press dragged off the avatar and let go elsewhere is given up.
      const bool inside = rect().contains(e->position().toPoint());
      // How long the press lasted picks the action, and the pointer's position decides whether it
      // happens at all. A long press released outside the avatar therefore opens no menu and does
      // not count as a tap either.
      if (hold_.releasedLong()) {
        if (inside) onMenu_();
      } else if (inside) {
        onTap_();
      }
    }
    // The secondary button opens the menu on release, with no need to hold it.
    if (e->button() == Qt::RightButton) onMenu_();
  }

 private:
  void showState() {
    // Held wins over hovered, so a press dragged off the circle keeps the pressed shade until the
    // button is let go.
    if (circle_) circle_->setFill(held_ ? fills_.pressed : hovered_ ? fills_.hover : fills_.rest);
  }

  // Started on a left press and asked on release whether the press was a long one.
  PressHold hold_;
  GuildCircleFills fills_;
  // Owned by this widget as its child; null until setCircle is called.
  QPointer<ShellAvatar> circle_;
  bool hovered_ = false;
  bool held_ = false;
  std::function<void()> onTap_;
  std::function<void()> onMenu_;
};

}  // namespace

// The order of the blocks below is both the order on screen and the order of the arrow keys, so a
// new button has to be laid out and registered at the same place.
ServerRail::ServerRail(std::shared_ptr<HomeShellController> shell, bool compact, QWidget* parent)
    : QWidget(parent), shell_(std::move(shell)) {
  setObjectName(QStringLiteral("server_rail"));
  setFixedWidth(kRailWidth);
  // A plain widget does not paint its palette's window colour by itself; without this the colour
  // set below would not show.
  setAutoFillBackground(true);
  const Theme& theme = currentTheme();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme.appBarBackground);
  setPalette(pal);
  // The neutral fill of the secondary buttons and folder boxes; in the light theme it is a pale
  // grey despite the name.
  const QColor dark = theme.dark ? QColor(0xFF2B2D31) : QColor(0xFFE3E5E8);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 10, 0, 10);
  column->setSpacing(8);

  auto* dms = railCircleButton(QStringLiteral("chat_bubble"), kBrand(), Qt::white, 48, "rail_dms", this);
  dms->setAccessibleName(L10n::t(QStringLiteral("direct_messages")));
  dms->setToolTip(L10n::t(QStringLiteral("direct_messages")));
  connect(dms, &QToolButton::clicked, this, [this] { Q_EMIT pushRequested(QStringLiteral("/dms")); });
  // Direct and group messages share one badge: 2 unread direct and 3 unread group messages show as
  // 5.
  placeBadge(dms, shell_->dmUnread() + shell_->groupUnread(), false);
  column->addWidget(dms, 0, Qt::AlignHCenter);
  addStop(dms);

  // Waiting notifications change the glyph and its colour as well as the badge.
  const bool ringing = shell_->notifCount() > 0;
  auto* notifs = railCircleButton(ringing ? QStringLiteral("notifications_active") : QStringLiteral("notifications_none"),
                                  dark, ringing ? QColor(0xFFF0B232) : theme.onSurfaceVariant, 40, "rail_notifications",
                                  this);
  notifs->setAccessibleName(L10n::t(QStringLiteral("notifications")));
  notifs->setToolTip(L10n::t(QStringLiteral("notifications")));
  connect(notifs, &QToolButton::clicked, this, [this] { Q_EMIT pushRequested(QStringLiteral("/notifications")); });
  placeBadge(notifs, shell_->notifCount(), false);
  column->addWidget(notifs, 0, Qt::AlignHCenter);
  addStop(notifs);

  // Matchmaking shows once its page exists, meetings once the feature
  // offers its menu.
  if (routeOffered(appShellPorts(), QStringLiteral("/play"))) {
    auto* play = railCircleButton(QStringLiteral("sports_esports"), dark, theme.onSurfaceVariant, 40, "rail_play", this);
    play->setToolTip(L10n::t(QStringLiteral("mm_title")));
    play->setAccessibleName(L10n::t(QStringLiteral("mm_title")));
    connect(play, &QToolButton::clicked, this, [this] { Q_EMIT pushRequested(QStringLiteral("/play")); });
    column->addWidget(play, 0, Qt::AlignHCenter);
    addStop(play);
  }

  if (appShellPorts().showMeetingMenu) {
    auto* meet = railCircleButton(QStringLiteral("video_call"), dark, theme.onSurfaceVariant, 40, "rail_meet", this);
    meet->setToolTip(L10n::t(QStringLiteral("meet_start")));
    meet->setAccessibleName(L10n::t(QStringLiteral("meet_title")));
    connect(meet, &QToolButton::clicked, this, [meet] {
      // The port is tested again at the click, since it can be cleared after the button was built
      // and calling an empty std::function throws.
      if (appShellPorts().showMeetingMenu) appShellPorts().showMeetingMenu(meet);
    });
    column->addWidget(meet, 0, Qt::AlignHCenter);
    addStop(meet);
  }
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedWidth(32);
  divider->setStyleSheet(QStringLiteral("color:%1;").arg(theme.outlineVariant.name()));
  column->addWidget(divider, 0, Qt::AlignHCenter);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("rail_items"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the inner widget fill the viewport, which the centring of the avatars and the stretch at
  // the end of the list depend on.
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  // The list sits on the rail's own colour in both themes (the light theme's
  // base colour would otherwise show as a white band).
  QPalette railPal = scroll->viewport()->palette();
  railPal.setColor(QPalette::Window, theme.appBarBackground);
  railPal.setColor(QPalette::Base, theme.appBarBackground);
  scroll->viewport()->setPalette(railPal);
  scroll->viewport()->setAutoFillBackground(true);
  auto* items = new QWidget(scroll);
  items->setPalette(railPal);
  items->setAutoFillBackground(true);
  auto* itemColumn = new QVBoxLayout(items);
  itemColumn->setContentsMargins(0, 0, 0, 0);
  itemColumn->setSpacing(8);
  // A folder without a name stands for loose guilds, whose avatars go straight into the list. A
  // named one adds a label and a rounded box, and its avatars go into that box; holder and target
  // switch together so that parent and layout always match.
  for (const RailFolder& folder : railFolders(shell_->guilds(), AppSettings::serverFolder)) {
    QWidget* holder = items;
    QVBoxLayout* target = itemColumn;
    if (!folder.name.isEmpty()) {
      auto* label = plainLabel(folder.name.toUpper(), items);
      label->setObjectName(QStringLiteral("rail_folder_label"));
      QFont f = label->font();
      f.setPixelSize(9);
      f.setBold(true);
      label->setFont(f);
      label->setAlignment(Qt::AlignHCenter);
      label->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
      itemColumn->addWidget(label);
      auto* box = new QFrame(items);
      box->setObjectName(QStringLiteral("rail_folder"));
      // The same width as a guild button, so avatars inside and outside folders line up.
      box->setFixedWidth(60);
      // The selector names the box, so the rule does not reach the avatars inside it.
      box->setStyleSheet(QStringLiteral("QFrame#rail_folder{background:%1;border-radius:14px;}").arg(dark.name()));
      target = new QVBoxLayout(box);
      target->setContentsMargins(0, 6, 0, 6);
      target->setSpacing(8);
      holder = box;
      itemColumn->addWidget(box, 0, Qt::AlignHCenter);
    }
    for (const Guild& g : folder.guilds) {
      QWidget* circle = guildAvatar(g, holder);
      target->addWidget(circle, 0, Qt::AlignHCenter);
      addStop(circle);
    }
  }
  // Takes up the spare height, keeping a short list at the top.
  itemColumn->addStretch(1);
  scroll->setWidget(items);
  // The list is the part that stretches and scrolls; the buttons above and below it keep their
  // places.
  column->addWidget(scroll, 1);
  items_ = scroll;

  auto* add = railCircleButton(QStringLiteral("add"), dark, QColor(0xFF3BA55D), 48, "rail_add_server", this);
  add->setAccessibleName(L10n::t(QStringLiteral("add_server")));
  add->setToolTip(L10n::t(QStringLiteral("add_server")));
  connect(add, &QToolButton::clicked, this, &ServerRail::addServerRequested);
  column->addWidget(add, 0, Qt::AlignHCenter);
  addStop(add);

  // The hide button is not registered as an arrow-key stop.
  if (!compact) {
    auto* hide = shellIconButton(QStringLiteral("chevron_left"), L10n::t(QStringLiteral("toggle_servers")), this);
    hide->setObjectName(QStringLiteral("rail_hide"));
    connect(hide, &QToolButton::clicked, this, [this] { shell_->setRailVisible(false); });
    column->addWidget(hide, 0, Qt::AlignHCenter);
  }
}

// Call in visual order, since eventFilter treats the position in the list as the position in the
// column. The rail then sees the widget's key presses before the widget does.
void ServerRail::addStop(QWidget* stop) {
  stops_.append(stop);
  stop->installEventFilter(this);
}

bool ServerRail::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : 0;
  // Arrow keys may carry the keypad modifier, so that one is ignored; with Shift, Ctrl or Alt
  // held, the key goes on to the widget as usual.
  if (step == 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return QWidget::eventFilter(watched, event);
  int at = -1;
  for (int i = 0; i < stops_.size(); ++i) {
    if (stops_[i] == watched) at = i;
  }
  if (at < 0) return QWidget::eventFilter(watched, event);
  // The next stop that shows; the ends of the column hold the focus.
  for (int i = at + step; i >= 0 && i < stops_.size(); i += step) {
    QWidget* next = stops_[i];
    if (!next || !next->isVisibleTo(this)) continue;
    // Stops inside the scroll area may be out of view and are scrolled in with 8 pixels to spare;
    // the fixed buttons need no scrolling.
    if (items_ && items_->widget() && items_->widget()->isAncestorOf(next)) items_->ensureWidgetVisible(next, 0, 8);
    next->setFocus(Qt::OtherFocusReason);
    break;
  }
  // Consumed even when the focus did not move, otherwise a tool button would apply its own
  // arrow-key handling at the ends.
  return true;
}

QWidget* ServerRail::guildAvatar(const Guild& guild, QWidget* parent) {
  // Copied because the callbacks outlive the guild reference, which belongs to the loop in the
  // constructor.
  const QString id = guild.id();
  // Empty when no guild is open, in which case no avatar is marked as selected.
  const std::optional<Guild> current = shell_->currentGuild();
  const bool selected = current && current->id() == id;
  const GuildMarks marks = guildMarks(guild);
  const GuildCircleFills fills = guildCircleFills(currentTheme(), selected);
  auto* button = new GuildAvatarButton(
      parent, fills,
      [this, id] {
        // A slot of goRequested may destroy the rail, so the second signal is sent only if it
        // still exists.
        QPointer<ServerRail> self(this);
        Q_EMIT goRequested(QStringLiteral("/channels/") + id);
        if (self) Q_EMIT self->guildOpened(id);
      },
      [this, id] { Q_EMIT guildMenuRequested(id); });
  button->setObjectName(QStringLiteral("rail_guild_") + id);
  // The button is 12 pixels wider than its 48-pixel circle: the circle sits at x 6, and the gutter
  // on the left gives the unread dot its place.
  button->setFixedSize(60, 48);
  button->setAccessibleName(L10n::t(QStringLiteral("server_l")) + QStringLiteral(": ") + guild.name());
  setAccessibleSelected(button, selected);
  button->setAccessibleDescription(unreadWords(marks.unread, 0, marks.mentions));
  setPlainToolTip(button, guild.name());
  auto* avatar = new ShellAvatar(48, guild.iconUrl(), guildInitial(guild.name()), fills.rest, button);
  avatar->setObjectName(QStringLiteral("rail_guild_circle"));
  avatar->move(6, 0);
  button->setCircle(avatar);
  // Only the circle fades; the dot and the badge are children of the button and keep their full
  // strength.
  if (marks.muted) avatar->setOpacity(0.45);
  // The dot means unread without mentions; with mentions the numbered badge takes over, so the two
  // never show together.
  if (marks.unread && marks.mentions == 0) {
    auto* dot = new QWidget(button);
    dot->setObjectName(QStringLiteral("rail_unread_dot"));
    dot->setFixedSize(9, 9);
    dot->setStyleSheet(QStringLiteral("background:white;border-radius:4px;"));
    // Nearly centred on the 48-pixel height, (48 - 9) / 2 being 19.5. Created after the circle,
    // the dot is stacked above it where they overlap.
    dot->move(0, 20);
  }
  if (marks.mentions > 0) {
    auto* badge = new CountBadge(button, marks.mentions);
    badge->move(button->width() - badge->width(), button->height() - badge->height());
  }
  return button;
}

}  // namespace tavrune
