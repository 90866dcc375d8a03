// The post being written.

#include "door/door.h"

namespace brim {

void Door::ResetPost() {
  post_.PostText.clear();
  post_.ScanText.clear();
  post_.PostLength = 0;
  clock_.LastMinutesShown = -1;
  bar_.LowerArea.clear();
  Seed();
}

}  // namespace brim
