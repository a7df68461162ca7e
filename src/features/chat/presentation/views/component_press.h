#pragma once

class QWidget;

namespace tavrune {

class ComponentInteractions;
struct ComponentPress;

// What a press on a bot component does, for every list that draws them: a
// link button opens its address, a button fires at once, a select asks for
// its choice in a menu over the row, then fires with it. A busy component
// does nothing.
void pressBotComponent(QWidget* context, ComponentInteractions& components, const ComponentPress& press);

}  // namespace tavrune
