// The Linux platform: one poll(2) in Wait sleeps on the console's keys, the caller's line, the
// signal pipe, the keyboard's escape timeout and the next tone, so a waiting program uses no CPU.

#include "platform/linux_platform.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/confinement/sandbox.h"
#include "platform/console/console_keyboard.h"
#include "platform/console/console_place.h"
#include "platform/console/console_socket.h"
#include "platform/console/console_view.h"
#include "platform/diagnostics.h"
#include "platform/free_memory.h"
#include "platform/queued_sound.h"
#include "platform/signal_pipe.h"
#include "platform/system_clock.h"
#include "platform/tone_devices.h"

namespace brim {

namespace {

// The memory figure is read again after this long: the kernel's count is not cheap, and the
// status bar asks for it every second.
constexpr MonoMs kMemoryFigureMs = 5000;

// How long the end of a run may wait for foreground tones still queued.
constexpr MonoMs kMostTailMs = 3000;
// A wait at least this long with nothing due is one in which the door has settled.
constexpr int kSettledWaitMs = 200;

// The sysop's tty, opened for the run; -1 when there is none.
class ConsoleTty {
 public:
  explicit ConsoleTty(const std::string& console) {
    if (console == "none") return;
    if (console.empty()) {
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) in_ = STDIN_FILENO, out_ = STDOUT_FILENO;
      return;
    }
    owned_ = open(console.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (owned_ >= 0 && isatty(owned_)) {
      in_ = out_ = owned_;
    } else if (owned_ >= 0) {
      close(owned_);
      owned_ = -1;
    }
  }
  ~ConsoleTty() {
    if (owned_ >= 0) close(owned_);
  }
  ConsoleTty(const ConsoleTty&) = delete;
  ConsoleTty& operator=(const ConsoleTty&) = delete;
  int In() const { return in_; }
  int Out() const { return out_; }

 private:
  int in_ = -1, out_ = -1, owned_ = -1;
};

std::unique_ptr<ConsoleView> MakeView(const ConsoleTty& tty, std::string& trouble) {
  std::unique_ptr<ConsoleView> view;
  if (tty.In() >= 0) view = MakeTerminalView(tty.In(), tty.Out(), "", &trouble);
  return view ? std::move(view) : MakeHeadlessView();
}

std::unique_ptr<ToneDevice> MakeToneDevice(bool sound, ConsoleView& view) {
  if (!sound || view.Headless()) return nullptr;
  if (auto speaker = OpenConsoleSpeaker(view.InputFd())) return speaker;
  return std::make_unique<TerminalBell>(view);
}

class LinuxPlatformImpl final : public LinuxPlatform {
 public:
  explicit LinuxPlatformImpl(const LinuxPlatformOptions& options)
      : tty_(options.console),
        view_(MakeView(tty_, consoleTrouble_)),
        keyboard_(view_->InputFd(), clock_),
        toneDevice_(MakeToneDevice(options.sound, *view_)),
        sound_(clock_, toneDevice_.get()),
        link_(std::make_unique<NoLink>()),
        consolePath_(options.consoleSocket),
        confineTo_(options.confineTo) {
    // A line written to the terminal the console draws on would be wiped by the next frame.
    if (!view_->Headless() && isatty(STDERR_FILENO)) HoldStandardError(true);
    // What a drawn console lacks is said once, where the sysop finds it after the run.
    if (!view_->Headless() && !consoleTrouble_.empty()) {
      Diagnose(Severity::kWarning, consoleTrouble_);
      consoleTrouble_.clear();
    }
  }

  ~LinuxPlatformImpl() override {
    try {
      FinishForegroundTones();
      link_->Flush();
      // The last frame is drawn too: a run that ends without waiting still shows how it ended.
      Show(false);
    } catch (...) {
      // The run is over; what could not be sent is lost with the line.
    }
    keyboard_.SetMoreKeys(nullptr);
    console_.reset();
    sound_.Stop();
    view_->Close();
    HoldStandardError(false);
  }

