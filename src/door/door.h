#pragma once
// The door: one object that owns the visit's records and runs its stages. Each stage is a
// member function that returns the next stage; Run drives them, so revisiting the board never
// nests. The operations keep the system's names and live in the files of their subsystem:
//   startup/        start-up, switches, settings, filter file, title, countdown
//   line/           the caller's line: output, input, the link, colour sequences, hand-off
//   drop_file/      the drop file: its names, DORINFO and DOOR32.SYS
//   clock/          the session clock: ticks, the editor's clock, exits
//   visit_records/  what a visit leaves: the caller log line, the sysop's message, the console
//                   status, outage waits
//   board/          board, editor, filter, save, status bar, sysop keys, chat, help

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "door/clock/session_clock.h"
#include "door/records.h"
#include "platform/platform.h"
#include "shared/files.h"
#include "shared/filter_words.h"
#include "shared/random_numbers.h"
#include "shared/store.h"

namespace brim {

class LoggedChange;

enum class Stage {
  Startup,     // runs once, straight through
  Board,       // list the board, then ask the question
  Editor,      // the editor screen, then typing from its start
  Typing,      // the typing loop, going on with the post as it stands
  AskAgain,    // the editor's repeated question
  SaveMenu,    // [S]ave (A)bort (C)ontinue (R)estart
  SavePost,    // the filter and the save
  EndPost,     // a give-up or a filter hit: " Aborted." and the closing wait
  Chat,        // the sysop breaks in
  EndSession,  // the end word, then the exit wait
  ExitWait,    // the exit wait alone: where the error trap continues
  Help,        // the help screen, asked for by a switch; the program ends after it
  Exit,
};

// What the door is started with, besides its platform.
struct DoorOptions {
  std::string commandTail;  // the switches, upper case
  WorkDir dir{"."};
  // The drop file the BBS names; empty: the door searches its working directory. A relative
  // path counts from the working directory.
  std::string dropFilePath = {};
  int node = 0;  // --node; 0: the drop file's node number, else 1
  // The command line names the caller's line (--comm, --listen): a visit without a usable drop
  // file is refused on that line instead of running LOCAL where nobody sees it.
  bool callerLine = false;
  // What the caller's line is, for the listing of live nodes: "telnet", "socket", "stdio" or
  // "device"; empty: the line the drop file names (a LOCAL visit says so whatever it is).
  std::string line = {};
};

// The caller's bytes that answer a yes-or-no question: Y, N (either case), ESC and Enter.
bool AnswersYesNo(char byte);

// The caller's line as the listing of live nodes and the caller log name it: "LOCAL", the
// command line's (given), else the drop file's.
std::string CallerLineName(bool local, const std::string& given, int commType);

// The caller log's line in syslog (a notice): how the visit on the node ended, the caller ("":
// unknown), the line and the visit's seconds.
void LogVisitEnd(int node, const std::string& outcome, const std::string& caller,
                 const std::string& line, long long seconds);

// Raised by the link wrapper when the caller is gone while carrier events are on.
struct CarrierLostSignal {};

class Door {
 public:
  Door(Platform& platform, DoorOptions options);
  // Runs the whole visit; returns the exit code.
  int Run();

  // Read by tests.
  const DoorSettings& Settings() const { return settings_; }
  const CallerInfo& Caller() const { return caller_; }
  const SessionClock& Clock() const { return clock_; }
  const BoardState& Board() const { return board_; }

 private:
  friend struct DoorProbe;  // tests reach the operations through it

  int RunFrom(Stage first);
  Stage Dispatch(Stage stage);

  // --- visit_records/console_status.cpp: what the listing of live nodes shows of this door.
  // The node the socket and the listing go by: --node, else the drop file's, else 1.
  int ConsoleNode() const;
  // Hands the platform the door's status when it changed, once the node is known.
  void PublishConsoleStatus();

