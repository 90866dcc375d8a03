// brimwatch holds a door to the door's own rules before it sends a byte: a folder or a listener
// that another local user planted gets nothing, and root watches the BBS user's doors. These
// take root, to be the users involved.

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "support/headless_process.h"
#include "support/pty_process.h"
#include "support/scenario.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kSysop = 65534;
constexpr uid_t kStranger = 65533;

// A copy of a built program that every user may run: the build folder may be one that other
// users cannot enter (a clone in root's home).
std::string RunnableByAll(const std::string& name) {
  static TempDir programs;
  const fs::path copy = programs.Path() / name;
  if (!fs::exists(copy)) {
    chmod(programs.Path().c_str(), 0755);
    fs::copy_file(BRIM_BUILD_DIR "/src/" + name, copy);
    chmod(copy.c_str(), 0755);
  }
  return copy.string();
}

const std::string kDoor = RunnableByAll("brimquil");
const std::string kWatch = RunnableByAll("brimwatch");

bool BecomeUser(uid_t uid) {
  return setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0;
}

// A listener that a user planted at path: it counts the connections it is given and the bytes
// anyone sends it.
class Planted {
 public:
  Planted(const fs::path& path, uid_t uid) {
    int ready[2], stop[2], result[2];
    if (pipe(ready) != 0 || pipe(stop) != 0 || pipe(result) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(stop[1]);
      close(result[0]);
      Serve(path, uid, ready[1], stop[0], result[1]);
    }
    close(ready[1]);
    close(stop[0]);
    close(result[1]);
    stop_ = stop[1];
    result_ = result[0];
    char byte = 0;
    listening_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~Planted() { Stop(); }
  bool Listening() const { return listening_; }
  // Ends the listener; what it was given.
  std::pair<long, long> Stop() {
    if (stop_ >= 0) {
      close(stop_);
      stop_ = -1;
      char text[64] = {};
      if (read(result_, text, sizeof text - 1) > 0) {
        std::sscanf(text, "%ld %ld", &got_.first, &got_.second);
      }
      close(result_);
      waitpid(pid_, nullptr, 0);
    }
    return got_;
  }

 private:
  [[noreturn]] static void Serve(const fs::path& path, uid_t uid, int ready, int stop, int result) {
    if (!BecomeUser(uid)) _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0777) != 0 || listen(fd, 16) != 0 || write(ready, "r", 1) != 1) {
      _exit(4);
    }
    long connections = 0, bytes = 0;
    std::vector<pollfd> fds{{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    while (poll(fds.data(), fds.size(), -1) >= 0 && fds[1].revents == 0) {
      for (size_t i = 2; i < fds.size(); ++i) {
        char buffer[256];
        if (fds[i].revents == 0) continue;
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) bytes += got;
        if (got <= 0) fds[i].events = 0;
      }
      if (fds[0].revents & POLLIN) {
        fds.push_back({accept(fd, nullptr, nullptr), POLLIN, 0});
        ++connections;
      }
    }
    dprintf(result, "%ld %ld", connections, bytes);
    _exit(0);
  }

  pid_t pid_ = -1;
  int stop_ = -1, result_ = -1;
  bool listening_ = false;
  std::pair<long, long> got_{0, 0};
};

struct WatchRun {
  std::optional<int> code;
  std::string output;
};

// brimwatch run as user with args, its sockets' folder named by runtime ("" for none).
WatchRun Watch(uid_t user, const std::vector<std::string>& args, const fs::path& runtime,
               const fs::path& scratch) {
  static int runs = 0;
  const fs::path output = scratch / ("watch" + std::to_string(runs++));
  std::vector<std::string> argv{kWatch};
  argv.insert(argv.end(), args.begin(), args.end());
  HeadlessProcess watcher(argv, scratch, {"BRIMQUIL_RUNTIME_DIR=" + runtime.string()}, output,
                          user);
  WatchRun run;
  run.code = watcher.WaitExit();
  run.output = ReadBytes(output);
  return run;
}

// A folder for a planted set-up, beside a scratch folder every user may enter.
struct Ground {
  Ground() {
    chmod(dir.Path().c_str(), 0755);
    fs::create_directory(Scratch());
    chmod(Scratch().c_str(), 0777);
  }
  fs::path Scratch() const { return dir.Path() / "scratch"; }
  fs::path Folder(const std::string& name) const { return dir.Path() / name; }
  TempDir dir;
};

