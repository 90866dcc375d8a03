/*
 * Routes the file layer's global fault hook, a plain function pointer, to the one live FileFaults
 * object, whose callback decides the errno of the step.
 */
#include "support/file_faults.h"

#include <cassert>

#include "shared/files.h"

namespace brim::test {

namespace {

FileFaults* active = nullptr;

}  // namespace

FileFaults::FileFaults(std::function<int(int step)> fail) : fail_(std::move(fail)) {
  assert(active == nullptr && detail::fileStepFault == nullptr);
  active = this;
  detail::fileStepFault = &FileFaults::Fault;
}

FileFaults::~FileFaults() {
  detail::fileStepFault = nullptr;
  active = nullptr;
}

int FileFaults::Fault() {
  // The first step asks fail_(0); the count moves on whether or not the step fails.
  const int error = active->fail_(active->steps_++);
  if (error != 0) ++active->failed_;
  return error;
}

}  // namespace brim::test
