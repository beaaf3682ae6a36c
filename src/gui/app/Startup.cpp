#include "gui/app/Startup.h"

#include <QApplication>

#include "core/items/Config.h"
#include "core/items/StatusCodes.h"
#include "gui/widgets/AppStyle.h"
#include "gui/widgets/GuiHelper.h"

namespace vant {

void PrepareApplication(QApplication& app) {
  Config.TryLoadConfig();
  LoadDefaultStatusTexts();
  ApplyConfiguredColours(app);
}

void ApplyConfiguredColours(QApplication& app) {
  ApplyStartupColourMode(app, Config.ColorMode);
  TAppGuiHelper::ApplyThemeColours();
}

}  // namespace vant
