#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavrune {

// The retry view shown where a page's load failed: a cloud-off icon, the
// text of `messageKey` ("error_occurred" unless given) and a "retry" button
// that runs `onRetry`.
QWidget* loadFailedView(std::function<void()> onRetry, QWidget* parent = nullptr,
                        const QString& messageKey = QStringLiteral("error_occurred"));

}  // namespace tavrune
