/*
 * Holds rules that work on plain values: pixel conversion, the editors' font and settings, and the
 * removal of items by status code. EditorOptionsFromConfig gets its font from
 * ChooseEditorFontFamily and limits the sizes it reads; options it does not set keep the struct's
 * defaults. RemoveErroneousItems passes IsRemovedAsErroneous to the list as its test.
 */
#include "gui/core/GuiHelperLogic.h"

#include <algorithm>
#include <cstdint>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "platform/ItemCount.h"

namespace vant {

namespace {

// Qt's logical pixel is the 96-DPI pixel the forms were designed in.
constexpr int kLogicalPpi = 96;

}  // namespace

int ScalePixels(int value, int basePpi) {
  const int64_t product = int64_t(value) * kLogicalPpi;
  // Rounded half away from zero, like an integer multiply-divide.
  const int64_t half = basePpi / 2;
  // Division truncates toward zero, so the half must carry the product's sign: 5 at 72 gives (480
  // + 36) / 72 = 7, and -5 gives -7, where adding the half would give -6.
  return static_cast<int>(product >= 0 ? (product + half) / basePpi : (product - half) / basePpi);
}

QString ChooseEditorFontFamily(const QStringList& installedFamilies, const QString& systemFixedFamily,
                               const TIsFixedPitch& isFixedPitch) {
  // Without a predicate every family passes, so the search then ends at the system family at the
  // latest.
  const auto fixed = [&](const QString& family) { return !isFixedPitch || isFixedPitch(family); };
  // Wanted names form the outer loop, so their order decides, not the order of the installed
  // families.
  for (const char* wanted : {"Menlo", "Andale Mono", "Consolas"}) {
    for (const QString& family : installedFamilies) {
      if (family.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0 && fixed(family)) return family;
    }
  }
  if (fixed(systemFixedFamily)) return systemFixedFamily;
  for (const QString& family : installedFamilies) {
    if (fixed(family)) return family;
  }
  return systemFixedFamily;
}

TEditorOptions EditorOptionsFromConfig(const TConfig& config, const QStringList& installedFamilies,
                                       const QString& systemFixedFamily, const TIsFixedPitch& isFixedPitch) {
  TEditorOptions options;
  options.FontFamily = ChooseEditorFontFamily(installedFamilies, systemFixedFamily, isFixedPitch);
  // A hand-edited config.json must not make the editor unreadable or unusable.
  options.FontSize = std::clamp(config.ScriptEditorFontSize, 6, 72);
  options.TabWidth = std::clamp(config.ScriptEditorTabSize, 1, 16);
  options.ScrollPastEol = config.ScriptEditorScrollPastEol;
  return options;
}

bool IsRemovedAsErroneous(const TRenInfo& item) {
  const int code = item.ErrorCode;
  return code > 100 && code != 111 && code != 112 && code != 115;
}

size_t RemoveErroneousItems(TBatchList& list) {
  const size_t removed = list.RemoveAndFreeIf(IsRemovedAsErroneous);
  ClearFolderCounters();
  return removed;
}

}  // namespace vant
