// WidgetNames: gives a widget its component name while it is created.
//
// Every control carries the name its window's design gives it as its objectName, so
// tests find it with findChild and help keywords and stored sizes can refer to it.
#pragma once

#include <QLatin1String>

namespace vant {

// `widget` with objectName `name`; returns `widget` so creation and naming are one step.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace vant
