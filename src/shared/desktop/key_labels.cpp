/*
 * Translates between the application's logical key ids and Qt's key codes, and names an id for
 * display. Named keys go through one table read in both directions; other ids are the Unicode code
 * point of the lower-case character. The table is asked first each way, so its entries win over
 * the character rules.
 */
#include "shared/desktop/key_labels.h"

#include "core/keybinds/keybinds.h"

#include <QHash>
#include <QKeySequence>

namespace tavrune {

namespace {

const QHash<qint64, int>& namedKeys() {
  using namespace logical_keys;
  static const QHash<qint64, int> keys = [] {
    QHash<qint64, int> k = {
        {kEnter, Qt::Key_Return},      {kTab, Qt::Key_Tab},           {kEscape, Qt::Key_Escape},
        {kBackspace, Qt::Key_Backspace}, {kArrowLeft, Qt::Key_Left},  {kArrowUp, Qt::Key_Up},
        {kArrowRight, Qt::Key_Right},  {kArrowDown, Qt::Key_Down},   {kHome, Qt::Key_Home},
        {kEnd, Qt::Key_End},           {kPageUp, Qt::Key_PageUp},    {kPageDown, Qt::Key_PageDown},
        {kInsert, Qt::Key_Insert},     {kDelete, Qt::Key_Delete},    {kControl, Qt::Key_Control},
        {kShift, Qt::Key_Shift},       {kAlt, Qt::Key_Alt},          {kMeta, Qt::Key_Meta},
    };
    // Relies on both runs being consecutive: f = 11 pairs kF1 + 11 with Qt::Key_F12.
    for (int f = 0; f < 12; ++f) k.insert(kF1 + f, Qt::Key_F1 + f);
    return k;
  }();
  return keys;
}

}  // namespace

QString logicalKeyLabel(qint64 keyId) {
  if (auto it = namedKeys().constFind(keyId); it != namedKeys().constEnd()) {
    return QKeySequence(*it).toString(QKeySequence::NativeText);
  }
  if (keyId > 0 && keyId < 0x110000) {
    // Space names itself " ", which KeyCombo turns into "Space".
    const char32_t c = static_cast<char32_t>(keyId);
    return QString::fromUcs4(&c, 1).toUpper();
  }
  return QString();
}

std::optional<qint64> logicalKeyIdFromQtKey(int qtKey, const QString& text) {
  using namespace logical_keys;
  for (auto it = namedKeys().constBegin(); it != namedKeys().constEnd(); ++it) {
    if (it.value() == qtKey) return it.key();
  }
  // The keypad's Enter shares the id of Return, which is the one in the table.
  if (qtKey == Qt::Key_Enter) return kEnter;
  // Qt's letter codes are the capitals: Key_C, 0x43, becomes 0x43 - 0x41 + 0x61 = 0x63, "c".
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey - Qt::Key_A + 0x61;
  if (qtKey >= Qt::Key_Space && qtKey < Qt::Key_A) return qtKey;
  // Other keys go by the text they type: "É" is lowered to 0xE9, which logicalKeyLabel shows as
  // "É" again.
  if (!text.isEmpty() && !text.at(0).isSpace()) return static_cast<qint64>(text.toLower().toUcs4().value(0));
  return std::nullopt;
}

}  // namespace tavrune
