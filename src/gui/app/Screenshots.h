// Screenshots: the program's windows and dialogs as pictures, for people to look at
// (layout, legibility, both colour schemes, both scales). Each GUI window adds one
// row to the table in Screenshots.cpp, its fixture (where a row needs more than a few
// lines) to the Screenshots*.cpp of its area, declared in ScreenshotFixtures.h;
// scripts/screenshots.sh runs the tool that renders them under a virtual X display.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vant {

class IUi;

struct TScreenshotWindow {
  const char* Name;  // the file name's first part
  // Creates the window, not yet shown, over `owner` (a plain stand-in window).
  std::function<QWidget*(IUi& ui, QWidget* owner)> Create;
  // For a state that shows only while the window works (a long preview, a slow
  // exiftool run): called once the window is up, it starts the work, calls `grab`
  // while the state shows and returns once the work has ended. Empty: the window is
  // grabbed as it stands.
  std::function<void(QWidget* window, const std::function<void()>& grab)> During = {};
};

const std::vector<TScreenshotWindow>& ScreenshotWindows();

// Makes the windows' sample files below `folder` (created, best new and empty: the
// pictures show its paths) instead of below a new temporary folder; call it before
// the first window is made. With a fixed folder, and the sample files' fixed times,
// two runs draw the same pictures.
void SetSampleRoot(const std::string& folder);

// Shows each window, lets it lay out, and writes "<folder>/<name>-<tag>.png".
// Returns how many files were written; a window that could not be saved is reported
// on standard error.
int RenderScreenshots(IUi& ui, const QString& folder, const QString& tag);

}  // namespace vant
