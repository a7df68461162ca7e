/*
 * Builds the audio and video category and carries out its two longer tasks, recording a
 * push-to-talk chord and replacing an entrance sound. build() lays out devices, input mode and
 * voice options from AppSettings and the controllers, and a change reported by the device or
 * consent controller builds them again. Plain switches write the field and the preference, then
 * apply the effect; consent switches only forward to their controller and wait for its signal. The
 * two longer tasks are coroutines that may outlive the section, so they hold a QPointer to it and
 * check that before touching it after a wait. Replacing a sound runs from the picker through the
 * size check and upload to setEntranceSound().
 */
#include "features/home/settings/presentation/sections/audio_section.h"

#include "core/analytics/analytics.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/error/ignore_errors.h"
#include "core/overlay/desktop_pointer_service.h"
#include "core/overlay/overlay_service.h"
#include "core/platform/native_channel_ptt.h"
#include "core/voice_session/voice_session.h"
#include "features/home/settings/domain/input_bindings.h"
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/domain/settings_sound_cues.h"
#include "features/home/settings/presentation/controllers/assistant_consent_controller.h"
#include "features/home/settings/presentation/controllers/device_settings_controller.h"
#include "features/voice/voice/presentation/controllers/voice_control_controller.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/uploads/upload_bytes.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Whoever ends first, the native recorder or the dialog, decides.
struct PttRecordingRace {
  // Once over is set, a later result from the recorder is ignored. cancelSent keeps the native
  // cancel from being sent twice. The state is shared because the recorder's coroutine may still
  // be waiting after the dialog's side has finished.
  bool over = false;
  bool cancelSent = false;
  std::optional<QVariantMap> chord;
};

// Returns nothing when the user cancels or the file can't be opened. The file dialog blocks in its
// own event loop, so this coroutine finishes without suspending; it is a coroutine only to fit the
// SoundFilePicker type.
QCoro::Task<std::optional<QPair<QString, QByteArray>>> pickSoundFileFromDisk(QWidget* context) {
  const QString path = QFileDialog::getOpenFileName(context, QString(), QString(),
                                                    QStringLiteral("Audio (*.mp3 *.wav *.ogg *.m4a *.aac *.flac)"));
  if (path.isEmpty()) co_return std::nullopt;
  QFile file(path);
  // Never read more than one byte past the limit.
  if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
  // The extra byte lets the caller tell a full-sized file from one that is too large without
  // loading it all. A file exactly at the limit gives kMaxEntranceSoundBytes bytes and passes; a
  // larger one gives one more and is refused. A failed read gives empty bytes, which the caller
  // drops.
  const QByteArray bytes = file.read(kMaxEntranceSoundBytes + 1);
  co_return qMakePair(QFileInfo(path).fileName(), bytes);
}

// Builds one labelled row with an icon and a device menu. The row only reports the choice through
// the callback; storing and applying it is left to the caller.
QWidget* deviceDropdown(QWidget* parent, const QString& labelKey, const QString& icon, const QList<MediaDevice>& devices,
                        const std::optional<MediaDevice>& selected, std::function<void(const MediaDevice&)> choose) {
  const QList<MediaDevice> unique = uniqueDevices(devices);
  auto* row = new QWidget(parent);
  row->setObjectName(labelKey);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  h->addWidget(materialIconLabel(icon, 22, currentTheme().onSurfaceVariant, row));
  auto* v = new QVBoxLayout;
  v->setSpacing(2);
  v->addWidget(settingsSmallText(t(labelKey), row));
  auto* menu = new QComboBox(row);
  menu->setObjectName(labelKey + QStringLiteral("_menu"));
  menu->setPlaceholderText(t(labelKey));
  // A device without a label is listed by its identifier, so the entry is never blank unless both
  // are empty.
  for (const MediaDevice& d : unique) menu->addItem(d.label.isEmpty() ? d.deviceId : d.label, d.deviceId);
  // Staying at -1 makes the combo box show its placeholder. That happens when no device was chosen
  // or the chosen one isn't in the list, so the menu doesn't pretend that another device is
  // selected.
  int current = -1;
  if (selected) {
    for (int i = 0; i < unique.size(); ++i) {
      if (unique[i].deviceId == selected->deviceId) current = i;
    }
  }
  menu->setCurrentIndex(current);
  // The list is captured by value so that a menu index keeps pointing at the device it was built
  // from, even if the controller's list changes meanwhile. The activated signal ignores the
  // setCurrentIndex() call above.
  QObject::connect(menu, &QComboBox::activated, row, [unique, choose](int index) {
    if (index >= 0 && index < unique.size() && choose) choose(unique[index]);
  });
  v->addWidget(menu);
  h->addLayout(v, 1);
  return row;
}

}  // namespace

