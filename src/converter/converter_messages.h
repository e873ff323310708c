// The converter's console texts, kept together so that the program and its
// tests use the very same bytes. The ones in words come in both languages;
// Console::write prints the one of the run.
#pragma once

#include <string_view>

namespace converter {

struct ConverterText {
    std::string_view japanese;
    std::string_view english;
};

inline constexpr std::string_view BannerText =
    "TevMML to ZarvoMML Converter << RIDOREVAV >> Version 0.00\n";
// The two control bytes in front belong to the message.
inline constexpr ConverterText ParameterText = {
    "\x1E\x1C"
    "パラメータが変だ\n",
    "\x1E\x1C"
    "The parameters are wrong\n"};
inline constexpr std::string_view UsageText =
    "USAGE: ZARVOIZE SourceFileName DestinationFileName\n"
    "Refer to ZARVOIZE.DOC for further information.\n";
inline constexpr ConverterText SameNameText = {
    "変換元ファイルと変換先ファイルの名前が同じです\n",
    "The source and destination files have the same name\n"};
inline constexpr ConverterText OverwritePromptText = {
    "変換先ファイルが既に存在します。上書きしますか？[Yes/No] >",
    "The destination file already exists. Overwrite it? [Yes/No] >"};
inline constexpr ConverterText CannotOpenPrefix = {"MMLファイルをオープンできません:",
                                                   "Cannot open the MML file:"};
// The destination could be opened but not written to its end (a full disk).
inline constexpr ConverterText CannotWritePrefix = {"MMLファイルに書き込めません:",
                                                    "Cannot write the MML file:"};
inline constexpr ConverterText TooLargePrefix = {"MMLファイルが大きすぎます:",
                                                 "The MML file is too large:"};
inline constexpr ConverterText CannotOpenTemporaryText = {
    "テンポラリファイルをオープンできません\n", "Cannot open the temporary file\n"};
inline constexpr std::string_view Step1Text = "Step 1 -> ";
inline constexpr std::string_view Step2Text = "\nStep 2 -> ";
inline constexpr std::string_view CreatedPrefix = "\nCreated ";
inline constexpr ConverterText UnexpectedEndText = {"途中でファイルが終わりました\n",
                                                    "The file ended too early\n"};
// "\nLine %d :「%c」：未知の命令です\n" in two halves around the line number and
// the character.
inline constexpr std::string_view UnknownCommandLine = "\nLine ";
inline constexpr ConverterText UnknownCommandOpen = {" :「", " :'"};
inline constexpr ConverterText UnknownCommandClose = {"」：未知の命令です\n",
                                                      "': unknown command\n"};
// "\n以降の%ld件のメッセージは表示を省略しました\n" around the number.
inline constexpr ConverterText OmittedPrefix = {"\n以降の", "\nThe "};
inline constexpr ConverterText OmittedSuffix = {"件のメッセージは表示を省略しました\n",
                                                " messages after these are not shown\n"};
inline constexpr ConverterText ExpansionTooLargeText = {"\nマクロの展開が大きすぎます\n",
                                                        "\nThe macro expansion is too large\n"};

}  // namespace converter
