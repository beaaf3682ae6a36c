#include "gui/widgets/main/VantMain.h"
#include "core/items/settings/MutableConfig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/items/list/RenInfo.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/MethodScriptQuickJS.h"
#include "core/methods/NameCollisionRules.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/SharedTempSocketFolder.h"
#include "gui/core/CopyData.h"
#include "gui/core/MainController.h"
#include "gui/core/UpdateCheck.h"
#include "gui/widgets/dialogs/AddFolderChoice.h"
#include "gui/widgets/main/LeftPanel.h"
#include "gui/widgets/main/NameServer.h"
#include "gui/widgets/main/UpdateBanner.h"

namespace vant {
namespace {

using namespace std::string_literals;

using test::ProcessUntil;

class VantMainWindow : public test::MainWindowTest {
 protected:
  std::unique_ptr<TVantMain> Show(std::vector<std::string> args = {}) {
    auto window = std::make_unique<TVantMain>(ui_, std::move(args), files_.Path());
    window->show();
    EXPECT_TRUE(ProcessUntil([&] { return window->IsIdle(); }));
    return window;
  }

  static std::vector<std::string> ItemNames(const TBatchList& list) {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->Path + list[i]->Name + list[i]->Ext);
    return names;
  }

  // Sends one request over the socket and waits for the reply byte.
  static bool Send(const std::string& request) {
    QLocalSocket socket;
    socket.connectToServer(TNameServer::SocketPath());
    if (!socket.waitForConnected(5000)) return false;
    socket.write(request.data(), static_cast<qint64>(request.size()));
    socket.flush();
    QByteArray reply;
    if (!ProcessUntil([&] {
          reply += socket.readAll();
          return !reply.isEmpty();
        })) {
      return false;
    }
    return reply == QByteArray(1, kCopyDataReply);
  }

  static std::string Request(const std::string& payload) {
    std::string header;
    for (int i = 0; i < 4; ++i) header += static_cast<char>((payload.size() >> (8 * i)) & 0xFF);
    return header + payload;
  }

