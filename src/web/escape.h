#pragma once
// Texts from the store, the configuration and the network, made safe for the files the web wall
// writes. The input is CP437 bytes; control characters (0-31 and 127) are removed, every other
// byte above 127 becomes its Unicode form in UTF-8, and nothing in the text can become markup.

#include <string>
#include <string_view>

namespace brim::web {

// For HTML text and attribute values and for XML alike: & < > " and ' as references.
std::string MarkupText(std::string_view cp437);
// A JSON string with its quotes; < > and & are written as \u escapes as well, so the string
// stays inert wherever a reader pastes it.
std::string JsonString(std::string_view cp437);

}  // namespace brim::web
