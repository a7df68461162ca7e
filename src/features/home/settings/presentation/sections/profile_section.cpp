/*
 * Builds the profile editor from a controller's values and writes edits back to it. Typed text
 * goes straight into the controller's fields, so a rebuild after its changed signal shows the same
 * unsaved input again; the save button then calls save() on the controller. Pictures take another
 * path: a coroutine picks and uploads a file, then gives the resulting path to the controller.
 * Presence bypasses the controller and goes directly to the application settings and preferences.
 * Widgets are replaced on a refresh, so asynchronous work holds guarded pointers and checks them
 * after each wait.
 */
#include "features/home/settings/presentation/sections/profile_section.h"

#include "shared/a11y/colour_words.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/format_helpers/labels.h"
#include "core/format_helpers/text_helpers.h"
#include "core/server/server_config.h"
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/presentation/controllers/profile_section_controller.h"
#include "shared/a11y/accessible_control.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/profile/circle_avatar.h"
#include "shared/profile/remote_image.h"
#include "shared/theme/theme.h"
#include "shared/uploads/pick_and_upload.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_context_menu.h"
#include "shared/status/presence_colour.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QString connectionGlyphName(const QString& type) {
  // There is no default label, so a compiler can warn when a new enumerator lacks a case. The link
  // case shares the fallback after the switch.
  switch (connectionIcon(type)) {
    case ConnectionIcon::code: return QStringLiteral("code");
    case ConnectionIcon::sportsController: return QStringLiteral("sports_esports");
    case ConnectionIcon::atSign: return QStringLiteral("alternate_email");
    case ConnectionIcon::smartDisplay: return QStringLiteral("smart_display");
    case ConnectionIcon::gamePad: return QStringLiteral("videogame_asset");
    case ConnectionIcon::musicNote: return QStringLiteral("music_note");
    case ConnectionIcon::camera: return QStringLiteral("photo_camera");
    case ConnectionIcon::forum: return QStringLiteral("forum");
    case ConnectionIcon::globe: return QStringLiteral("language");
    case ConnectionIcon::link: break;
  }
  return QStringLiteral("link");
}

// The banner: the image over the full width when there is one, else the
// add-photo hint; a click anywhere uploads a new one.
class ProfileBannerBox : public QWidget {
 public:
  // An empty path starts no download, and the box then keeps painting its hint. The tap callback
  // is given to makeActivatable here and is also called by mouseReleaseEvent, so both ways in lead
  // to the same action.
  ProfileBannerBox(const QString& path, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), path_(path), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("profile_banner"));
    setFixedHeight(90);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(t(QStringLiteral("upload_banner")));
    makeActivatable(this, [this] {
      if (onTap_) onTap_();
    });
    if (!path_.isEmpty()) {
      QPointer<ProfileBannerBox> self(this);
      // The lambda captures nothing and takes its data as parameters, because parameters are
      // copied into the coroutine frame while captures would die with the temporary lambda at the
      // first suspension. The box may be gone when the download ends, hence the guarded pointer; a
      // null image leaves the hint in place.
      [](QPointer<ProfileBannerBox> box, QString url) -> QCoro::Task<> {
        // Drawn 90 px high across the section; twice that for dense screens.
        QCoro::Task<QImage> loading = fetchRemoteImage(std::move(url), PictureSource::Service, QSize(1200, 400));
        const QImage image = co_await std::move(loading);
        if (box && !image.isNull()) {
          box->image_ = image;
          box->update();
        }
      }(self, ServerConfig::fileUrl(path_));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    p.fillRect(rect(), currentTheme().inputFill);
    if (!image_.isNull()) {
      // Cover fit, decoded no larger than the box.
      const QImage scaled = image_.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                          Qt::SmoothTransformation);
      // The scaled image is measured in device pixels, so it is divided by the ratio before
      // centring. For a 600 x 90 box at ratio 2, a 1200 x 400 picture is fitted over 1200 x 180
      // and stays 1200 x 400, which is 600 x 200 logical. The origin becomes (0, -55), and the
      // rounded clip hides the overflow above and below.
      const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
      const QPointF origin((width() - logical.width()) / 2, (height() - logical.height()) / 2);
      p.drawImage(QRectF(origin, logical), scaled);
      return;
    }
    const QColor hint = currentTheme().onSurfaceVariant;
    const QPixmap icon = materialPixmap(QStringLiteral("add_photo_alternate"), 26, hint, devicePixelRatioF());
    const QSizeF iconSize = QSizeF(icon.size()) / icon.devicePixelRatio();
    // Icon and text are placed around the middle line with a 2 px gap on either side. In the 90 px
    // box that line is at 45, so an icon 26 high spans 17 to 43 and the text starts at 47.
    p.drawPixmap(QPointF((width() - iconSize.width()) / 2, height() / 2.0 - iconSize.height() - 2), icon);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    p.setFont(f);
    p.setPen(hint);
    p.drawText(QRect(0, height() / 2 + 2, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
               t(QStringLiteral("upload_banner")));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onTap_) onTap_();
  }

 private:
  QString path_;
  std::function<void()> onTap_;
  QImage image_;
};

