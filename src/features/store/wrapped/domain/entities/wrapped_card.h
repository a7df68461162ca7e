#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrune {

// The user's year on the service as the service counts it; the client only
// shows the figures.
struct WrappedCard {
  qint64 memberSinceDays = 0;
  qint64 servers = 0;
  qint64 coinsEarned = 0;
  qint64 streak = 0;
  qint64 referred = 0;

  bool operator==(const WrappedCard&) const = default;
  // Each figure a JSON number cut to a whole one; 0 when absent or no number.
  static WrappedCard fromJson(const QJsonObject& json);
};

// The summary as text to share: six lines (the heading with the product
// name, then one per figure), no line feed after the last.
QString wrappedShareText(const WrappedCard& card);

}  // namespace tavrune
