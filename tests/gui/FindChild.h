// FindChild: a dialog's or window's control by its objectName, for widget tests. A
// missing control fails the test (and gives null) instead of crashing it later.
#pragma once

#include <gtest/gtest.h>

#include <QLatin1String>
#include <QObject>

namespace vant::test {

template <class W>
W* FindChild(const QObject& parent, const char* name) {
  W* widget = parent.findChild<W*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

}  // namespace vant::test
