// The message tables of the numbered errors and warnings, in Japanese and
// English, checked against the codes when the program is built.
#include "core/message_texts.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// One row of an error or warning table. As a template on the code type it lets coversEveryCode and
// translatesEveryEntry serve both kinds, while an error code still cannot be put into a warning
// table.
template <class Code>
struct MessageEntry {
    // Read only by the compile-time checks. errorText and warningText find a row by its position
    // alone, so this field is what proves that the position is right.
    Code code;
    // A printf format, or an empty string for a number that has no message. It points at a string
    // literal, so the pointer that errorText and warningText hand out stays valid for the whole
    // run and needs no freeing.
    const char* text;
};
using ErrorEntry = MessageEntry<ErrorCode>;
using WarningEntry = MessageEntry<WarningCode>;

// True when the table holds exactly one entry per number from 0 to count-1,
// in order: a missing, extra or misplaced text fails the build.
template <class Code, std::size_t Size>
constexpr bool coversEveryCode(const std::array<MessageEntry<Code>, Size>& table, int count) {
    // std::to_array takes the array's size from the rows written, so a forgotten row makes Size
    // smaller instead of leaving a blank row at the end. The errors need 55 + 1 = 56 rows and the
    // warnings 9 + 1 = 10.
    if (static_cast<int>(Size) != count) {
        return false;
    }
    for (std::size_t i = 0; i < Size; ++i) {
        // Row i must carry code i. If the rows of codes 7 and 8 changed places, i = 7 would meet
        // code 8 and the check would fail. A number without a name needs its row too, which is why
        // slot 1 is written as ErrorCode{1}.
        if (static_cast<std::size_t>(table[i].code) != i) {
            return false;
        }
    }
    return true;
}

