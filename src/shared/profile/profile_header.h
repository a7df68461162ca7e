#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class QWidget;

namespace tavrune {

// Who a user is at a glance: the framed avatar (picture or initial) over the
// profile banner, or over the banner cosmetic when there is no banner
// picture; the framed avatar alone when there is neither.
QWidget* profileHeader(const QJsonObject& profile, const QString& username,
                       const std::optional<QJsonObject>& bannerCosmetic,
                       const std::optional<QJsonObject>& frameCosmetic, QWidget* parent = nullptr);

// The user's linked accounts as chips; an empty box when there are none.
// A chip with an address opens it through safeLaunch.
QWidget* connectionChips(const QJsonObject& profile, QWidget* parent = nullptr);

// The small "BOT" badge after a bot's name.
QWidget* botTag(QWidget* parent = nullptr);

}  // namespace tavrune
