#pragma once

#include "core/app_kernel/media_device.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// Minutes after midnight as "HH:MM" (1320 -> "22:00").
QString hhmm(int minutes);

// The address form the e-mail change accepts: one at sign, no white space,
// something before it, and after it a dot that is neither first nor last.
bool isPlausibleEmail(const QString& trimmed);

inline constexpr int kMaxNotifKeywords = 25;
// The list with `text` (trimmed) appended, or none when it is empty, the
// list is full or it is already there (letter case ignored).
std::optional<QStringList> withKeyword(const QStringList& keywords, const QString& text);

// The eight profile colours, in swatch order.
const QStringList& profileColorChoices();
// The linked-account types, in menu order.
const QStringList& connectionTypes();
// The presence values, in menu order.
const QStringList& settingsPresenceChoices();
// The global shortcut actions, in the order shown.
const QStringList& shortcutActions();
// The screen-share quality values, in menu order.
const QStringList& screenShareQualities();

// First device of each id, order kept.
QList<MediaDevice> uniqueDevices(const QList<MediaDevice>& devices);

// The text-size slider: ten stops from 0.85 to 1.30.
inline constexpr double kTextScaleMin = 0.85;
inline constexpr double kTextScaleMax = 1.3;
inline constexpr int kTextScaleSteps = 9;
int textScaleStop(double scale);
double textScaleAtStop(int stop);
// "100%".
QString textScalePercent(double scale);

// The largest own entrance sound accepted.
inline constexpr qint64 kMaxEntranceSoundBytes = 524'288;

}  // namespace tavrune