  // --- visit_records/visit_log.cpp: the caller log's line in syslog at the end of every visit.
  // The caller's whole name, "" when no drop file gave one (the listing shows it too).
  std::string CallerName() const;
  std::string VisitOutcome() const;
  void LogVisit();

  // --- startup/startup.cpp
  Stage Startup();
  void BannerSweep(int c1, int c2);
  void EnterBoardPause();
  void ShowLocalViewingNote();
  void NoteUnwritableFolder();

  // --- line/output.cpp: everything the caller and the sysop see passes through here.
  void SendText(std::string_view text);
  void SendLine(std::string_view text);
  void SetColor(int color);
  void SetBackground(int color);
  void PlaceCursor();
  void ClearScreen(std::string_view ansiClear);
  void ResetColors();
  void ClearToLineEnd();
  void NoticeLine();
  void DrawLine();
  // The separator's three parts without the detail-level choice, as start-up draws it.
  void DrawLineParts();
  void ApplyQuickLineRule();
  enum class DateStyle { No, Long };
  void ShowPostDate(std::string_view fileDate, DateStyle style);
  void LocalNote(std::string_view text);
  void LocalSearchNote(std::string_view text);
  void LocalField(std::string_view label, std::string_view value);
  void LocalSwitchTag(std::string_view name);
  int LineColor(int index) const;
  // The cursor's place kept in TerminalState, from the local screen.
  void StoreCursor(bool visible);
  // Writes empty lines until the cursor row stops changing: the last row of the scroll region.
  int FindBottomRow();

  // --- line/link.cpp: the caller's line, with the carrier watch.
  void SendString(std::string_view bytes);
  bool DataWaiting();
  char ReadByte();
  void PurgeInput();
  void ClosePort();
  void SetCarrierEvents(bool on);
  void CheckCarrier();

  // --- line/input.cpp: loop passes.
  struct PassInput {
    Key key;
    bool toBoard = false;  // a sysop deletion key: the loop is left for the board
  };
  // The caller's bytes a loop acts on; it passes over the others (they change nothing), so a
  // pass takes every waiting byte up to the first it acts on, not one byte a pass.
  using ActsOn = bool (*)(char byte);
  // Reads the clock once for the pass.
  void BeginPass();
  // Prompt form: the local key goes to the sysop keys; a caller's byte replaces it: the first
  // waiting byte the prompt acts on, else the last one taken.
  PassInput PollPrompt(ActsOn answers);
  // Typing form: a macro character, else the local key, else the first waiting caller's byte
  // that the loop acts on.
  PassInput PollTyping(bool sysopKeys, ActsOn acts);
  // Waits for the next pass: at once after a counted second or while macro text is pending,
  // else until the next whole second or an input named in wake. After a pass whose caller's
  // bytes all changed nothing, caller's bytes wake it only after a short pause, so a flood of
  // them is taken a cap at a time, a few times a second, instead of holding a core.
  void NextPass(bool counted, unsigned wake);
  // Takes the caller's waiting bytes up to the first that acts, at most a cap of them; the
  // last one taken, or "" when none was waiting.
  Key TakeCallerBytes(ActsOn acts);
  // Waits whole seconds or until a local key (left unread); a fraction waits the time less
  // 0.01 s and consumes a key that ends it.
  void Delay(double seconds);
  char TakeFirstChar();

  // --- clock/clock_tick.cpp
  // The prompt form: a counted second is added at once and the status bar refreshed.
  bool PromptClockTick();
  void ResetIdleClock();

  // --- visit_records/outage_wait.cpp: file operations while the folder is out of reach.
  // Runs operation(again); while it fails with FolderOutage it is tried again once a second,
  // for up to 30 s, and the status bar's clock runs on (at start-up, a note on the banner's
  // row says why the door waits). The last outage is thrown on.
  void ThroughOutage(const std::function<void(bool again)>& operation);
  // Passes until one counts a second: the wait between two tries.
  void OutagePause();
  void StartupOutagePause();
  // A change with its log entry, through an outage; after a failure the sysop also hears when
  // the log may still hold the entry of what, a change that did not reach the store.
  void TryLogged(LoggedChange& change, std::string_view what);
  // "node 3: " and the line.
  std::string NodeLine(std::string_view line) const;

