// InsertTag: TInsertTag, the tag palette (objectName "InsertTag"), and TBLabel, one
// clickable tag.
//
// The palette shows one page per family of tags (the table in gui/core/TagPalette)
// behind a row of flat page buttons that wraps in a narrow panel; clicking a tag
// inserts its text at the caret of the target edit. Pages keep their indices for
// good: the favourites page (index 0) is hidden while the favourites list is empty.
// The Image, Video, Doc and Audio pages end in a More section that lists the
// metadata keys read so far from files of that kind. A pop-up menu on every tag adds
// it to the favourites, or removes and orders favourites on the favourites page.
//
// The palette borrows its target edit (QPointer: an edit that goes away is simply no
// target any more). It is embedded in the New-name frame and the position editor.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <string>

#include "gui/core/TagPalette.h"

class QAction;
class QButtonGroup;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vant {

class IUi;

// A label that reports a click of the left button (the More switch, the help link).
// It is a Tab stop that shows its focus, and Return, Enter or Space click it; Up and
// Down move to the label before or after it, so a page of tags is walked with arrows.
class TClickLabel : public QLabel {
  Q_OBJECT

 public:
  TClickLabel(const QString& text, QWidget* parent);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// One tag of the palette: its caption shows the tag (and a description), a click
// inserts InsertText.
class TBLabel : public TClickLabel {
  Q_OBJECT

 public:
  TBLabel(const QString& caption, std::string insertText, QWidget* parent);
  const std::string& InsertText() const { return insertText_; }

 private:
  std::string insertText_;
};

class TInsertTag : public QWidget {
  Q_OBJECT

 public:
  // Builds every page and shows the remembered page ("inserttag.pageindex"). `ui`
  // must outlive the palette.
  TInsertTag(IUi& ui, QWidget* parent);

  void SetTargetEdit(QLineEdit* edit);
  QLineEdit* TargetEdit() const;

  // The index of the page shown.
  int ActivePage() const { return activePage_; }
  // Shows `page`; the hidden favourites page and an index outside the pages show the
  // Default page. Does not store the index.
  void SetActivePage(int page);
  bool IsPageVisible(int page) const;
  // The scroll box of a page (its tags are the TBLabel children).
  QScrollArea* PageBox(int page) const { return boxes_.at(static_cast<size_t>(page)); }

  // Inserts `text` into the target edit at the caret (a selection stays in the text),
  // leaves the caret behind it with nothing selected and focuses the edit; its
  // textChanged fires. Nothing without a target.
  void InsertText(const std::string& text);

  // Expands or collapses the More section of `page` (Image, Video, Doc, Audio).
  void ToggleMore(int page);
  bool MoreExpanded(int page) const;

  // Recolours the tag lists for the current colour scheme.
  void UpdateColors();
  // Rebuilds the favourites page from "fav_tags" and shows it only while the list is
  // not empty.
  void RebuildFavourites();

  // Sets up the pop-up menu for `label` as it opens (which items it offers); the menu's
  // actions then act on that label. Public so tests can drive the menu without a
  // mouse.
  void PrepareTagPopup(TBLabel* label);
  QMenu* TagPopup() const { return TagPopup_; }

 signals:
  // The user chose another page (the index was stored).
  void PageChanged(int page);

 private:
  struct TMoreSection {
    QWidget* Panel = nullptr;       // pnlMore: the switch and the key list
    TClickLabel* Switch = nullptr;  // "- More -" / "- Less -"
    QWidget* List = nullptr;        // the key labels, hidden while collapsed
    bool Expanded = false;
    bool Built = false;
    size_t KeyCount = 0;
  };

  void BuildPage(int page);
  void AddMoreSection(int page, QVBoxLayout* layout);
  void FillMoreList(int page);
  TBLabel* AddTagLabel(const QString& caption, const std::string& insertText, const QString& hint,
                       QWidget* parent, QVBoxLayout* layout);
  void ShowPage(int page);
  void UserChosePage(int page);
  void ShowHelp();
  // Puts the help link after the last tag in the Tab order.
  void KeepHelpLinkLast();

  IUi& ui_;
  QPointer<QLineEdit> target_;
  int activePage_ = -1;
  QColor LinkColor;
  QColor BackColor;
  QWidget* pnlPages_ = nullptr;
  QButtonGroup* pageButtons_ = nullptr;
  std::array<QToolButton*, kTagPageCount> buttons_{};
  QStackedWidget* PageControl1_ = nullptr;
  std::array<QScrollArea*, kTagPageCount> boxes_{};
  std::array<QVBoxLayout*, kTagPageCount> layouts_{};
  std::array<TMoreSection, kTagPageCount> more_{};
  QWidget* pnlHelp_ = nullptr;
  TClickLabel* lblLinkTagHelp_ = nullptr;
  QMenu* TagPopup_ = nullptr;
  QAction* Help1_ = nullptr;
  QAction* mniAddToFav_ = nullptr;
  QAction* mniRemoveFromFav_ = nullptr;
  QAction* mniMove_ = nullptr;
  QPointer<TBLabel> popupLabel_;
};

}  // namespace vant