// The socket's folder as the case leaves it, after the listener (if any) is in place.
struct Place {
  uid_t owner;
  mode_t mode;
};

TEST(WatcherTrust, NothingGoesToAFolderOrListenerThatBreaksTheDoorsRules) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be the sysop and another user";
  struct Case {
    const char* what;
    uid_t watcher;
    std::string folder;  // its name under the ground
    Place place;
    std::optional<uid_t> listener;  // who listens at node1.sock; none: file planted
    const char* file;               // "file", "link" or "" (the listener's socket)
    std::string why;                // what the line says, after the path
  };
  const std::string sysopFolder = "brimquil-" + std::to_string(kSysop);
  const Case cases[] = {
      {"a folder another user made first, open to all",
       kSysop,
       "open",
       {kStranger, 0777},
       kStranger,
       "",
       "may be written by other users"},
      {"another user's folder",
       kSysop,
       "theirs",
       {kStranger, 0755},
       kStranger,
       "",
       "belongs to user 65533, not to you or root"},
      {"another user listening in the sysop's folder",
       kSysop,
       "mine",
       {kSysop, 0700},
       kStranger,
       "",
       "user 65533 listens there, not you or root; nothing was sent"},
      {"a file planted at the socket's path",
       kSysop,
       "file",
       {kSysop, 0700},
       std::nullopt,
       "file",
       "it is a regular file, not a console socket"},
      {"a link planted at the socket's path",
       kSysop,
       "link",
       {kSysop, 0700},
       kStranger,
       "link",
       "it is a symbolic link, not a console socket"},
      {"root: a folder named for the sysop that another user made",
       0,
       sysopFolder,
       {kStranger, 0755},
       kStranger,
       "",
       "belongs to user 65533, not to user 65534 as its name says"},
      {"root: another user listening in the sysop's folder",
       0,
       "sysops",
       {kSysop, 0700},
       kStranger,
       "",
       "user 65533 listens there, not user 65534, whose folder it is, or root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ground ground;
    const fs::path folder = ground.Folder(c.folder);
    fs::create_directory(folder);
    chmod(folder.c_str(), 0777);
    const fs::path socket = folder / "node1.sock";
    const std::string file = c.file;
    std::optional<Planted> planted;
    if (c.listener) {
      planted.emplace(file == "link" ? folder / "real.sock" : socket, *c.listener);
      ASSERT_TRUE(planted->Listening());
    }
    if (file == "link") fs::create_symlink(folder / "real.sock", socket);
    if (file == "file") WriteBytes(socket, "planted");
    const uid_t fileOwner = c.listener.value_or(c.place.owner);
    ASSERT_EQ(lchown(socket.c_str(), fileOwner, fileOwner), 0);
    ASSERT_EQ(chown(folder.c_str(), c.place.owner, c.place.owner), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.place.mode), 0);

    // Listed, attached by node and attached by path: each one line, exit code 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"1"}, {socket.string()}}) {
      const WatchRun run = Watch(c.watcher, args, folder, ground.Scratch());
      EXPECT_EQ(run.code, 2) << run.output;
      EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
      EXPECT_NE(run.output.find(folder.string()), std::string::npos) << run.output;
    }
    if (planted) {
      EXPECT_EQ(planted->Stop().second, 0) << "bytes sent to the planted listener";
    }
  }
}

// Root's own folder, which the sysop may not look in, is said to be so; it is no planted one.
TEST(WatcherTrust, AFolderOfRootsThatTheSysopCannotReadIsSaid) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be the sysop";
  Ground ground;
  const fs::path folder = ground.Folder("roots");
  fs::create_directory(folder);
  chmod(folder.c_str(), 0700);
  const WatchRun run = Watch(kSysop, {}, folder, ground.Scratch());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("brimwatch: cannot look in " + folder.string() + ": Permission denied"),
            std::string::npos)
      << run.output;
}

