#pragma once
// The folder a program was installed under: /usr for /usr/bin/brimutil, the unpacked folder of
// a portable tarball for its bin/brimutil. A portable install keeps beside its programs what a
// bare host may lack: the terminfo entries of the usual terminals (share/terminfo) and a UTF-8
// character type (lib/locale).

#include <string>

namespace brim {

// The parent of the running program's folder, from /proc/self/exe or, where /proc is not
// mounted (an empty container), from the path the program was started by; "" when neither
// names it.
std::string InstallPrefix();

// prefix/share/terminfo and prefix/lib/locale; "" for an empty prefix.
std::string BundledTerminfo(const std::string& prefix);
std::string BundledLocales(const std::string& prefix);

}  // namespace brim