// ORDER ErrorCode: the index is the code; unused codes keep their slots so the
// others keep their numbers.
constexpr auto ErrorTexts = std::to_array<ErrorEntry>({
    {ErrorCode::None, ""},
    {ErrorCode{1}, ""},
    {ErrorCode::CannotOpenFile, "ファイル\"%s\"をオープンできません"},
    {ErrorCode::InvalidFileName, "ファイル名\"%s\"が無効です"},
    {ErrorCode::NoFileName, "ファイル名が指定されていません"},
    {ErrorCode::CannotCreateWorkFile, "テンポラリファイルを作成できません"},
    {ErrorCode::OutOfMemory, "メモリが足りません"},
    {ErrorCode::MissingNumber, "数値が指定されていません"},
    {ErrorCode::MacroNumberOutOfRange, "マクロ番号が範囲外です"},
    {ErrorCode::MissingMacroNumber, "マクロ番号が指定されていません"},
    {ErrorCode::MacroMemoryFull, "マクロ用のメモリが足りません"},
    {ErrorCode::MacroUndefined, "マクロが定義されていません"},
    {ErrorCode::ExtensionInCompatMode, "Tev互換モードでは拡張機能は使用できません"},
    {ErrorCode::MissingNote, "音符が指定されていません"},
    {ErrorCode::TooMuchData, "データが多すぎて処理できません"},
    {ErrorCode::NoFreeInternalTrack, "内部トラックが不足しています"},
    {ErrorCode::CannotWriteWorkFile, "テンポラリファイルに書き込めません"},
    {ErrorCode::TooManyTracks, "32トラックまでです"},
    {ErrorCode::UndefinedCommandInTie, "音符指定のタイの中に未定義のコマンドがあります"},
    {ErrorCode::NoNoteBeforeTie, "タイの前の音符がありません"},
    {ErrorCode::OutOfRange, "数値が範囲外です"},
    {ErrorCode::UndefinedCharacterShown, "未定義の文字'%c'があります"},
    {ErrorCode::UndefinedCharacter, "未定義の文字があります"},
    {ErrorCode::UnexpectedEndOfFile, "途中でファイルが終わりました"},
    {ErrorCode::NotInTuplet, "連符の中ではこのコマンドは使用できません"},
    {ErrorCode::TupletUnfinished, "連符が途中で終わりました"},
    {ErrorCode::BadTuplet, "連符が変です"},
    {ErrorCode::RepeatUnfinished, "繰り返しが途中で終わりました"},
    {ErrorCode::WaveformUndefined, "波形が定義されていません"},
    {ErrorCode::NoMoreWaveforms, "これ以上波形を使えません"},
    {ErrorCode::CompatModeOnly, "Tev互換モードでしか使えません"},
    {ErrorCode::NotInCompatMode, "Tev互換モードでは使えません"},
    {ErrorCode::TooMany, "多すぎます"},
    {ErrorCode::Syntax, "文法が違います"},
    {ErrorCode::TooManyMacros, "マクロが多すぎます"},
    {ErrorCode::MacroParameterOutOfRange, "マクロのパラメータ番号が範囲外です"},
    {ErrorCode::TooManyOf, "%sが多すぎます"},
    {ErrorCode::NestingTooDeep, "MMLファイルのネストが深すぎます"},
    {ErrorCode::LabelNotFound, "ラベル\"%s\"が見つかりません"},
    {ErrorCode::BadMidiFile, "MIDIファイルのフォーマットが不正です"},
    {ErrorCode::UnsupportedMidiFormat, "サポートしていないMIDIファイルのフォーマットです"},
    {ErrorCode::NotDuringSplit, "トラック分割中は使用出来ません"},
    {ErrorCode::CannotSynchronise, "同期できません"},
    {ErrorCode::SplitUnfinished, "トラック分割が途中で終わりました"},
    {ErrorCode::SplitStepsMisaligned, "トラック分割でステップがずれています:"},
    {ErrorCode::MessageTooLong, "メッセージが長すぎます"},
    {ErrorCode::BadExtendedCommand, "拡張コマンドが変です"},
    {ErrorCode::MissingExtendedArguments, "拡張コマンドの引数がありません"},
    {ErrorCode::TooManyExtendedArguments, "拡張コマンドの引数が多すぎます"},
    {ErrorCode::TooFewExtendedArguments, "拡張コマンドの引数が少なすぎます"},
    {ErrorCode::SeveralChannelsPerTrack, "１トラック複数チャンネル出力はサポートしていません"},
    {ErrorCode::NotAMidiMessage, "MIDIメッセージと見なせません"},
    {ErrorCode::UnknownExtendedCommand, "未定義の拡張コマンドです"},
    {ErrorCode::SplitTooDeep, "トラック分割のネストが深すぎます"},
    {ErrorCode::ExpansionTooLarge, "展開したMMLが大きすぎます"},
    {ErrorCode::CannotWriteMidiFile, "MIDIファイルに書き込めません"},
});

// ORDER WarningCode
constexpr auto WarningTexts = std::to_array<WarningEntry>({
    {WarningCode::None, ""},
    {WarningCode::StepsMisaligned, "ステップがずれています:"},
    {WarningCode::InvalidOption, "%s:無効なオプションです"},
    {WarningCode::StepLevelTooLong, "ステップずれ検出レベルが長すぎます"},
    {WarningCode::SsgMessageTooLong, "SSG初期化メッセージが長すぎます"},
    {WarningCode::BendRangeTooWide, "ピッチベンドの幅が２オクターブを超えました"},
    {WarningCode::UnknownItem, "\"%s\":未定義の項目です"},
    {WarningCode::TooManyNotes, "音符の数が多すぎます"},
    {WarningCode::StrangeCharacter, "変な文字があります:'%c'"},
    {WarningCode::RepeatUnfinished, "繰り返しが途中で終わりました"},
});

