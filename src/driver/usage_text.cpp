// The usage text shown when the program is started without arguments.
#include "driver/options.h"

// runCompiler and answerHelpOrVersion both write this with fputs, so the single % of the /P line
// comes out as it stands; printf would take it for the start of a conversion.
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