  // --- clock/exits.cpp
  Stage EndSession();
  Stage ExitWait();
  Stage CarrierLost();

  // --- board/board.cpp
  Stage ShowBoard();
  void DrawScreenHeader();
  void ShowBoardRecord(const BoardRecord& record);
  void ShowNoMessages();
  // Reads the store for the display, and removes the invalid records it shows.
  void ListBoardRecords();
  Stage PostPrompt();
  void BlinkQuestionMark(int row, int underscoreCol);
  // The stage an answer to the question leads to; nullopt for a key the question ignores.
  std::optional<Stage> AnswerQuestion(const Key& key);
  void RunSysopCommand();

  // --- board/status_bar.cpp
  void UpdateStatusBar();
  void DrawStatusBar();
  void DrawBarUpperRow(class BarPainter& paint, int mode);
  void DrawBarLowerRow(BarPainter& paint, int mode);
  void ShowMacroList();
  void BlankMacroArea();
  std::string MemoryFigure();

  // --- board/sysop_keys.cpp
  // True when the key asks for the board: the calling loop is left for good.
  bool HandleSysopKeys(const Key& key);

  // --- board/post.cpp
  void ResetPost();

  // --- board/chat.cpp
  Stage SysopChat();
  void StartChat();
  void ChatKey(const Key& key);
  int ChatColor(int index) const;  // 1 local, 2 remote

  // --- serving a real caller: settings, switches, drop file, title, help screen
  // startup/door_config.cpp
  void ReadDoorConfig();
  void ApplyConfigDefaults();
  // startup/switches.cpp: true when the help screen was asked for.
  bool ParseSwitches(std::string_view switches);
  void PlayAlarm(int level);
  // drop_file/drop_file.cpp: false when there is none (LOCAL) or it cannot be used (the reason
  // is in handOffProblem_).
  bool FindDropFile();
  bool ReadDropFile();
  void TakeDoor32(const std::array<std::string, 13>& lines);
  void RenameDropFile();
  void ShowLocalLogonNote();
  // line/hand_off.cpp: a visit that cannot be served; the caller is told on the line named,
  // the sysop on standard error and in syslog, and the door ends with exit code 2.
  Stage RefuseVisit(const std::string& why);
  void SayNotSetUp();
  // startup/title.cpp
  void ShowLocalTitle();
  void SendRemoteTitle();
  // line/caller_port.cpp: false when the caller's line cannot be opened (the reason is in
  // handOffProblem_).
  bool OpenCallerPort();
  // The terminal's question, the carrier watch and the first screens, on the open line.
  void GreetCaller();
  // startup/countdown.cpp
  void StartupCountdown();
  // board/help_screen.cpp
  Stage ShowHelpScreen();
  // False when it ended without a key: a hang-up, or nobody to see it.
  bool KeyPrompt(std::string_view keys, std::string_view message);

