// Runs the compiler on a song for the editor, in a child process of its own.
#include "lsp/song_compile.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/fatal_stop.h"
#include "core/message_language.h"
#include "driver/pipeline.h"

namespace {

constexpr std::size_t MaxConsoleBytes = 4 * 1024 * 1024;
// A song's directory with more entries than this is linked in part only: the
// ones an include can name are usually few, and each link costs a call.
constexpr int MaxLinkedEntries = 20000;
// Any file the compiler writes stays below this size: a source that expands
// into gigabytes fails as on a full disk instead of filling one.
constexpr rlim_t ChildFileSizeLimit = 256L * 1024 * 1024;
constexpr const char* OutputName = "zarvo-lsp-output.mid";

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

// The song's directory as the compiler is to see it: the open documents as
// the editor has them, every other entry linked to the real one.
void layOut(const CompileJob& job, const std::string& privateDirectory) {
    const std::string songDirectory = directoryOf(job.songPath);
    for (const auto& [path, text] : job.openTexts) {
        if (directoryOf(path) == songDirectory) {
            writeFile(privateDirectory + "/" + baseNameOf(path), text);
        }
    }
    DIR* directory = ::opendir(songDirectory.c_str());
    if (directory == nullptr) {
        return;
    }
    int linked = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == OutputName) {
            continue;
        }
        if (job.openTexts.count(songDirectory + "/" + name) != 0) {
            continue;
        }
        if (++linked > MaxLinkedEntries) {
            break;
        }
        const std::string target = songDirectory + "/" + name;
        const std::string link = privateDirectory + "/" + name;
        // An entry that cannot be linked is simply not there for an include.
        (void)::symlink(target.c_str(), link.c_str());
    }
    ::closedir(directory);
}

[[noreturn]] void endChild(int status) {
    std::fflush(stdout);
    ::_exit(status);
}

// In the child: runs the compiler in the private directory with its console
// on `console`, and ends with its status.
[[noreturn]] void runChild(const CompileJob& job, const std::string& privateDirectory,
                           int console) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::dup2(console, STDOUT_FILENO);
    ::close(null);
    ::close(console);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{ChildFileSizeLimit, ChildFileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    layOut(job, privateDirectory);
    if (::chdir(privateDirectory.c_str()) != 0) {
        endChild(255);
    }
    ::setenv("TMP", privateDirectory.c_str(), 1);
    // The texts in the language of the editor's environment, as zarvo's own
    // start chooses it.
    chooseMessageLanguage();
    installStageHooks();
    setStopHandler(endChild);

    // One JSON object per report: the place and the text as data, in the
    // language the editor's environment asks for.
    // With the warnings of --lint for the likely slips, which the editor
    // shows as hints.
    std::vector<std::string> words{"zarvo", "--message-format=json", "--lint"};
    words.insert(words.end(), job.options.begin(), job.options.end());
    // A trailing dot keeps the compiler from adding ".MML" to a name without
    // an extension.
    std::string song = baseNameOf(job.songPath);
    if (song.find('.') == std::string::npos) {
        song.push_back('.');
    }
    // Without an output asked for, the compiler only checks: the whole run,
    // every report, and no file.
    if (job.outputPath.empty()) {
        words.emplace_back("--check");
    }
    // A song named "-x.mml" is a name, not an option.
    words.emplace_back("--");
    words.push_back(song);
    if (!job.outputPath.empty()) {
        words.emplace_back(OutputName);
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    endChild(runCompiler(static_cast<int>(words.size()), argv.data()));
}

// Reads the child's console until it closes or the time is up.
bool readConsole(int console, int timeoutMilliseconds, std::string& text) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return false;
        }
        pollfd wanted{console, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return ready == 0 ? false : true;
        }
        const ssize_t got = ::read(console, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return true;
        }
        if (text.size() < MaxConsoleBytes) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
}

// Puts the finished file in its place in one step, so that a player that has
// the old one open never reads half a file.
bool moveInto(const std::string& from, const std::string& to) {
    std::error_code failed;
    const std::string temporary = to + ".zarvo-lsp.tmp";
    std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing,
                               failed);
    if (failed) {
        return false;
    }
    std::filesystem::rename(temporary, to, failed);
    if (failed) {
        std::filesystem::remove(temporary, failed);
        return false;
    }
    return true;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

int intField(const nlohmann::json& report, const char* name) {
    const auto found = report.find(name);
    if (found == report.end() || !found->is_number_integer()) {
        return 0;
    }
    const auto value = found->get<std::int64_t>();
    return value < 0 || value > 0x7FFFFFFF ? 0 : static_cast<int>(value);
}

std::string stringField(const nlohmann::json& report, const char* name) {
    const auto found = report.find(name);
    return found != report.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

}  // namespace

std::vector<CompileReport> parseJsonReports(const std::string& console,
                                            const std::string& shownDirectory,
                                            const std::string& songPath) {
    std::vector<CompileReport> reports;
    const std::string songDirectory = directoryOf(songPath);
    for (const std::string_view line : linesOf(console)) {
        // Only the reports are JSON; progress and the closing line are not.
        if (line.empty() || line.front() != '{') {
            continue;
        }
        const nlohmann::json report = nlohmann::json::parse(line, nullptr, false);
        if (report.is_discarded() || !report.is_object()) {
            continue;
        }
        const std::string severity = stringField(report, "severity");
        if (severity != "error" && severity != "warning") {
            continue;
        }
        CompileReport parsed;
        parsed.severity = severity == "error" ? ReportSeverity::Error : ReportSeverity::Warning;
        parsed.code = intField(report, "code");
        parsed.line = intField(report, "line");
        parsed.column = intField(report, "column");
        parsed.length = intField(report, "length");
        parsed.text = stringField(report, "text");
        // The compiler ran on the private copy of the song's directory: its
        // files are the song directory's files.
        const std::string file = stringField(report, "file");
        const std::string prefix = shownDirectory + "/";
        if (file.empty()) {
            parsed.file = songPath;
        } else if (file.rfind(prefix, 0) == 0) {
            parsed.file = songDirectory + "/" + file.substr(prefix.size());
        } else {
            parsed.file = file;
        }
        reports.push_back(std::move(parsed));
    }
    return reports;
}

CompileOutcome compileInChild(const CompileJob& job) {
    CompileOutcome outcome;
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-lsp-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return outcome;
    }
    // The compiler shows the source's absolute path, made from the working
    // directory, which holds no links.
    std::error_code failed;
    const std::string privateDirectory = std::filesystem::canonical(pattern, failed).string();
    if (failed) {
        std::filesystem::remove_all(pattern, failed);
        return outcome;
    }
    int console[2];
    if (::pipe(console) != 0) {
        std::filesystem::remove_all(privateDirectory);
        return outcome;
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(console[0]);
        runChild(job, privateDirectory, console[1]);
    }
    ::close(console[1]);
    if (child > 0) {
        outcome.timedOut = !readConsole(console[0], job.timeoutMilliseconds, outcome.console);
        if (outcome.timedOut) {
            ::kill(child, SIGKILL);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!outcome.timedOut && WIFEXITED(status)) {
            outcome.status = WEXITSTATUS(status);
        }
    }
    ::close(console[0]);
    outcome.reports = parseJsonReports(outcome.console, privateDirectory, job.songPath);
    if (outcome.status == 0 && !job.outputPath.empty()) {
        outcome.written = moveInto(privateDirectory + "/" + OutputName, job.outputPath);
    }
    std::error_code ignored;
    std::filesystem::remove_all(privateDirectory, ignored);
    return outcome;
}
