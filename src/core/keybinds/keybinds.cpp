/*
 * Converts key combinations between stored text, KeyCombo values and display labels, and maps a
 * main key to its Windows virtual-key code. parse() reads what serialize() writes, while label()
 * is meant for display. Parsing does not check that a key has a virtual-key code, so a valid combo
 * can still get none from logicalKeyIdToVk.
 */
#include "core/keybinds/keybinds.h"

#include "core/app_kernel/app_settings.h"

#include <QHash>
#include <QStringList>

namespace tavrune {

namespace {

const QHash<qint64, int>& vkTable() {
  using namespace logical_keys;
  static const QHash<qint64, int> table = [] {
    QHash<qint64, int> t = {
        {0x20, 32},
        {kEnter, 13},     {kTab, 9},       {kEscape, 27},   {kBackspace, 8}, {kArrowLeft, 37},
        {kArrowUp, 38},   {kArrowRight, 39}, {kArrowDown, 40}, {kHome, 36},     {kEnd, 35},
        {kPageUp, 33},    {kPageDown, 34}, {kInsert, 45},   {kDelete, 46},
        {0x2d, 189}, {0x3d, 187}, {0x5b, 219}, {0x5d, 221}, {0x5c, 220}, {0x3b, 186},
        {0x22, 222}, {0x2c, 188}, {0x2e, 190}, {0x2f, 191}, {0x60, 192},
    };
    // Both ranges are consecutive, so one offset serves both: f = 4 maps kF1 + 4 (F5) to 116.
    for (int f = 0; f < 12; ++f) t.insert(kF1 + f, 112 + f);
    return t;
  }();
  return table;
}

std::optional<qint64> parseKeyPart(const QString& part) {
  bool ok = false;
  qint64 value = 0;
  // The prefix is matched in lower case: "0x6d" and "109" both give 109, while "0X6d" is tried as
  // decimal and fails.
  if (part.startsWith(QLatin1String("0x"))) {
    const QString digits = part.mid(2);
    if (digits.isEmpty()) return std::nullopt;
    value = digits.toLongLong(&ok, 16);
  } else {
    value = part.toLongLong(&ok, 10);
  }
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

std::optional<KeyCombo> KeyCombo::parse(const QString& text) {
  KeyCombo combo;
  bool haveKey = false;
  // split keeps empty parts, and an empty part is no number, so "", "ctrl+" and "ctrl++0x6d" all
  // give none. Modifier names are case-sensitive.
  for (const QString& part : text.split(QLatin1Char('+'))) {
    if (part == QLatin1String("ctrl")) {
      combo.ctrl = true;
    } else if (part == QLatin1String("alt")) {
      combo.alt = true;
    } else if (part == QLatin1String("shift")) {
      combo.shift = true;
    } else if (part == QLatin1String("meta")) {
      combo.meta = true;
    } else {
      // Exactly one main key is allowed: "0x61+0x62" gives none.
      if (haveKey) return std::nullopt;
      const auto key = parseKeyPart(part);
      if (!key) return std::nullopt;
      combo.keyId = *key;
      haveKey = true;
    }
  }
  if (!haveKey) return std::nullopt;
  return combo;
}

// The fixed order gives equal combos equal text: "shift+ctrl+109" parses and comes back as
// "ctrl+shift+0x6d".
QString KeyCombo::serialize() const {
  QStringList parts;
  if (ctrl) parts << QStringLiteral("ctrl");
  if (alt) parts << QStringLiteral("alt");
  if (shift) parts << QStringLiteral("shift");
  if (meta) parts << QStringLiteral("meta");
  parts << QStringLiteral("0x") + QString::number(keyId, 16);
  return parts.join(QLatin1Char('+'));
}

QString KeyCombo::label() const {
  QStringList parts;
  if (ctrl) parts << QStringLiteral("Ctrl");
  if (alt) parts << QStringLiteral("Alt");
  if (shift) parts << QStringLiteral("Shift");
  if (meta) parts << QStringLiteral("Meta");
  QString key = AppSettings::keyLabelLookup ? AppSettings::keyLabelLookup(keyId) : QString();
  // A name made only of white space would be invisible in the label, so the space key is spelled
  // out and other keys show their hex id.
  if (key.trimmed().isEmpty()) {
    key = keyId == 0x20 ? QStringLiteral("Space") : QStringLiteral("0x") + QString::number(keyId, 16);
  }
  parts << key;
  return parts.join(QStringLiteral(" + "));
}

bool KeyCombo::isModifierKey(qint64 keyId) {
  using namespace logical_keys;
  static const QList<qint64> modifiers = {kControl, kControlLeft, kControlRight, kShift, kShiftLeft, kShiftRight,
                                          kAlt,     kAltLeft,     kAltRight,     kMeta,  kMetaLeft,  kMetaRight};
  return modifiers.contains(keyId);
}

size_t qHash(const KeyCombo& combo, size_t seed) {
  // Hashes the same five fields that operator== compares, so equal combos hash alike.
  return qHashMulti(seed, combo.ctrl, combo.alt, combo.shift, combo.meta, combo.keyId);
}

std::optional<int> logicalKeyIdToVk(qint64 keyId) {
  // Letter ids are lower-case code points and the codes are the upper-case ones: 0x6d (m) gives
  // 0x4d. Digits map to themselves. An upper-case id such as 0x4d is not in the table and gives
  // none.
  if (keyId >= 0x61 && keyId <= 0x7a) return static_cast<int>(keyId - 0x20);
  if (keyId >= 0x30 && keyId <= 0x39) return static_cast<int>(keyId);
  const auto& t = vkTable();
  auto it = t.constFind(keyId);
  if (it == t.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace tavrune
