/*
 * Builds the two-line version text, each line ended by a newline, the last one included.
 */
#include "shared/program_version.h"

#include "shared/package_version.h"

namespace brim {

std::string ProgramVersion(std::string_view program, std::string_view screenVersion) {
  std::string text(program);
  text += ' ';
  text += kPackageVersion;
  text += '\n';
  text += screenVersion;
  text += '\n';
  return text;
}

}  // namespace brim
