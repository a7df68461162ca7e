#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

namespace tavrune {

struct HubItem;

// One square hub tile: a tinted glyph over its label (two lines at most).
class HubTile : public QAbstractButton {
  Q_OBJECT
 public:
  HubTile(const HubItem& item, const QColor& colour, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // The label as painted: at most two lines, the second cut with an ellipsis.
  QStringList labelLines(int width) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString glyph_;
  QColor colour_;
};

// The catalogue of side features: games, competition and rewards, as tiles
// that push their page or start a guest game. It loads nothing.
class HubPage : public QWidget {
  Q_OBJECT
 public:
  // `startGuestGame` runs the guest-game flow over the page (may be empty).
  explicit HubPage(std::function<void(QWidget*)> startGuestGame, QWidget* parent = nullptr);

 Q_SIGNALS:
  void pushRequested(const QString& location);
  void backRequested();

 private:
  std::function<void(QWidget*)> startGuestGame_;
};

// A tile is offered when its page is built (or, for the guest game, when
// a game can be started); the hub itself only while it offers a tile.
bool hubItemOffered(const HubItem& item, const std::function<void(QWidget*)>& startGuestGame);
bool hubOffersEntries(const std::function<void(QWidget*)>& startGuestGame);

}  // namespace tavrune