  test::FakeUi ui_;
};

TEST_F(VantMainWindow, TheEmptyWindowHasItsPlacesAndClosingWritesBothFiles) {
  auto window = Show();
  EXPECT_EQ(window->objectName(), QStringLiteral("VantMain"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrel 4.04"));
  for (const char* name : {"lstItems", "pnlMethods", "pnlMethodsOuter", "FileInfoPanel", "pnlFolderPanel", "Panel3",
                           "pnlListMenu", "cbBatchMode", "edtOutputFolder", "btnStartBatch", "mnNameCollisionRule",
                           "pnlUpgrade", "pnlHelpGettingStarted", "lblNoMethodsFound"}) {
    EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
  }
  auto* noMethods = window->findChild<QLabel*>(QStringLiteral("lblNoMethodsFound"));
  EXPECT_EQ(noMethods->text(), QStringLiteral("No methods in use.\n\nClick the Add button to add new methods."));
  EXPECT_TRUE(noMethods->isVisible());
  EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("btnStartBatch"))->toolTip(),
            QStringLiteral("Start batch (F9)"));
  EXPECT_TRUE(window->MethodsPage()->isVisible());
  EXPECT_FALSE(window->FolderPage()->isVisible());
  window->ShowLeftPage(TVantMain::lpFolderPanel);
  EXPECT_TRUE(window->FolderPage()->isVisible());
  EXPECT_FALSE(window->MethodsPage()->isVisible());
  EXPECT_GE(window->findChild<QWidget*>(QStringLiteral("pnlLeft"))->width(), 370);

  EXPECT_FALSE(test::Exists(GetAppPath(apConfigJson)));
  EXPECT_FALSE(test::Exists(GetAppPath(apMethodsVant)));
  window->close();
  const auto config = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  EXPECT_TRUE(config["windowsizes"].contains("VantMain"));
  const auto methods = nlohmann::json::parse(test::ReadFile(GetAppPath(apMethodsVant)));
  EXPECT_EQ(methods["methods"], nlohmann::json::array());
  EXPECT_TRUE(ui_.Messages.empty());
}

// On a screen narrower than the designed minimum (1600 x 1000 at scale 2 is 800 x 500
// logical pixels; the test screen is 800 x 600) the window was 878 pixels wide and
// "Start batch" lay beyond the screen's edge.
TEST_F(VantMainWindow, TheWindowFitsTheAvailableScreen) {
  auto window = Show();
  const QRect available = window->screen()->availableGeometry();
  EXPECT_LE(window->width(), available.width());
  EXPECT_LE(window->height(), available.height());
  QPushButton* start = window->StartBatchButton();
  EXPECT_LE(start->mapTo(window.get(), QPoint(start->width(), start->height())).x(), window->width());
}

// On a window as narrow as a 1600 x 1000 screen at scale 2 gives, the Move mode's
// bar read "Batch m", "Mov", "Output f" and a folder field three letters wide.
TEST_F(VantMainWindow, TheMoveModesBarShowsItsCaptionsAndFolderWholeOnANarrowWindow) {
  auto window = Show();
  window->resize(window->screen()->availableGeometry().width(), window->height());
  QComboBox* combo = window->BatchModeCombo();
  const int move = combo->findText(QStringLiteral("Move"));
  ASSERT_GE(move, 0);
  combo->setCurrentIndex(move);
  emit combo->activated(move);
  QApplication::processEvents();
  for (const char* name : {"lblBatchMode", "cbBatchMode", "lblOutputFolder"}) {
    auto* part = window->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(part, nullptr) << name;
    ASSERT_TRUE(part->isVisible()) << name;
    EXPECT_GE(part->width(), part->sizeHint().width()) << name;
  }
  auto* folder = window->findChild<QLineEdit*>(QStringLiteral("edtOutputFolder"));
  ASSERT_NE(folder, nullptr);
  EXPECT_GE(folder->width(), folder->fontMetrics().horizontalAdvance(QStringLiteral("/home/user/Pictures/")));
  QPushButton* start = window->StartBatchButton();
  EXPECT_LE(start->mapTo(window.get(), QPoint(start->width(), 0)).x(), window->width());
}

TEST_F(VantMainWindow, AKeywordAmongTheArgumentsIsJustAName) {
  test::WriteFile(files_ / "Holiday/a.jpg", "a");
  MutableConfig().AddFolderChoiceFiles = "folders";
  // The folder asks how it is to be added; OK takes the stored choice.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    if (auto* choice = qobject_cast<TfrmAddFolderChoice*>(QApplication::activeModalWidget())) {
      choice->accept();
      answer.stop();
    }
  });
  answer.start(10);
  auto window = Show({"registercontextmenu", files_ / "Holiday"});
  EXPECT_FALSE(answer.isActive());
  EXPECT_FALSE(window->Controller().FileMode());
  EXPECT_EQ(ItemNames(window->Controller().FolderItems), (std::vector<std::string>{files_ / "Holiday"}));
}

TEST_F(VantMainWindow, SigtermClosesAndSavesTheLoadedList) {
  WriteMethodList(files_ / "p.VANT", "IMG");
  test::WriteFile(files_ / "photo.jpg", "jpeg");
  auto window = Show({"p.VANT", "photo.jpg"});
  EXPECT_EQ(ItemNames(window->Controller().FileItems), (std::vector<std::string>{files_ / "photo.jpg"}));
  EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblNoMethodsFound"))->isVisible());

  ASSERT_EQ(::raise(SIGTERM), 0);
  ASSERT_TRUE(ProcessUntil([&] { return !window->isVisible(); }));
  const auto methods = nlohmann::json::parse(test::ReadFile(GetAppPath(apMethodsVant)));
  ASSERT_EQ(methods["methods"].size(), 1u);
  EXPECT_EQ(methods["methods"][0]["replace"], "IMG");
  const auto config = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  EXPECT_EQ(config["methods.recent"][0], files_ / "p.VANT");
}