// The consent controller and the voice controls may be null; the switches and setEntranceSound()
// allow for that. The recorder and picker start with the real implementations and are plain
// function objects, so tests can replace them.
AudioSection::AudioSection(DeviceSettingsController& devices, AssistantConsentController* consent,
                           std::shared_ptr<VoiceControlController> voiceControls, QString token, QWidget* parent)
    : SettingsSection(parent),
      devices_(&devices),
      consent_(consent),
      voiceControls_(std::move(voiceControls)),
      token_(std::move(token)),
      recorder_(nativePttRecord),
      soundPicker_(pickSoundFileFromDisk) {
  setObjectName(QStringLiteral("audio_section"));
  // Any device change, including the start and end of a search if the controller reports them,
  // goes through a full refresh, so build() needs no code for updating single rows.
  connect(&devices, &DeviceSettingsController::changed, this, &AudioSection::refresh);
  if (consent) connect(consent, &AssistantConsentController::changed, this, &AudioSection::refresh);
  refresh();
}

AudioSection::~AudioSection() = default;

void AudioSection::build(QVBoxLayout* column) {
  column->addWidget(settingsHeading(t(QStringLiteral("audio_video")), this));
  buildDevices(column);
  buildInputMode(column);
  buildVoiceOptions(column);
}

// Shows a search row while no microphone is known, and the device menus otherwise. Speakers and
// cameras get a row only when there is something to choose from.
void AudioSection::buildDevices(QVBoxLayout* column) {
  if (!devices_) return;
  DeviceSettingsController& d = *devices_;
  if (d.deviceError) {
    QLabel* error = settingsSmallText(*d.deviceError, this, QColor(brand::kDanger));
    error->setObjectName(QStringLiteral("device_error"));
    column->addWidget(error);
  }
  // Microphones alone decide whether the search is offered: with speakers listed but no
  // microphone, the search row and the speaker menu appear together.
  if (d.mics.isEmpty()) {
    auto* row = new QHBoxLayout;
    row->addWidget(materialIconLabel(QStringLiteral("mic_off"), 22, currentTheme().onSurfaceVariant, this));
    row->addWidget(settingsSmallText(t(QStringLiteral("devices_detect_hint")), this), 1);
    QPushButton* detect = outlinedButton(QStringLiteral("devices_detect"), QStringLiteral("search"),
                                         t(QStringLiteral("devices_detect")),
                                         [this] {
                                           if (devices_) devices_->load();
                                         },
                                         this);
    // Disabled while a search is running, so a second click can't start another one over it.
    detect->setEnabled(!d.loading);
    row->addWidget(detect);
    if (d.loading) row->addWidget(new Spinner(16, this));
    column->addLayout(row);
  } else {
    // The callback holds its own guarded pointer, so a choice made after the controller has gone
    // does nothing.
    QPointer<DeviceSettingsController> ctl(devices_);
    column->addWidget(deviceDropdown(this, QStringLiteral("mic_in"), QStringLiteral("mic"), d.mics,
                                     AppSettings::selectedMic, [ctl](const MediaDevice& m) {
                                       if (ctl) ctl->selectMic(m);
                                     }));
  }
  if (!d.speakers.isEmpty()) {
    QPointer<DeviceSettingsController> ctl(devices_);
    column->addWidget(deviceDropdown(this, QStringLiteral("speaker_output"), QStringLiteral("headphones"), d.speakers,
                                     AppSettings::selectedSpeaker, [ctl](const MediaDevice& m) {
                                       if (ctl) ctl->selectSpeaker(m);
                                     }));
  }
  if (!d.cameras.isEmpty()) {
    QPointer<DeviceSettingsController> ctl(devices_);
    column->addWidget(deviceDropdown(this, QStringLiteral("camera"), QStringLiteral("videocam"), d.cameras,
                                     AppSettings::selectedCamera, [ctl](const MediaDevice& m) {
                                       if (ctl) ctl->selectCamera(m);
                                     }));
  }
  column->addWidget(settingsSmallText(t(QStringLiteral("device_hint")) + QLatin1Char(' ') + t(QStringLiteral("device_note")), this));
}

