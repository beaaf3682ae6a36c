// About: TAbout, the about box (objectName "About", which is also its "windowsizes"
// key): the program's name and version, the maker's web site and forum as links, and
// a Close button.
//
// It exists only while shown: it deletes itself when closed, and stores its place in
// the configuration then. Links go to the browser through the IUi, so tests see the
// address without a browser.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vant {

class IUi;

class TAbout : public QDialog {
  Q_OBJECT

 public:
  // `portable`: the settings live beside the program, which the name says. `ui` must
  // outlive the dialog.
  TAbout(IUi& ui, bool portable, QWidget* owner);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void OpenLink(const QString& url);

  IUi& ui_;
  QLabel* lblProgramName_;
  QLabel* lblWebsiteLink_;
  QLabel* lblMessage_;
  QLabel* lblForumText_;
  QLabel* lblForumLink_;
  QPushButton* btnClose_;
};

}  // namespace vant
