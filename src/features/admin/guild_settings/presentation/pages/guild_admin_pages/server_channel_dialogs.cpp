#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_channel_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_dialogs.h"
#include "features/admin/roles/domain/entities/permission_bits.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/toggle_switch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tavrune {

namespace {

QLineEdit* labelledLine(const QString& key, const QString& text, QWidget* parent, QVBoxLayout* column) {
  column->addWidget(plainLabel(t(key), parent));
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(key);
  column->addWidget(field);
  return field;
}

QComboBox* labelledChoice(const QString& key, QWidget* parent, QVBoxLayout* column) {
  column->addWidget(plainLabel(t(key), parent));
  auto* box = new QComboBox(parent);
  box->setObjectName(key);
  column->addWidget(box);
  return box;
}

// The label of a permission bit: the role table's text, or view channel.
QString permissionLabel(qint64 bit) {
  static const QHash<qint64, QString> keys{{512, QStringLiteral("perm_view")},    {1, QStringLiteral("perm_channels")},
                                           {2, QStringLiteral("perm_messages")}, {32, QStringLiteral("perm_everyone")},
                                           {64, QStringLiteral("perm_mute")}};
  return t(keys.value(bit));
}

}  // namespace

QDialog* buildChannelEditDialog(QWidget* context, const GuildChannel& channel) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("channel_edit_dialog"), t(QStringLiteral("edit_ch2")), &column);
  const ChannelEditForm form = channelEditFormFor(channel);
  labelledLine(QStringLiteral("ch_name"), form.name, dialog, column);
  if (channel.isText()) {
    labelledLine(QStringLiteral("channel_topic"), form.topic, dialog, column);
    labelledLine(QStringLiteral("slowmode_sec2"), form.slowmode, dialog, column)->setInputMethodHints(Qt::ImhDigitsOnly);
  }
  if (channel.isVoice()) {
    labelledLine(QStringLiteral("user_limit_hint"), form.userLimit, dialog, column)->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* row = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->addWidget(plainLabel(t(QStringLiteral("jtc_title")), dialog));
    auto* hint = plainLabel(t(QStringLiteral("jtc_hint")), dialog);
    hint->setWordWrap(true);
    setTextColor(hint, currentTheme().onSurfaceVariant);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    auto* hub = new ToggleSwitch(dialog);
    hub->setObjectName(QStringLiteral("jtc_switch"));
    hub->setChecked(form.hub);
    row->addWidget(hub);
    column->addLayout(row);
  }
  settingsDialogButtons(dialog, column, QStringLiteral("channel_edit"), QStringLiteral("save"), false);
  return dialog;
}

QCoro::Task<std::optional<ChannelEditForm>> askChannelEdit(QWidget* context, GuildChannel channel) {
  if (!context) co_return std::nullopt;
  QDialog* dialog = buildChannelEditDialog(context, channel);
  auto answer = std::make_shared<ChannelEditForm>(channelEditFormFor(channel));
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, answer] {
    const auto text = [dialog](const char* name) {
      auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
      return field ? field->text() : QString();
    };
    answer->name = text("ch_name");
    answer->topic = text("channel_topic");
    answer->slowmode = text("slowmode_sec2");
    answer->userLimit = text("user_limit_hint");
    if (auto* hub = dialog->findChild<ToggleSwitch*>(QStringLiteral("jtc_switch"))) answer->hub = hub->isChecked();
  });
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

QCoro::Task<std::optional<QString>> askChannelCategory(QWidget* context, QList<GuildChannel> categories,
                                                       QString currentParent) {
  if (!context) co_return std::nullopt;
  QVBoxLayout* column = nullptr;
  QDialog* dialog =
      settingsDialogFrame(context, QStringLiteral("move_category_dialog"), t(QStringLiteral("move_to_category")), &column);
  auto answer = std::make_shared<std::optional<QString>>();
  const auto option = [&](const QString& glyph, const QString& label, const QString& id) {
    auto* button = new QPushButton(materialIcon(glyph, currentTheme().onSurfaceVariant, 18), label, dialog);
    button->setObjectName(QStringLiteral("move_category_") + (id.isEmpty() ? QStringLiteral("none") : id));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("text-align:left;padding:6px;"));
    if (id == currentParent) {
      // The option keeps its own icon; the mark sits at its trailing end.
      auto* line = new QHBoxLayout(button);
      line->setContentsMargins(0, 0, 8, 0);
      line->addStretch(1);
      auto* check = new QLabel(button);
      check->setObjectName(QStringLiteral("move_category_check"));
      check->setPixmap(materialIcon(QStringLiteral("check"), QColor(0x3B, 0xA5, 0x5C), 18).pixmap(18, 18));
      check->setAttribute(Qt::WA_TransparentForMouseEvents);
      line->addWidget(check);
      button->setProperty("current", true);
    }
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, answer, id] {
      *answer = id;
      dialog->accept();
    });
    column->addWidget(button);
  };
  option(QStringLiteral("layers_clear"), t(QStringLiteral("uncategorized")), QString());
  for (const GuildChannel& c : categories) option(QStringLiteral("folder"), c.name(), c.id());
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