void AudioSection::buildInputMode(QVBoxLayout* column) {
  column->addWidget(settingsHeading(t(QStringLiteral("input_mode_h")), this));
  // The field is set before applyInputMode(), which takes no argument and so can't be told the new
  // mode any other way. Errors from the session are dropped, and the setting stays as chosen. The
  // refresh then adds or removes the key row below.
  column->addWidget(switchTile(QStringLiteral("ptt"), t(QStringLiteral("ptt")), t(QStringLiteral("ptt_desc")),
                               AppSettings::ptt, true,
                               [this](bool v) {
                                 AppSettings::ptt = v;
                                 Prefs::setBool(QStringLiteral("ptt"), v);
                                 ignoreErrors(VoiceSession::instance().applyInputMode());
                                 refresh();
                               },
                               this));
  // The key row only matters with push-to-talk on. An existing binding isn't cleared by this, so
  // it shows again when the switch is turned back on.
  if (!AppSettings::ptt) return;
  auto* tile = new QWidget(this);
  tile->setObjectName(QStringLiteral("ptt_key"));
  auto* h = new QHBoxLayout(tile);
  h->setContentsMargins(24, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->addWidget(settingsPlainLabel(t(QStringLiteral("ptt_key")), tile));
  QLabel* binding = settingsSmallText(AppSettings::pttBound() ? AppSettings::pttKeyLabel() : t(QStringLiteral("ptt_key_none")), tile);
  binding->setObjectName(QStringLiteral("ptt_key_label"));
  texts->addWidget(binding);
  h->addLayout(texts, 1);
  // The clear button exists only while a key is bound. Its refresh() is needed to bring back the
  // unbound text and remove the button itself.
  if (AppSettings::pttBound()) {
    h->addWidget(iconButton(QStringLiteral("ptt_key_clear"), QStringLiteral("clear"), t(QStringLiteral("ptt_key_clear")),
                            [this] {
                              clearPttBinding();
                              refresh();
                            },
                            tile));
  }
  h->addWidget(outlinedButton(QStringLiteral("ptt_key_assign"), QString(), t(QStringLiteral("ptt_key_assign")),
                              [this] { recordPttBinding(); }, tile));
  column->addWidget(tile);
}

// Runs the native recorder and a dialog side by side and applies the chord if the recorder wins.
// Three endings are possible: a chord arrives and closes the dialog, the user closes the dialog
// first, or the recorder ends empty and the dialog waits for the user.
QCoro::Task<> AudioSection::recordPttBinding() {
  if (!recorder_) co_return;
  QPointer<AudioSection> self(this);
  auto race = std::make_shared<PttRecordingRace>();
  QPointer<QDialog> dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("ptt_record_dialog"));
  auto* v = new QVBoxLayout(dialog);
  v->addWidget(settingsPlainLabel(t(QStringLiteral("ptt_key_press")), dialog));
  // QCoro tasks start running when called, so recording begins here, before the dialog is awaited.
  // That is why a chord may already be present further down.
  auto recording = recorder_();
  // Started without being awaited, so that it runs alongside the dialog. Everything it needs is
  // passed as a parameter, because parameters are kept in the coroutine's frame while captures
  // would die with the temporary lambda at the end of this statement.
  [](std::shared_ptr<PttRecordingRace> r, QPointer<QDialog> dlg, QCoro::Task<std::optional<QVariantMap>> t) -> QCoro::Task<> {
    const std::optional<QVariantMap> chord = co_await std::move(t);
    // The user closed the dialog first. The chord is left unused, so a key pressed too late can't
    // change the binding.
    if (r->over) co_return;
    if (chord) {
      r->chord = chord;
      r->over = true;
      // The chord and the over flag are set before accept(), because closing the dialog can wake
      // the waiting side, which reads them at once.
      if (dlg) dlg->accept();
      co_return;
    }
    // Nothing recorded: end the native recording; the dialog stays for the
    // user to close.
    r->cancelSent = true;
    co_await nativePttCancelRecord();
  }(race, dialog, std::move(recording));
  // A recorder that answered at once has already decided.
  if (!race->chord) {
    co_await awaitDialog(dialog);
  } else if (dialog) {
    // This dialog was never awaited and has already been accepted, so it is removed directly
    // instead of staying as a hidden child of the section.
    delete dialog;
  }
  if (!race->chord) {
    // The dialog closed without a chord. Marking the race as over comes before the cancel is
    // awaited, since the recorder may answer during that wait. If it had already ended empty,
    // cancelSent is true and no second cancel goes out.
    race->over = true;
    if (!race->cancelSent) {
      race->cancelSent = true;
      co_await nativePttCancelRecord();
    }
    co_return;
  }
  const QVariantMap map = *race->chord;
  QList<qint64> keys;
  for (const QVariant& k : map.value(QStringLiteral("keys")).toList()) keys << k.toLongLong();
  // A missing entry converts to 0, which stands for no mouse button. A map with keys [5, 9] and no
  // mouse entry gives two keys and an empty optional.
  const int mouseButton = map.value(QStringLiteral("mouse")).toInt();
  const std::optional<int> mouse = mouseButton != 0 ? std::optional<int>(mouseButton) : std::nullopt;
  // The binding is applied even if the section was destroyed during the wait; only the refresh
  // needs it to be alive.
  applyPttBinding(keys, mouse, map.value(QStringLiteral("label")).toString());
  if (self) refresh();
}

