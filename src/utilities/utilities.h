#pragma once
// The sysop's utilities: one object that owns the program's state and runs its steps. Each step
// is a member function that returns the next one; Run drives them, so coming back to the
// listing never nests. Files of this folder by subsystem:
//   screen_routines  separator, menu keys, notes, waits, dates, the line editor
//   startup          banner, title, note import        board_list  listing, menu, quit
//   maintenance      add, edit, delete, mass kill      config_*    the configuration editor
//   random_maker     generated AutoMessages            viewer      the text file viewer

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shared/config_file.h"
#include "shared/files.h"
#include "shared/random_numbers.h"
#include "utilities/check_record.h"
#include "utilities/title_art.h"

namespace brim {

enum class UtilStep {
  Start,
  ReturnToBoard,  // forget everything, read the configuration, list again
  Board,          // the listing, then the menu
  Menu,           // the menu alone, drawn below the listing
  Add,
  Edit,
  Delete,
  MassKill,
  Configure,
  Random,
  View,
  Quit,
  Exit,
};

enum class DateStyle { Min, No, Long };

// The maximum time in minutes and in hours, as the configuration menu shows it after the
// seconds: " (5.00 Minutes)(0.08 Hour)".
std::string MaxTimeSpans(double seconds);

// Everything ReturnToBoard forgets; rebuilt from the files on every listing.
struct UtilState {
  ConfigSettings config;
  // The store's lines by record number; a record removed by the listing is left empty.
  std::vector<std::string> boardRecords;
  std::string validNumbers;  // the digits of the listed records, in listing order
  std::string validPrompt;   // the same digits joined by "/"
  std::array<bool, 3> viewerAvailable{};
  int menuRow = 1;  // the row below the listing, where the menu starts
  int viewer = 0;   // the file the menu chose, 1 to 3
};

class Utilities {
 public:
  static constexpr const char* kTitle = "Brimquill Utilities";
  static constexpr const char* kShortName = "BRIMQUTIL";
  static constexpr const char* kVersion = "O.8OO";  // zeros written as the letter O
  static constexpr const char* kDefaultChatMessage = "SysOp Breaking in for Chat...";

  Utilities(Platform& platform, WorkDir dir);
  // Runs until Quit, or until the program is told to stop (SIGHUP or SIGTERM); 0 then, 1 after
  // an unexpected failure was shown.
  int Run();

  // --- screen_routines.cpp: the pieces every screen is built from.
  void DrawRule();
  void MenuKey(std::string_view key, std::string_view text);
  void ShowNote(std::string_view text);
  void ShowSearching(std::string_view fileName);
  void WaitSeconds(double seconds);
  void ClearLineRest();
  void ClearBelow();
  // An empty date is today's.
  void ShowDate(std::string_view date, DateStyle style);
  // The one-line editor: at most maxLength characters of codes 32 to 125; Enter or Escape ends
  // it, and so does a full field. An empty answer takes the default.
  std::string LineInput(int maxLength, std::string_view prompt, std::string_view defaultText);

  const UtilState& State() const { return state_; }
  UtilState& MutableState() { return state_; }

 private:
  UtilStep Dispatch(UtilStep step);
  UtilStep Fail(std::string_view what);

  // --- startup.cpp
  UtilStep StartUtilities();
  void BannerSweep();
  void DrawTitleArt(TitleFont font);
  void ImportNotes();

  // --- board_list.cpp
  UtilStep ReturnToBoard();
  UtilStep ShowBoardList();
  void DrawListHeader();
  void DrawTableHead();
  void ShowRecordRow(int number, const ListedRecord& record);
  void OverwriteRuleJoints(char joint);
  UtilStep MainMenu();
  void DrawMenuRows();
  void ViewerEntry(int viewer);
  Key WaitMenuKey(MonoMs drawn);
  UtilStep Quit();

  // --- maintenance.cpp
  UtilStep AddAutoMessage();
  UtilStep EditAutoMessage();
  UtilStep DeleteAutoMessage();
  UtilStep KillAllAutoMessages();
  UtilStep EnterAutoMessage(int number, bool editing);
  std::string AskTwoDigits(std::string_view label, int todayValue, int highest);
  std::string AskYear();
  // The record digit, 'Q' to go back, or 0 for a key that leaves at once.
  char AskWhich(bool deleting);
  char AskSure();
  UtilStep Refuse(std::string_view message);

  // --- config_editor.cpp and config_screens.cpp
  UtilStep ConfigMenu();
  void DrawConfigEntries(const ConfigSettings& s);
  void RunConfigScreen(char key, ConfigSettings& s);
  void ScreenTitle(std::string_view title);
  void Explain(std::initializer_list<const char*> lines);
  void ShowCurrent(std::string_view label, std::string_view sameHint, bool set,
                   std::string_view value);
  void EditTopic(ConfigSettings& s);
  void EditCommandLine(ConfigSettings& s);
  void EditMacros(ConfigSettings& s);
  void EditAccessLevel(ConfigSettings& s);
  void EditStartDelay(ConfigSettings& s);
  void EditMaxTime(ConfigSettings& s);
  void EditChatMessage(ConfigSettings& s);
  void EditColors(ConfigSettings& s);
  void ShowValidColors(std::string_view title);
  int AskColor(std::string_view prompt, int defaultColor);
  void EditTitleFont(ConfigSettings& s);
  // Asks until the value lies strictly between low and high; returns the stripped answer.
  NumberSetting AskNumber(std::string_view prompt, int length, std::string_view defaultText,
                          double low, double high, std::string_view error);
  // Writes text again in white on blue over the last field, and ends the line.
  void RewriteField(std::string_view text, int length);

  // --- random_maker.cpp
  UtilStep RandomMaker();
  // The first names, last names and taglines, read with the progress display.
  std::array<std::vector<std::string>, 3> LoadMakerLists();
  // A random number from 1 to size that differs from current.
  int PickOther(int size, int current);

  // --- viewer.cpp
  UtilStep ViewTextFile(const char* fileName);

  // --- helpers
  LocalScreen& Screen() { return platform_.Screen(); }
  Moment Now() { return platform_.Time().Now(); }
  void Put(int color, std::string_view text);
  void Seed();
  double Rnd();
  // Waits for a key, without a time limit.
  Key WaitKey();
  // The one wait of every loop: until the deadline or a wake-up. A program told to stop (its
  // terminal hung up, or SIGTERM) leaves from here, between two operations on the files.
  void WaitUntil(MonoMs deadline, unsigned wake);
  // Runs operation(again); while its folder is out of reach it is tried again once a second,
  // for up to 30 s, with a note on the bottom row meanwhile. The last outage is thrown on.
  void ThroughOutage(const std::function<void(bool again)>& operation);
  // Ends the line unless the cursor is in column 1.
  void EndLineIfNeeded();
  int FindBottomRow();

  Platform& platform_;
  WorkDir dir_;
  UtilState state_;
  bool firstPass_ = true;
  int fieldRow_ = 1, fieldCol_ = 1;  // where the last LineInput's field started
  RandomNumbers rng_;
};

}  // namespace brim
