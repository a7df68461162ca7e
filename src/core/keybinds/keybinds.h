#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// Logical key ids of the keys without a character. Stored bindings depend on
// these numbers, so they never change.
namespace logical_keys {
inline constexpr qint64 kPlane = 0x100000000LL;
inline constexpr qint64 kEnter = kPlane + 0x0d;
inline constexpr qint64 kTab = kPlane + 0x09;
inline constexpr qint64 kEscape = kPlane + 0x1b;
inline constexpr qint64 kBackspace = kPlane + 0x08;
inline constexpr qint64 kArrowDown = kPlane + 0x301;
inline constexpr qint64 kArrowLeft = kPlane + 0x302;
inline constexpr qint64 kArrowRight = kPlane + 0x303;
inline constexpr qint64 kArrowUp = kPlane + 0x304;
inline constexpr qint64 kEnd = kPlane + 0x305;
inline constexpr qint64 kHome = kPlane + 0x306;
inline constexpr qint64 kPageDown = kPlane + 0x307;
inline constexpr qint64 kPageUp = kPlane + 0x308;
inline constexpr qint64 kInsert = kPlane + 0x407;
inline constexpr qint64 kDelete = kPlane + 0x7f;
inline constexpr qint64 kF1 = kPlane + 0x801;  // F1..F12 follow on
// Modifiers: sided keys, then the either-side synonyms.
inline constexpr qint64 kControlLeft = 0x200000100LL;
inline constexpr qint64 kControlRight = 0x200000101LL;
inline constexpr qint64 kShiftLeft = 0x200000102LL;
inline constexpr qint64 kShiftRight = 0x200000103LL;
inline constexpr qint64 kAltLeft = 0x200000104LL;
inline constexpr qint64 kAltRight = 0x200000105LL;
inline constexpr qint64 kMetaLeft = 0x200000106LL;
inline constexpr qint64 kMetaRight = 0x200000107LL;
inline constexpr qint64 kControl = 0x2000001f0LL;
inline constexpr qint64 kShift = 0x2000001f2LL;
inline constexpr qint64 kAlt = 0x2000001f4LL;
inline constexpr qint64 kMeta = 0x2000001f6LL;
}  // namespace logical_keys

// A global key combination: four modifier flags and the logical key id of
// the main key (a typed character's unshifted lower-case code point, or
// 0x100000000 plus a key code for the other keys). Its text form is what
// AppSettings::keybinds stores per action.
struct KeyCombo {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
  qint64 keyId = 0;

  // "ctrl+shift+0x6d"; modifiers may come in any order and repeat, the key
  // in hex ("0x..") or decimal; anything else is none.
  static std::optional<KeyCombo> parse(const QString& text);
  // The set modifiers in the order ctrl, alt, shift, meta, then "0x" + hex.
  QString serialize() const;
  // "Ctrl + Shift + M", with the key's display name from
  // AppSettings::keyLabelLookup.
  QString label() const;
  QString debugText() const { return QStringLiteral("KeyCombo(") + serialize() + QLatin1Char(')'); }

  // The twelve modifier keys (either side, left, right).
  static bool isModifierKey(qint64 keyId);

  bool operator==(const KeyCombo&) const = default;
};

size_t qHash(const KeyCombo& combo, size_t seed = 0);

// The Windows virtual-key code of a logical key id, or none.
std::optional<int> logicalKeyIdToVk(qint64 keyId);

}  // namespace tavrune
