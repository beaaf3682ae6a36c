// The screenshot tool's method fixtures: option frames side by side, the condition
// and the name-collision rule dialogs.

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>
#include <string>

#include "core/methods/BatchMethod.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/NameCollisionRules.h"
#include "gui/app/ScreenshotFixtures.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/main/NameCollisionRule.h"
#include "gui/widgets/methods/BatchMethodCondition.h"
#include "gui/widgets/methods/MethodFrame.h"

namespace vant::screenshots {

namespace {

// Option frames side by side, each as wide as the method panel and under its
// method's caption. The methods outlive every frame: they are kept until the tool
// ends.
struct TFrameShot {
  // The name handed to BatchMethods().Create; it must be one known there, because the result is
  // used at once.
  const char* Method;
  const char* Options;  // JSON over the method's defaults
};

// Builds one column per shot, in list order, and returns the window without showing it. Qt::Window
// makes it a top-level window even though it has a parent; columns, captions and layouts are its
// children and go with it.
QWidget* OptionFrameRow(IUi& ui, QWidget* owner, std::initializer_list<TFrameShot> shots) {
  auto* window = new QWidget(owner, Qt::Window);
  window->setObjectName(QStringLiteral("OptionFrames"));
  auto* row = new QHBoxLayout(window);
  row->setSpacing(16);
  // One list serves all calls and only grows, so a method from an earlier row stays valid while
  // later rows are built.
  static TBatchMethods methods;
  for (const TFrameShot& shot : shots) {
    methods.push_back(BatchMethods().Create(shot.Method));
    // Refers to the method itself, not to its slot in the list, so later additions do not disturb
    // it.
    TBatchMethod& method = *methods.back();
    TJson options = method.SaveToJSON();
    // Only the keys named in the shot replace saved defaults: for trim, {"location":"end"} changes
    // the location and leaves every other option alone.
    options.update(TJson::parse(shot.Options));
    // Options go in before the frame is created below, so the frame is built over a method that
    // already holds them.
    method.LoadFromJSON(options);
    auto* column = new QWidget(window);
    column->setFixedWidth(370);
    auto* layout = new QVBoxLayout(column);
    // Without margins the frame gets the full 370 pixels of the column.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = new QLabel(ToQString(method.GetCaption()), column);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    layout->addWidget(caption);
    TMethodFrame* frame = CreateFrameForMethod(method, ui, column);
    frame->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(frame);
    // The parents are still hidden here, so the frame appears only once the window is shown.
    frame->show();
    layout->addStretch(1);
    // Top alignment keeps columns of different heights level at their captions.
    row->addWidget(column, 0, Qt::AlignTop);
  }
  return window;
}

}  // namespace

// Positions are passed as text, which lets remove start at a tag such as "<Word:2>" where add has
// a plain "3".
QWidget* PositionFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(ui, owner,
                        {{"add", R"({"add":"<Name>_","position":"3"})"},
                         {"remove", R"({"start":"<Word:2>","count":"4","regularexpressions":true,"backwards":true})"},
                         {"move", R"({"movefrom":"1","movecount":"4","moveto":"6","relative":true})"}});
}

// The removepattern expression is anchored by $: it matches " copy 12" at the end of a text, but
// not " copy 12b".
QWidget* TextFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(ui, owner,
                        {{"replace", R"({"replace":"IMG_/DSC_","replacewith":"photo-","occurrence":1})"},
                         {"removepattern", R"({"pattern":" copy [0-9]+$","regularexpressions":true})"},
                         {"newcase", R"({"newcasetype":"upper","newcaselocation":"pattern","pattern":"jpg"})"}});
}

QWidget* MoreTextFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(ui, owner,
                        {{"newcase", R"({"newcaselocation":"position","posstart":"1","poscount":"3"})"},
                         {"trim", R"({"location":"end"})"},
                         {"swap", R"({"separator":" - ","occurrence":2})"}});
}

// A method name may be repeated: each shot creates its own object, so the two renumber frames do
// not share options. The line break inside the first timestamp text falls between two JSON
// members, where whitespace is ignored.
QWidget* NumberFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(
      ui, owner,
      {{"renumber", R"({"numberposition":2,"newnumber":10,"skip":5,"zeropad":"manual","numberlength":4})"},
       {"renumber", R"({"change":"relative","numberdifference":-1,"negativenumbers":true})"},
       {"timestamp", R"({"applyto":"modified,accessed","change":"absolute","year":2024,"month":7,"day":14,
                         "hour":9,"minute":30})"},
       {"timestamp", R"({"applyto":"modified","change":"filenamepattern"})"}});
}

// In these raw strings \r\n reaches the JSON parser as an escape and becomes a real line break
// there, so "newnames" holds four names, each ended by a break.
QWidget* ListFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(
      ui, owner,
      {{"list", R"({"newnames":"Holiday 01.jpg\r\nHoliday 02.jpg\r\nBeach  sunset.jpg\r\nPort.jpg\r\n"})"},
       {"listreplace", R"({"replace":["IMG_","DSC","_"],"replacewith":["photo-","scan"," "],"casesensitive":true})"},
       {"newname", R"({"mask":"<Date Modified:yyyy-mm-dd>_<Inc Nr:1>","tagpage":3})"}});
}

// The sample condition compares the extension with "jpg", written without its dot.
QWidget* ConditionDialog(IUi& ui, QWidget* owner) {
  auto* dialog = new TfrmBatchMethodCondition(ui, owner);
  TBatchMethodCondition condition;
  condition.Field = TConditionField::Ext;
  condition.SetMatchType(TConditionMatchType::Equals);
  condition.SetPattern("jpg");
  condition.SetActive(true);
  dialog->Fill(condition);
  return dialog;
}

QWidget* CollisionRuleDialog(IUi& ui, QWidget* owner) {
  auto* dialog = new TfrmNameCollisionRule(ui, owner);
  // Captions are appended in the manager's order, so a row here has the same index as in
  // GetCaptions().
  QStringList rules;
  for (const std::string& caption : TNameCollisionRuleManager().GetCaptions()) rules.append(ToQString(caption));
  dialog->Fill(rules, 4, QStringLiteral("_"), QStringLiteral("<Inc Nr:1>"));
  return dialog;
}

}  // namespace vant::screenshots