void AudioSection::buildVoiceOptions(QVBoxLayout* column) {
  // One row of the switch table. The key serves as both object name and translation key, a null
  // subtitle leaves the second line empty, and an empty after means nothing needs applying. The
  // field must outlive the page, since the handler writes through the pointer later.
  struct PrefSwitch {
    const char* key;
    const char* subtitle;
    bool* field;
    const char* pref;
    std::function<void(bool)> after;
  };
  // These effects run only on a user's change, not while the page is being built. The two cues
  // play on switching on, as a sample of what was enabled.
  const QList<PrefSwitch> first{
      {"voice_sounds", "voice_sounds_desc", &AppSettings::voiceSounds, "voiceSounds",
       [](bool on) {
         if (on) playJoinCue();
       }},
      {"notif_sound", nullptr, &AppSettings::notifSound, "notifSound",
       [](bool on) {
         if (on) playNotifyCue();
       }},
      {"share_activity", "share_activity_desc", &AppSettings::shareActivity, "shareActivity", {}},
      {"game_overlay", "game_overlay_desc", &AppSettings::gameOverlay, "gameOverlay",
       [](bool) { OverlayService::instance().applySetting(); }},
      {"desktop_pointer", "desktop_pointer_desc", &AppSettings::desktopPointer, "desktopPointer",
       [](bool) { DesktopPointerService::instance().applySetting(); }},
  };
  // Copies the parts of the row it needs, because the handler runs long after the table and the
  // temporary rows are gone. The handler sets the field first, since effects such as
  // applySetting() receive no value.
  const auto addSwitch = [this, column](const PrefSwitch& s, int indent) {
    const QString key = QString::fromLatin1(s.key);
    bool* field = s.field;
    const QString pref = QString::fromLatin1(s.pref);
    auto after = s.after;
    column->addWidget(switchTile(key, t(key), s.subtitle ? t(QString::fromLatin1(s.subtitle)) : QString(), *field, true,
                                 [this, field, pref, after](bool v) {
                                   *field = v;
                                   Prefs::setBool(pref, v);
                                   if (after) after(v);
                                   // Other rows depend on these fields: switching noise off
                                   // removes the noise_high row, and switching voiceSounds off
                                   // removes both entrance sound tiles.
                                   refresh();
                                 },
                                 this, indent));
  };
  for (const PrefSwitch& s : first) addSwitch(s, 0);
  // Kept out of the table because the change goes through Analytics::setEnabled() and this section
  // writes neither the field nor a preference itself.
  column->addWidget(switchTile(QStringLiteral("analytics_enabled"), t(QStringLiteral("analytics_enabled")),
                               t(QStringLiteral("analytics_enabled_desc")), AppSettings::analyticsEnabled, true,
                               [this](bool v) {
                                 Analytics::instance().setEnabled(v);
                                 refresh();
                               },
                               this));

  // The assistant's switches follow the service; without a session they
  // show off and a change fails back.
  const bool transcribeOff = consent_ && consent_->transcribeOptOut;
  // Nothing is stored here. The handler passes the wish on, and the controller's changed signal
  // redraws the switch with the value it then holds.
  column->addWidget(switchTile(QStringLiteral("aia_consent_title"), t(QStringLiteral("aia_consent_title")),
                               t(QStringLiteral("aia_consent_desc")), transcribeOff, consent_ != nullptr,
                               [this](bool v) {
                                 if (consent_) consent_->setTranscribeOptOut(v);
                               },
                               this));
  column->addWidget(switchTile(QStringLiteral("ai_summary_consent_title"), t(QStringLiteral("ai_summary_consent_title")),
                               t(QStringLiteral("ai_summary_consent_desc")), consent_ && consent_->summaryOptOut,
                               consent_ != nullptr,
                               [this](bool v) {
                                 if (consent_) consent_->setSummaryOptOut(v);
                               },
                               this));
  // Captions depend on the transcription choice: with that opted out, the subtitle gives the
  // refusal as the reason. The controller decides separately what is shown as on and whether the
  // switch can be used.
  column->addWidget(switchTile(QStringLiteral("captions_title"), t(QStringLiteral("captions_title")),
                               t(transcribeOff ? QStringLiteral("captions_blocked_by_refusal") : QStringLiteral("captions_desc")),
                               consent_ && consent_->captionsShownOn(), consent_ && consent_->captionsEnabled(),
                               [this](bool v) {
                                 if (consent_) consent_->setCaptions(v);
                               },
                               this));

  // Entrance sounds are part of the voice sounds, so their tiles go when those are off. The chosen
  // files stay in the settings.
  if (AppSettings::voiceSounds) {
    column->addWidget(entranceSoundTile(QStringLiteral("join")));
    column->addWidget(entranceSoundTile(QStringLiteral("leave")));
  }

  column->addWidget(settingsHeading(t(QStringLiteral("audio_proc_h")), this));
  // The audio processing switches share this effect, which asks the session to apply the
  // microphone settings again. The new value is read from the fields, so the argument is ignored.
  const auto reapply = [](bool) { ignoreErrors(VoiceSession::instance().reapplyMic()); };
  addSwitch(PrefSwitch{"noise_supp", nullptr, &AppSettings::noise, "noise", reapply}, 0);
  // A refinement of noise suppression, so it is shown indented and only while that is on. Its own
  // value is kept while hidden.
  if (AppSettings::noise) addSwitch(PrefSwitch{"noise_high", "noise_high_hint", &AppSettings::noiseHigh, "noiseHigh", reapply}, 24);
  addSwitch(PrefSwitch{"echo_canc", nullptr, &AppSettings::echo, "echo", reapply}, 0);

  auto* quality = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->addWidget(settingsPlainLabel(t(QStringLiteral("ss_quality")), this));
  texts->addWidget(settingsSmallText(t(QStringLiteral("ss_quality_hint")), this));
  quality->addLayout(texts, 1);
  auto* menu = new QComboBox(this);
  menu->setObjectName(QStringLiteral("ss_quality_menu"));
  for (const QString& q : screenShareQualities()) {
    QString label = t("ss_q_" + q);
    // The suffix changes only the visible label; the item's data stays the plain quality key that
    // gets stored.
    if (q == QLatin1String("high") && !AppSettings::premium) label += QStringLiteral(" · ") + t(QStringLiteral("premium"));
    menu->addItem(label, q);
  }
  // indexOf() gives -1 for a stored quality that isn't in the list, and max() turns that into the
  // first entry. The stored value itself stays as it is until the user picks one.
  menu->setCurrentIndex(std::max(0, int(screenShareQualities().indexOf(AppSettings::screenShareQuality))));
  connect(menu, &QComboBox::activated, this, [menu](int index) {
    AppSettings::screenShareQuality = menu->itemData(index).toString();
    Prefs::setString(QStringLiteral("screenShareQuality"), AppSettings::screenShareQuality);
  });
  quality->addWidget(menu);
  column->addLayout(quality);

  addSwitch(PrefSwitch{"hide_screen_cursor", "hide_screen_cursor_hint", &AppSettings::hideScreenCursor,
                       "hideScreenCursor", {}},
            0);
}

