// The sysop's console through ncursesw. Keys are not read through curses: the platform reads
// the raw bytes from the same tty and decodes them itself. The library is reached as
// curses_library.h says: its variables through functions, and no macro that names stdscr.

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "platform/console/console_colors.h"
#include "platform/console/console_view.h"
#include "platform/console/curses_library.h"
#include "platform/console/install_prefix.h"
#include "platform/console/terminfo_search.h"
#include "platform/terminal_restore.h"
#include "shared/cp437_glyphs.h"

namespace brim {

namespace {

bool Utf8Locale() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Sets an environment variable for the life of the object, then puts it back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    set_ = setenv(name, value.c_str(), 1) == 0;
  }
  ~ScopedVariable() {
    if (!set_) return;
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  bool Set() const { return set_; }

 private:
  const char* name_;
  std::optional<std::string> saved_;
  bool set_ = false;
};

bool RegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Wide characters need a UTF-8 character type; the rest of the locale is left alone. The
// sysop's locale first, then the host's C.UTF-8, then the one a portable install brings (glibc
// reads a locale's files when it is set, so LOCPATH is needed only for that call).
bool UseUtf8Characters() {
  if (std::setlocale(LC_CTYPE, "") && Utf8Locale()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && Utf8Locale()) return true;
  const std::string bundled = BundledLocales(InstallPrefix());
  if (bundled.empty() || !RegularFile(bundled + "/C.utf8/LC_CTYPE")) return false;
  ScopedVariable path("LOCPATH", bundled);
  return path.Set() && std::setlocale(LC_CTYPE, "C.UTF-8") && Utf8Locale();
}

// Points ncurses at the folder that holds the terminal's entry, for one newterm, and then puts
// TERMINFO back as it was.
class TerminfoFolder {
 public:
  // why: what to tell the sysop when no place has the entry.
  TerminfoFolder(const char* term, std::string& why) {
    const std::string bundled = BundledTerminfo(InstallPrefix());
    const std::vector<std::string> places =
        TerminfoPlaces({std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS"),
                        bundled.empty() ? nullptr : bundled.c_str()});
    const std::string place = FindTerminfo(term, places);
    if (place.empty()) {
      std::string looked;
      for (const std::string& where : places) looked += (looked.empty() ? "" : ", ") + where;
      why = std::string("no terminfo entry for the terminal type ") + term + " in " + looked +
            " (TERMINFO may name the folder of one)";
      return;
    }
    terminfo_.emplace("TERMINFO", place);
    found_ = true;
  }
  bool Found() const { return found_; }

