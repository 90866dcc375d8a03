/*
 * Turns the lines of the config file into settings and settings back into lines. Reading collects
 * the values key by key, then fills in defaults and range checks once the last line is in. Writing
 * leaves out what equals a default, so the two directions must agree on the defaults. Numeric
 * settings such as the delay keep their text beside the value, and the text is what goes back to
 * the file.
 */
#include "shared/config_file.h"

#include "shared/text.h"

namespace brim {

namespace {

// The value of the first ten characters: the part of a value text that counts as its number.
double LeadValue(const std::string& value) {
  return ValueOf(Left(value, 10));
}

// The first `limit` characters, without the blanks a cut can leave at their end, so that the
// text written back reads back the same.
std::string Cut(const std::string& value, size_t limit) {
  return TrimBlanks(Left(value, limit));
}

// The ten characters that count as a number, as the setting's text.
std::string LeadText(const std::string& value) {
  return Cut(value, 10);
}

// The range is tested before the fraction goes, so 15.5 takes the fallback; so does 0, which
// stands for a colour no line has set.
int CheckedColor(double value, int fallback) {
  return value < 1 || value > 15 ? fallback : WholeValue(value);
}

void ApplyLine(ConfigSettings& s, const std::string& key, const std::string& value,
               std::array<double, 6>& colors) {
  if (key == "CL:") {
    s.commandLine = Cut(value, ConfigSettings::kCommandLineLimit);
  } else if (key.size() == 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9' && key[2] == ':') {
    s.Macro(key[1] - '0') = Cut(value, ConfigSettings::kMacroLimit);
  } else if (key == "SY:") {
    s.chatMessage = Cut(value, ConfigSettings::kChatMessageLimit);
  } else if (key == "TS:") {
    s.topic = Cut(value, ConfigSettings::kTopicLimit);
  } else if (key == "TT:") {
    s.titleFont = LeadValue(value);
  } else if (key.size() == 3 && key[0] == 'C' && key[1] >= '1' && key[1] <= '6' && key[2] == ':') {
    colors[static_cast<size_t>(key[1] - '1')] = LeadValue(value);
  } else if (key == "AC:") {
    s.accessLevel = {LeadValue(value), LeadText(value)};
  } else if (key == "DE:") {
    s.startDelay = {LeadValue(value), LeadText(value)};
  } else if (key == "MS:") {
    // Only the value is held to 120-60000; the text stays as typed. "MS:60" runs as 120 seconds
    // but is written back as "MS:60".
    double seconds = LeadValue(value);
    if (seconds < 120) seconds = 120;
    if (seconds > 60000) seconds = 60000;
    s.maxTime = {seconds, LeadText(value)};
  }
}

}  // namespace

// The first word known here decides: "U HELP" hides names, "HELP U" does not.
bool SwitchesHideNames(std::string_view switches) {
  Tokenizer words;
  const std::string upper = Upper(switches);
  for (std::string word = words.NextToken(upper, kSwitchDelimiters); !word.empty();
       word = words.NextToken("", kSwitchDelimiters)) {
    if (word == "?" || word == "HELP") return false;
    if (word == "U" || word == "UNKNOWN") return true;
  }
  return false;
}

ConfigSettings ParseConfigLines(const std::vector<std::string>& lines) {
  ConfigSettings s;
  std::array<double, 6> colors{};
  size_t read = 0;
  for (const std::string& raw : lines) {
    // Lines are counted before short ones are skipped, so blank lines use up the limit too.
    if (++read > kConfigLineLimit) break;
    std::string line = TrimBlanks(raw);
    // A key takes three characters, so a bare "TS:" is passed over and leaves an earlier value
    // standing. Otherwise the last line with a key wins.
    if (line.size() < 4) continue;
    ApplyLine(s, Upper(line.substr(0, 3)), TrimBlanks(line.substr(3)), colors);
  }
  // A delay of 0 counts as unset: "DE:0" waits 3, though its text stays "0".
  if (s.startDelay.value == 0) s.startDelay.value = 3;
  if (s.maxTime.value == 0) s.maxTime.value = 300;
  for (size_t i = 0; i < 4; ++i) {
    s.lineColors[i] = CheckedColor(colors[i], ConfigSettings::kDefaultLineColors[i]);
  }
  for (size_t i = 0; i < 2; ++i) {
    // C5 and C6 are the chat colours, after the four line colours.
    s.chatColors[i] = CheckedColor(colors[4 + i], ConfigSettings::kDefaultChatColors[i]);
  }
  return s;
}

std::string ConfigFileBytes(const ConfigSettings& s) {
  std::vector<std::string> lines;
  auto text = [&](const char* key, const std::string& value, size_t limit) {
    if (!value.empty()) lines.push_back(key + Left(value, limit));
  };
  for (int n = 1; n <= ConfigSettings::kMacroCount; ++n) {
    std::string key = "F" + std::to_string(n) + ":";
    text(key.c_str(), s.Macro(n), ConfigSettings::kMacroLimit);
  }
  text("TS:", s.topic, ConfigSettings::kTopicLimit);
  text("CL:", s.commandLine, ConfigSettings::kCommandLineLimit);
  const std::string& access = s.accessLevel.text;
  if (!access.empty() && access != "0") lines.push_back("AC:" + access);
  const std::string& delay = s.startDelay.text;
  if (!delay.empty() && delay != "3" && delay != "03") lines.push_back("DE:" + delay);
  text("SY:", s.chatMessage, ConfigSettings::kChatMessageLimit);
  const std::string& maxTime = s.maxTime.text;
  if (!maxTime.empty() && maxTime != "300") lines.push_back("MS:" + maxTime);
  auto color = [&](int index, int value, int fallback) {
    // A 0 is not written, since reading it would give the default anyway.
    if (value != fallback && value != 0) {
      lines.push_back("C" + std::to_string(index) + ":" + IntegerText(value));
    }
  };
  for (size_t i = 0; i < 4; ++i) {
    color(static_cast<int>(i) + 1, s.lineColors[i], ConfigSettings::kDefaultLineColors[i]);
  }
  for (size_t i = 0; i < 2; ++i) {
    color(static_cast<int>(i) + 5, s.chatColors[i], ConfigSettings::kDefaultChatColors[i]);
  }
  if (s.titleFont == 1) lines.push_back("TT:1");
  return JoinLines(lines);
}

ConfigSettings ReadConfigFile(const WorkDir& dir) {
  std::filesystem::path file = dir / kConfigFileName;
  // A missing file is parsed as no lines, so that the defaults set after parsing still apply.
  if (!ProbeFile(dir, file)) return ParseConfigLines({});
  return ParseConfigLines(ReadLines(file, kConfigLineLimit));
}

// The whole file is replaced, so lines with keys the parser does not know are not carried over.
// The bytes are built first, which keeps the lock to the rewrite alone.
void WriteConfigFile(const WorkDir& dir, const ConfigSettings& settings) {
  std::string bytes = ConfigFileBytes(settings);
  DirLock lock(dir);
  RewriteFile(dir / kConfigFileName, bytes);
}

}  // namespace brim
