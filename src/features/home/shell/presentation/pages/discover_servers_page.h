#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tavrune {

class DiscoverController;
class ProviderContainer;

// The public server directory: a search field over the list of discoverable
// guilds, each a card with a join button. A successful join emits joined()
// (the page is done); back emits backRequested().
class DiscoverServersPage : public QWidget {
  Q_OBJECT
 public:
  explicit DiscoverServersPage(ProviderContainer* container, QWidget* parent = nullptr);

  DiscoverController& controller() const { return *controller_; }
  // Loads the directory for the field's text.
  void reload();

 Q_SIGNALS:
  void joined();
  void backRequested();

 private:
  void rebuildBody();
  QWidget* entryCard(const QJsonObject& entry, QWidget* parent);

  struct BodyShown {
    bool loading = false;
    bool failed = false;
    QList<QJsonObject> results;
    bool operator==(const BodyShown&) const = default;
  };

  DiscoverController* controller_ = nullptr;
  BodyShown shown_;
  QLineEdit* search_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace tavrune
