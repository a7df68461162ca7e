#pragma once

#include "core/app_kernel/media_device.h"
#include "core/app_kernel/ordered_map.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

namespace tavrune {

// The six accent presets; a stored accent that is none of them is ignored.
inline constexpr quint32 kDefaultAccent = 0xFF12B6A6;
inline constexpr std::array<quint32, 6> kAccentPresets = {0xFF12B6A6, 0xFF5865F2, 0xFF3BA55D,
                                                          0xFFE0A22C, 0xFFE0556E, 0xFF9B6BDF};

// Optional parts of a notification preference change (applyNotifPref).
struct NotifPrefChange {
  bool clearMute = false;
  std::optional<QDateTime> mutedUntil;
  std::optional<bool> suppressEveryone;
};

// Process-wide settings values. Prefs loads them at start-up; pages read and
// change them in place, then ask Prefs to persist. Nothing here is cleared on
// sign-out. The initial values are the defaults of the stored keys.
class AppSettings {
 public:
  AppSettings() = delete;

  // --- Stored scalars (preference key = field name unless noted) ---
  static inline bool darkTheme = true;
  static inline bool compact = false;
  static inline quint32 accent = kDefaultAccent;  // key "accent", ARGB
  static inline bool reduceMotion = false;
  static inline double textScale = 1.0;
  static inline QString presence = QStringLiteral("online");
  static inline bool ptt = false;
  static inline QList<qint64> pttKeys;            // key "ptt_keys"
  static inline std::optional<int> pttMouse;      // key "ptt_mouse"
  static inline QString pttLabel;                 // key "ptt_label"
  static inline bool noise = true;
  static inline bool hideScreenCursor = true;
  static inline QString screenShareQuality = QStringLiteral("auto");
  static inline bool voiceSounds = true;
  static inline bool shareActivity = false;
  static inline bool gameOverlay = false;
  static inline bool desktopPointer = true;
  static inline bool analyticsEnabled = true;
  static inline bool mmAdultConfirmed = false;
  static inline bool notifSound = true;
  static inline QString joinSound;
  static inline QString leaveSound;
  static inline bool noiseHigh = false;
  static inline bool echo = true;
  static inline QString micId, micLabel, spkId, spkLabel, camId, camLabel;

  // --- Stored groups ---
  static inline OrderedMap<QString> keybinds;        // action id -> KeyCombo text
  static inline OrderedMap<QString> drafts;          // conversation key -> text
  static inline OrderedMap<QString> serverFolder;    // key "serverFolders"
  static inline OrderedMap<QString> userNotes;
  // Users whose note was edited here and not yet taken by the service.
  static inline OrderedSet pendingNotes;
  static inline OrderedMap<double> userVolume;
  static inline OrderedMap<double> screenAudioVolume;
  static inline OrderedSet mutedUsers;
  static inline OrderedSet collapsedCategories;

  // --- Notification preferences of the account ---
  static inline QHash<QString, QString> notifLevels;        // scope key -> level
  static inline QHash<QString, QDateTime> notifMutedUntil;  // scope key -> end of a timed mute
  static inline QSet<QString> notifSuppressEveryone;
  static inline QStringList notifKeywords;
  static inline QList<QStringList> pendingNotifMigration;   // [kind, id] pairs

  // --- Devices ---
  static inline QList<MediaDevice> micList, spkList;
  static inline std::optional<MediaDevice> selectedMic, selectedSpeaker, selectedCamera;

  // --- Not stored ---
  static inline bool inVoice = false;
  static inline bool premium = false;
  static inline OrderedMap<QString> customEmoji;   // name -> image URL of the open guild
  static inline QList<QJsonObject> guildStickers;  // {"id", "name", "url"}
  static inline QList<QJsonObject> guildSounds;    // {"id", "name", "url", "emoji"}

  // --- Push-to-talk binding ---
  // Names a logical key id for display; the UI layer sets it from the
  // toolkit's key table. Unset, or answering "", names the key "?".
  static inline std::function<QString(qint64 keyId)> keyLabelLookup;
  static bool pttBound();
  static QString pttKeyLabel();

  // --- Notification levels ---
  static QString scopeKey(const QString& kind, const QString& id);
  static bool muteActive(const QString& scopeKey);
  static std::optional<QString> scopeLevel(const QString& kind, const QString& id);
  static QString effectiveChannelLevel(const QString& channelId, const QString& guildId);
  static QString effectiveGuildLevel(const QString& guildId);
  static QString globalNotifLevel();
  static bool isChannelMuted(const QString& channelId, const QString& guildId);
  static bool isGuildMuted(const QString& guildId);
  static bool isGroupMuted(const QString& groupId);
  static bool isDmMuted(const QString& username);
  static void applyNotifPref(const QString& kind, const QString& id, const QString& level,
                             const NotifPrefChange& change = {});
  static void loadNotifPrefs(const QJsonObject& prefs);

  // --- Presence ---
  static QString effectivePresence();
  static void touch();
  static QDateTime lastActivity();

  // --- Devices ---
  static void resolveSavedDevices(const QList<MediaDevice>& mics, const QList<MediaDevice>& speakers,
                                  const QList<MediaDevice>& cameras);
  static void cacheAudio(const QList<MediaDevice>& mics, const QList<MediaDevice>& speakers);
  static void saveDevice(const QString& kind, const MediaDevice& device);
  // Switches the room to the selected microphone and speaker, ignoring
  // failures; `room` must outlive the call.
  static QCoro::Task<> applyToRoom(RoomDeviceControl& room);
  static AudioCaptureOptions audioOptions();

  // Puts every field back to its initial value.
  static void resetForTesting();

 private:
  static inline std::optional<QDateTime> lastActivity_;
};

}  // namespace tavrune