  LocalScreen& Screen() override { return screen_; }
  Keyboard& Keys() override { return keyboard_; }
  CallerLink& Link() override { return *link_; }
  Clock& Time() override { return clock_; }
  Sound& Speaker() override { return sound_; }
  int64_t FreeMemory() override;
  bool HangupSignalled() override { return SignalPipe::Hangups() > 0; }
  bool ConsoleSeen() override { return !view_->Headless() || (console_ && console_->Watched()); }
  void SetConsoleStatus(const ConsoleStatus& status) override;
  void StartupDone() override;
  void Wait(MonoMs deadline, unsigned wake) override;

  void SetLink(std::unique_ptr<CallerLink> link) override {
    link_ = link ? std::move(link) : std::make_unique<NoLink>();
    lastCarrier_ = link_->CarrierPresent();
  }
  bool HasConsole() const override { return !view_->Headless(); }
  const std::string& ConsoleTrouble() const override { return consoleTrouble_; }

 private:
  void Show(bool force);
  // True when something the caller of Wait must see has happened.
  bool Woken(unsigned wake);
  void TakeSignals();
  void TrimHeap();
  void FinishForegroundTones();

  // Declared first so that it goes last: signals restore the terminal until the view is closed.
  SignalPipe signals_;
  SystemClock clock_;
  LocalScreen screen_;
  ConsoleTty tty_;
  std::string consoleTrouble_;
  std::unique_ptr<ConsoleView> view_;
  ConsoleKeyboard keyboard_;
  std::unique_ptr<ToneDevice> toneDevice_;
  QueuedSound sound_;
  std::unique_ptr<CallerLink> link_;
  int64_t memory_ = 0;
  MonoMs memoryReadAt_ = 0;
  bool memoryRead_ = false;
  uint64_t shownVersion_ = 0;
  bool shownOnce_ = false;
  bool heapTrimmed_ = false;
  bool lastCarrier_ = true;
  int seenHangups_ = 0;
  std::string consolePath_;
  bool consoleTried_ = false;
  std::unique_ptr<ConsoleSocket> console_;
  std::string confineTo_;
  std::vector<pollfd> fds_;
};

void LinuxPlatformImpl::SetConsoleStatus(const ConsoleStatus& status) {
  if (!consoleTried_) {
    consoleTried_ = true;
    std::string path = consolePath_;
    if (path.empty()) {
      std::string why;
      if (auto folder = MakeRuntimeFolder(why)) {
        path = *folder + "/" + NodeSocketName(status.node);
      } else {
        Diagnose(Severity::kWarning, why + "; the door runs without a console socket");
      }
    }
    if (!path.empty()) console_ = ConsoleSocket::Open(path, status.node);
    if (console_) keyboard_.SetMoreKeys(&console_->Keys());
  }
  if (!console_) return;
  // Doors that share a node number (systemd's, inetd's) are told apart by these.
  ConsoleStatus shown = status;
  shown.pid = static_cast<int>(getpid());
  shown.address = link_->PeerAddress();
  console_->SetStatus(shown);
}

void LinuxPlatformImpl::StartupDone() {
  if (confineTo_.empty()) return;
  SandboxPlan plan{confineTo_, ""};
  if (console_) {
    const std::filesystem::path folder = std::filesystem::path(console_->Path()).parent_path();
    plan.socketFolder = folder.empty() ? "." : folder.string();
    plan.consoleListener = console_->ListenerFd();
  }
  plan.standardErrorIsCaller = StandardErrorIsCaller();
  confineTo_.clear();
  const Confinement done = ConfineProcess(plan);
  for (const std::string& line : done.warnings) Diagnose(Severity::kWarning, line);
  for (const std::string& line : done.missing) Diagnose(Severity::kNotice, line);
  for (const std::string& line : done.notes) Diagnose(Severity::kNotice, line);
}

int64_t LinuxPlatformImpl::FreeMemory() {
  MonoMs now = clock_.Mono();
  if (!memoryRead_ || now - memoryReadAt_ >= kMemoryFigureMs) {
    memory_ = AvailableMemory();
    memoryReadAt_ = now;
    memoryRead_ = true;
  }
  return memory_;
}

void LinuxPlatformImpl::Show(bool force) {
  const bool changed = !shownOnce_ || screen_.Version() != shownVersion_;
  if (!force && !changed) return;
  view_->Render(screen_);
  if (changed && console_) console_->Publish(screen_);
  shownVersion_ = screen_.Version();
  shownOnce_ = true;
}

bool LinuxPlatformImpl::Woken(unsigned wake) {
  bool carrier = link_->CarrierPresent();
  bool carrierChanged = carrier != lastCarrier_;
  lastCarrier_ = carrier;
  int hangups = SignalPipe::Hangups();
  bool signalled = hangups != seenHangups_;
  seenHangups_ = hangups;
  return carrierChanged || signalled || ((wake & kWakeKeys) && keyboard_.HasKey()) ||
         ((wake & kWakeCaller) && link_->DataWaiting());
}

void LinuxPlatformImpl::TakeSignals() {
  SignalPipe::Arrived arrived = signals_.Drain();
  if (arrived.resize) {
    view_->Resize();
    Show(true);
  }
}

void LinuxPlatformImpl::Wait(MonoMs deadline, unsigned wake) {
  link_->Flush();
  Show(false);
  for (;;) {
    MonoMs now = clock_.Mono();
    keyboard_.Tick(now);
    std::optional<MonoMs> nextTone = sound_.Service(now);
    if (Woken(wake) || now >= deadline) return;

    MonoMs until = deadline;
    if (auto escape = keyboard_.Deadline()) until = std::min(until, *escape);
    if (nextTone) until = std::min(until, *nextTone);
    int timeout = static_cast<int>(std::clamp<MonoMs>(until - now, 0, INT_MAX));

    fds_.clear();
    fds_.push_back({signals_.Fd(), POLLIN, 0});
    const int keyFd = keyboard_.Fd();
    const size_t keyAt = fds_.size();
    if (keyFd >= 0) fds_.push_back({keyFd, POLLIN, 0});
    // The link's input, and its output while some waits; one entry when they are the same.
    const size_t linkAt = fds_.size();
    const int readFd = link_->PollFd();
    if (readFd >= 0) fds_.push_back({readFd, POLLIN, 0});
    const int writeFd = link_->WantsWrite() ? link_->WriteFd() : -1;
    if (writeFd >= 0 && writeFd == readFd) {
      fds_[linkAt].events |= POLLOUT;
    } else if (writeFd >= 0) {
      fds_.push_back({writeFd, POLLOUT, 0});
    }
    const size_t linkEnd = fds_.size();
    if (console_) console_->AddPollFds(fds_);
    if (!heapTrimmed_ && timeout >= kSettledWaitMs) TrimHeap();
    if (poll(fds_.data(), fds_.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (fds_[0].revents) TakeSignals();
    now = clock_.Mono();
    if (keyFd >= 0 && fds_[keyAt].revents) keyboard_.TakeInput(now);
    if (console_) {
      console_->Service(fds_.data() + linkEnd, fds_.size() - linkEnd, screen_, now);
    }
    bool linkReady = false;
    for (size_t i = linkAt; i < linkEnd; ++i) linkReady = linkReady || fds_[i].revents != 0;
    if (linkReady) link_->Service();
  }
}

// Start-up's passing buffers (a folder's listing, a file's lines) leave free pages in the
// heap that malloc keeps below its trim threshold: with a BBS's every node up, that is each
// door's heap twice over. The first wait with nothing due for a while, once start-up is over,
// gives them back; malloc_trim reaches free pages below the top of the heap too.
void LinuxPlatformImpl::TrimHeap() {
  heapTrimmed_ = true;
  malloc_trim(0);
}

void LinuxPlatformImpl::FinishForegroundTones() {
  const MonoMs start = clock_.Mono();
  for (;;) {
    MonoMs now = clock_.Mono();
    std::optional<MonoMs> next = sound_.Service(now);
    if (!next || !sound_.ForegroundPending(now) || now - start >= kMostTailMs) return;
    Wait(*next, kWakeNever);
  }
}

}  // namespace

std::unique_ptr<LinuxPlatform> MakeLinuxPlatform(const LinuxPlatformOptions& options) {
  return std::make_unique<LinuxPlatformImpl>(options);
}

}  // namespace brim