// A colour swatch circle with a check mark when selected.
class ProfileColorSwatch : public QAbstractButton {
 public:
  // The widget leaves a 2 px margin around the circle: radius 14 gives a 32 x 32 square holding a
  // 28 px circle at (2, 2). The selected state is fixed at construction, so a new choice shows up
  // through new swatches.
  ProfileColorSwatch(const QColor& colour, bool selected, int radius, QWidget* parent)
      : QAbstractButton(parent), colour_(colour), selected_(selected), radius_(radius) {
    setFixedSize(radius * 2 + 4, radius * 2 + 4);
    setCursor(Qt::PointingHandCursor);
  }
  bool selected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(QRectF(2, 2, radius_ * 2, radius_ * 2));
    if (selected_) {
      const QPixmap check = materialPixmap(QStringLiteral("check"), radius_, Qt::white, devicePixelRatioF());
      const QSizeF s = QSizeF(check.size()) / check.devicePixelRatio();
      p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), check);
    }
  }

 private:
  QColor colour_;
  bool selected_;
  int radius_;
};

}  // namespace

const QStringList& ProfileSection::statusEmoji() {
  // Split once, on the first call, and kept for the life of the program, so the returned reference
  // stays valid. Splitting on spaces keeps an emoji made of several code points whole. The space
  // ending the first literal matters, as the two literals are joined and the emoji at the seam
  // would otherwise become one entry.
  static const QStringList emoji = QString::fromUtf8(
      "😀 😁 😂 🤣 😊 😍 😘 😎 🤩 🥳 😏 😢 😭 😡 🤔 🙄 😴 🤗 🤫 🤐 👍 👎 👌 ✌️ 🤞 🙏 👏 🙌 💪 🫡 "
      "❤️ 🧡 💛 💚 💙 💜 🖤 💔 💯 🔥 🎉 🎂 🎁 ⭐ 🌟 ✨ ⚡ 💥 👀 💀 🚀 🎮 🎧 ☕ 🍕 🍻 ⚽ 🏆 ✅ ❌")
                                       .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return emoji;
}

ProfileSection::ProfileSection(ProfileSectionController& controller, QString token, QString username,
                               QWidget* parent)
    : SettingsSection(parent), controller_(&controller), token_(std::move(token)), username_(std::move(username)) {
  setObjectName(QStringLiteral("profile_section"));
  connect(&controller, &ProfileSectionController::changed, this, &ProfileSection::refresh);
  connect(&controller, &ProfileSectionController::message, this, [this](const QString& key) { showSnack(this, t(key)); });
  refresh();
}

void ProfileSection::build(QVBoxLayout* column) {
  if (!controller_) return;
  ProfileSectionController& c = *controller_;
  column->addWidget(settingsHeading(t(QStringLiteral("profile_h")), this));
  column->addWidget(bannerBox());
  // Both an unset and an empty banner address count as having no banner, so the remove button is
  // hidden for either.
  if (c.bannerUrl && !c.bannerUrl->isEmpty()) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(outlinedButton(QStringLiteral("remove_banner"), QStringLiteral("delete"), t(QStringLiteral("remove_banner")),
                                  [this] {
                                    if (controller_) controller_->removeBanner();
                                  },
                                  this));
    column->addLayout(row);
  }
  column->addWidget(avatarRow());

  QLineEdit* pronouns = settingsField(QStringLiteral("pronouns_l"), t(QStringLiteral("pronouns_l")), this);
  pronouns->setText(c.pronouns);
  // Stored on every edit rather than at save time, since a refresh recreates the field and fills
  // it from the controller. textEdited ignores setText, so the fill above does not come back as an
  // edit.
  connect(pronouns, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (controller_) controller_->pronouns = text;
  });
  column->addWidget(labelledField(t(QStringLiteral("pronouns_l")), pronouns, this));

  auto* bio = new QPlainTextEdit(this);
  bio->setObjectName(QStringLiteral("bio_label"));
  bio->setPlaceholderText(t(QStringLiteral("bio_label")));
  bio->setAccessibleName(t(QStringLiteral("bio_label")));
  bio->setPlainText(c.bio);
  bio->setFixedHeight(bio->fontMetrics().lineSpacing() * 2 + 16);
  installAppTextContextMenu(bio);
  // Connected after setPlainText because textChanged also fires for changes made by code;
  // connected earlier, it would write the text just loaded back to the controller.
  connect(bio, &QPlainTextEdit::textChanged, this, [this, bio] {
    if (controller_) controller_->bio = bio->toPlainText();
  });
  column->addWidget(labelledField(t(QStringLiteral("bio_label")), bio, this));

  column->addWidget(colorRow());
  column->addWidget(presenceRow());

  QPushButton* save = filledButton(QStringLiteral("save_profile"), t(QStringLiteral("save_profile")),
                                   [this] {
                                     if (controller_) controller_->save();
                                   },
                                   this);
  // Nothing is saved over a profile that was never read.
  save->setEnabled(c.canSave());
  auto* saveRow = new QHBoxLayout;
  saveRow->addWidget(save);
  saveRow->addStretch(1);
  column->addLayout(saveRow);

  column->addWidget(connectionsBlock());
}