QDialog* buildOverwriteEditor(QWidget* context, const QString& channelName, const QList<PermissionOverwrite>& overwrites,
                              const QList<Role>& roles, const QList<QJsonObject>& members,
                              std::shared_ptr<OverwriteEdit> edit) {
  QVBoxLayout* outer = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("overwrite_editor"),
                                        t(QStringLiteral("channel_permissions")) + QStringLiteral(" • #") + channelName,
                                        &outer);
  const int width = panelWidth(context, 340);
  dialog->setMinimumWidth(width + 40);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  QScrollArea* scroll = paneListScroll(QStringLiteral("overwrite_scroll"), content, dialog);
  scroll->setFixedWidth(width);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);

  auto* caption = plainLabel(t(QStringLiteral("overwrite_target")), content);
  setTextColor(caption, currentTheme().onSurfaceVariant);
  column->addWidget(caption);
  auto* chipsBox = new QWidget(content);
  auto* chips = new CenteredFlowLayout(6, chipsBox, false);
  auto* chipGroup = new QButtonGroup(dialog);
  column->addWidget(chipsBox);
  auto* divider = new QFrame(content);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().outlineVariant.name()));
  column->addWidget(divider);
  auto* heading = plainLabel(QString(), content);
  heading->setObjectName(QStringLiteral("overwrite_for"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  column->addWidget(heading);

  struct BitRow {
    qint64 bit;
    QToolButton* deny;
    QToolButton* inherit;
    QToolButton* allow;
  };
  auto rows = std::make_shared<QList<BitRow>>();
  const auto showBits = [edit, rows] {
    for (const BitRow& r : *rows) {
      const OverwriteChoice c = edit->edited.choice(r.bit);
      r.deny->setChecked(c == OverwriteChoice::deny);
      r.inherit->setChecked(c == OverwriteChoice::inherit);
      r.allow->setChecked(c == OverwriteChoice::allow);
    }
  };
  for (const qint64 bit : kOverwriteEditorBits) {
    auto* line = new QHBoxLayout();
    line->addWidget(plainLabel(permissionLabel(bit), content), 1);
    const auto toggle = [&](const QString& glyph, const QColor& colour, OverwriteChoice choice, const char* suffix) {
      auto* b = new QToolButton(content);
      b->setObjectName(QStringLiteral("overwrite_%1_%2").arg(bit).arg(QLatin1String(suffix)));
      b->setIcon(materialIcon(glyph, colour, 18));
      b->setCheckable(true);
      b->setAutoRaise(true);
      b->setMinimumSize(34, 30);
      QObject::connect(b, &QToolButton::clicked, dialog, [edit, bit, choice, showBits] {
        edit->edited.choose(bit, choice);
        showBits();
      });
      line->addWidget(b);
      return b;
    };
    BitRow r{bit, toggle(QStringLiteral("close"), QColor(0xED, 0x42, 0x45), OverwriteChoice::deny, "deny"),
             toggle(QStringLiteral("remove"), currentTheme().onSurfaceVariant, OverwriteChoice::inherit, "inherit"),
             toggle(QStringLiteral("check"), currentTheme().brand, OverwriteChoice::allow, "allow")};
    rows->append(r);
    column->addLayout(line);
  }
  column->addStretch(1);

  // A chip drops what was changed for the target before: only the one
  // shown when "save" is pressed is written.
  const auto pick = [=](const QString& type, const QString& id, const QString& label) {
    edit->targetType = type;
    edit->targetId = id;
    edit->loaded = overwriteBitsFor(overwrites, type, id);
    edit->edited = edit->loaded;
    heading->setText(t(QStringLiteral("overwrite_for")) + QLatin1Char(' ') + label);
    showBits();
  };
  const auto chip = [&](const QString& type, const QString& id, const QString& label) {
    auto* b = new QPushButton(label, chipsBox);
    b->setObjectName(QStringLiteral("overwrite_chip_") + type + (id.isEmpty() ? QString() : QLatin1Char('_') + id));
    b->setCheckable(true);
    setButtonVariant(b, ButtonVariant::outlined);
    // The chosen target reads as filled, the others as outlines.
    QObject::connect(b, &QPushButton::toggled, b,
                     [b](bool on) { setButtonVariant(b, on ? ButtonVariant::filled : ButtonVariant::outlined); });
    chipGroup->addButton(b);
    chips->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, dialog, [pick, type, id, label] { pick(type, id, label); });
    return b;
  };
  const QString everyone = t(QStringLiteral("perm_everyone_target"));
  chip(QStringLiteral("everyone"), QString(), everyone)->setChecked(true);
  for (const Role& role : roles) chip(QStringLiteral("role"), QString::number(role.id), QLatin1Char('@') + role.name);
  for (const QJsonObject& m : members) {
    const QString name = m.value(QStringLiteral("username")).toString();
    chip(QStringLiteral("member"), name, name);
  }
  pick(QStringLiteral("everyone"), QString(), everyone);
  // The wrapped chips make the column taller than its hint: it opens as tall
  // as it is, so no permission row hides below the fold while the window has
  // room, and scrolls only when it has not.
  const int room = std::max(160, context->window()->height() - 200);
  scroll->setMinimumHeight(std::min(column->heightForWidth(width), room));
  settingsDialogButtons(dialog, outer, QStringLiteral("overwrite"), QStringLiteral("save"), false);
  return dialog;
}

