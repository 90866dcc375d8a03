#pragma once
// Where a program tells the sysop why something failed: one line on standard error (unless
// standard error is the caller's line) and the same line in syslog (facility LOG_USER, the
// program's name as ident), since a BBS often throws a door's standard error away.

#include <functional>
#include <string>
#include <string_view>

namespace brim {

enum class Severity { kError, kWarning, kNotice };

// Once, at the start of main: the ident ("brimquil", "brimutil", "brimwatch").
void OpenDiagnostics(const char* ident);
// True while standard error is the caller's line (a BBS that runs the door on stdio in a pty
// hands it the same terminal): the line then goes to syslog only.
void SetStandardErrorIsCaller(bool isCaller);
bool StandardErrorIsCaller();
// While a full-screen console owns the terminal that standard error writes to, lines wait and
// are written when the console gives the terminal back; syslog has them at once.
void HoldStandardError(bool hold);
// One line, without its end: "cannot read ./BRIMQUIL.DAT: Is a directory". A notice records
// what a visit did rather than a failure, and goes to syslog only: standard error is often
// the terminal the sysop's console is drawn on.
void Diagnose(Severity severity, std::string_view line);
// A program without a console (brimutil's InterBBS commands, run by a scheduler that keeps
// their standard error) writes its notices there too.
void NoticesOnStandardError(bool on);

// Tests take the lines instead of standard error and syslog; an empty function gives them back.
using DiagnosticSink = std::function<void(Severity, const std::string&)>;
void SetDiagnosticSinkForTests(DiagnosticSink sink);

}  // namespace brim
