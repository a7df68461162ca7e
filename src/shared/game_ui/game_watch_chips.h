#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace tavrune {

// Up to two pills, players ("g_playing") then watchers ("g_watching"), each
// opening the list of its names; the user's own name is marked "g_you".
// Nothing when both lists are empty.
class GameWatchChips : public QWidget {
  Q_OBJECT
 public:
  GameWatchChips(QStringList players, QStringList watchers, QString me, bool compact, QWidget* parent = nullptr);

 private:
  void addPill(const QString& name, const QStringList& names, const QString& icon, const QColor& colour,
               const QString& labelKey);

  QString me_;
  bool compact_;
};

}  // namespace tavrune
