// The caller's line as the door uses it. A lost carrier (or a hang-up signal from the BBS) is
// raised as CarrierLostSignal at the call that notices it, while carrier events are on; with
// events off it waits for the first check after they are back on.

#include "door/door.h"

namespace brim {

void Door::CheckCarrier() {
  if (!carrierEvents_) return;
  bool gone = platform_.HangupSignalled() || (carrierWatch_ && !platform_.Link().CarrierPresent());
  if (gone) {
    carrierEvents_ = false;  // the handler runs once
    throw CarrierLostSignal{};
  }
}

void Door::SetCarrierEvents(bool on) {
  carrierEvents_ = on;
}

void Door::SendString(std::string_view bytes) {
  CheckCarrier();
  platform_.Link().Send(bytes);
}

bool Door::DataWaiting() {
  CheckCarrier();
  return platform_.Link().DataWaiting();
}

char Door::ReadByte() {
  return static_cast<char>(platform_.Link().ReadByte());
}

void Door::PurgeInput() {
  platform_.Link().Purge();
}

void Door::ClosePort() {
  platform_.Link().Flush();
  platform_.Link().Close();
  portOpen_ = false;
}

}  // namespace brim