// ORDER ErrorCode: the same codes in English, each taking the arguments of
// its Japanese text in the same order.
constexpr auto EnglishErrorTexts = std::to_array<ErrorEntry>({
    {ErrorCode::None, ""},
    {ErrorCode{1}, ""},
    {ErrorCode::CannotOpenFile, "Cannot open the file \"%s\""},
    {ErrorCode::InvalidFileName, "The file name \"%s\" is invalid"},
    {ErrorCode::NoFileName, "No file name is given"},
    {ErrorCode::CannotCreateWorkFile, "Cannot create a temporary file"},
    {ErrorCode::OutOfMemory, "Not enough memory"},
    {ErrorCode::MissingNumber, "A number is missing"},
    {ErrorCode::MacroNumberOutOfRange, "The macro number is out of range"},
    {ErrorCode::MissingMacroNumber, "The macro number is missing"},
    {ErrorCode::MacroMemoryFull, "Not enough memory for the macros"},
    {ErrorCode::MacroUndefined, "The macro is not defined"},
    {ErrorCode::ExtensionInCompatMode, "Extensions cannot be used in Tev compatibility mode"},
    {ErrorCode::MissingNote, "A note is missing"},
    {ErrorCode::TooMuchData, "Too much data to process"},
    {ErrorCode::NoFreeInternalTrack, "Not enough internal tracks"},
    {ErrorCode::CannotWriteWorkFile, "Cannot write to the temporary file"},
    {ErrorCode::TooManyTracks, "At most 32 tracks"},
    {ErrorCode::UndefinedCommandInTie, "An undefined command inside a tie of notes"},
    {ErrorCode::NoNoteBeforeTie, "No note before the tie"},
    {ErrorCode::OutOfRange, "The number is out of range"},
    {ErrorCode::UndefinedCharacterShown, "Undefined character '%c'"},
    {ErrorCode::UndefinedCharacter, "Undefined character"},
    {ErrorCode::UnexpectedEndOfFile, "The file ended too early"},
    {ErrorCode::NotInTuplet, "This command cannot be used inside a tuplet"},
    {ErrorCode::TupletUnfinished, "The tuplet ended unfinished"},
    {ErrorCode::BadTuplet, "The tuplet is malformed"},
    {ErrorCode::RepeatUnfinished, "The repeat ended unfinished"},
    {ErrorCode::WaveformUndefined, "The waveform is not defined"},
    {ErrorCode::NoMoreWaveforms, "No more waveforms can be used"},
    {ErrorCode::CompatModeOnly, "Only usable in Tev compatibility mode"},
    {ErrorCode::NotInCompatMode, "Not usable in Tev compatibility mode"},
    {ErrorCode::TooMany, "Too many"},
    {ErrorCode::Syntax, "Syntax error"},
    {ErrorCode::TooManyMacros, "Too many macros"},
    {ErrorCode::MacroParameterOutOfRange, "The macro parameter number is out of range"},
    {ErrorCode::TooManyOf, "Too many %s"},
    {ErrorCode::NestingTooDeep, "MML files are nested too deep"},
    {ErrorCode::LabelNotFound, "The label \"%s\" is not found"},
    {ErrorCode::BadMidiFile, "The MIDI file's format is invalid"},
    {ErrorCode::UnsupportedMidiFormat, "This MIDI file format is not supported"},
    {ErrorCode::NotDuringSplit, "Cannot be used while the track is split"},
    {ErrorCode::CannotSynchronise, "Cannot synchronise"},
    {ErrorCode::SplitUnfinished, "The track split ended unfinished"},
    {ErrorCode::SplitStepsMisaligned, "The steps of the track split do not line up:"},
    {ErrorCode::MessageTooLong, "The message is too long"},
    {ErrorCode::BadExtendedCommand, "The extended command is malformed"},
    {ErrorCode::MissingExtendedArguments, "The extended command has no arguments"},
    {ErrorCode::TooManyExtendedArguments, "The extended command has too many arguments"},
    {ErrorCode::TooFewExtendedArguments, "The extended command has too few arguments"},
    {ErrorCode::SeveralChannelsPerTrack, "Several channels from one track are not supported"},
    {ErrorCode::NotAMidiMessage, "Cannot be taken as a MIDI message"},
    {ErrorCode::UnknownExtendedCommand, "Undefined extended command"},
    {ErrorCode::SplitTooDeep, "Track splits are nested too deep"},
    {ErrorCode::ExpansionTooLarge, "The expanded MML is too large"},
    {ErrorCode::CannotWriteMidiFile, "Cannot write the MIDI file"},
});

