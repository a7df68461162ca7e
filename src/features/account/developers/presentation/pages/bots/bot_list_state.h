#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace tavrune {

// Takes every row out of a developer page's list; the rows go on the next turn,
// as a click inside one may still be running.
void clearBotRows(QVBoxLayout* list);

// `key`'s text, centred and muted, named `name` for the keys and the tests.
QLabel* centredMuted(const QString& key, const QString& name, QWidget* parent);

// Clears the list and, while a load runs or when it found nothing, shows a
// spinner or the `emptyKey` text named `emptyName` in its place. True when it
// showed one of those, so the caller adds no rows.
bool showBotListState(QVBoxLayout* list, bool loading, bool empty, const QString& emptyKey, const QString& emptyName);

}  // namespace tavrune