// A script preview held the window, deaf to SIGTERM, until the script's time was up.
TEST_F(VantMainWindow, SigtermClosesTheWindowWhileAScriptRuns) {
  ScriptLimits().BaseTimeoutMs = 15000;
  TBatchMethods methods;
  methods.push_back(TBatchMethodPersist::CreateMethodByName("script"));
  TJson options = methods.back()->SaveToJSON();
  options["prescript"] = "while (true) {}";
  methods.back()->LoadFromJSON(options);
  TNameCollisionRuleFail rule;
  TBatchMethodPersist::SaveMethodFile(files_ / "endless.vant", methods, rule, TBatchMode::Rename, "", true);
  test::WriteFile(files_ / "photo.jpg", "jpeg");
  // The signal comes while the preview's script runs (the preview may start before the
  // window is idle).
  QTimer signal;
  QObject::connect(&signal, &QTimer::timeout, [&signal] {
    if (ScriptRunState().ScriptCurrentJob == nullptr) return;
    signal.stop();
    ::raise(SIGTERM);
  });
  signal.start(10);
  auto window = Show({"endless.vant", "photo.jpg"});
  ASSERT_TRUE(ProcessUntil([&] { return !window->isVisible(); }));
  EXPECT_FALSE(signal.isActive());
  EXPECT_EQ(ScriptRunState().ScriptLastError, kScriptStoppedError);
  ResetScriptLimits();
}

TEST_F(VantMainWindow, ABrokenMethodsVantDoesNotPreventTheStart) {
  test::WriteFile(GetAppPath(apMethodsVant), "{ not json");
  auto window = Show();
  EXPECT_TRUE(window->Controller().Methods.empty());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text.rfind("Error\n\n", 0), 0u) << ui_.Messages[0].Text;
}

TEST_F(VantMainWindow, NamesArriveOverTheSocket) {
  test::WriteFile(files_ / "b.txt", "b");
  test::WriteFile(files_ / "a.txt", "a");
  test::WriteFile(files_ / "Folder/c.txt", "c");
  auto window = Show();
  ASSERT_TRUE(window->ListensForNames());
  TVantMainController& controller = window->Controller();
  std::vector<std::string> askedFolders;
  controller.Adding().AskAddFolderChoice = [&](const std::vector<std::string>& folders) {
    askedFolders = folders;
    return std::optional<TAddFolderChoice>();
  };

  // One name without its CR: nothing.
  ASSERT_TRUE(Send(Request(files_ / "a.txt" + "\0"s)));
  EXPECT_EQ(controller.FileItems.Count(), 0u);
  // Two names, the announced length twice the text.
  const std::string text = files_ / "b.txt" + "\r" + files_ / "a.txt" + "\r\0";
  ASSERT_TRUE(Send(Request(text + std::string(text.size(), '\0'))));
  ASSERT_TRUE(ProcessUntil([&] { return controller.FileItems.Count() == 2; }));
  EXPECT_EQ(ItemNames(controller.FileItems), (std::vector<std::string>{files_ / "a.txt", files_ / "b.txt"}));
  // A folder opens the add-folder choice.
  ASSERT_TRUE(Send(BuildCopyDataRequest({files_ / "Folder"})));
  ASSERT_TRUE(ProcessUntil([&] { return !askedFolders.empty(); }));
  EXPECT_EQ(askedFolders, (std::vector<std::string>{files_ / "Folder"}));

  // While a run is busy the sender is answered at once; the names wait, and are added
  // once the run has ended.
  controller.Busy = true;
  test::WriteFile(files_ / "d.txt", "d");
  ASSERT_TRUE(Send(BuildCopyDataRequest({files_ / "d.txt"})));
  EXPECT_TRUE(controller.HasIncomingNames());
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(controller.FileItems.Count(), 2u);
  controller.Busy = false;
  ASSERT_TRUE(ProcessUntil([&] { return controller.FileItems.Count() == 3; }));
}

TEST_F(VantMainWindow, AStaleSocketIsReplacedAndALiveOneIsLeftAlone) {
  auto first = Show();
  EXPECT_TRUE(first->ListensForNames());
  // A second window leaves the socket to the first.
  TVantMain second(ui_, {});
  EXPECT_FALSE(second.ListensForNames());
  first.reset();
  // A socket file whose owner died: the next window removes it and listens.
  test::WriteFile(TNameServer::SocketPath().toStdString(), "");
  auto third = Show();
  EXPECT_TRUE(third->ListensForNames());
}

// A sender talking raw POSIX, so the test's own event loop does not drive its side.
class TRawSender {
 public:
  TRawSender() = default;
  TRawSender(const TRawSender&) = delete;
  TRawSender& operator=(const TRawSender&) = delete;
  ~TRawSender() { Close(); }

