#pragma once
// Where the editor screen puts things, by row, and the longest post.

namespace brim::editor {

constexpr int kMaxPostLength = 76;
constexpr int kLabelRow = 2;       // the separator with the "No ..." category labels
constexpr int kLastPostedRow = 4;  // "Last AutoMessage Posted:"
constexpr int kMinutesRow = 9;     // minutes left
constexpr int kNoticeRow = 10;     // notices, the question and the save menu
constexpr int kFieldRow = 12;      // the text field, columns 1-76
constexpr int kUnderlineRow = 13;  // the underline of a word the filter found
constexpr int kFirstLabelColumn = 7;
constexpr int kEditorWaitLimit = 60;  // idle seconds while typing and at the editor's prompts
constexpr int kTurnedDownWait = 25;   // seconds " Aborted." stays after a filter hit

}  // namespace brim::editor
