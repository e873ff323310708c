// --help and --version of zarvo.
#include "driver/help_and_version.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "core/exit_status.h"
#include "core/licence.h"
#include "core/message_language.h"
#include "driver/options.h"

namespace {

// Follows the usage text, whose Japanese lines stay as they are.
constexpr const char* HelpSummary =
    "\n"
    "zarvo compiles an MML source into a Standard MIDI File.\n"
    "\n"
    "  zarvo [options] SOURCE [OUTPUT]\n"
    "\n"
    "SOURCE gets \".MML\" when it has no extension. The output is SOURCE with\n"
    "\".MID\" beside it, unless a name ending in .mid, .midi, .std or .mff is\n"
    "given. A lone - as SOURCE reads standard input; as OUTPUT it writes the\n"
    "finished file to standard output (zarvo song.mml - | timidity -), and then\n"
    "everything the program says goes to standard error.\n"
    "Options start with '/' or '-', in either letter case, in any order:\n"
    "  /Dn          ticks per quarter note, 1 to 8191 (default 48)\n"
    "  /Fn          SMF format 0 or 1 (default 1; /F alone: 0)\n"
    "  /Sn  /SN     step check level, 4 or more (default 32); hide step warnings\n"
    "  /TPn /TTn    period of continuous pitch bends and tempo changes: a whole\n"
    "               note divided by n (defaults 32 and 4)\n"
    "  /TCn         value step of continuous control changes (default 2)\n"
    "  /TM          print the conversion time\n"
    "  /XE  /XV     X sets expression (controller 11, default) or volume (7)\n"
    "  /P           the % command becomes portamento control\n"
    "  /Yn          Tev compatibility mode 1, 2 or 3 (/Y: 3); /Yn@hex or /Y@hex\n"
    "               also sets the SSG initialisation message\n"
    "  /Wdir        directory of the work files (default $TMP, $TEMP, $TMPDIR,\n"
    "               else the current directory)\n"
    "  /EP          wait for a key after each error and warning\n"
    "  /IE          go on after the errors of a pass\n"
    "  /RM /RS /RX  put the GM, GS or XG reset message at the start\n"
    "  /I /E /EW /MARK  accepted, without effect\n"
    "  --message-format=gcc   one line per report, FILE:LINE:COL: error: [E020] text,\n"
    "               as editors read it (columns in bytes, from 1)\n"
    "  --message-format=json  one JSON object per report and line: severity, code,\n"
    "               file, line, column, length, text, source (of a long line an\n"
    "               excerpt: sourceOffset, sourceLength, lineLength)\n"
    "  --quiet      print only the reports (no banner, progress or closing line)\n"
    "  --check      compile and report with the status of a real run, write no file\n"
    "  --lint       warn of likely slips too: a missing ';', ',' for ':', (ceg)\n"
    "               without '\\', lengths inside a chord, '|' as a bar line, nested\n"
    "               repeats (warnings 101 and up)\n"
    "  --events     list the song's events, each with its place in the source, on\n"
    "               standard output instead of writing the file (a .mid file too);\n"
    "               --events=raw with their bytes, --events=json one object a line\n"
    "  --roll FILE.svg  draw the song as a piano roll (SVG)\n"
    "  --play       play the song once it compiled (fluidsynth, else timidity)\n"
    "  --           the words after it are file names\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "A word starting with '/' is a file name when its first component is an entry\n"
    "of the root directory (/home/me/song.mml), else an option (/D480).\n"
    "Options may also stand in Zarvo.cfg (in the current directory or beside the\n"
    "program) and in O statements of the source. Set NO_COLOR to leave out the\n"
    "colour escape sequences; the place of a report is then marked under its line.\n"
    "Messages are in Japanese, each with its number; in English when LANGUAGE,\n"
    "LC_ALL, LC_MESSAGES or LANG (the first one set) names another language than\n"
    "Japanese or C.\n"
    "\n"
    "Exit status: 0 success, 1 pass 1 failed, 2 pass 2 failed, 10 no arguments,\n"
    "255 set-up failure or fatal stop.\n"
    "\n"
    "See zarvo(1) for the full description: man zarvo\n";

// The usage line of /MARK promises a mark for Windows that the program never
// writes; --help tells what the option does in both of its languages, while a
// run without arguments keeps the usage text as it stands.
constexpr std::string_view UsageMarkLine = "\t/MARK: Ｗｉｎｄｏｗｓ用のマークを付ける\n";
// Holds a whole line, its tab and newline included, because it takes the place of a whole line;
// without the newline the option after /MARK would run on in the same line.
constexpr std::string_view HelpMarkLine = "\t/MARK: 効果なし（互換のため受け付ける）\n";

// English usage goes out whole; the Japanese text is written in three pieces: what stands before
// the /MARK line, the replacement line, and what follows it. Results of the writes are not looked
// at here, since a failure stays recorded in stdout until finishOutput asks for it.
void writeUsageForHelp() {
    if (messageLanguage == Language::English) {
        std::fputs(EnglishUsageText, stdout);
        return;
    }
    // Only a view of the constant text, so finding and cutting copies nothing. The pieces cut from
    // it do not end in a null character, which is why they are written by length with fwrite and
    // not with fputs.
    const std::string_view usage(UsageText);
    const std::size_t at = usage.find(UsageMarkLine);
    // The search needs the /MARK line byte for byte. If the usage text is reworded without
    // UsageMarkLine, help still prints all of it, only with the old line left in.
    if (at == std::string_view::npos) {
        std::fputs(UsageText, stdout);
        return;
    }
    std::fwrite(usage.data(), 1, at, stdout);
    std::fwrite(HelpMarkLine.data(), 1, HelpMarkLine.size(), stdout);
    // Skips the line that was searched for, so the size is that of UsageMarkLine and not of its
    // replacement. Found at byte 100 with a length of 57, the rest would start at byte 157. Were
    // it the last line, the start would equal the size of the text and the rest would be empty.
    const std::string_view rest = usage.substr(at + UsageMarkLine.size());
    std::fwrite(rest.data(), 1, rest.size(), stdout);
}

// Flushing comes first because a short text may sit in the buffer, where a full device has not
// refused it yet. The error flag then also catches a write that failed earlier, while the text was
// being printed.
bool finishOutput() {
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

}  // namespace

// Looks for exact words from argv[1] on, past the program name, and passes over other words, so
// "zarvo song.mml --help" is answered too. With "--version --help" only the version is shown. A
// result of 0 is still an answer: the caller has to test whether the optional holds a value, not
// whether the value is zero.
std::optional<int> answerHelpOrVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word(argv[i]);
        // In "zarvo -- --help" the second word is a file name, so the search must stop before
        // reaching it.
        if (word == "--") {
            break;
        }
        if (word == "--help" || word == "-h") {
            writeUsageForHelp();
            std::fputs(HelpSummary, stdout);
        } else if (word == "--version") {
            std::printf("zarvo %s\n", ZarvoVersion);
            std::fwrite(LicenceNotice.data(), 1, LicenceNotice.size(), stdout);
        } else {
            // Leaves out the return below, which is therefore reached only after one of the texts
            // was printed.
            continue;
        }
        // A text that never arrived is not an answer (zarvo --help >/dev/full).
        return finishOutput() ? exit_status::Success : exit_status::Fatal;
    }
    // No text was asked for and nothing was printed, so the run can go on with the same arguments.
    return std::nullopt;
}
