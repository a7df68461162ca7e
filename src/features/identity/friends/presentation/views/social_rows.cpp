/*
 * Builds the small labels and avatars that several list rows have in common. Each builder answers
 * a new widget owned by the parent passed in, already styled, so a caller only places it in a
 * layout. Theme colours are read while building.
 */
#include "features/identity/friends/presentation/views/social_rows.h"

#include "core/format_helpers/text_helpers.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/pane_parts.h"

#include <QApplication>
#include <QLabel>

namespace tavrune {

// 99 gives "99" and 100 gives "99+". Zero and negative counts are printed as they are, so the
// caller decides whether a pill is shown at all.
QString unreadPillText(int count) { return count >= 100 ? QStringLiteral("99+") : QString::number(count); }

QLabel* unreadPill(int count, QWidget* parent) {
  auto* pill = new QLabel(unreadPillText(count), parent);
  pill->setTextFormat(Qt::PlainText);
  pill->setObjectName(QStringLiteral("unread_badge"));
  pill->setAlignment(Qt::AlignCenter);
  // A count reads left to right in every language; right to left "99+" would
  // come out as "+99".
  pill->setLayoutDirection(Qt::LeftToRight);
  // Only a minimum, so "99+" can widen the pill. The height stays at 18 because the 9 px corner
  // radius is half of it, which keeps the ends round.
  pill->setMinimumWidth(22);
  pill->setFixedHeight(18);
  pill->setStyleSheet(QStringLiteral("QLabel#unread_badge { background: #ED4245; color: white; border-radius: 9px;"
                                     " font-weight: bold; font-size: 11pt; padding: 0 6px; }"));
  return pill;
}

QLabel* socialSectionHeader(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("section_header"));
  // Without this QLabel guesses the format, and text that looks like markup would be rendered
  // instead of shown.
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setBold(true);
  // Relative to the inherited font: 10 pt becomes 9 pt.
  font.setPointSizeF(font.pointSizeF() * 0.9);
  label->setFont(font);
  setTextColor(label, currentTheme().onSurfaceVariant);
  label->setContentsMargins(16, 12, 16, 4);
  alignWithLayout(label);
  return label;
}

QLabel* socialCentredNote(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("centred_note"));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

ShellAvatar* presenceAvatar(const QString& name, const std::optional<QString>& status, int diameter, QWidget* parent,
                            const QColor& fill) {
  // The default `fill` is an invalid QColor, which selects the fallback colour.
  auto* avatar = new ShellAvatar(diameter, QString(), avatarInitial(name), fill.isValid() ? fill : avatarFallbackColour(),
                                 parent);
  // Only a missing status leaves the dot out; a present but empty string still goes through
  // presenceColour. The dot size is an integer division, so a 40 px avatar gets 13.
  if (status) avatar->setDot(presenceColour(*status), diameter / 3);
  return avatar;
}

}  // namespace tavrune
