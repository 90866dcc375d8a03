/*
 * Turns brimutil's arguments into one action, and writes the help from the same command table the
 * parser reads. Parsing goes left to right and stops at the first argument that fits nowhere; only
 * when all have been taken are help, version and missing operands decided. Errors are not printed
 * here but returned as text in the options, with the action set to match.
 */
#include "commands/util_options.h"

#include <algorithm>

#include "shared/program_version.h"
#include "utilities/utilities.h"

namespace brim {

namespace {

// What was typed, with control characters shown as "?" so the message stays one line.
std::string Shown(std::string text) {
  for (char& ch : text) {
    // The cast keeps bytes above 127 out of the test: where char is signed they are negative, and
    // UTF-8 letters would turn into "?".
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  }
  return text;
}

std::string SeeHelp(const std::string& what) {
  return what + " (see --help)";
}

// One of the command's options, --name=value, into the call; false when it is none of them.
bool TakeOption(const UtilCommand& command, const std::string& arg, UtilCall& call,
                std::string& error) {
  const size_t equals = arg.find('=');
  // The caller has checked for the leading "--", so substr(2) cannot throw. "--url=x" has its "="
  // at 5 and gives the 3 characters "url"; "--url" gives the same name and fails below for want of
  // a value.
  const std::string name = arg.substr(2, equals == std::string::npos ? arg.npos : equals - 2);
  if (std::find(command.options.begin(), command.options.end(), name) == command.options.end()) {
    return false;
  }
  if (equals == std::string::npos || equals + 1 == arg.size()) {
    error = SeeHelp("option --" + name + " needs a value, as --" + name + "=VALUE");
  } else {
    // A repeated option replaces the earlier value.
    call.options[name] = arg.substr(equals + 1);
  }
  return true;
}

// The synopsis of a command: its options and operands as the help shows them.
std::string Synopsis(const UtilCommand& command) {
  std::string line(command.name);
  for (std::string_view shown : command.optionsShown) line += " [" + std::string(shown) + "]";
  for (std::string_view operand : command.operands) line += " " + std::string(operand);
  return line;
}

}  // namespace

UtilOptions ParseUtilOptions(const std::vector<std::string>& args) {
  UtilOptions options;
  bool help = false, version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first argument can name a command: "toss scan" ends as an unexpected argument,
    // since toss takes no operands.
    const UtilCommand* named = i == 0 ? FindUtilCommand(arg) : nullptr;
    if (named) {
      options.action = UtilOptions::Action::kCommand;
      options.command = named;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (options.command && arg.starts_with("--") &&
               TakeOption(*options.command, arg, options.call, options.error)) {
      // TakeOption also returns true for a known option without a value, so the error text is what
      // tells the two apart.
      if (!options.error.empty()) {
        options.action = UtilOptions::Action::kError;
        return options;
      }
    } else if (options.command && !arg.starts_with("-") &&
               options.call.operands.size() < options.command->operands.size()) {
      options.call.operands.push_back(arg);
    } else {
      options.action = UtilOptions::Action::kError;
      options.error = SeeHelp(arg.starts_with("-") ? "unknown option " + Shown(arg)
                                                   : "unexpected argument " + Shown(arg));
      return options;
    }
  }
  // Help comes before the operand check, so "web --help" shows the help instead of asking for
  // OUTDIR.
  if (help) {
    options.action = UtilOptions::Action::kHelp;
  } else if (version) {
    options.action = UtilOptions::Action::kVersion;
  } else if (options.command && options.call.operands.size() < options.command->operands.size()) {
    options.action = UtilOptions::Action::kError;
    // Operands fill in order, so the count given is the index of the first one missing.
    options.error = SeeHelp(std::string(options.command->name) + " needs " +
                            std::string(options.command->operands[options.call.operands.size()]));
  }
  return options;
}

std::string UtilUsageText() {
  // Commands without arguments share a synopsis line ("toss | scan"); the others have one each.
  std::string synopses, plain;
  for (const UtilCommand& command : UtilCommands()) {
    if (command.operands.empty() && command.options.empty()) {
      plain += (plain.empty() ? "" : " | ") + std::string(command.name);
    } else {
      synopses += "       brimutil " + Synopsis(command) + "\n";
    }
  }
  if (!plain.empty()) synopses = "       brimutil " + plain + "\n" + synopses;
  std::string commands;
  for (const UtilCommand& command : UtilCommands()) {
    if (!command.heading.empty()) commands += "\n" + std::string(command.heading) + "\n";
    std::string name = std::string(command.name);
    // Pads to 12 columns, but always leaves a space: "toss" gets 8, a 12-letter name would get 1.
    name.resize(std::max<size_t>(name.size() + 1, 12), ' ');
    commands += "  " + name + std::string(command.summary) + "\n";
  }
  return "Usage: brimutil [OPTION]\n" + synopses +
         "The sysop's utilities for the Brimquill door: the settings (BRIMQUIL.CFG), the\n"
         "AutoMessages (BRIMQUIL.DAT) and a viewer of the door's log, turned-down posts and\n"
         "filter words. Run it at a terminal of at least 80 x 25, in the door's folder.\n" +
         commands +
         "\n"
         "  -h, --help  show this help and exit\n"
         "  --version   show the version and exit\n";
}

std::string UtilVersionLine() {
  return ProgramVersion("brimutil", std::string(Utilities::kTitle) + " v" + Utilities::kVersion);
}

}  // namespace brim
