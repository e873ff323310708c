// --events, --roll and --play carried out.
#include "driver/inspection.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/run_settings.h"
#include "core/stage_hooks.h"
#include "driver/options.h"
#include "driver/pipeline.h"
#include "driver/song_player.h"
#include "listing/piano_roll.h"
#include "listing/smf_reader.h"
#include "output/source_map.h"
#include "platform/file_system.h"
#include "platform/output_aside.h"
#include "platform/path.h"
#include "platform/private_file.h"
#include "platform/process.h"
#include "platform/replacement_file.h"
#include "platform/system.h"
#include "platform/temp_directory.h"
#include "source/lexical.h"

namespace {

// Far beyond any song; a file this large is refused before it is read.
constexpr std::int64_t LargestMidiFile = std::int64_t{1} << 28;
// Where the song's temporary file goes when the environment names no
// directory: not beside the user's songs.
constexpr const char* DefaultTemporaryDirectory = "/tmp";

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The names that the compiler writes its output under, and what other
// programs call their MIDI files.
bool isMidiName(std::string_view name) {
    for (std::string_view extension : {".mid", ".midi", ".smf", ".std", ".mff", ".kar"}) {
        if (endsWithIgnoringCase(name, extension)) {
            return true;
        }
    }
    return false;
}

// The names that the compiler takes for its output rather than for a source.
bool isOutputWord(std::string_view name) {
    return endsWithIgnoringCase(name, ".mid") || endsWithIgnoringCase(name, ".std") ||
           endsWithIgnoringCase(name, ".mff");
}

// The file names among the words, as the option parser tells them apart.
std::vector<std::string> fileWords(const std::vector<std::string>& words) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (optionsEnded || word == "-" || (word[0] != '/' && word[0] != '-') ||
                   isAbsolutePathWord(word.c_str())) {
            files.push_back(word);
        }
    }
    return files;
}

int usageProblem(const std::string& text) {
    std::fprintf(stderr, "zarvo: %s\n", text.c_str());
    return exit_status::Fatal;
}

// The MIDI file being read, for the heading of a report about it.
std::string readFileName;

ReportPlace locateReadFile() {
    ReportPlace place;
    place.file = readFileName;
    place.display = "\n" + readFileName + "\n";
    return place;
}

// Reports the code about the file named, with what was found where.
void reportFileProblem(const std::string& name, const SmfProblem& problem) {
    readFileName = name;
    const auto locate = std::exchange(stageHooks.locateReport, locateReadFile);
    const auto identify = std::exchange(stageHooks.identifyReportPlace, nullptr);
    reportErrorWithDetails(problem.code,
                           "at byte " + std::to_string(problem.offset) + ": " + problem.detail);
    stageHooks.locateReport = locate;
    stageHooks.identifyReportPlace = identify;
}

bool readWholeFile(const std::string& name, std::vector<std::uint8_t>& bytes) {
    const platform::FileHandle file = platform::openForReading(name);
    if (file == platform::InvalidHandle) {
        reportError(ErrorCode::CannotOpenFile, name.c_str());
        return false;
    }
    const std::int64_t size = platform::fileSize(file);
    bool read = size >= 0 && size <= LargestMidiFile;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size));
        read = platform::readFile(file, bytes.data(), static_cast<long>(bytes.size())) ==
               static_cast<long>(bytes.size());
    }
    platform::closeFile(file);
    if (!read) {
        reportError(ErrorCode::CannotOpenFile, name.c_str());
    }
    return read;
}

// The compiled song's file while it is needed: removed however the run
// ends, a signal included.
class TemporaryMidiFile {
  public:
    // Empty, for the compiler to fill; none when not wanted.
    explicit TemporaryMidiFile(bool wanted)
        : path(wanted ? platform::createPrivateFile(
                            platform::temporaryDirectoryFromEnvironment().value_or(
                                DefaultTemporaryDirectory),
                            "zarvo-", ".mid")
                      : std::string()) {}
    ~TemporaryMidiFile() { platform::removePrivateFile(path); }
    TemporaryMidiFile(const TemporaryMidiFile&) = delete;
    TemporaryMidiFile& operator=(const TemporaryMidiFile&) = delete;

    std::string path;
};