// A folder and a door of another user than root's, as a BBS runs its doors.
struct UsersDoor {
  UsersDoor(uid_t user, int node) {
    chmod(dir.Path().c_str(), 0755);
    fs::create_directory(dir.Path() / "door");
    WriteBytes(dir.Path() / "door" / "BRIMQUIL.DAT",
               StoreLine("Sysop", "Welcome to the board", ThisYear()));
    EXPECT_EQ(chown((dir.Path() / "door").c_str(), user, user), 0);
    EXPECT_EQ(chown((dir.Path() / "door" / "BRIMQUIL.DAT").c_str(), user, user), 0);
    process.emplace(std::vector<std::string>{kDoor, "--node=" + std::to_string(node), "/L", "/Q"},
                    dir.Path() / "door", std::vector<std::string>{"BRIMQUIL_RUNTIME_DIR="},
                    dir.Path() / "door.err", user);
  }
  TempDir dir;
  std::optional<HeadlessProcess> process;
};

// The listing's line for pid, or "".
std::string LineOf(const std::string& listing, pid_t pid) {
  const std::regex line("\n +[0-9]+ +" + std::to_string(pid) + " [^\n]*");
  std::smatch match;
  return std::regex_search(listing, match, line) ? match.str().substr(1) : "";
}

// Root's brimwatch, with no runtime folder set, finds the doors a BBS runs as its own user in
// that user's /tmp/brimquil-<uid>; two on one node are told apart by pid.
TEST(WatcherTrust, RootSeesAndAttachesToTheDoorsOfTheBbsUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run doors as another user";
  // A user of this test alone, so that its /tmp/brimquil-<uid> is no other run's.
  const uid_t user = 40000 + static_cast<uid_t>(getpid() % 20000);
  const fs::path folder = "/tmp/brimquil-" + std::to_string(user);
  fs::remove_all(folder);
  const int node = 47;
  UsersDoor first(user, node), second(user, node);
  TempDir scratch;
  chmod(scratch.Path().c_str(), 0777);
  WatchRun listing;
  for (int tries = 0; tries < 100; ++tries) {
    listing = Watch(0, {}, "", scratch.Path());
    if (!LineOf(listing.output, first.process->Pid()).empty() &&
        !LineOf(listing.output, second.process->Pid()).empty()) {
      break;
    }
    usleep(50000);
  }
  const std::string line = LineOf(listing.output, first.process->Pid());
  EXPECT_TRUE(std::regex_search(line, std::regex("^ +47 +[0-9]+  .*LOCAL .*" + folder.string() +
                                                 "/node47(-[0-9]+)?\\.sock$")))
      << listing.output;
  EXPECT_FALSE(LineOf(listing.output, second.process->Pid()).empty()) << listing.output;
  EXPECT_EQ(listing.output.find(folder.string() + ":"), std::string::npos) << listing.output;

  const WatchRun both = Watch(0, {std::to_string(node)}, "", scratch.Path());
  EXPECT_EQ(both.code, 2);
  EXPECT_NE(both.output.find("2 doors are on node 47; pick one by its pid (brimwatch --pid=PID) "
                             "or its socket's path:"),
            std::string::npos)
      << both.output;
  EXPECT_FALSE(LineOf(both.output, first.process->Pid()).empty()) << both.output;
  EXPECT_FALSE(LineOf(both.output, second.process->Pid()).empty()) << both.output;

  PtyProcess watcher({kWatch, "--pid=" + std::to_string(second.process->Pid())}, scratch.Path(), 25,
                     80, {"TERM=xterm-256color", "BRIMQUIL_RUNTIME_DIR="});
  AnsiTerminal screen(AnsiTerminal::Flavor::kXterm);
  ASSERT_TRUE(watcher.WaitFor(screen, " Post a AutoMessage (Y/[N]) _")) << screen.ScreenText();
  watcher.Type("N");
  EXPECT_EQ(watcher.WaitExit(screen), 0);
  EXPECT_TRUE(screen.Shows("brimwatch: node 47 ended")) << screen.ScreenText();
  EXPECT_EQ(second.process->WaitExit(), 0);

  kill(first.process->Pid(), SIGTERM);
  EXPECT_EQ(first.process->WaitExit(), 0);
  for (const auto& entry : fs::directory_iterator(folder)) ADD_FAILURE() << entry.path();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace brim::test
