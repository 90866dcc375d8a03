// The portable door (a static brimquil, as ./brim package --portable builds it) copied alone
// into an empty folder and run there under chroot, as in a container that has nothing of the
// build host's: it serves a telnet caller, and its console finds terminfo where the folder
// keeps it, or says plainly that there is none and runs headless. .ci/portable-test names the
// program in BRIM_PORTABLE_DOOR.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console/terminfo_search.h"
#include "support/ansi_terminal.h"
#include "support/pty_process.h"
#include "support/scenario.h"
#include "support/telnet_client.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const std::string kQuestion = " Post a AutoMessage (Y/[N]) _";
const char* const kTerm = "xterm-256color";

// The folder the door is copied into, with the caller's drop file and one stored message.
fs::path DoorFolder(const TempDir& dir, const std::string& door) {
  const fs::path root = dir.Path() / "door";
  fs::create_directory(root);
  fs::copy_file(door, root / "brimquil");
  WriteBytes(root / "DORINFO1.DEF", RemoteDropFile());
  WriteBytes(root / "BRIMQUIL.DAT", StoreLine("Sysop", "Welcome to the board", ThisYear()));
  return root;
}

// The static brimquil to try, or "" with the reason to skip.
std::string PortableDoor(std::string& skip) {
  const char* door = std::getenv("BRIM_PORTABLE_DOOR");
  if (!door || !*door) {
    skip =
        "no portable door named: .ci/portable-test sets BRIM_PORTABLE_DOOR to the brimquil "
        "of the tarball";
    return {};
  }
  if (geteuid() != 0) {
    skip = "chroot needs root";
    return {};
  }
  return door;
}

// The door's whole environment, with qemu-user's processor model where one is asked for
// (QEMU_CPU=arm1176: the door for ARMv6 boards on an ARMv6 processor).
std::vector<std::string> DoorEnvironment(std::vector<std::string> environment) {
  if (const char* cpu = std::getenv("QEMU_CPU")) {
    environment.push_back(std::string("QEMU_CPU=") + cpu);
  }
  return environment;
}

TEST(PortableDoor, AloneInAnEmptyFolderUnderChrootItServesACaller) {
  std::string skip;
  const std::string door = PortableDoor(skip);
  if (door.empty()) GTEST_SKIP() << skip;
  const std::string hostEntry = FindTerminfo(kTerm, SystemTerminfoPlaces());
  ASSERT_FALSE(hostEntry.empty()) << "this host has no terminfo entry for " << kTerm;

  // The place of the folder's terminfo ("" for none); the door's console draws when there is one.
  for (const char* place : {"", "/usr/share/terminfo", "/usr/lib/terminfo", "/etc/terminfo"}) {
    TempDir dir;
    const fs::path root = DoorFolder(dir, door);
    if (*place) {
      const fs::path entry = fs::path(std::string(1, kTerm[0])) / kTerm;
      fs::create_directories(root / fs::path(place).relative_path() / entry.parent_path());
      fs::copy_file(fs::path(hostEntry) / entry, root / fs::path(place).relative_path() / entry);
    }
    const uint16_t port = FreeLoopbackPort();
    AnsiTerminal console(AnsiTerminal::Flavor::kXterm);
    // The console socket in the door's own folder: the empty folder has no /tmp or /run.
    PtyProcess process(
        {"/usr/sbin/chroot", root.string(), "/brimquil",
         "--listen=127.0.0.1:" + std::to_string(port), "--dropfile=DORINFO1.DEF", "/Q"},
        root, 25, 80,
        DoorEnvironment({std::string("TERM=") + kTerm, "HOME=/", "BRIMQUIL_RUNTIME_DIR=/"}));
    TelnetClient client(port);
    ASSERT_TRUE(client.Connected()) << place;
    AnsiTerminal caller(AnsiTerminal::Flavor::kAnsiBbs);
    auto until = [&](const auto& done) {
      for (int waited = 0; waited < 8000 && !done(); waited += 25) {
        client.Pump(caller, 20);
        process.Pump(console, 5);
      }
      return done();
    };
    ASSERT_TRUE(until([&] { return caller.Shows(kQuestion); })) << caller.ScreenText();
    EXPECT_TRUE(caller.Shows("Welcome to the board")) << caller.ScreenText();
    if (*place) {
      // The console mirrors the caller's screen.
      EXPECT_TRUE(console.Shows(kQuestion)) << place << "\n" << console.ScreenText();
    } else {
      // One line, wrapped on the sysop's terminal.
      std::string shown = console.ScreenText();
      std::erase(shown, '\n');
      EXPECT_NE(shown.find("brimquil: the console runs headless (brimwatch attaches to it): no "
                           "terminfo entry for the terminal type xterm-256color in /.terminfo, "
                           "/etc/terminfo, /lib/terminfo, /usr/share/terminfo, /usr/lib/terminfo"),
                std::string::npos)
          << console.ScreenText();
    }
    client.Send("N");
    EXPECT_TRUE(until([&] { return client.ServerClosed(); })) << caller.ScreenText();
    EXPECT_TRUE(caller.Shows("Aborted.")) << caller.ScreenText();
    EXPECT_EQ(process.WaitExit(console), 0) << place << "\n" << console.ScreenText();
    EXPECT_TRUE(fs::exists(root / "DORINFO1.OLD")) << place;
    if (*place) {
      // The folder has no locale either: the console drew, and says what it drew without.
      EXPECT_TRUE(
          console.Shows("brimquil: no UTF-8 locale here (C.UTF-8): the console shows "
                        "the PC's drawing"))
          << place << "\n"
          << console.ScreenText();
    }
    EXPECT_FALSE(console.Shows("cannot")) << place << "\n" << console.ScreenText();
  }
}

// It looks up no names, so a name to listen on is a plain one-line error, not a wait on NSS
// modules that the folder does not have.
TEST(PortableDoor, ANameToListenOnIsAOneLineErrorAndExitCode2) {
  std::string skip;
  const std::string door = PortableDoor(skip);
  if (door.empty()) GTEST_SKIP() << skip;
  TempDir dir;
  const fs::path root = DoorFolder(dir, door);
  AnsiTerminal console(AnsiTerminal::Flavor::kXterm);
  PtyProcess process({"/usr/sbin/chroot", root.string(), "/brimquil", "--listen=bbs.test:2323",
                      "--dropfile=DORINFO1.DEF", "/Q"},
                     root, 25, 80, DoorEnvironment({"TERM=dumb", "BRIMQUIL_RUNTIME_DIR=/"}));
  EXPECT_EQ(process.WaitExit(console), 2) << console.ScreenText();
  EXPECT_TRUE(console.RowText(1).starts_with(
      "brimquil: --listen: bbs.test: not an IP address; a static build takes no names"))
      << console.ScreenText();
  EXPECT_TRUE(fs::exists(root / "DORINFO1.DEF"));
}

}  // namespace
}  // namespace brim::test
