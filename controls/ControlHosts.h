// Where the widgets of child controls live. A button, a pane or any other control placed in a container
// (a page, a pane, a window) becomes a child of the widget that shows that container's children: a page's
// or pane's surface widget, a window's client area. The windows install the lookup; the kinds of controls
// only ask it, so they need not know how pages and windows are shown.
#pragma once

class QWidget;

namespace zembrio {

class tlogoobject;

// GUI thread only. The widget made when needed; nullptr when the container shows no children.
using tChildHostLookup = QWidget* (*)(tlogoobject* container);
// Answers the lookup it replaces, so that a test can put it back.
tChildHostLookup setChildHostLookup(tChildHostLookup lookup);
QWidget* childHostOf(tlogoobject* container);

} // namespace zembrio