// Compiles the words into output; the compiler's messages go to standard
// error while a listing is to follow on standard output.
int compileInto(const InspectionRequest& request, const std::string& output,
                const std::function<void()>& afterWriting, SourceMap& sourceMap) {
    std::vector<std::string> words = request.words;
    if (!output.empty()) {
        // After "--", so that no directory name can make it an option.
        if (std::find(words.begin(), words.end(), "--") == words.end()) {
            words.emplace_back("--");
        }
        words.push_back(output);
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Standard output holds the listing alone.
    std::optional<platform::OutputToErrorStream> aside;
    if (request.events) {
        aside.emplace();
    }
    CompilerCall call;
    call.afterWriting = afterWriting;
    call.sourceMap = &sourceMap;
    return runCompiler(static_cast<int>(words.size()), argv.data(), call);
}

// The places of the map in the listing's terms.
EventSources sourcesOf(const SourceMap& map, const std::string& file) {
    EventSources sources;
    for (const std::vector<SourceSpot>& chunk : map.chunks) {
        std::vector<SourcePosition>& track = sources.tracks.emplace_back();
        for (const SourceSpot& spot : chunk) {
            if (spot.line <= 0) {
                track.emplace_back();
            } else if (PlaceInSource place; findPlace(map.included, spot.workPosition, place)) {
                track.push_back({place.file < 0
                                     ? file
                                     : map.included.files[static_cast<std::size_t>(place.file)],
                                 place.line, place.column});
            } else {
                track.push_back({file, spot.line, spot.column});
            }
        }
    }
    return sources;
}

// Written beside its name and put in its place when complete.
bool writeRoll(const std::string& name, const std::string& svg) {
    platform::Replacement replacement;
    const platform::FileHandle file = platform::createReplacement(name, replacement);
    const bool written = file != platform::InvalidHandle &&
                         platform::writeFile(file, svg.data(), static_cast<long>(svg.size())) ==
                             static_cast<long>(svg.size()) &&
                         platform::commitReplacement(file, replacement);
    platform::discardReplacement(replacement);
    if (file != platform::InvalidHandle) {
        platform::closeFile(file);
    }
    if (!written) {
        reportError(ErrorCode::CannotOpenFile, name.c_str());
    }
    return written;
}

// The song as the file holds it, listed and drawn as asked; sources, when
// given, adds where each event came from, title heads a picture of a song
// without one.
int show(const InspectionRequest& request, const std::vector<std::uint8_t>& bytes,
         const std::string& name, const std::string& title, const EventSources* sources = nullptr) {
    SmfSong song;
    if (const SmfProblem problem = readSmf(bytes.data(), bytes.size(), song);
        problem.code != ErrorCode::None) {
        reportFileProblem(name, problem);
        return exit_status::Fatal;
    }
    if (request.events) {
        const std::string listing = listEvents(song, request.form, sources);
        std::fwrite(listing.data(), 1, listing.size(), stdout);
        if (std::fflush(stdout) != 0) {
            return exit_status::Fatal;
        }
    }
    if (!request.rollName.empty()) {
        if (const std::int64_t bars = rollBars(song); bars > piano_roll::MaxBars) {
            return usageProblem("--roll: the song lasts " + std::to_string(bars) +
                                " bars; a piano roll draws at most " +
                                std::to_string(piano_roll::MaxBars));
        }
        if (!writeRoll(request.rollName, drawPianoRoll(song, title, sources))) {
            return exit_status::Fatal;
        }
    }
    return exit_status::Success;
}

// Plays the file through the player found; a negative result is the signal
// that stopped it, for the caller to end by once its files are gone.
int play(const std::string& midiFile) {
    // A name that starts with '-' would be read as an option of the player.
    const std::string name = midiFile[0] == '-' ? "./" + midiFile : midiFile;
    const PlayerCommand player = findPlayer(name);
    if (player.words.empty()) {
        return usageProblem(player.missing);
    }
    std::fprintf(stderr, "zarvo: playing through %s (Ctrl-C stops)\n", player.words[0].c_str());
    std::fflush(stdout);
    const platform::ProgramEnd end = platform::runProgram(player.words);
    if (end.interruptedBy != 0) {
        return -end.interruptedBy;
    }
    if (!end.started) {
        return usageProblem(player.words[0] + " could not be started");
    }
    if (end.exitStatus != 0) {
        return usageProblem(player.words[0] + " ended with status " +
                            std::to_string(end.exitStatus));
    }
    return exit_status::Success;
}

// The status of the run, or its end by the signal that stopped the player.
int endOf(int status) {
    if (status < 0) {
        platform::endBySignal(-status);
    }
    return status;
}

// A MIDI file as it is: listed, then played.
int inspectMidiFile(const InspectionRequest& request, const std::string& name) {
    if (request.events || !request.rollName.empty()) {
        std::vector<std::uint8_t> bytes;
        if (!readWholeFile(name, bytes)) {
            return exit_status::Fatal;
        }
        const std::string title = platform::splitPath(name).baseName;
        if (const int status = show(request, bytes, name, title); status != exit_status::Success) {
            return status;
        }
    }
    if (!request.play) {
        return exit_status::Success;
    }
    if (!platform::fileExists(name)) {
        reportError(ErrorCode::CannotOpenFile, name.c_str());
        return exit_status::Fatal;
    }
    return play(name);
}

// Plays the song's bytes from a private file of its own, gone however the
// run ends.
int playCopy(const std::vector<std::uint8_t>& bytes) {
    const TemporaryMidiFile copy(true);
    const platform::FileHandle file =
        copy.path.empty() ? platform::InvalidHandle : platform::openReadWrite(copy.path);
    const bool written = file != platform::InvalidHandle &&
                         platform::writeFile(file, bytes.data(), static_cast<long>(bytes.size())) ==
                             static_cast<long>(bytes.size());
    if (file != platform::InvalidHandle) {
        platform::closeFile(file);
    }
    if (!written) {
        return usageProblem("the song cannot be put into a temporary file to be played");
    }
    return play(copy.path);
}

// A source compiled, then listed and played. A MIDI file named beside the
// source is written as usual and kept; without one the song goes into a
// temporary file, which the end of the compile removes, read back before.
int inspectSource(const InspectionRequest& request, const std::vector<std::string>& files) {
    bool outputNamed = false;
    for (const std::string& file : files) {
        outputNamed = outputNamed || isOutputWord(file);
    }
    std::vector<std::uint8_t> bytes;
    bool read = false;
    std::string written;
    SourceMap sourceMap;
    int status = exit_status::Success;
    {
        const TemporaryMidiFile temporary(!outputNamed);
        if (!outputNamed && temporary.path.empty()) {
            return usageProblem(
                "the temporary file for the song cannot be made in the directory of TMP");
        }
        status = compileInto(
            request, temporary.path,
            [&] {
                written = runSettings.outputName;
                read = readWholeFile(written, bytes);
            },
            sourceMap);
    }
    if (status != exit_status::Success) {
        return status;
    }
    if (!read) {
        return exit_status::Fatal;
    }
    const EventSources sources = sourcesOf(sourceMap, runSettings.sourceName);
    const std::string title = platform::splitPath(runSettings.sourceName).baseName;
    if (const int shown = show(request, bytes, written, title, &sources);
        shown != exit_status::Success) {
        return shown;
    }
    if (!request.play) {
        return exit_status::Success;
    }
    return outputNamed ? play(written) : playCopy(bytes);
}

}  // namespace

int runInspection(const InspectionRequest& request) {
    if (!request.problem.empty()) {
        return usageProblem(request.problem);
    }
    const std::vector<std::string> files = fileWords(request.words);
    if (files.empty()) {
        return usageProblem("name a source or a MIDI file to list, draw or play");
    }
    if (std::find(request.words.begin(), request.words.end(), "--check") != request.words.end()) {
        return usageProblem("--check writes no song to list, draw or play");
    }
    if (!request.rollName.empty() && isMidiName(request.rollName)) {
        return usageProblem("--roll " + request.rollName +
                            ": the piano roll is an SVG picture, not a MIDI file");
    }
    for (const std::string& file : files) {
        if (!request.rollName.empty() && platform::sameExistingFile(request.rollName, file)) {
            return usageProblem("--roll " + request.rollName + " would overwrite " + file);
        }
    }
    if (request.play && findPlayer("").words.empty()) {
        return usageProblem(findPlayer("").missing);
    }
    if (files.size() == 1 && isMidiName(files[0])) {
        return endOf(inspectMidiFile(request, files[0]));
    }
    return endOf(inspectSource(request, files));
}
