// GuiStrings: the one crossing between the engine's UTF-8 texts and Qt's QString.
//
// The engine speaks UTF-8 std::string everywhere; widgets want QString. Texts are
// converted only where they meet a widget, and only through these two helpers, so
// there is one place that decides what happens to bytes that are not UTF-8 (they
// become U+FFFD on the way in). File names are never round-tripped through QString
// for file operations: views refer to items, not to re-encoded paths.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vant {

// UTF-8 text as a QString; invalid bytes show as U+FFFD.
QString ToQString(std::string_view utf8);

// The QString as UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(const QString& text);

}  // namespace vant
