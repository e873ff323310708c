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
#include <string_view>

#include "core/fatal_stop.h"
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
constexpr std::string_view HighlightStart = "\033[45m";
constexpr std::string_view HighlightEnd = "\033[0m";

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
    ::unsetenv("NO_COLOR");
    installStageHooks();
    setStopHandler(endChild);

    std::vector<std::string> words{"zarvo"};
    words.insert(words.end(), job.options.begin(), job.options.end());
    // A trailing dot keeps the compiler from adding ".MML" to a name without
    // an extension.
    std::string song = baseNameOf(job.songPath);
    if (song.find('.') == std::string::npos) {
        song.push_back('.');
    }
    words.push_back(song);
    words.emplace_back(OutputName);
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

// "name(12)": the line number, or 0 for another line.
int locationLine(std::string_view line, std::string_view shownName) {
    if (line.size() < shownName.size() + 3 || line.substr(0, shownName.size()) != shownName ||
        line[shownName.size()] != '(' || line.back() != ')') {
        return 0;
    }
    const std::string_view digits =
        line.substr(shownName.size() + 1, line.size() - shownName.size() - 2);
    int number = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9' || number > 100000000) {
            return 0;
        }
        number = number * 10 + (ch - '0');
    }
    return number;
}

}  // namespace

std::vector<CompileReport> parseConsoleReports(const std::string& console,
                                               const std::string& shownName,
                                               const std::string& songPath) {
    std::vector<CompileReport> reports;
    CompileReport place;
    const std::vector<std::string_view> lines = linesOf(console);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (const int number = locationLine(line, shownName); number > 0) {
            place = CompileReport{};
            place.line = number;
            // The excerpt that follows marks the offending text.
            if (i + 1 < lines.size()) {
                const std::string_view excerpt = lines[i + 1];
                const std::size_t start = excerpt.find(HighlightStart);
                if (start != std::string_view::npos) {
                    const std::size_t after = start + HighlightStart.size();
                    const std::size_t end = excerpt.find(HighlightEnd, after);
                    place.column = static_cast<int>(start) + 1;
                    place.length = static_cast<int>(
                        (end == std::string_view::npos ? excerpt.size() : end) - after);
                    ++i;
                }
            }
            continue;
        }
        const bool error = line.rfind("[Error ", 0) == 0;
        const bool warning = line.rfind("[Warning ", 0) == 0;
        if (!error && !warning) {
            continue;
        }
        const std::size_t close = line.find("] ");
        if (close == std::string_view::npos) {
            continue;
        }
        CompileReport report = place;
        report.severity = error ? ReportSeverity::Error : ReportSeverity::Warning;
        report.file = songPath;
        report.code = std::atoi(std::string(line.substr(error ? 7 : 9, close)).c_str());
        report.text = std::string(line.substr(close + 2));
        reports.push_back(std::move(report));
        place = CompileReport{};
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
    const std::string shownSong = privateDirectory + "/" + baseNameOf(job.songPath);
    outcome.reports = parseConsoleReports(outcome.console, shownSong, job.songPath);
    if (outcome.status == 0 && !job.outputPath.empty()) {
        outcome.written = moveInto(privateDirectory + "/" + OutputName, job.outputPath);
    }
    std::error_code ignored;
    std::filesystem::remove_all(privateDirectory, ignored);
    return outcome;
}
