// FlowLayout: TFlowLayout, items laid out left to right in rows that wrap at the
// layout's width, as words on a line (Qt has no such layout of its own). Its height
// follows its width, so a parent layout gives it the rows it needs.
#pragma once

#include <QLayout>

#include <vector>

namespace vant {

class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 2);
  ~TFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect` (only measures when `apply` is false); returns the
  // height used.
  int DoLayout(const QRect& rect, bool apply) const;

  std::vector<QLayoutItem*> items_;
  int spacing_;
};

}  // namespace vant
