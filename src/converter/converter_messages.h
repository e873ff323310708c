// The converter's console texts, kept together so that the program and its
// tests use the very same bytes.
#pragma once

#include <string_view>

namespace converter {

inline constexpr std::string_view BannerText =
    "TevMML to ZarvoMML Converter << RIDOREVAV >> Version 0.00\n";
// The two control bytes in front belong to the message.
inline constexpr std::string_view ParameterText =
    "\x1E\x1C"
    "パラメータが変だ\n";
inline constexpr std::string_view UsageText =
    "USAGE: ZARVOIZE SourceFileName DestinationFileName\n"
    "Refer to ZARVOIZE.DOC for further information.\n";
inline constexpr std::string_view SameNameText = "変換元ファイルと変換先ファイルの名前が同じです\n";
inline constexpr std::string_view OverwritePromptText =
    "変換先ファイルが既に存在します。上書きしますか？[Yes/No] >";
inline constexpr std::string_view CannotOpenPrefix = "MMLファイルをオープンできません:";
// The destination could be opened but not written to its end (a full disk).
inline constexpr std::string_view CannotWritePrefix = "MMLファイルに書き込めません:";
inline constexpr std::string_view TooLargePrefix = "MMLファイルが大きすぎます:";
inline constexpr std::string_view CannotOpenTemporaryText =
    "テンポラリファイルをオープンできません\n";
inline constexpr std::string_view Step1Text = "Step 1 -> ";
inline constexpr std::string_view Step2Text = "\nStep 2 -> ";
inline constexpr std::string_view CreatedPrefix = "\nCreated ";
inline constexpr std::string_view UnexpectedEndText = "途中でファイルが終わりました\n";
// "\nLine %d :「%c」：未知の命令です\n" in two halves around the line number and
// the character.
inline constexpr std::string_view UnknownCommandLine = "\nLine ";
inline constexpr std::string_view UnknownCommandOpen = " :「";
inline constexpr std::string_view UnknownCommandClose = "」：未知の命令です\n";
// "\n以降の%ld件のメッセージは表示を省略しました\n" around the number.
inline constexpr std::string_view OmittedPrefix = "\n以降の";
inline constexpr std::string_view OmittedSuffix = "件のメッセージは表示を省略しました\n";
inline constexpr std::string_view ExpansionTooLargeText = "\nマクロの展開が大きすぎます\n";

}  // namespace converter