 private:
  std::optional<ScopedVariable> terminfo_;
  bool found_ = false;
};

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

class HeadlessView final : public ConsoleView {
 public:
  bool Headless() const override { return true; }
  int InputFd() const override { return -1; }
  void Render(const LocalScreen&) override {}
  void Resize() override {}
  void Bell() override {}
  void Close() override {}
};

class TerminalView final : public ConsoleView {
 public:
  TerminalView(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {}
  ~TerminalView() override { Close(); }

  bool Open(const char* termType, std::string& why);
  bool Headless() const override { return false; }
  int InputFd() const override { return inFd_; }
  void Render(const LocalScreen& screen) override;
  void Resize() override;
  void Bell() override;
  void Close() override;

 private:
  void DrawCell(int row, int col, const Cell& cell);
  void ShowTooSmall();
  void PlaceCursor(const LocalScreen& screen);
  void Release();
  // Runs a curses step that may switch screens, with the switch left out of its output.
  void WithoutScreenSwitch(const char* capability, void (*step)());

  int inFd_, outFd_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
  termios saved_{};
  ColorPlan plan_{0, 0};
  std::array<wchar_t, 256> glyphs_{};
  std::array<Cell, LocalScreen::kRows * LocalScreen::kCols> shadow_{};
  bool shadowValid_ = false;
  bool tooSmallShown_ = false;
  int cursorShown_ = -1;  // the visibility last asked of the terminal
};

bool TerminalView::Open(const char* termType, std::string& why) {
  if (!isatty(inFd_) || !isatty(outFd_) || tcgetattr(inFd_, &saved_) != 0) return false;
  bool utf8 = UseUtf8Characters();
  if (!utf8) {
    why = "no UTF-8 locale here (C.UTF-8): the console shows the PC's drawing characters as ?";
  }
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = Cp437Glyph(static_cast<unsigned char>(byte));
    bool drawable = glyph < 0x7F || (utf8 && wcwidth(static_cast<wchar_t>(glyph)) == 1);
    glyphs_[byte] = drawable ? static_cast<wchar_t>(glyph) : L'?';
  }
  int inCopy = dup(inFd_), outCopy = dup(outFd_);
  in_ = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
  out_ = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
  if (!in_ || !out_) {
    if (!in_ && inCopy >= 0) close(inCopy);
    if (!out_ && outCopy >= 0) close(outCopy);
    Release();
    return false;
  }
  const char* term = termType && *termType ? termType : std::getenv("TERM");
  if (term && *term) {
    TerminfoFolder folder(term, why);
    if (folder.Found()) screen_ = newterm(term, out_, in_);
  }
  if (!screen_) {
    Release();
    return false;
  }
  set_term(screen_);
  if (Capability("cup").empty()) {
    endwin();
    tcsetattr(inFd_, TCSANOW, &saved_);
    Release();
    return false;
  }
  WithoutScreenSwitch("smcup", [] { wrefresh(curses::Stdscr()); });
  // The terminal's own size, even where LINES or COLUMNS say otherwise.
  Resize();
  raw();
  noecho();
  nonl();
  intrflush(curses::Stdscr(), FALSE);
  // Keys are read by the platform; curses need not look for them in the middle of an update.
  typeahead(-1);
  keypad(curses::Stdscr(), FALSE);
  if (has_colors() && start_color() == OK) {
    plan_ = ColorPlan(curses::Colors(), curses::ColorPairs());
    if (plan_.UsesPairZero()) {
      PairColors zero = plan_.DefaultPair();
      assume_default_colors(zero.fg, zero.bg);
    }
    for (const PairColors& pair : plan_.Pairs()) init_pair(pair.pair, pair.fg, pair.bg);
  }
  RememberTerminal(TerminalSlot::kConsole, inFd_, saved_, outFd_,
                   Capability("sgr0") + Capability("cnorm"));
  return true;
}

// A console program leaves its last screen on the terminal when it ends, so the sysop can
// still read how the run ended: the terminal's alternate screen is never used. ncurses sends
// the switch to it with the first update and the switch back as it ends; both are caught on
// their way out (the descriptor ncurses writes to points at a pipe meanwhile) and sent on
// without the switch.
void TerminalView::WithoutScreenSwitch(const char* capability, void (*step)()) {
  const std::string switchBytes = Capability(capability);
  if (switchBytes.empty()) {
    step();
    return;
  }
  const int cursesFd = fileno(out_);
  int catcher[2];
  if (pipe2(catcher, O_CLOEXEC | O_NONBLOCK) != 0) {
    step();
    return;
  }
  const int kept = fcntl(cursesFd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0 || dup2(catcher[1], cursesFd) < 0) {
    if (kept >= 0) close(kept);
    close(catcher[0]);
    close(catcher[1]);
    step();
    return;
  }
  step();
  std::fflush(out_);
  dup2(kept, cursesFd);
  close(kept);
  close(catcher[1]);
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = read(catcher[0], chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<size_t>(got));
  }
  close(catcher[0]);
  for (size_t at; (at = bytes.find(switchBytes)) != std::string::npos;) {
    bytes.erase(at, switchBytes.size());
  }
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t wrote = write(cursesFd, bytes.data() + sent, bytes.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    sent += static_cast<size_t>(wrote);
  }
}