// ORDER WarningCode
constexpr auto EnglishWarningTexts = std::to_array<WarningEntry>({
    {WarningCode::None, ""},
    {WarningCode::StepsMisaligned, "The steps do not line up:"},
    {WarningCode::InvalidOption, "%s: invalid option"},
    {WarningCode::StepLevelTooLong, "The step check level is too long"},
    {WarningCode::SsgMessageTooLong, "The SSG initialisation message is too long"},
    {WarningCode::BendRangeTooWide, "The pitch bend range exceeds two octaves"},
    {WarningCode::UnknownItem, "\"%s\": undefined item"},
    {WarningCode::TooManyNotes, "Too many notes"},
    {WarningCode::StrangeCharacter, "Strange character: '%c'"},
    {WarningCode::RepeatUnfinished, "The repeat ended unfinished"},
});

// The --lint warnings, from FirstLintCode on, in both languages.
struct LintEntry {
    // The row's index is this code less FirstLintCode: NestedRepeat, 107, stands at index 6.
    LintCode code;
    // Both languages share a row here, so there is no second table to keep in step as there is for
    // the errors and the numbered warnings.
    const char* japanese;
    const char* english;
};

// ORDER LintCode
constexpr auto LintTexts = std::to_array<LintEntry>({
    {LintCode::MissingStatementEnd, "文の終わりの';'がありません（次の行が文の始まりに見えます）",
     "The statement has no ';' at its end (the next line looks like a new statement)"},
    {LintCode::MetaTextRunsOn, "テキストが次の行の文まで続いています（';'がありません）",
     "The text runs on into what looks like a statement on the next line (no ';')"},
    {LintCode::CommaForColon, "文の種類の後が','です（':'のつもりですか）",
     "A ',' follows the statement letter (was ':' meant?)"},
    {LintCode::ChordWithoutBackslash,
     "'\\'のない括弧の音符は和音になりません（'\\('のつもりですか）",
     "Notes in parentheses without '\\' are no chord (was '\\(' meant?)"},
    {LintCode::LengthInsideChord, "和音の中の音長は使われません（音長は')'の後に書きます）",
     "A length inside a chord is not used (write it after the ')')"},
    {LintCode::BarLineAsRepeat, "'|'は小節線ではありません（繰り返しを開く、または閉じる記号です）",
     "'|' is no bar line: it opens or closes a repeat"},
    {LintCode::NestedRepeat, "繰り返しはネストできません（この'|'は新しい繰り返しを開きます）",
     "Repeats do not nest (this '|' opens a new repeat)"},
});

// Does for the lint rows what coversEveryCode and translatesEveryEntry do together for the other
// tables, but more strictly: no row may be empty, and no text may take an argument. It reads
// LintTexts directly, so it has to stand after that table.
constexpr bool coversEveryLintCode() {
    // LintCount is a plain number in diagnostics.h, not derived from the last code. A new lint
    // code therefore needs three changes: the enumerator, its row here and a higher LintCount. A
    // row without the new count, or the count without the row, stops the build here.
    if (static_cast<int>(LintTexts.size()) != LintCount) {
        return false;
    }
    for (std::size_t i = 0; i < LintTexts.size(); ++i) {
        const LintEntry& e = LintTexts[i];
        // The last comparison, against an empty text, holds only when the Japanese text has no
        // conversion: a "%s" would give 's' against '\0'. As the two languages must also match
        // each other, the English text has none either. A "%%" is passed over and does not count.
        if (static_cast<int>(e.code) != FirstLintCode + static_cast<int>(i) ||
            std::string_view(e.japanese).empty() || std::string_view(e.english).empty() ||
            !sameConversions(e.japanese, e.english) || !sameConversions(e.japanese, "")) {
            return false;
        }
    }
    return true;
}
static_assert(coversEveryLintCode(), "one text in each language per lint code, without arguments");

