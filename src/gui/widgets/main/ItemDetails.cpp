/*
 * Shows one item's file information and a filterable two-column table of its metadata, with
 * details_ holding the item, the chosen group and the filter. User actions change details_ first,
 * and the widgets are then refilled from it: SetItem leads to ShowDetails, which redraws
 * everything, while a new group or filter text refills only the table through ApplyFilter.
 * Choosing a row looks up its tag for the copy box at the bottom. The ExifTool group may need a
 * read that can throw, so that read is made before the widgets are refilled.
 */
#include "gui/widgets/main/ItemDetails.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/items/list/RenInfo.h"
#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemIcons.h"
#include "gui/core/Theme.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/AccessibleNames.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {
namespace {

// The exiftool project's pages.
constexpr const char* kExifToolWebsite = "https://exiftool.org/";

// Adds a captioned row whose dots stand only until ShowDetails sets the text. The value can be
// selected with the mouse and wraps, so a long name does not force the narrow frame wider.
QLabel* InfoLabel(QFormLayout* form, const QString& caption, const char* name, QWidget* parent) {
  auto* label = Named(new QLabel(QStringLiteral("..."), parent), name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  form->addRow(caption, label);
  return label;
}

}  // namespace

TfrmItemDetails::TfrmItemDetails(IUi& ui, QWidget* parent) : QWidget(parent), ui_(ui) {
  setObjectName(QStringLiteral("frmItemDetails"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* info = Named(new QWidget(this), "pnlFileInfoDetails");
  auto* infoRow = new QHBoxLayout(info);
  infoRow->setContentsMargins(0, 0, 0, 0);
  image_ = Named(new QLabel(info), "Image2");
  image_->setFixedSize(kImageSize, kImageSize);
  infoRow->addWidget(image_, 0, Qt::AlignTop);
  auto* form = new QFormLayout;
  infoRow->addLayout(form, 1);
  fileName_ = InfoLabel(form, tr("Name:"), "FileInfoFilename", info);
  fileType_ = InfoLabel(form, tr("Type:"), "FileInfoFiletype", info);
  directory_ = InfoLabel(form, tr("Folder:"), "FileInfoDirectory", info);
  directory_->setCursor(Qt::PointingHandCursor);
  // Replaces the selectable-text flag set by InfoLabel: a click on the folder follows the link
  // instead of starting a selection.
  directory_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(directory_, &QLabel::linkActivated, this, Guarded(ui_, [this] {
            const std::string folder = details_.FolderToOpen();
            if (!folder.empty()) ui_.OpenUrl(ToUtf8(QUrl::fromLocalFile(ToQString(folder)).toString(QUrl::FullyEncoded)));
          }));
  size_ = InfoLabel(form, tr("Size:"), "FileInfoSize", info);
  dateModified_ = InfoLabel(form, tr("Modified:"), "FileInfoDateModified", info);
  dateCreated_ = InfoLabel(form, tr("Created:"), "FileInfoDateCreated", info);
  layout->addWidget(info);

  pnlFileInfoMetdata_ = Named(new QWidget(this), "pnlFileInfoMetdata");
  auto* meta = new QVBoxLayout(pnlFileInfoMetdata_);
  meta->setContentsMargins(0, 0, 0, 0);
  auto* groupRow = new QHBoxLayout;
  auto* groupLabel = Named(new QLabel(tr("Group:"), pnlFileInfoMetdata_), "lblGroup");
  groupRow->addWidget(groupLabel);
  cbGroup_ = Named(new QComboBox(pnlFileInfoMetdata_), "cbGroup");
  NameByLabel(groupLabel, cbGroup_);
  groupRow->addWidget(cbGroup_, 1);
  meta->addLayout(groupRow);
  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = Named(new QLabel(tr("Filter:"), pnlFileInfoMetdata_), "lblFilter");
  filterRow->addWidget(filterLabel);
  edtFilter_ = Named(new QLineEdit(pnlFileInfoMetdata_), "edtFilter");
  NameByLabel(filterLabel, edtFilter_);
  filterRow->addWidget(edtFilter_, 1);
  meta->addLayout(filterRow);
  lstMetadata_ = Named(new QTableWidget(0, 2, pnlFileInfoMetdata_), "lstMetadata");
  lstMetadata_->setAccessibleName(tr("Metadata"));
  lstMetadata_->setHorizontalHeaderLabels({ToQString(TLang::Text("txttag")), ToQString(TLang::Text("txtvalue"))});
  lstMetadata_->verticalHeader()->hide();
  lstMetadata_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstMetadata_->setSelectionMode(QAbstractItemView::SingleSelection);
  lstMetadata_->setColumnWidth(0, 130);
  lstMetadata_->horizontalHeader()->setStretchLastSection(true);
  lstMetadata_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Not "PopupList": the main window already has a menu by that name.
  auto* popup = Named(new QMenu(this), "PopupMetadata");
  // Copies the current cell, from either column, without its outer spaces. With no current cell
  // the clipboard keeps its content.
  QAction* copy = popup->addAction(tr("Copy"), this, Guarded(ui_, [this] {
    if (QTableWidgetItem* cell = lstMetadata_->currentItem()) {
      QGuiApplication::clipboard()->setText(cell->text().trimmed());
    }
  }));
  copy->setObjectName(QStringLiteral("mniCopy"));
  // A scroll area reports the menu position in viewport coordinates, so it is the viewport that
  // maps it to the screen; mapping from the table itself would be off by the header's height.
  connect(lstMetadata_, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& at) { popup->popup(lstMetadata_->viewport()->mapToGlobal(at)); });
  meta->addWidget(lstMetadata_, 1);
  layout->addWidget(pnlFileInfoMetdata_, 1);

  pnlExifTool_ = Named(new QWidget(this), "pnlExifTool");
  auto* exif = new QVBoxLayout(pnlExifTool_);
  exif->setContentsMargins(0, 0, 0, 0);
  website_ = Named(new QLabel(pnlExifTool_), "lblExifToolWebsite");
  // Plain blue is hard to read on a dark background, so the dark theme uses the window's text
  // colour for the link.
  const QColor link = ThemeColours().Dark ? palette().color(QPalette::WindowText) : QColor(Qt::blue);
  website_->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                        .arg(QString::fromLatin1(kExifToolWebsite), link.name(), tr("ExifTool website")));
  website_->setCursor(Qt::PointingHandCursor);
  connect(website_, &QLabel::linkActivated, this, Guarded(ui_, [this] { ui_.OpenUrl(kExifToolWebsite); }));
  exif->addWidget(website_);
  auto* description = Named(
      new QLabel(tr("ExifTool is an external program with support for more file formats."), pnlExifTool_),
      "lblExifToolDescription");
  description->setWordWrap(true);
  exif->addWidget(description);
  pnlExifTool_->hide();
  layout->addWidget(pnlExifTool_);

  pnlTag_ = Named(new QWidget(this), "pnlTag");
  auto* tagRow = new QHBoxLayout(pnlTag_);
  tagRow->setContentsMargins(0, 0, 0, 0);
  edtTag_ = Named(new QLineEdit(pnlTag_), "edtTag");
  // The tag of the chosen row, to copy.
  edtTag_->setAccessibleName(tr("Tag"));
  edtTag_->setReadOnly(true);
  tagRow->addWidget(edtTag_, 1);
  btnCopyTag_ = Named(new QPushButton(tr("Copy"), pnlTag_), "btnCopyTag");
  btnCopyTag_->setEnabled(false);
  // The button is enabled only while SelectRow has found a tag, so an empty text never replaces
  // the clipboard. Selecting the text first shows the user what was copied.
  connect(btnCopyTag_, &QPushButton::clicked, this, Guarded(ui_, [this] {
            edtTag_->selectAll();
            QGuiApplication::clipboard()->setText(edtTag_->text());
          }));
  tagRow->addWidget(btnCopyTag_);
  layout->addWidget(pnlTag_);

  // Together with the restart on each edit below, this filters once after typing pauses. Keys at
  // 0, 100 and 150 ms give a single run at about 350 ms, not three refills of the table.
  filterTimer_.setSingleShot(true);
  filterTimer_.setInterval(kFilterDelayMs);
  filterTimer_.setObjectName(QStringLiteral("FilterTimer"));
  connect(&filterTimer_, &QTimer::timeout, this, Guarded(ui_, [this] {
            details_.SetFilter(ToUtf8(edtFilter_->text()));
            ApplyFilter();
          }));
  // textEdited reports only the user's typing, so setting the text from code would not start the
  // timer.
  connect(edtFilter_, &QLineEdit::textEdited, this, [this] { filterTimer_.start(); });
  // activated is sent only for a choice made by the user, so FillGroupBox setting the index does
  // not come back here as a new choice.
  connect(cbGroup_, &QComboBox::activated, this, Guarded(ui_, [this](int index) { SelectGroup(index); }));
  connect(lstMetadata_, &QTableWidget::currentCellChanged, this,
          Guarded(ui_, [this](int row, int, int, int) { SelectRow(row); }));

  // Must stay after all widgets are made, because ShowDetails uses them. It goes to details_
  // directly: this class's own SetItem returns before drawing when details_ reports no change.
  details_.SetItem(nullptr);
  ShowDetails();
}

void TfrmItemDetails::SetItem(TRenInfo* item) {
  if (!details_.SetItem(item)) return;
  // The ExifTool group stays selected from the last item: read this one now.
  if (details_.NeedsExifToolRead(details_.GroupIndex())) {
    try {
      TWaitCursor wait;
      details_.SelectGroup(details_.GroupIndex());
    } catch (...) {
      // The new item's file information is shown all the same; the error goes on to
      // the window's handler.
      ShowDetails();
      throw;
    }
  }
  ShowDetails();
}

void TfrmItemDetails::ShowDetails() {
  fileName_->setText(ToQString(details_.FileName));
  fileType_->setText(ToQString(details_.FileType));
  // The label's text is HTML, so the folder is escaped; a name such as "a<b" would otherwise be
  // read as markup. Passing both values to one arg call also keeps a "%1" inside a folder name
  // from being replaced.
  directory_->setText(details_.Directory.empty()
                          ? QString()
                          : QStringLiteral("<a href=\"folder\" style=\"color:%1; text-decoration:none\">%2</a>")
                                .arg(palette().color(QPalette::WindowText).name(),
                                     ToQString(details_.Directory).toHtmlEscaped()));
  size_->setText(ToQString(details_.Size));
  dateModified_->setText(ToQString(details_.DateModified));
  dateCreated_->setText(ToQString(details_.DateCreated));
  const bool shown = details_.Item() != nullptr;
  image_->setVisible(shown);
  // The icon index is read through the borrowed item, so this runs only while there is one;
  // without an item the picture is emptied.
  image_->setPixmap(shown ? ItemIcons().Icon(details_.Item()->IconIndex).pixmap(kImageSize) : QPixmap());
  pnlFileInfoMetdata_->setVisible(shown);
  pnlTag_->setVisible(shown);
  // The groups are refilled before the ExifTool panel and the table, which both depend on the
  // selected group.
  FillGroupBox();
  pnlExifTool_->setVisible(shown && details_.ExifToolGroupSelected());
  ApplyFilter();
}

// Entries are added in the order of Groups(), so a position in the box is the index that
// SelectGroup hands to details_: picking the second caption passes 1. Signals are held back while
// the box is rebuilt.
void TfrmItemDetails::FillGroupBox() {
  const QSignalBlocker block(cbGroup_);
  cbGroup_->clear();
  for (const TItemDetailsGroup& group : details_.Groups()) cbGroup_->addItem(ToQString(group.Caption));
  cbGroup_->setCurrentIndex(details_.GroupIndex());
}

void TfrmItemDetails::SelectGroup(int index) {
  // Asked before selecting, so the wait cursor appears only when the choice really needs an
  // ExifTool read. If the read throws, the two refresh steps below are skipped and the error goes
  // to the guarded handler.
  if (details_.NeedsExifToolRead(index)) {
    TWaitCursor wait;
    details_.SelectGroup(index);
  } else {
    details_.SelectGroup(index);
  }
  pnlExifTool_->setVisible(details_.ExifToolGroupSelected());
  ApplyFilter();
}

void TfrmItemDetails::ApplyFilter() {
  // Clearing and resizing can move the current cell. Without the block, SelectRow would run in the
  // middle of the refill and look up tags for a half-filled table.
  const QSignalBlocker block(lstMetadata_);
  // The filter timer can still fire after the item was cleared; the rows are then simply empty.
  const auto rows = details_.Item() ? details_.Rows() : std::vector<std::pair<std::string, std::string>>{};
  lstMetadata_->clearContents();
  lstMetadata_->setRowCount(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    // The columns are narrow beside the grid: a name or value cut short is read whole
    // in the cell's tooltip.
    for (int column : {0, 1}) {
      const QString text = ToQString(column == 0 ? rows[i].first : rows[i].second);
      // The table owns its cells: setItem takes each new one over, and clearContents above has
      // deleted the old ones.
      auto* cell = new QTableWidgetItem(text);
      if (!text.isEmpty()) cell->setToolTip(text);
      lstMetadata_->setItem(static_cast<int>(i), column, cell);
    }
  }
  // SelectRow cannot do this while signals are blocked, so the tag of the previous rows is removed
  // here by hand.
  edtTag_->clear();
  btnCopyTag_->setEnabled(false);
}

void TfrmItemDetails::SelectRow(int row) {
  // Whichever column was chosen, the tag is looked up by the name in column 0. Row -1 means no
  // current cell: the tag is then empty, which clears the box and disables the button.
  const QTableWidgetItem* cell = row >= 0 ? lstMetadata_->item(row, 0) : nullptr;
  const std::string tag = cell ? details_.TagFor(ToUtf8(cell->text())) : std::string();
  edtTag_->setText(ToQString(tag));
  btnCopyTag_->setEnabled(!tag.empty());
}

}  // namespace vant