// Builds the row for one entrance sound. Any kind other than "join" is treated as the leave sound,
// and the kind also prefixes the object names, as in join_sound_tile and join_preview.
QWidget* AudioSection::entranceSoundTile(const QString& kind) {
  const bool join = kind == QLatin1String("join");
  const QString current = join ? AppSettings::joinSound : AppSettings::leaveSound;
  auto* tile = new QWidget(this);
  tile->setObjectName(kind + QStringLiteral("_sound_tile"));
  auto* h = new QHBoxLayout(tile);
  h->setContentsMargins(24, 0, 0, 0);
  h->addWidget(materialIconLabel(join ? QStringLiteral("login") : QStringLiteral("logout"), 20,
                                 currentTheme().onSurfaceVariant, tile));
  auto* texts = new QVBoxLayout;
  texts->addWidget(settingsPlainLabel(t(join ? QStringLiteral("join_sound") : QStringLiteral("leave_sound")), tile));
  QLabel* sub = settingsSmallText(t(current.isEmpty() ? QStringLiteral("default_sound") : QStringLiteral("custom_sound")), tile);
  sub->setObjectName(kind + QStringLiteral("_sound_state"));
  texts->addWidget(sub);
  h->addLayout(texts, 1);
  // An empty value means the default sound, so there is nothing custom to preview or reset.
  // Resetting simply stores the empty value again.
  if (!current.isEmpty()) {
    h->addWidget(iconButton(kind + QStringLiteral("_preview"), QStringLiteral("play_arrow"), t(QStringLiteral("preview")),
                            [current] { previewSound(current); }, tile));
    h->addWidget(iconButton(kind + QStringLiteral("_reset"), QStringLiteral("restart_alt"), t(QStringLiteral("reset_default")),
                            [this, kind] { setEntranceSound(kind, QString()); }, tile));
  }
  h->addWidget(iconButton(kind + QStringLiteral("_choose"), QStringLiteral("folder_open"), t(QStringLiteral("choose_file")),
                          [this, kind] { chooseEntranceSound(kind); }, tile));
  return tile;
}