QCoro::Task<std::optional<OverwriteEdit>> askOverwrite(QWidget* context, QString channelName,
                                                       QList<PermissionOverwrite> overwrites, QList<Role> roles,
                                                       QList<QJsonObject> members) {
  if (!context) co_return std::nullopt;
  auto edit = std::make_shared<OverwriteEdit>();
  QDialog* dialog = buildOverwriteEditor(context, channelName, overwrites, roles, members, edit);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *edit;
}

QCoro::Task<std::optional<QList<qint64>>> askPrivateRoles(QWidget* context, QList<Role> roles) {
  if (!context) co_return std::nullopt;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("private_roles_dialog"), t(QStringLiteral("which_roles")), &column);
  dialog->setMinimumWidth(panelWidth(context, 300));
  auto chosen = std::make_shared<QList<qint64>>();
  if (roles.isEmpty()) column->addWidget(plainLabel(t(QStringLiteral("need_role")), dialog));
  for (const Role& role : roles) {
    auto* box = new QCheckBox(role.name, dialog);
    box->setObjectName(QStringLiteral("private_role_%1").arg(role.id));
    const qint64 id = role.id;
    QObject::connect(box, &QCheckBox::toggled, dialog, [chosen, id](bool on) {
      chosen->removeAll(id);
      if (on) chosen->append(id);
    });
    column->addWidget(box);
  }
  settingsDialogButtons(dialog, column, QStringLiteral("private_roles"), QStringLiteral("save"), false);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *chosen;
}

QDialog* buildSpecialChannelsDialog(QWidget* context, const QList<GuildChannel>& channels, const QString& systemChannel,
                                    const QString& afkChannel, int afkTimeout) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("special_channels_dialog"), t(QStringLiteral("special_ch_h")),
                                        &column);
  QComboBox* system = labelledChoice(QStringLiteral("sys_ch"), dialog, column);
  system->addItem(QStringLiteral("(") + t(QStringLiteral("automatic")) + QStringLiteral(")"), QString());
  QComboBox* afk = labelledChoice(QStringLiteral("afk_ch"), dialog, column);
  afk->addItem(t(QStringLiteral("none_paren")), QString());
  for (const GuildChannel& c : channels) {
    if (c.isText()) system->addItem(QStringLiteral("# ") + c.name(), c.id());
    if (c.isVoice()) afk->addItem(QStringLiteral("🔊 ") + c.name(), c.id());
  }
  system->setCurrentIndex(std::max(0, system->findData(systemChannel)));
  afk->setCurrentIndex(std::max(0, afk->findData(afkChannel)));
  QComboBox* timeout = labelledChoice(QStringLiteral("afk_timeout_l"), dialog, column);
  for (const int minutes : afkTimeoutChoices(afkTimeout)) {
    timeout->addItem(minutes == 0 ? t(QStringLiteral("afk_off"))
                                  : QString::number(minutes) + QLatin1Char(' ') + t(QStringLiteral("min_suffix")),
                     minutes);
  }
  timeout->setCurrentIndex(std::max(0, timeout->findData(afkTimeout)));
  settingsDialogButtons(dialog, column, QStringLiteral("special_channels"), QStringLiteral("save"), false);
  return dialog;
}

