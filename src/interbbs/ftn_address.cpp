/*
 * Turns address text into numbers and back. The two Take helpers cut what they match off the front
 * of one shared view, so ParseAddress reads as a chain in which the first mismatch ends the parse.
 */
#include "interbbs/ftn_address.h"

namespace brim::ftn {

namespace {

// Digits up to the next separator; false unless there is at least one and the value fits.
bool TakeNumber(std::string_view& text, uint16_t& value) {
  size_t digits = 0;
  uint32_t number = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<uint32_t>(text[digits] - '0');
    // Tested at each digit, so number stays far below the 32-bit limit. The five-digit cap also
    // refuses zero padding such as "000021".
    if (number > 65535 || ++digits > 5) return false;
  }
  if (digits == 0) return false;
  value = static_cast<uint16_t>(number);
  text.remove_prefix(digits);
  return true;
}

bool TakeChar(std::string_view& text, char ch) {
  if (text.empty() || text.front() != ch) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<Address> ParseAddress(std::string_view text) {
  if (size_t at = text.find('@'); at != std::string_view::npos) text = text.substr(0, at);
  Address address;
  if (!TakeNumber(text, address.zone) || !TakeChar(text, ':') || !TakeNumber(text, address.net) ||
      !TakeChar(text, '/') || !TakeNumber(text, address.node)) {
    return std::nullopt;
  }
  // A "." must have a number after it, so "21:1/100." is refused, while "21:1/100.0" gives the
  // same Address as "21:1/100".
  if (TakeChar(text, '.') && !TakeNumber(text, address.point)) return std::nullopt;
  if (!text.empty() || address.zone == 0 || address.net == 0) return std::nullopt;
  return address;
}

std::string AddressText(const Address& address) {
  std::string text = std::to_string(address.zone) + ":" + NetNodeText(address);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

std::string NetNodeText(const Address& address) {
  return std::to_string(address.net) + "/" + std::to_string(address.node);
}

}  // namespace brim::ftn
