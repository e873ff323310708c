// The report codes that the melody commands and their readers use.
#pragma once

namespace note_errors {

constexpr int MissingNumber = 7;   // "数値が指定されていません"
constexpr int MissingNote = 13;    // "音符が指定されていません"
constexpr int OutOfRange = 20;     // "数値が範囲外です"
constexpr int UndefinedChar = 22;  // "未定義の文字があります"
constexpr int NotInTuplet = 24;    // "連符の中ではこのコマンドは使用できません"
constexpr int BadSyntax = 33;      // "文法が違います"
constexpr int WideBend = 5;  // warning "ピッチベンドの幅が２オクターブを超えました"

}  // namespace note_errors
