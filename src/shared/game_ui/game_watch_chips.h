#pragma once

#include "core/game_ui/room_names.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QMenu;
class QToolButton;

namespace tavrune {

// Up to two pills, players ("g_playing") then watchers ("g_watching"), each
// opening the list of its names (the first kRoomNamesShown and a "+N" line);
// the user's own name is marked "g_you". Nothing when both lists are empty.
// A frame sets the pills' counts; the lists' lines are made when one opens.
class GameWatchChips : public QWidget {
  Q_OBJECT
 public:
  GameWatchChips(const RoomNames& players, const RoomNames& watchers, QString me, bool compact, QWidget* parent = nullptr);

  // Another frame's people, shown in place.
  void setPeople(const RoomNames& players, const RoomNames& watchers, bool compact);

 private:
  struct Pill {
    QToolButton* button = nullptr;  // made when the list first has names
    QMenu* menu = nullptr;
    QString name;
    QString icon;
    QColor colour;
    QString labelKey;
    // What the menu shows now, so an alike frame leaves it alone.
    QStringList shown;
    qsizetype count = -1;
    bool menuFilled = false;  // the lines match `shown` and `count`
  };

  void makePill(Pill& pill);
  void showPill(Pill& pill, const RoomNames& names);
  void fillMenu(Pill& pill);

  QString me_;
  bool compact_;
  Pill playing_;
  Pill watching_;
};

}  // namespace tavrune