// Dereferences controller_ without a check, as do the other row builders that read from it. They
// rely on build() having returned early when it is null.
QWidget* ProfileSection::bannerBox() {
  const QString path = controller_->bannerUrl.value_or(QString());
  return new ProfileBannerBox(path, [this] { uploadBanner(); }, this);
}

QWidget* ProfileSection::avatarRow() {
  ProfileSectionController& c = *controller_;
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  const QString avatarPath = c.avatarUrl.value_or(QString());
  // An empty avatar path is passed on as an empty string instead of being turned into a server
  // address.
  auto* avatar = new CircleAvatar(22, colorOf(c.avatarColor.value_or(QString())),
                                  avatarPath.isEmpty() ? QString() : ServerConfig::fileUrl(avatarPath),
                                  avatarInitial(username_), 18, row);
  avatar->setObjectName(QStringLiteral("profile_avatar"));
  avatar->setAccessibleName(t(QStringLiteral("change_avatar")));
  avatar->setCursor(Qt::PointingHandCursor);
  // Sends the avatar's events through eventFilter() of this section, which recognises it by the
  // object name set above. Renaming it here means renaming it there.
  avatar->installEventFilter(this);
  makeActivatable(avatar, [this] { uploadAvatar(); });
  h->addWidget(avatar);
  h->addWidget(iconButton(QStringLiteral("upload_avatar"), QStringLiteral("add_a_photo"), t(QStringLiteral("upload_avatar")),
                          [this] { uploadAvatar(); }, row));
  QLineEdit* status = settingsField(QStringLiteral("custom_status"), t(QStringLiteral("custom_status")), row);
  status->setText(c.statusText);
  connect(status, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (controller_) controller_->statusText = text;
  });
  h->addWidget(labelledField(t(QStringLiteral("custom_status")), status, row), 1);
  h->addWidget(iconButton(QStringLiteral("emoji"), QStringLiteral("emoji_emotions"), t(QStringLiteral("emoji")),
                          [this] { openEmojiPicker(); }, row),
               0, Qt::AlignBottom);
  return row;
}