// Entry by entry: the same code, the same arguments, and a text for every
// code that has one.
template <class Code, std::size_t Size>
constexpr bool translatesEveryEntry(const std::array<MessageEntry<Code>, Size>& original,
                                    const std::array<MessageEntry<Code>, Size>& english) {
    // Both parameters share one Size, so tables of different lengths do not even compile in this
    // call, and i is in range for both.
    for (std::size_t i = 0; i < Size; ++i) {
        const std::string_view a = original[i].text;
        const std::string_view b = english[i].text;
        // The caller passes the same arguments whichever language is chosen, so a text that
        // expects others would read them wrongly. For CannotOpenFile both texts give 's' and then
        // the end, and pass; an English text without its "%s" would give the end against 's' and
        // fail. Two empty texts match, as for codes 0 and 1. Only the conversion letters are
        // compared, not width, precision or the l and h sizes.
        if (original[i].code != english[i].code || a.empty() != b.empty() ||
            !sameConversions(a, b)) {
            return false;
        }
    }
    return true;
}

// ErrorCount comes from the last enumerator named in diagnostics.h. A code added after
// CannotWriteMidiFile needs that line changed as well as a row in both tables; until then
// errorText treats the new number as out of range.
static_assert(coversEveryCode(ErrorTexts, ErrorCount), "one text per error code");
static_assert(coversEveryCode(WarningTexts, WarningCount), "one text per warning code");
static_assert(coversEveryCode(EnglishErrorTexts, ErrorCount), "one English text per error code");
static_assert(coversEveryCode(EnglishWarningTexts, WarningCount),
              "one English text per warning code");
// Checks the pairs of texts, where the assertions above check each table on its own against the
// codes.
static_assert(translatesEveryEntry(ErrorTexts, EnglishErrorTexts), "English error texts");
static_assert(translatesEveryEntry(WarningTexts, EnglishWarningTexts), "English warning texts");

}  // namespace

// Gives the unformatted text of an error code. A number outside the table gives an empty string,
// not a null pointer, so the result can be used as a string without a check.
const char* errorText(int code, Language language) {
    // Binds a reference to one of the two tables without copying it. This works because both have
    // the same type, size included.
    const auto& table = language == Language::English ? EnglishErrorTexts : ErrorTexts;
    // The range is tested on the signed code before the cast; a negative number would otherwise
    // become a huge index. Code 55 gives the last text, while -1 and 56 give "".
    return code >= 0 && code < ErrorCount ? table[static_cast<std::size_t>(code)].text : "";
}

// Serves two separate number ranges, the compiler's own warnings from 0 to 9 and the lint warnings
// from 101 to 107, so a caller can look up either kind by number alone.
const char* warningText(int code, Language language) {
    // The lint range has to be tested first, since its numbers lie past WarningCount and would end
    // as "" below.
    if (code >= FirstLintCode && code < FirstLintCode + LintCount) {
        // Code 103 gives index 103 - 101 = 2, the row of CommaForColon.
        const LintEntry& entry = LintTexts[static_cast<std::size_t>(code - FirstLintCode)];
        return language == Language::English ? entry.english : entry.japanese;
    }
    const auto& table = language == Language::English ? EnglishWarningTexts : WarningTexts;
    // Numbers between the two ranges, such as 10 or 100, and those from 108 on also arrive here
    // and give "".
    return code >= 0 && code < WarningCount ? table[static_cast<std::size_t>(code)].text : "";
}
