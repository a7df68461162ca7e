#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace tavrune {

class ShellAvatar;

// The pieces the friends, notifications and inbox rows share.

// "99+" from 100 on.
QString unreadPillText(int count);
// The red count pill of an unread conversation: at least 22 px wide, white
// bold 11 pt.
QLabel* unreadPill(int count, QWidget* parent);
// A small bold grey section heading.
QLabel* socialSectionHeader(const QString& text, QWidget* parent);
// A centred muted line in place of a list.
QLabel* socialCentredNote(const QString& text, QWidget* parent);
// The initial of `name` in a circle with a presence dot at its lower right
// (none when `status` is empty).
ShellAvatar* presenceAvatar(const QString& name, const std::optional<QString>& status, int diameter,
                            QWidget* parent, const QColor& fill = {});

}  // namespace tavrune