// Picks, checks and uploads a file, then stores the path it got. The kind is taken by value
// because a reference could dangle once the coroutine suspends.
QCoro::Task<> AudioSection::chooseEntranceSound(QString kind) {
  if (!soundPicker_) co_return;
  QPointer<AudioSection> self(this);
  auto picking = soundPicker_(this);
  const std::optional<QPair<QString, QByteArray>> file = co_await picking;
  // The section is checked first, since the token and the snack bar below belong to it. A
  // cancelled pick, an unreadable file and an empty file all end here without a message.
  if (!self || !file || file->second.isEmpty()) co_return;
  if (file->second.size() > kMaxEntranceSoundBytes) {
    showSnack(this, t(QStringLiteral("sound_too_big")));
    co_return;
  }
  auto upload = uploadBytes(this, token_, file->second, file->first);
  const std::optional<QString> path = co_await upload;
  // Without a path the upload gave nothing to use, so the previous sound stays in place.
  if (!self || !path) co_return;
  co_await setEntranceSound(kind, *path);
}

// Stores the choice locally, then tells the service through the voice controls. An empty value
// restores the default. The page shows the new state at once without waiting for the request.
QCoro::Task<> AudioSection::setEntranceSound(QString kind, QString value) {
  QPointer<AudioSection> self(this);
  const bool join = kind == QLatin1String("join");
  (join ? AppSettings::joinSound : AppSettings::leaveSound) = value;
  Prefs::setString(join ? QStringLiteral("joinSound") : QStringLiteral("leaveSound"), value);
  refresh();
  // Without voice controls the choice remains local: the field and the preference have already
  // been written.
  if (!voiceControls_) co_return;
  // The controller stays alive for the request even if the section goes.
  auto controls = voiceControls_;
  co_await controls->setEntranceSound(kind, value);
}

}  // namespace tavrune