  bool Connect() {
    const std::string path = TNameServer::SocketPath().toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Sends what the socket takes now, without waiting; -1 with errno when it takes nothing.
  ssize_t SendSome(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  // The reply byte, once it has come (the event loop runs meanwhile).
  bool Replied() {
    char reply = 0;
    return ProcessUntil([&] { return ::recv(fd_, &reply, 1, MSG_DONTWAIT) == 1; }) && reply == kCopyDataReply;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Names used to be added inside the socket's own signal: a message box opened there
// let its senders disconnect, and the deleted socket was used again after OK.
TEST_F(VantMainWindow, SendersDisconnectingWhileTheAlreadyInListBoxIsOpenCrashNothing) {
  test::WriteFile(files_ / "a.txt", "a");
  test::WriteFile(files_ / "b.txt", "b");

  // The box is a real modal dialog, as the window's message box is: while it is open,
  // the first sender and a second one go away; then OK.
  class TBoxUi : public test::FakeUi {
   public:
    std::function<void()> WhileOpen;
    void ShowMessage(TMessageKind kind, const std::string& text) override {
      FakeUi::ShowMessage(kind, text);
      QDialog box;
      box.setModal(true);
      QTimer::singleShot(0, &box, [&] {
        if (WhileOpen) WhileOpen();
        box.accept();
      });
      box.exec();
    }
  } boxUi;
  auto window = std::make_unique<TVantMain>(boxUi, std::vector<std::string>{files_ / "a.txt"}, files_.Path());
  window->show();
  ASSERT_TRUE(ProcessUntil([&] { return window->IsIdle(); }));
  ASSERT_EQ(window->Controller().FileItems.Count(), 1u);

  TRawSender first;
  TRawSender second;
  boxUi.WhileOpen = [&] {
    first.Close();
    ASSERT_TRUE(second.Connect());
    ASSERT_TRUE(second.Send(BuildCopyDataRequest({files_ / "b.txt"})));
    // The names are taken off the socket at once, box or not.
    EXPECT_TRUE(second.Replied());
    second.Close();
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  };
  ASSERT_TRUE(first.Connect());
  ASSERT_TRUE(first.Send(BuildCopyDataRequest({files_ / "a.txt"})));
  ASSERT_TRUE(ProcessUntil([&] { return !boxUi.Messages.empty(); }));
  EXPECT_EQ(boxUi.Messages[0].Text, "1 of the items are already in the list");
  ASSERT_TRUE(ProcessUntil([&] { return window->Controller().FileItems.Count() == 2; }));
  EXPECT_EQ(ItemNames(window->Controller().FileItems), (std::vector<std::string>{files_ / "a.txt", files_ / "b.txt"}));

  // The window still takes names afterwards.
  test::WriteFile(files_ / "c.txt", "c");
  ASSERT_TRUE(Send(BuildCopyDataRequest({files_ / "c.txt"})));
  EXPECT_TRUE(ProcessUntil([&] { return window->Controller().FileItems.Count() == 3; }));
}

// Without XDG_RUNTIME_DIR the socket's folder lies in a shared temporary folder: the
// window makes its folders private there and refuses ones it does not own, saying so.
TEST_F(VantMainWindow, TheSharedTemporarySocketFolderIsMadePrivateOrRefused) {
  test::SharedTempSocketFolder shared;
  {
    auto window = Show();
    EXPECT_TRUE(window->ListensForNames());
    for (const std::string& folder : {shared.Parent(), shared.Folder()}) {
      struct stat st;
      ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
      EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
  }
  EXPECT_TRUE(ui_.Messages.empty());

  // A link in the folder's place (to a folder of the user's, even): refused.
  test::TempDir elsewhere;
  std::filesystem::remove_all(shared.Parent());
  std::filesystem::create_directory_symlink(elsewhere.Path(), shared.Parent());
  {
    auto window = Show();
    EXPECT_FALSE(window->ListensForNames());
    EXPECT_EQ(ui_.OnlyMessage(), "Vantrel cannot receive names from the file manager: " + shared.Parent() +
                                     " is not a folder");
  }
  EXPECT_FALSE(test::Exists(elsewhere / "vantrel"));

  // Another user's folder (only root can make one).
  if (::getuid() == 0) {
    ui_.Messages.clear();
    std::filesystem::remove(shared.Parent());
    ASSERT_EQ(::mkdir(shared.Parent().c_str(), 0700), 0);
    ASSERT_EQ(::chown(shared.Parent().c_str(), 4242, 4242), 0);
    auto window = Show();
    EXPECT_FALSE(window->ListensForNames());
    EXPECT_EQ(ui_.OnlyMessage(), "Vantrel cannot receive names from the file manager: " + shared.Parent() +
                                     " belongs to another user");
  }
}

// Senders that never finish held whatever they sent (six held 364 MB); together they
// may hold one request's worth now, and the connection that would pass it is cut.
TEST_F(VantMainWindow, UnfinishedSendersHoldABoundedAmount) {
  auto window = Show();
  const auto* server = window->findChild<TNameServer*>();
  std::string header;
  for (int i = 0; i < 4; ++i) header += static_cast<char>((kCopyDataMaxPayload >> (8 * i)) & 0xFF);
  const std::string chunk(1 << 20, 'x');
  TRawSender senders[2];
  bool open[2] = {true, true};
  size_t sent[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(senders[i].Connect());
    ASSERT_TRUE(senders[i].Send(header));
  }
  // Both send their payload piece by piece; the server reads as the event loop runs.
  while (open[0] && open[1] && sent[0] + sent[1] < 2 * size_t{kCopyDataMaxPayload}) {
    for (int i = 0; i < 2; ++i) {
      if (!open[i]) continue;
      const ssize_t n = senders[i].SendSome(chunk);
      if (n < 0) open[i] = errno == EAGAIN || errno == EWOULDBLOCK;
      if (n > 0) sent[i] += static_cast<size_t>(n);
    }
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_LE(server->HeldBytes(), TNameServer::kMaxHeldBytes);
  }
  EXPECT_TRUE(!open[0] || !open[1]) << "both senders got their payload through";
  for (TRawSender& sender : senders) sender.Close();
  ASSERT_TRUE(ProcessUntil([&] { return server->HeldBytes() == 0; }));
  test::WriteFile(files_ / "a.txt", "a");
  ASSERT_TRUE(Send(BuildCopyDataRequest({files_ / "a.txt"})));
  EXPECT_TRUE(ProcessUntil([&] { return window->Controller().FileItems.Count() == 1; }));
}

// At the file-descriptor limit Qt closes the server and removes its socket; the window
// then never received names again. It listens again once descriptors are free.
TEST_F(VantMainWindow, TheServerListensAgainAfterTheDescriptorLimit) {
  auto window = Show();
  ASSERT_TRUE(window->ListensForNames());
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Clients take every descriptor left, so the server cannot accept. A thread of the
  // program's own that ends meanwhile gives a descriptor back and lets one connection
  // in; the limit is then set up again.
  bool stopped = false;
  for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
    size_t used = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      (void)entry;
      ++used;
    }
    std::vector<std::unique_ptr<TRawSender>> clients;
    const rlimit tight{used + 2, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    while (clients.size() < 64) {
      clients.push_back(std::make_unique<TRawSender>());
      if (!clients.back()->Connect()) break;
    }
    QElapsedTimer waited;
    waited.start();
    while (window->ListensForNames() && waited.elapsed() < 2000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    stopped = !window->ListensForNames();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  }
  ASSERT_TRUE(stopped) << "the server kept listening at the limit; the test proves nothing";
  ASSERT_TRUE(ProcessUntil([&] { return window->ListensForNames(); }));
  test::WriteFile(files_ / "a.txt", "a");
  ASSERT_TRUE(Send(BuildCopyDataRequest({files_ / "a.txt"})));
  EXPECT_TRUE(ProcessUntil([&] { return window->Controller().FileItems.Count() == 1; }));
}

// 100 helpers started at once (one per selected file) whose names are listed already:
// one message box, not one per hand-over.
TEST_F(VantMainWindow, ABurstOfHandOversGivesOneMessage) {
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    names.push_back(files_ / ("photo " + std::to_string(i) + ".jpg"));
    test::WriteFile(names.back(), "x");
  }
  auto window = Show();
  ASSERT_TRUE(window->ListensForNames());
  // A loaded machine may take the hundred hand-overs in longer than a second.
  window->GatherMs = 2000;
  window->GatherMaxMs = 20000;
  TVantMainController& controller = window->Controller();
  controller.AddToList(names);
  ASSERT_TRUE(ui_.Messages.empty());

  std::vector<std::unique_ptr<QLocalSocket>> senders;
  for (const std::string& name : names) {
    auto& socket = senders.emplace_back(std::make_unique<QLocalSocket>());
    // Sent once connected: beyond the server's backlog a connection waits for the window
    // to take the earlier ones.
    QObject::connect(socket.get(), &QLocalSocket::connected, [sender = socket.get(), name] {
      const std::string request = BuildCopyDataRequest({name});
      sender->write(request.data(), static_cast<qint64>(request.size()));
    });
    socket->connectToServer(TNameServer::SocketPath());
  }
  ASSERT_TRUE(ProcessUntil([&] {
    return std::all_of(senders.begin(), senders.end(),
                       [](const auto& socket) { return socket->state() == QLocalSocket::UnconnectedState; });
  }));
  ASSERT_TRUE(ProcessUntil([&] { return !controller.HasIncomingNames() && !ui_.Messages.empty(); }));
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(ui_.OnlyMessage(), "100 of the items are already in the list");
  EXPECT_EQ(controller.FileItems.Count(), 100u);
}

TEST_F(VantMainWindow, NamesWaitWhileAModalDialogIsOpen) {
  test::WriteFile(files_ / "a.txt", "a");
  auto window = Show();
  QDialog dialog(window.get());
  dialog.setModal(true);
  dialog.show();
  ASSERT_TRUE(ProcessUntil([] { return QApplication::activeModalWidget() != nullptr; }));
  EXPECT_FALSE(window->IsIdle());
  window->Controller().QueueIncomingNames({files_ / "a.txt"}, nullptr);
  emit window->findChild<TNameServer*>()->NamesQueued();
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(window->Controller().FileItems.Count(), 0u);
  dialog.hide();
  ASSERT_TRUE(ProcessUntil([&] { return window->Controller().FileItems.Count() == 1; }));
}

TEST_F(VantMainWindow, ModeAndLeftPanelComeBackAndATooWidePanelIsNarrowed) {
  MutableConfig().FolderMode = true;
  // Narrow enough for the grid's side to keep its smallest width beside it on the test
  // screen, whose 800 pixels the window shares with a window frame's allowance.
  MutableConfig().LeftPanelWidth = 400;
  {
    auto window = Show();
    EXPECT_FALSE(window->Controller().FileMode());
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("pnlLeft"))->width(), 400);
    // Copy is offered in file mode only.
    EXPECT_EQ(window->BatchModeCombo()->count(), 2);
    ASSERT_TRUE(window->Controller().SetFileMode(true));
    EXPECT_EQ(window->BatchModeCombo()->count(), 3);
    window->close();
  }
  ResetConfig();
  MutableConfig().TryLoadConfig();
  EXPECT_FALSE(Config.FolderMode);
  EXPECT_EQ(Config.LeftPanelWidth, 400);
  MutableConfig().CheckForUpdates = false;

  // The window reads config.json again while it is created.
  MutableConfig().LeftPanelWidth = 5000;
  MutableConfig().SaveConfig();
  auto window = Show();
  EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("pnlLeft"))->width(), 370);
}

