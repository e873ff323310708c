// The console texts in both languages.
#include "core/console_texts.h"

#include <array>
#include <string_view>

#include "core/message_language.h"

namespace {

// Keeps each console text in both languages and gives the one for the run's language. The
// enumerator's value is the index into the table, so the table's order must follow the enum; a
// check at compile time stops the build when an entry is out of place or its two texts take
// different arguments.
struct ConsoleEntry {
    ConsoleText text;
    const char* japanese;
    const char* english;
};

// ORDER ConsoleText
constexpr auto ConsoleTexts = std::to_array<ConsoleEntry>({
    {ConsoleText::Reading, "%sを読み込んでいます...", "Reading %s..."},
    {ConsoleText::ExpandingMacros, "\nマクロ展開中...\n", "\nExpanding macros...\n"},
    {ConsoleText::Interpreting, "\n解読中...\n", "\nInterpreting...\n"},
    {ConsoleText::WritingFile, "\n%sを書き込んでいます...\n", "\nWriting %s...\n"},
    {ConsoleText::WritingHeader, "Writing... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ%d / %dﾄﾗｯｸ)\n",
     "Writing... header (format %d / %d tracks)\n"},
    {ConsoleText::WritingTrack, "Writing... ﾄﾗｯｸ %d", "Writing... track %d"},
    {ConsoleText::MidiComplete, "MIDIデータ完成！\n", "MIDI data complete!\n"},
    {ConsoleText::Timing, ">>変換に%s%ld%s秒かかりました<<\n",
     ">>The conversion took %s%ld%s seconds<<\n"},
    {ConsoleText::OmittedReports, "\n以降の%ld件のエラーと警告は表示を省略しました\n",
     "\nThe %ld errors and warnings after these are not shown\n"},
    {ConsoleText::LabelsName, "ラベル", "labels"},
    {ConsoleText::TempoName, "テンポ", "tempo"},
    {ConsoleText::TimeSignatureName, "拍子", "time signature"},
    {ConsoleText::KeySignatureName, "調号", "key signature"},
});

constexpr bool everyTextInItsPlace() {
    for (std::size_t i = 0; i < ConsoleTexts.size(); ++i) {
        const ConsoleEntry& e = ConsoleTexts[i];
        // Callers pass printf the same arguments in either language, such as one long for
        // OmittedReports, so the conversions have to agree.
        if (static_cast<std::size_t>(e.text) != i || !sameConversions(e.japanese, e.english)) {
            return false;
        }
    }
    // The loop alone would accept a table cut short: without the last entry the other twelve are
    // still in place. A text added at the end has to be named here.
    return ConsoleTexts.back().text == ConsoleText::KeySignatureName;
}
static_assert(everyTextInItsPlace(), "one entry per console text, both taking the same arguments");

}  // namespace

const char* consoleText(ConsoleText text) {
    const ConsoleEntry& e = ConsoleTexts[static_cast<std::size_t>(text)];
    return inLanguage(e.japanese, e.english);
}
