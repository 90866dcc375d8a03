#pragma once
// Fails the file layer's system calls as a folder out of reach or a failing disk would, for as
// long as it lives: before each step (an open, a write, a flush, a rename, ...) it asks fail for
// an errno; 0 lets the call go ahead. One at a time.

#include <functional>

namespace brim::test {

class FileFaults {
 public:
  // fail gets the number of the step, counted from 0.
  explicit FileFaults(std::function<int(int step)> fail);
  ~FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  int Steps() const { return steps_; }
  int Failed() const { return failed_; }

 private:
  static int Fault();

  std::function<int(int)> fail_;
  int steps_ = 0, failed_ = 0;
};

}  // namespace brim::test