TEST_F(VantMainWindow, TheBatchModeControlsFollowTheModes) {
  auto window = Show();
  auto* fileMode = window->findChild<QToolButton*>(QStringLiteral("btnFileMode"));
  auto* folderMode = window->findChild<QToolButton*>(QStringLiteral("btnFolderMode"));
  auto* outputFolder = window->findChild<QLineEdit*>(QStringLiteral("edtOutputFolder"));
  QComboBox* combo = window->BatchModeCombo();
  ASSERT_NE(fileMode, nullptr);
  ASSERT_NE(folderMode, nullptr);
  EXPECT_EQ(fileMode->text(), QStringLiteral("Rename Files"));
  EXPECT_EQ(folderMode->text(), QStringLiteral("Rename Folders"));
  EXPECT_TRUE(fileMode->font().bold());
  EXPECT_FALSE(outputFolder->isVisible());

  // The user picks Copy, then the folder-mode button: refused, still file mode.
  const auto pick = [&](const char* text) {
    const int index = combo->findText(QLatin1String(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  };
  pick("Copy");
  EXPECT_EQ(window->Controller().BatchMode, TBatchMode::Copy);
  folderMode->click();
  EXPECT_TRUE(window->Controller().FileMode());
  EXPECT_EQ(ui_.OnlyMessage(), "The selected batch mode is not supported for use with folders.");

  pick("Move");
  EXPECT_TRUE(outputFolder->isVisible());
  EXPECT_EQ(fileMode->text(), QStringLiteral("Move Files"));
  EXPECT_EQ(folderMode->text(), QStringLiteral("Move Folders"));
  folderMode->click();
  EXPECT_FALSE(window->Controller().FileMode());
  EXPECT_TRUE(folderMode->font().bold());
  EXPECT_FALSE(fileMode->font().bold());
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("Rename"));
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Move"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("Move"));

  // The rule's edits: the separator for Append number, both for Append pattern.
  auto* rule = window->findChild<QComboBox*>(QStringLiteral("mnNameCollisionRule"));
  auto* separator = window->findChild<QLineEdit*>(QStringLiteral("mnuNameCollisionRuleSeparator"));
  auto* pattern = window->findChild<QLineEdit*>(QStringLiteral("mnuNameCollisionRulePattern"));
  EXPECT_FALSE(separator->isVisible());
  EXPECT_FALSE(pattern->isVisible());
  auto& manager = window->Controller().CollisionRuleManager;
  const int appendNumber = static_cast<int>(manager.IndexOfRule(TNameCollisionRuleAppendNumber()));
  rule->setCurrentIndex(appendNumber);
  emit rule->activated(appendNumber);
  EXPECT_TRUE(separator->isVisible());
  EXPECT_FALSE(pattern->isVisible());
  separator->setFocus();
  separator->selectAll();
  QTest::keyClicks(separator, QStringLiteral("-"));
  EXPECT_EQ(manager.Separator, "-");
  const int appendPattern = static_cast<int>(manager.IndexOfRule(TNameCollisionRuleAppendPattern()));
  rule->setCurrentIndex(appendPattern);
  emit rule->activated(appendPattern);
  EXPECT_TRUE(separator->isVisible());
  EXPECT_TRUE(pattern->isVisible());
}

TEST_F(VantMainWindow, SettingsPlaceTheControls) {
  MutableConfig().MethodQuickAdd = false;
  MutableConfig().StartButtonLeft = true;
  MutableConfig().ListGrid = true;
  auto window = Show();
  int applied = 0;
  QObject::connect(window.get(), &TVantMain::SettingsApplied, [&] { ++applied; });
  EXPECT_FALSE(window->MethodsQuickAddBar()->isVisible());
  EXPECT_TRUE(window->ItemsView()->showGrid());
  auto* inner = window->findChild<QWidget*>(QStringLiteral("pnlBatchModeInner"));
  EXPECT_LT(window->StartBatchButton()->x(), inner->x());

  MutableConfig().MethodQuickAdd = true;
  MutableConfig().StartButtonLeft = false;
  MutableConfig().ListGrid = false;
  window->ApplySettings();
  ASSERT_TRUE(ProcessUntil([&] { return window->StartBatchButton()->x() > inner->x(); }));
  EXPECT_TRUE(window->MethodsQuickAddBar()->isVisible());
  EXPECT_FALSE(window->ItemsView()->showGrid());
  EXPECT_EQ(applied, 1);
}

class FakeUpdateCheck : public IUpdateCheck {
 public:
  explicit FakeUpdateCheck(int& starts) : starts_(starts) {}
  void Start(std::function<void(bool)> done) override {
    ++starts_;
    done(true);
  }

 private:
  int& starts_;
};

TEST_F(VantMainWindow, TheUpdateBannerShowsWhenTheCheckFindsANewVersion) {
  for (bool enabled : {false, true}) {
    MutableConfig().CheckForUpdates = enabled;
    int starts = 0;
    TVantMain window(ui_, {});
    window.LeftPanel().UpdateBanner().SetUpdateCheck(std::make_unique<FakeUpdateCheck>(starts));
    window.show();
    ASSERT_TRUE(ProcessUntil([&] { return window.IsIdle(); }));
    EXPECT_EQ(starts, enabled ? 1 : 0);
    EXPECT_EQ(window.LeftPanel().UpdateBanner().Shown(), enabled);
    auto* close = window.findChild<QLabel*>(QStringLiteral("lblUpdateCloseBtn"));
    emit close->linkActivated(QStringLiteral("close"));
    EXPECT_FALSE(window.LeftPanel().UpdateBanner().Shown());
  }
}

}  // namespace
}  // namespace vant