void TerminalView::Render(const LocalScreen& screen) {
  if (!screen_) return;
  if (curses::Lines() < LocalScreen::kRows || curses::Cols() < LocalScreen::kCols) {
    ShowTooSmall();
    return;
  }
  if (tooSmallShown_) {
    tooSmallShown_ = false;
    werase(curses::Stdscr());
  }
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    for (int col = 1; col <= LocalScreen::kCols; ++col) {
      const Cell& cell = screen.At(row, col);
      Cell& drawn = shadow_[(row - 1) * LocalScreen::kCols + (col - 1)];
      if (shadowValid_ && drawn == cell) continue;
      DrawCell(row, col, cell);
      drawn = cell;
    }
  }
  shadowValid_ = true;
  PlaceCursor(screen);
  wnoutrefresh(curses::Stdscr());
  doupdate();
}

void TerminalView::DrawCell(int row, int col, const Cell& cell) {
  CellLook look = plan_.Look(cell.fg, cell.bg);
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.reverse) attrs |= A_REVERSE;
  wchar_t text[2] = {glyphs_[static_cast<unsigned char>(cell.ch)], L'\0'};
  cchar_t wide;
  setcchar(&wide, text, attrs, static_cast<short>(look.pair), nullptr);
  // The bottom-right cell reports an error as the cursor cannot move past it; it is drawn.
  mvwadd_wch(curses::Stdscr(), row - 1, col - 1, &wide);
}

void TerminalView::PlaceCursor(const LocalScreen& screen) {
  int visible = screen.CursorVisible() ? 1 : 0;
  if (visible != cursorShown_) {
    curs_set(visible);
    cursorShown_ = visible;
  }
  wmove(curses::Stdscr(), screen.Row() - 1, screen.Col() - 1);
}

void TerminalView::ShowTooSmall() {
  shadowValid_ = false;
  if (tooSmallShown_) return;
  tooSmallShown_ = true;
  WINDOW* window = curses::Stdscr();
  wattrset(window, A_NORMAL);
  werase(window);
  const int rows = curses::Lines(), cols = curses::Cols();
  std::vector<std::string> lines = TooSmallLines(cols, rows);
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i) {
    mvwaddnstr(window, i, 0, lines[i].c_str(), cols);
  }
  curs_set(0);
  cursorShown_ = 0;
  wnoutrefresh(window);
  doupdate();
}

void TerminalView::Resize() {
  if (!screen_) return;
  winsize size{};
  if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  shadowValid_ = false;
  tooSmallShown_ = false;
  clearok(curses::Curscr(), TRUE);
}

void TerminalView::Bell() {
  if (screen_) beep();
}

void TerminalView::Close() {
  if (!screen_) return;
  curs_set(1);
  WithoutScreenSwitch("rmcup", [] { endwin(); });
  tcsetattr(inFd_, TCSADRAIN, &saved_);
  ForgetTerminal(TerminalSlot::kConsole);
  Release();
}

void TerminalView::Release() {
  if (screen_) delscreen(screen_);
  screen_ = nullptr;
  if (in_) fclose(in_);
  if (out_) fclose(out_);
  in_ = out_ = nullptr;
}

}  // namespace

std::unique_ptr<ConsoleView> MakeHeadlessView() {
  return std::make_unique<HeadlessView>();
}

std::unique_ptr<ConsoleView> MakeTerminalView(int inFd, int outFd, const char* termType,
                                              std::string* why) {
  std::string missing;
  if (!curses::Load(missing)) {
    if (why) *why = "the console cannot be drawn without ncursesw: " + missing;
    return nullptr;
  }
  auto view = std::make_unique<TerminalView>(inFd, outFd);
  std::string trouble;
  const bool opened = view->Open(termType, trouble);
  if (why) *why = trouble;
  if (!opened) return nullptr;
  return view;
}

std::vector<std::string> TooSmallLines(int cols, int rows) {
  const std::string sentence = "This terminal is " + std::to_string(cols) + " x " +
                               std::to_string(rows) + "; Brimquill needs at least " +
                               std::to_string(LocalScreen::kCols) + " x " +
                               std::to_string(LocalScreen::kRows) + ". Please make it larger.";
  const size_t width = static_cast<size_t>(std::max(cols, 1));
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < sentence.size()) {
    size_t end = sentence.find(' ', start);
    if (end == std::string::npos) end = sentence.size();
    std::string word = sentence.substr(start, end - start);
    start = end + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace brim