  // ===== The local visit: filter words, editor, post filter, saving and the sysop's copy =====
  // --- startup/filter_file.cpp
  void LoadFilterFile();
  void ListFilterWord(int number, const std::string& word);
  // --- board/editor.cpp: the screen, the start of typing and the typing loop
  struct EditorPass {
    Key key;
    bool counted = false;
    bool leave = false;  // a sysop deletion key or a time-out: the loop goes on at next
    Stage next = Stage::Typing;
  };
  Stage EditorScreen();
  void ShowCategoryLabels();
  void ShowLastPosted();
  Stage EditPost();
  Stage TypingLoop();
  EditorPass TypingPass();
  Stage HandleTypedKey(const Key& key);
  Stage EraseLastChar(const Key& key);
  void AcceptKey(const Key& key);
  // --- board/editor_prompts.cpp: the repeated question and the save menu
  // One pass of a prompt's wait, with the editor's time-outs. usedBeforeCheck: the counted
  // second is added to the used time before the limits are checked (the repeated question).
  EditorPass EditorPromptPass(bool usedBeforeCheck, ActsOn answers);
  // A pass's input; it leaves for the board when a sysop key asked for it.
  static EditorPass FromInput(const PassInput& input);
  // On a counted second: true, with the pass leaving for EndPost, when the editor timed out.
  bool LeftOnTimeOut(EditorPass& pass);
  void ShowEditorPrompt(const char* text);
  Stage AskAgain();
  Stage SaveMenu();
  Stage ContinueTyping();
  Stage ChatFromEditor(int chatReturn);
  // --- board/end_post.cpp
  Stage EndPost();
  void ShowAborted(bool hit);
  void ShowFilterHit();
  // True when a sysop deletion key asks for the board; false when the wait ran out.
  bool ClosingWait();
  // --- board/save_post.cpp: the scan and the save
  Stage SavePost();
  void ShowSaving();
  void WritePost();
  // The caller is told that the post did not reach the board.
  void ShowNotSaved();
  // True on a hit: HitCategory and the underline are set for EndPost.
  bool ScanPost();
  // --- clock/editor_clock.cpp: the editor's clock, notices and time warnings
  // The editor's time-out word for a counted second ("~OT~", "~INACT~", "~OTX2~"), or "".
  std::string EditorTimeOut() const;
  void TimeWarnings(bool firstNotice);
  // The warnings due at 10, 40 and 50 idle seconds.
  void IdleWarnings();
  void MinutesLeftNotice();
  // Moves both cursors through PlaceCursor.
  void CursorTo(int row, int col, bool visible);
  // --- visit_records/sysop_message.cpp
  void SaveMessageForSysop();

  // --- helpers
  double Rnd();
  void Seed();
  LocalScreen& Screen() { return platform_.Screen(); }
  bool NoAnsi() const { return caller_.GraphicsMode == "0"; }
  bool IsLocal() const { return caller_.SessionMode == "LOCAL"; }

  Platform& platform_;
  DoorOptions options_;
  DoorSettings settings_;
  CallerInfo caller_;
  TerminalState term_;
  SessionClock clock_;
  BoardState board_;
  PostState post_;
  StatusBarState bar_;
  AutoMessageStore store_;
  FilterList filter_;        // the built-in words, and the custom words of the filter file
  std::string pendingText_;  // characters typed on the user's behalf, one per pass
  int boardShowCount_ = BoardShowCount(false);
  int pieceCount_ = 0, pieceLength_ = 1;  // the separator's random middle, kept between lines

  Moment now_;                    // the clock as read for this pass
  bool unansweredBytes_ = false;  // this pass took caller's bytes and none of them acted
  RandomNumbers rng_;
  bool firstBoard_ = true;
  bool carrierWatch_ = false;
  bool carrierEvents_ = true;  // off only around the writes of a post
  bool portOpen_ = false;
  bool trapped_ = false;
  bool hungUp_ = false;     // the carrier-lost exit ran
  bool helpShown_ = false;  // the run showed the help screen, and was no visit
  bool posted_ = false;     // a post went to the store
  MonoMs visitStart_ = 0;
  int exitCode_ = 0;
  std::string handOffProblem_;    // why the drop file or the line cannot be used
  int noticeSocket_ = -1;         // the socket a refused DOOR32.SYS names, for the notice
  Stage stage_ = Stage::Startup;  // the stage running, for the status record
  bool nodeKnown_ = false;        // the drop file was looked for, or the node was given
  std::optional<ConsoleStatus> lastStatus_;
  int chatColor_ = 15;
  bool lineTyped_ = false;
};

}  // namespace brim
