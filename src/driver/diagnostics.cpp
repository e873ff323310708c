// Numbered errors and warnings: the two message tables and their reports.
#include "driver/diagnostics.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "driver/run_settings.h"
#include "driver/source_location.h"
#include "platform/system.h"

// Prints numbered errors and warnings on the console, each below its source location. reportError
// and reportWarning look the text up by number, collect their variable arguments and hand both to
// report, which does the printing. Each then calls pauseIfAsked, so the key wait comes after the
// complete message. An error also leaves its number in lastErrorCode, which a warning does not
// touch.
std::int16_t lastErrorCode = 0;

namespace {

// ORDER ErrorCode: the index is the code; unused codes keep their slots so the
// others keep their numbers.
constexpr std::array<const char*, ErrorCount> ErrorTexts = {
    "",                                                    // 0
    "",                                                    // 1
    "ファイル\"%s\"をオープンできません",                  // 2
    "ファイル名\"%s\"が無効です",                          // 3
    "ファイル名が指定されていません",                      // 4
    "テンポラリファイルを作成できません",                  // 5
    "メモリが足りません",                                  // 6
    "数値が指定されていません",                            // 7
    "マクロ番号が範囲外です",                              // 8
    "マクロ番号が指定されていません",                      // 9
    "マクロ用のメモリが足りません",                        // 10
    "マクロが定義されていません",                          // 11
    "Tev互換モードでは拡張機能は使用できません",           // 12
    "音符が指定されていません",                            // 13
    "データが多すぎて処理できません",                      // 14
    "内部トラックが不足しています",                        // 15
    "テンポラリファイルに書き込めません",                  // 16
    "32トラックまでです",                                  // 17
    "音符指定のタイの中に未定義のコマンドがあります",      // 18
    "タイの前の音符がありません",                          // 19
    "数値が範囲外です",                                    // 20
    "未定義の文字'%c'があります",                          // 21
    "未定義の文字があります",                              // 22
    "途中でファイルが終わりました",                        // 23
    "連符の中ではこのコマンドは使用できません",            // 24
    "連符が途中で終わりました",                            // 25
    "連符が変です",                                        // 26
    "繰り返しが途中で終わりました",                        // 27
    "波形が定義されていません",                            // 28
    "これ以上波形を使えません",                            // 29
    "Tev互換モードでしか使えません",                       // 30
    "Tev互換モードでは使えません",                         // 31
    "多すぎます",                                          // 32
    "文法が違います",                                      // 33
    "マクロが多すぎます",                                  // 34
    "マクロのパラメータ番号が範囲外です",                  // 35
    "%sが多すぎます",                                      // 36
    "MMLファイルのネストが深すぎます",                     // 37
    "ラベル\"%s\"が見つかりません",                        // 38
    "MIDIファイルのフォーマットが不正です",                // 39
    "サポートしていないMIDIファイルのフォーマットです",    // 40
    "トラック分割中は使用出来ません",                      // 41
    "同期できません",                                      // 42
    "トラック分割が途中で終わりました",                    // 43
    "トラック分割でステップがずれています:",               // 44
    "メッセージが長すぎます",                              // 45
    "拡張コマンドが変です",                                // 46
    "拡張コマンドの引数がありません",                      // 47
    "拡張コマンドの引数が多すぎます",                      // 48
    "拡張コマンドの引数が少なすぎます",                    // 49
    "１トラック複数チャンネル出力はサポートしていません",  // 50
    "MIDIメッセージと見なせません",                        // 51
    "未定義の拡張コマンドです",                            // 52
    "トラック分割のネストが深すぎます",                    // 53
};

// ORDER WarningCode
constexpr std::array<const char*, WarningCount> WarningTexts = {
    "",                                            // 0
    "ステップがずれています:",                     // 1
    "%s:無効なオプションです",                     // 2
    "ステップずれ検出レベルが長すぎます",          // 3
    "SSG初期化メッセージが長すぎます",             // 4
    "ピッチベンドの幅が２オクターブを超えました",  // 5
    "\"%s\":未定義の項目です",                     // 6
    "音符の数が多すぎます",                        // 7
    "変な文字があります:'%c'",                     // 8
    "繰り返しが途中で終わりました",                // 9
};

// The array takes its size from ErrorCount, so this holds ErrorCount to 54, one past the highest
// code, SplitTooDeep (53).
static_assert(ErrorTexts.size() == 54, "one text per error code");
static_assert(WarningTexts.size() == 10, "one text per warning code");

constexpr std::size_t ReportLineSize = 512;

void report(const char* heading, int code, const char* text, std::va_list arguments) {
    // Comes first so that the location stands above the message it belongs to.
    showSourceLocation();
    std::array<char, ReportLineSize> line{};
    // Fills in only the number and the table text. Warning 2 becomes "[Warning 002] " followed by
    // a text that still contains its own %s, and the vfprintf below replaces that with the
    // caller's argument. A text placed in the tables must therefore keep its conversions in step
    // with what the callers pass, and the line with its heading has to fit in 511 bytes.
    std::snprintf(line.data(), line.size(), heading, code, text);
    // The line comes from our own tables; only the report's arguments are
    // outside data, and they are filled in as arguments, never as a format.
    std::vfprintf(stdout, line.data(), arguments);
}

void pauseIfAsked() {
    if (runSettings.hasFlag(run_flags::pauseOnMessage)) {
        // The message may still sit in the stdout buffer; without the flush the wait could begin
        // before the user can read it.
        std::fflush(stdout);
        platform::readKeyWithoutEcho();
    }
}

}  // namespace

// Both bounds are tested before the cast, so a negative number is not turned into a huge index.
// Numbers 0 and 1 lie inside the table and give their empty texts; 54 and above give the same
// result from the check.
const char* errorText(int code) {
    return code >= 0 && code < ErrorCount ? ErrorTexts[static_cast<std::size_t>(code)] : "";
}

const char* warningText(int code) {
    return code >= 0 && code < WarningCount ? WarningTexts[static_cast<std::size_t>(code)] : "";
}

void reportError(int code, ...) {
    std::va_list arguments;
    va_start(arguments, code);
    report("[Error %.3d] %s\n", code, errorText(code), arguments);
    va_end(arguments);
    // Set before the pause, so the number is already in place while the program waits for a key.
    // The codes end at 53 and fit the 16-bit variable.
    lastErrorCode = static_cast<std::int16_t>(code);
    pauseIfAsked();
}

void reportWarning(int code, ...) {
    std::va_list arguments;
    va_start(arguments, code);
    // The text passed here serves as part of a format, so an unknown number must give "" and not a
    // null pointer: 10 prints "[Warning 010] " and the line end.
    report("[Warning %.3d] %s\n", code, warningText(code), arguments);
    va_end(arguments);
    pauseIfAsked();
}
