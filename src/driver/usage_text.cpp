// The usage text shown when the program is started without arguments, in
// both languages.
#include "core/message_language.h"
#include "driver/options.h"

// Holds the option summary in two languages, and usageText picks the one to show. runCompiler
// writes it with fputs when the command line has no words after the program's name, so the '%' in
// the /P line stands for itself and is not doubled. The include of driver/options.h is needed: its
// extern declarations give these const pointers external linkage, without which other files could
// not link to them.
const char* const UsageText =
    "使用法：ZARVO [options] MMLファイル名 [MIDIファイル名(.MID)]\n"
    "options:\n"
    "\t/Dn  : 分解能の指定\n"
    "\t/Sn  : ステップずれ検出レベルの指定\n"
    "\t/SN  : ステップずれ非表示\n"
    "\t/Fn  : フォーマット n のファイルを作成\n"
    "\t/TPn : ピッチベンド連続変化の周期\n"
    "\t/TTn : テンポ連続変化の周期\n"
    "\t/TCn : コントロール・チェンジ連続変化の出力レベル\n"
    "\t/XE  : X コマンドをエクスプレッションにする\n"
    "\t/XV  : X コマンドをボリュームにする\n"
    "\t/P   : % コマンドをポルタメント・コントロールにする\n"
    "\t/Yn  : Ｔｅｖ用のＭＭＬを変換する\n"
    "\t/Wdir: 作業ディレクトリの指定\n"
    "\t/MARK: Ｗｉｎｄｏｗｓ用のマークを付ける\n"
    "\t/EP  : エラーメッセージを出すたびに停止する\n"
    "\t/Rx  : 音源リセットメッセージを埋め込む\n";

// Line for line the Japanese text; /MARK says what it does here.
const char* const EnglishUsageText =
    "Usage: ZARVO [options] MMLFileName [MIDIFileName(.MID)]\n"
    "options:\n"
    "\t/Dn  : resolution (ticks per quarter note)\n"
    "\t/Sn  : step check level\n"
    "\t/SN  : hide step warnings\n"
    "\t/Fn  : write a file of format n\n"
    "\t/TPn : period of continuous pitch bends\n"
    "\t/TTn : period of continuous tempo changes\n"
    "\t/TCn : output level of continuous control changes\n"
    "\t/XE  : the X command sets expression\n"
    "\t/XV  : the X command sets volume\n"
    "\t/P   : the % command becomes portamento control\n"
    "\t/Yn  : compile MML written for Tev\n"
    "\t/Wdir: work directory\n"
    "\t/MARK: no effect (accepted for compatibility)\n"
    "\t/EP  : stop after each error message\n"
    "\t/Rx  : put a sound module reset message at the start\n";

// Both texts are string literals, so the caller has nothing to free.
const char* usageText() {
    return inLanguage(UsageText, EnglishUsageText);
}
