#pragma once
// The door's long-lived records. Each exists once, in the Door, for the whole run.

#include <array>
#include <string>

namespace brim {

// Settings from "BRIMQUIL.CFG" and from the switches.
struct DoorSettings {
  std::string Topic;                         // at most 69 characters; empty: no Topic line
  std::string CommandLine;                   // the configuration's default switches
  std::array<std::string, 10> MacroTexts{};  // F1-F9 at 1-9, at most 70 characters each
  std::string ChatMessage;                   // empty: chat's built-in entry text
  double TitleFont = 0;                      // 1 selects the line font
  double MinAccessLevel = 0;
  double MaxTime = 0;                                 // seconds; 300 by default
  double StartDelay = 0;                              // seconds; the countdown keeps it within 3-10
  std::array<double, 5> LineColors{0, 15, 11, 9, 1};  // 1-4: Endpoints, Sub Endpoints, Mixes
  std::array<double, 3> ChatColors{0, 15, 11};        // 1: local text, 2: remote text

  // From the switches.
  bool FossilMode = false;
  int Handshake = 0;
  bool KeepDropFile = false;
  bool AnonymousMode = false;
  int AlarmLevel = 0;
  std::string DetailSwitch;       // empty, or one digit 0-3
  std::string MacroBarOn;         // "ON" or empty
  std::array<bool, 5> ScanOff{};  // 1-4: the built-in filter categories switched off
  bool QuickMode = false;
};

// The caller, from the drop file, and what follows from it.
struct CallerInfo {
  std::string DropFileName, OldFileName;
  std::array<std::string, 13> DropLines{};  // 1-12
  std::string FullFirstName, FullLastName;
  std::string FirstName, LastName;  // shortened
  std::string Location;
  std::string GraphicsMode;  // "0": no ANSI; "1": ANSI; empty until a drop file is read
  std::string AccessLevel;   // at most 14 characters
  std::string MinutesLeft;
  double ConnectSpeed = 0;
  int PortNumber = 0;
  std::string PortSpeed;
  int WordLength = 8, Parity = 0, StopBits = 1;
  std::string ParityName;
  std::string SessionMode;  // "", "LOCAL" or "REMOTE"
  int NodeNumber = 0;       // --node, else the drop file's node, else 1
  int DropNode = 0;         // the node the drop file gives (DOOR32.SYS line 11, a DORINFO name)
  int CommType = -1;        // DOOR32.SYS: 0 local, 1 serial, 2 telnet; -1 for a DORINFO
  int CommHandle = 0;       // DOOR32.SYS: the serial port or the inherited socket
  std::string DetailLevel = "3";
};

// What the door has told the caller's terminal.
struct TerminalState {
  bool RemoteOutput = false;
  int currentForeground = 0;
  int currentBackground = 0;
  bool blinkPending = false;
  bool resetSent = false;
  int cursorRow = 1, cursorCol = 1;
  bool cursorVisible = false;
};

// The board's state between its displays.
struct BoardState {
  std::string PendingCommand;  // deletion requests and the editor's result words
  std::string EndState;        // empty while the visit goes on
  int ScreenMode = 0;          // 1 board, 2 editor
  int BottomRow = 24;          // last row of the local scroll region, the status bar's first
  bool AnyShown = false;
};

// The post being written.
struct PostState {
  std::string PostText;  // as typed, codes 32-125
  std::string ScanText;  // folded, one for one with PostText
  int PostLength = 0;
  bool backspace = false;
  int HitCategory = 0;  // 0, or 1-5 after a filter hit
  int hitStart = 0, hitLength = 0;
  std::array<int, 5> labelColumns{};
  int ChatReturn = 0;  // 1 board, 2 typing, 3 the repeated question, 4 the save menu
  bool firstNotice = false;
  bool warningShown = false;
};

// What the two bottom rows show.
struct StatusBarState {
  int BarMode = 1;        // 0 nothing to redraw; 1 board; 2 editor; 3 macro bar
  std::string LowerArea;  // "ON", "BLANK" or empty: the editor's rows 14-22
  bool FieldsDirty = false;
  bool MemoryDirty = false;
  char lastKey = '-';
};

}  // namespace brim