QCoro::Task<std::optional<SpecialChannelsAnswer>> askSpecialChannels(QWidget* context, QList<GuildChannel> channels,
                                                                     QString systemChannel, QString afkChannel,
                                                                     int afkTimeout) {
  if (!context) co_return std::nullopt;
  QDialog* dialog = buildSpecialChannelsDialog(context, channels, systemChannel, afkChannel, afkTimeout);
  auto answer = std::make_shared<SpecialChannelsAnswer>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, answer] {
    answer->systemChannel = dialog->findChild<QComboBox*>(QStringLiteral("sys_ch"))->currentData().toString();
    answer->afkChannel = dialog->findChild<QComboBox*>(QStringLiteral("afk_ch"))->currentData().toString();
    answer->afkTimeout = dialog->findChild<QComboBox*>(QStringLiteral("afk_timeout_l"))->currentData().toInt();
  });
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

QCoro::Task<std::optional<QString>> askFollowTarget(QWidget* context, QList<GuildChannel> targets) {
  if (!context || targets.isEmpty()) co_return std::nullopt;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("follow_dialog"), t(QStringLiteral("follow_channel")), &column);
  QComboBox* target = labelledChoice(QStringLiteral("follow_pick_target"), dialog, column);
  for (const GuildChannel& c : targets) target->addItem(QStringLiteral("# ") + c.name(), c.id());
  settingsDialogButtons(dialog, column, QStringLiteral("follow"), QStringLiteral("follow_channel"), false);
  auto answer = std::make_shared<QString>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [target, answer] { *answer = target->currentData().toString(); });
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

QCoro::Task<> showFollowers(QWidget* context, QList<ChannelFollow> follows,
                            std::function<QCoro::Task<>(ChannelFollow)> unlink) {
  if (!context) co_return;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("followers_dialog"), t(QStringLiteral("follows_manage")), &column);
  dialog->setMinimumWidth(panelWidth(context, 380));
  if (follows.isEmpty()) column->addWidget(plainLabel(QStringLiteral("—"), dialog));
  QPointer<QDialog> guard(dialog);
  for (const ChannelFollow& f : follows) {
    auto* row = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->addWidget(plainLabel(QStringLiteral("# ") + f.name, dialog));
    auto* server = plainLabel(f.server, dialog);
    setTextColor(server, currentTheme().onSurfaceVariant);
    QFont small = server->font();
    small.setPixelSize(11);
    server->setFont(small);
    texts->addWidget(server);
    row->addLayout(texts, 1);
    auto* cut = new QToolButton(dialog);
    cut->setObjectName(QStringLiteral("unfollow_") + f.channel);
    cut->setIcon(materialIcon(QStringLiteral("link_off"), QColor(0xED, 0x42, 0x45), 18));
    cut->setAutoRaise(true);
    cut->setToolTip(t(QStringLiteral("unfollow_channel")));
    QObject::connect(cut, &QToolButton::clicked, dialog, [guard, unlink, f] {
      auto run = [](QPointer<QDialog> d, std::function<QCoro::Task<>(ChannelFollow)> act, ChannelFollow follow) -> QCoro::Task<> {
        QCoro::Task<> request = act(follow);
        co_await request;
        if (d) d->reject();
      };
      run(guard, unlink, f);
    });
    row->addWidget(cut);
    column->addLayout(row);
  }
  auto* close = new QPushButton(t(QStringLiteral("cancel")), dialog);
  close->setObjectName(QStringLiteral("followers_cancel"));
  setButtonVariant(close, ButtonVariant::text);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  column->addWidget(close, 0, Qt::AlignRight);
  co_await awaitDialog(dialog);
}

}  // namespace tavrune
