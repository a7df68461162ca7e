#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavrune {

// A switch row: title, optional subtitle under it, the switch at the end.
// Its objectName is `name` (the switch's is `name` + "_switch", the texts'
// `name` + "_title" and "_subtitle").
QWidget* switchTile(const QString& name, const QString& title, const QString& subtitle, bool on, bool enabled,
                    std::function<void(bool)> onToggle, QWidget* parent = nullptr, int indent = 0);

}  // namespace tavrune
