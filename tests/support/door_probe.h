#pragma once
// Reaches into a Door for tests of single operations: the output layer, the status bar, the
// sysop keys. A Door built on a FakePlatform with its link open and RemoteOutput on.

#include <memory>

#include "door/door.h"
#include "support/scenario.h"

namespace brim {

struct DoorProbe {
  explicit DoorProbe(Door& door) : d(door) {}
  Door& d;

  DoorSettings& settings() { return d.settings_; }
  CallerInfo& caller() { return d.caller_; }
  TerminalState& term() { return d.term_; }
  SessionClock& clock() { return d.clock_; }
  BoardState& board() { return d.board_; }
  PostState& post() { return d.post_; }
  StatusBarState& bar() { return d.bar_; }
  FilterList& filter() { return d.filter_; }

  void SendText(std::string_view text) { d.SendText(text); }
  void SendLine(std::string_view text) { d.SendLine(text); }
  void SetColor(int color) { d.SetColor(color); }
  void SetBackground(int color) { d.SetBackground(color); }
  void PlaceCursor() { d.PlaceCursor(); }
  void ClearScreen(std::string_view clear) { d.ClearScreen(clear); }
  void ClearToLineEnd() { d.ClearToLineEnd(); }
  void DrawLine() { d.DrawLine(); }
  void ApplyQuickLineRule() { d.ApplyQuickLineRule(); }
  void ShowPostDate(std::string_view date, bool longStyle) {
    d.ShowPostDate(date, longStyle ? Door::DateStyle::Long : Door::DateStyle::No);
  }
  void Delay(double seconds) { d.Delay(seconds); }
  void UpdateStatusBar() { d.UpdateStatusBar(); }
  bool HandleSysopKeys(const Key& key) { return d.HandleSysopKeys(key); }
  void BeginPass() { d.BeginPass(); }
  int RunFrom(Stage first) { return d.RunFrom(first); }
  // The state start-up leaves for a caller on the line: port open, carrier watched.
  void OpenRemote();
};

inline void DoorProbe::OpenRemote() {
  d.platform_.Link().Open(LineParams{});
  d.portOpen_ = true;
  d.carrierWatch_ = true;
  d.carrierEvents_ = true;
  d.term_.RemoteOutput = true;
  d.caller_.GraphicsMode = "1";
  d.caller_.SessionMode = "REMOTE";
  d.BeginPass();
}

namespace test {

// A door whose caller is on the line: the fake link is open and RemoteOutput is on.
struct RemoteDoor {
  RemoteDoor();
  // What the caller received since the last call.
  std::string Take();

  TempDir dir;
  FakePlatform platform;
  Door door;
  DoorProbe probe;
};

}  // namespace test
}  // namespace brim