QWidget* ProfileSection::colorRow() {
  auto* row = new QWidget(this);
  row->setObjectName(QStringLiteral("profile_colors"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(6);
  for (const QString& text : profileColorChoices()) {
    // The comparison is exact and case-sensitive, so an unset colour, or one spelled differently
    // from the choices, leaves no swatch marked.
    const bool selected = controller_->avatarColor.value_or(QString()) == text;
    auto* swatch = new ProfileColorSwatch(colorOf(text), selected, 14, row);
    swatch->setObjectName(QStringLiteral("color_") + text);
    swatch->setAccessibleName(t(QStringLiteral("color")));
    swatch->setAccessibleDescription(swatchWords(colorOf(text)));
    // A button among eight; the one in use reads as selected.
    setAccessibleRole(swatch, QAccessible::Button);
    setAccessibleSelected(swatch, selected);
    // Sets the controller's field without saving. The refresh then moves the check mark to the new
    // swatch and recolours the avatar, which reads the same field. The text is captured by copy
    // because the handler outlives the loop variable.
    connect(swatch, &QAbstractButton::clicked, this, [this, text] {
      if (!controller_) return;
      controller_->avatarColor = text;
      refresh();
    });
    h->addWidget(swatch);
  }
  h->addStretch(1);
  return row;
}

QWidget* ProfileSection::presenceRow() {
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(settingsPlainLabel(t(QStringLiteral("status_label")), row));
  auto* menu = new QComboBox(row);
  menu->setObjectName(QStringLiteral("presence_menu"));
  // Drawn dots: a combo box's text does not take the colour emoji font.
  for (const QString& choice : settingsPresenceChoices()) {
    // The pixmap has 24 x 24 device pixels at ratio 2, so painting uses 12 x 12 logical units. The
    // 10-unit circle at (1, 1) leaves a margin of one unit, which keeps its smoothed edge from
    // being cut off.
    QPixmap dot(QSize(12, 12) * 2);
    dot.setDevicePixelRatio(2);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(presenceColour(choice));
    p.drawEllipse(QRectF(1, 1, 10, 10));
    // Painting has to finish before the pixmap is copied into the icon.
    p.end();
    menu->addItem(QIcon(dot), t(choice), choice);
  }
  // indexOf gives -1 for a stored presence that is not among the choices; the max turns that into
  // 0, the first entry.
  menu->setCurrentIndex(std::max(0, int(settingsPresenceChoices().indexOf(AppSettings::presence))));
  // Takes effect at once, without the save button: the running setting and the stored preference
  // are written together so that they agree. activated comes from user choices alone, so selecting
  // the initial index above stores nothing.
  connect(menu, &QComboBox::activated, this, [menu](int index) {
    QString value = menu->itemData(index).toString();
    if (value.isEmpty()) value = QStringLiteral("online");
    AppSettings::presence = value;
    Prefs::setString(QStringLiteral("presence"), value);
  });
  h->addWidget(menu);
  h->addStretch(1);
  return row;
}

QWidget* ProfileSection::connectionsBlock() {
  ProfileSectionController& c = *controller_;
  auto* block = new QWidget(this);
  auto* v = new QVBoxLayout(block);
  v->setContentsMargins(0, 8, 0, 0);
  v->addWidget(settingsBoldText(t(QStringLiteral("connections")), block));
  v->addWidget(settingsSmallText(t(QStringLiteral("connections_hint")), block));
  if (!c.linked.isEmpty()) {
    auto* chips = new QWidget(block);
    auto* flow = new QHBoxLayout(chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const Connection& conn : c.linked) {
      auto* chip = new QWidget(chips);
      chip->setObjectName(QStringLiteral("connection_") + conn.type);
      chip->setAutoFillBackground(true);
      QPalette p = chip->palette();
      p.setColor(QPalette::Window, currentTheme().inputFill);
      chip->setPalette(p);
      auto* ch = new QHBoxLayout(chip);
      ch->setContentsMargins(8, 2, 2, 2);
      ch->addWidget(materialIconLabel(connectionGlyphName(conn.type), 16, currentTheme().onSurfaceVariant, chip));
      ch->addWidget(settingsPlainLabel(conn.name, chip));
      // Copied so that the remove handler has its own string and does not depend on the
      // controller's list, which the loop refers to directly. Connections are removed by type, not
      // by name or position.
      const QString type = conn.type;
      ch->addWidget(iconButton(QStringLiteral("remove_") + type, QStringLiteral("close"), t(QStringLiteral("remove")),
                               [this, type] {
                                 if (controller_) controller_->removeConnection(type);
                               },
                               chip));
      flow->addWidget(chip);
    }
    flow->addStretch(1);
    v->addWidget(chips);
  }
  auto* input = new QHBoxLayout;
  auto* typeMenu = new QComboBox(block);
  typeMenu->setObjectName(QStringLiteral("connection_type"));
  for (const QString& type : connectionTypes()) typeMenu->addItem(connectionTypeLabel(type), type);
  typeMenu->setCurrentIndex(std::max(0, int(connectionTypes().indexOf(c.connType))));
  QLineEdit* handle = settingsField(QStringLiteral("connection_handle"),
                                    c.connType == QLatin1String("website") ? QStringLiteral("https://…")
                                                                           : t(QStringLiteral("connection_handle")),
                                    block);
  // Remembers the type in the controller, so a rebuild selects it again. The placeholder is
  // changed in place instead of through refresh(), which would replace the field and lose a handle
  // already typed.
  connect(typeMenu, &QComboBox::activated, this, [this, typeMenu, handle](int index) {
    if (!controller_) return;
    QString type = typeMenu->itemData(index).toString();
    if (type.isEmpty()) type = QStringLiteral("github");
    controller_->connType = type;
    handle->setPlaceholderText(type == QLatin1String("website") ? QStringLiteral("https://…")
                                                               : t(QStringLiteral("connection_handle")));
  });
  // Shared by Enter and the add button. The inner coroutine gets guarded pointers as parameters,
  // since the field may be replaced by a rebuild while addConnection is pending. The field is
  // cleared only after a successful add, so a refused handle stays there to be corrected.
  auto add = [this, handle] {
    if (!controller_) return;
    const QString text = handle->text();
    QPointer<QLineEdit> field(handle);
    [](QPointer<ProfileSectionController> ctl, QPointer<QLineEdit> f, QString value) -> QCoro::Task<> {
      if (!ctl) co_return;
      auto task = ctl->addConnection(value);
      const bool added = co_await task;
      if (added && f) f->clear();
    }(controller_, field, text);
  };
  connect(handle, &QLineEdit::returnPressed, this, add);
  input->addWidget(typeMenu);
  input->addWidget(handle, 1);
  input->addWidget(iconButton(QStringLiteral("add_connection"), QStringLiteral("add"), t(QStringLiteral("add")), add, block));
  v->addLayout(input);
  return block;
}

void ProfileSection::openEmojiPicker() {
  auto* grid = new QWidget;
  grid->setObjectName(QStringLiteral("emoji_grid"));
  auto* g = new QGridLayout(grid);
  g->setSpacing(2);
  grid->setFixedHeight(220);
  const QStringList& all = statusEmoji();
  QPointer<ProfileSection> self(this);
  // The button handlers are created before the sheet exists, so they share a holder that is filled
  // once the sheet is open. Its QPointer turns null when the sheet is destroyed, which makes a
  // late click harmless to it.
  auto sheetHolder = std::make_shared<QPointer<QWidget>>();
  for (int i = 0; i < all.size(); ++i) {
    auto* b = new QToolButton(grid);
    b->setText(all[i]);
    b->setObjectName(QStringLiteral("emoji_") + QString::number(i));
    b->setAutoRaise(true);
    const QString emoji = all[i];
    // The grid is the connection's context, so the handlers go away with it. The section is
    // guarded separately. Changing statusText alone would not update the visible field, hence the
    // refresh before the sheet is closed.
    connect(b, &QToolButton::clicked, grid, [self, emoji, sheetHolder] {
      if (self && self->controller_) {
        self->controller_->statusText = ProfileSectionController::withEmoji(emoji, self->controller_->statusText);
        self->refresh();
      }
      if (*sheetHolder) (*sheetHolder)->close();
    });
    // Eight emoji to a row, filled from left to right: index 19 lands in row 2, column 3, both
    // counted from zero.
    g->addWidget(b, i / 8, i % 8);
  }
  *sheetHolder = BottomSheet::open(this, grid);
}

// Matches by object name because no pointer to the avatar is kept and each rebuild makes a new
// one. Returning true stops the release from reaching the avatar itself; other events go on to the
// base class.
bool ProfileSection::eventFilter(QObject* watched, QEvent* event) {
  // The avatar circle uploads a new avatar like its button.
  if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("profile_avatar")) {
    uploadAvatar();
    return true;
  }
  return SettingsSection::eventFilter(watched, event);
}

// Does nothing without a token or before the profile has loaded. The crop is square with a
// circular outline, 512 wide. After the wait, self is tested before controller_, because that
// member belongs to a section that may be gone; an empty result leaves the current avatar alone.
QCoro::Task<> ProfileSection::uploadAvatar() {
  if (token_.isEmpty() || !controller_ || !controller_->loaded()) co_return;
  QPointer<ProfileSection> self(this);
  PickAndUploadOptions options;
  options.cropAspect = 1.0;
  options.cropCircle = true;
  options.cropWidth = 512;
  auto task = pickAndUpload(this, token_, options);
  const std::optional<QString> path = co_await task;
  if (!self || !path || !controller_) co_return;
  co_await controller_->setAvatar(*path);
}

QCoro::Task<> ProfileSection::uploadBanner() {
  if (token_.isEmpty() || !controller_ || !controller_->loaded()) co_return;
  QPointer<ProfileSection> self(this);
  PickAndUploadOptions options;
  options.cropAspect = 2.5;
  options.cropCircle = false;
  options.cropWidth = 1200;
  auto task = pickAndUpload(this, token_, options);
  const std::optional<QString> path = co_await task;
  if (!self || !path || !controller_) co_return;
  co_await controller_->setBanner(*path);
}

}  // namespace tavrune
