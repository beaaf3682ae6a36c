// MethodFrame: the option frame shown under a method's title bar in the accordion,
// the table of frame classes by method identifier, and CreateFrameForMethod, the
// factory the accordion makes every frame with.
//
// A frame borrows its method from the accordion's row and writes the user's edits
// into it, announcing each with Changed. Before the row frees the method it detaches
// the frame (Detach): from then on the frame never touches the method again, even
// when a timer or a focus change would still reach it.
//
// Frame classes are listed in one explicit table (RegisterBuiltinMethodFrames, in
// MethodFrames.cpp), as the method classes are: a method whose identifier has no row
// gets TMethodFramePlain, which says that its options are not edited here and shows
// them read-only, so no option is ever offered for editing that is not written back.
#pragma once

#include <QFrame>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class QLabel;

namespace vant {

class IUi;
class TBatchMethod;

class TMethodFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TMethodFrame(QWidget* parent = nullptr);

  // Binds the frame to `method` (borrowed) and shows its options; binding emits no
  // Changed. Overrides call the base first.
  virtual void SetMethod(TBatchMethod* method);
  TBatchMethod* Method() const { return method_; }

  // Lets go of the method before it is freed: stops whatever the frame would do later,
  // forgets the method, drops every connection of Changed and hides. Overrides stop
  // their own timers, then call the base.
  virtual void Detach();

  // Follows a change of the colour scheme (frames with their own colours override).
  virtual void UpdateTheme() {}

  // Hands what the user is still typing to the method at once (an open cell editor,
  // a change waiting for its timer). Called before every preview, run and save.
  virtual void Flush() {}

 signals:
  // The user changed an option of the method.
  void Changed();

 protected:
  TBatchMethod* method_ = nullptr;
};

// Makes an unbound frame. `ui` (the window's) outlives every frame; frames that ask
// the user something or guard their handlers take it in their constructor.
using TMethodFrameCreate = TMethodFrame* (*)(IUi& ui, QWidget* parent);

template <class TFrame>
TMethodFrame* NewMethodFrame(IUi& ui, QWidget* parent) {
  if constexpr (std::is_constructible_v<TFrame, IUi&, QWidget*>) {
    return new TFrame(ui, parent);
  } else {
    return new TFrame(parent);
  }
}

class TMethodFrameTable {
 public:
  // A second registration of the same identifier replaces the first.
  void Register(std::string_view methodName, TMethodFrameCreate create);
  // The frame class of a method identifier, or nullptr.
  TMethodFrameCreate Find(std::string_view methodName) const;

 private:
  std::vector<std::pair<std::string, TMethodFrameCreate>> rows_;
};

// The process-wide table, filled on first use by RegisterBuiltinMethodFrames.
const TMethodFrameTable& MethodFrames();

// The one explicit list of frame classes (MethodFrames.cpp).
void RegisterBuiltinMethodFrames(TMethodFrameTable& table);

// The option frame of `method`, a child of `parent`, bound to it, with the help
// keyword "method_<identifier>"; TMethodFramePlain when `table` has no frame for the
// method's identifier. The caller connects Changed.
TMethodFrame* CreateFrameForMethod(TBatchMethod& method, IUi& ui, QWidget* parent,
                                   const TMethodFrameTable& table = MethodFrames());

// The frame of a method that has no editor of its own: a sentence saying so, and the
// method's options as they are, read-only.
class TMethodFramePlain : public TMethodFrame {
  Q_OBJECT

 public:
  explicit TMethodFramePlain(QWidget* parent = nullptr);
  void SetMethod(TBatchMethod* method) override;

 private:
  QLabel* lblOptions_ = nullptr;
};

}  // namespace vant
