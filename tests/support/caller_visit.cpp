/*
 * Starts a door in a forked child and plays its caller from the parent. The constructor writes the
 * drop file, forks, and gives up the parent's copy of the accepted socket. Each Pass then feeds
 * the line into the screen, answers the prompt the current step waits for, and polls the child. A
 * held child runs the door only after Release, and Stop kills a child that has not been reaped
 * yet.
 */
#include "support/caller_visit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system_clock.h"
#include "support/exec_child.h"
#include "support/scenario.h"

namespace brim::test {

namespace fs = std::filesystem;

std::string NodeDropFile(int node, const std::string& firstName, const std::string& lastName) {
  std::string bytes;
  for (const std::string& line :
       {std::string("CLUSTER BBS"), std::string("SYS"), std::string("OP"), std::string("COM1"),
        std::string("38400 BAUD,N,8,1"), std::string("0"),
        firstName.empty() ? "CALLER" + std::to_string(node) : firstName, lastName,
        std::string("SPRINGFIELD"), std::string("1"), std::string("100"), std::string("30")}) {
    bytes += line + "\r\n";
  }
  return bytes;
}

Visit::Visit(const std::string& door, int node, const fs::path& folder, const std::string& text,
             const fs::path& errors, const std::string& firstName, const std::string& lastName,
             Start start)
    : node(node), text(text), errors(errors) {
  fs::create_directories(folder / ("node" + std::to_string(node)));
  WriteBytes(folder / ("node" + std::to_string(node)) / "DORINFO1.DEF",
             NodeDropFile(node, firstName, lastName));
  int held[2] = {-1, -1};
  if (start == Start::kHeld && pipe2(held, O_CLOEXEC) != 0) std::abort();
  pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal: the door runs headless, as under a BBS
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (start == Start::kHeld) {
      // The child's own copy of the write end has to go, or the read below would never see end of
      // file.
      close(held[1]);
      char byte;
      while (read(held[0], &byte, 1) < 0 && errno == EINTR) {
      }
    }
    int in = open("/dev/null", O_RDONLY);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(err, 1);
    dup2(err, 2);
    // The accepted socket is close-on-exec. HandDown clears that flag on 3, even when the socket
    // already is descriptor 3 and dup2 changes nothing.
    HandDown(line.bbsSide, 3);
    // Each node its own number, so its console socket (in the scratch folder) is its own.
    setenv("BRIMQUIL_RUNTIME_DIR", errors.parent_path().c_str(), 1);
    const std::string dropFile = "--dropfile=node" + std::to_string(node) + "/DORINFO1.DEF";
    const std::string nodeNumber = "--node=" + std::to_string(node);
    execl(door.c_str(), door.c_str(), "--comm=socket:3", dropFile.c_str(), nodeNumber.c_str(), "/Q",
          nullptr);
    _exit(127);
  }
  line.HandedOver();
  if (start == Start::kHeld) {
    close(held[0]);
    hold_ = held[1];
  }
}

void Visit::Release() {
  if (hold_ >= 0) close(hold_);
  hold_ = -1;
}

void Visit::Pass() {
  line.client.Pump(screen, 1);
  switch (step) {
    case Step::kQuestion:
      if (screen.Shows(" Post a AutoMessage (Y/[N]) _")) {
        board = screen.ScreenText();
        // Moving the step on with the answer keeps a prompt that stays on the screen from being
        // answered again on the next pass.
        Answer(text.empty() ? "N" : "Y", text.empty() ? Step::kEnd : Step::kEditor);
      }
      break;
    case Step::kEditor:
      if (screen.Shows("Write your AutoMessage.")) Answer(text + "\r", Step::kSaveMenu);
      break;
    case Step::kSaveMenu:
      if (screen.Shows("(R)estart AutoMessage ([S]/A/C/R) _")) Answer("S", Step::kEnd);
      break;
    case Step::kEnd:
    case Step::kDone:
      break;
  }
  if (line.client.Transcript().find("Saved.") != std::string::npos) saved = true;
  int status = 0;
  // Once the child is reaped its pid may belong to another process, so a set exitCode ends the
  // polling here and bars the kill in Stop.
  if (!exitCode && waitpid(pid, &status, WNOHANG) == pid) {
    // Exit status 3 gives 3; death by SIGKILL, signal 9, gives 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // An exit alone is not enough: output may still be on its way, so passes go on until the line
  // closes or the save was seen.
  if (exitCode && (line.client.ServerClosed() || saved)) step = Step::kDone;
}

bool Visit::RunToEnd(long long limitMs) {
  const long long start = MonotonicMs();
  while (step != Step::kDone && MonotonicMs() - start < limitMs) Pass();
  return step == Step::kDone;
}

void Visit::Answer(const std::string& keys, Step next) {
  line.client.Send(keys);
  step = next;
}

void Visit::Stop() {
  Release();
  if (!exitCode) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    exitCode = -1;
  }
}

}  // namespace brim::test
