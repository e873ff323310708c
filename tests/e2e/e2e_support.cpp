// Whole-program test support: processes and MIDI decoding.
#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace e2e {

namespace {

// The cases expect the original texts whatever language the caller's shell
// asks for; every program started from here inherits this. A case that wants
// English sets a variable itself.
[[maybe_unused]] const bool localeVariablesCleared = [] {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        ::unsetenv(name);
    }
    // Nothing reads the value; it is there so that a namespace-scope variable has an initializer
    // that runs the loop.
    return true;
}();

// Runs in the forked child only, so the test process keeps its own environment. The defaults come
// first and the entries of env after them, which is what lets an entry such as "TMP=" undo a
// default.
void applyEnvironment(const std::string& dir, const std::vector<std::string>& env) {
    ::setenv("TMP", dir.c_str(), 1);
    ::setenv("TEMP", dir.c_str(), 1);
    // What the caller's shell holds must not change the bytes a case expects.
    ::unsetenv("TMPDIR");
    ::unsetenv("NO_COLOR");
    for (const std::string& entry : env) {
        // Only the first '=' splits, so "A=b=c" sets A to "b=c"; an entry with no '=' is skipped
        // without a report.
        auto eq = entry.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string name = entry.substr(0, eq);
        std::string value = entry.substr(eq + 1);
        if (value.empty()) {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

}  // namespace

void execProgram(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
}

int runPrepared(const std::string& binary, const std::vector<std::string>& args,
                const std::function<bool()>& setUp) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // Whatever setUp changes, such as descriptors or the directory, stays in the child. Its
        // 126 is kept apart from the 127 that execProgram gives when the program cannot be
        // started.
        if (!setUp()) {
            ::_exit(126);
        }
        execProgram(binary, args);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult run(const std::string& binary, const std::vector<std::string>& args,
              const std::string& dir, const std::string& stdinText,
              const std::vector<std::string>& env) {
    RunResult result;
    // A program that ends before reading all of its standard input closes the
    // pipe under us: the write must fail, not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        return result;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        // The program under test gets the signal's usual disposition back.
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // After dup2 the originals must go: a copy of in[1] left in the child would keep its own
        // standard input from ever reaching the end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        applyEnvironment(dir, env);
        execProgram(binary, args);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);

    // Feed standard input while draining both outputs, so that neither side
    // can block the other.
    std::size_t fed = 0;
    int inFd = in[1];
    if (stdinText.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    // Ends when both outputs have reached their end, whether or not all input was taken, so a
    // program that closes its outputs early does not hold the loop.
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen)
            fds[n++] = {out[0], POLLIN, 0};
        if (errOpen)
            fds[n++] = {err[0], POLLIN, 0};
        if (inFd >= 0)
            fds[n++] = {inFd, POLLOUT, 0};
        if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            // Any event counts, POLLHUP and POLLERR too: the read or write that follows then meets
            // the end or the error and retires that stream.
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == inFd) {
                ssize_t w = ::write(inFd, stdinText.data() + fed, stdinText.size() - fed);
                if (w > 0)
                    fed += static_cast<std::size_t>(w);
                // A failed write, such as EPIPE from a program that has ended, drops the rest of
                // the text. Once all is written, the close is what lets the program see the end of
                // its input.
                if (w < 0 || fed == stdinText.size()) {
                    ::close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buffer[4096];
            ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            if (r <= 0) {
                if (fds[i].fd == out[0])
                    outOpen = false;
                else
                    errOpen = false;
            } else if (fds[i].fd == out[0]) {
                result.out.append(buffer, static_cast<std::size_t>(r));
            } else {
                result.err.append(buffer, static_cast<std::size_t>(r));
            }
        }
    }
    if (inFd >= 0)
        ::close(inFd);
    ::close(out[0]);
    ::close(err[0]);
    // Waited for only after the outputs are drained: a program blocked on a full pipe would never
    // end.
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.status = 128 + WTERMSIG(status);
    }
    return result;
}

namespace {

// A cursor over the bytes of a file. Reading past the end gives 0 and sets failed, which stays
// set, so callers can read on and check once. It holds a reference, so the string must outlive it.
struct Reader {
    const std::string& data;
    std::size_t at = 0;
    bool failed = false;

    int byte() {
        if (at >= data.size()) {
            failed = true;
            return 0;
        }
        return static_cast<unsigned char>(data[at++]);
    }
    long big(int count) {
        long v = 0;
        for (int i = 0; i < count; ++i) v = (v << 8) | byte();
        return v;
    }
    // A variable-length quantity: seven bits a byte, with the high bit set on all but the last. 81
    // 48 gives 1 * 128 + 72 = 200. A fourth byte that still has the high bit set is a failure.
    long quantity() {
        long v = 0;
        for (int i = 0; i < 4; ++i) {
            int b = byte();
            v = (v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return v;
        }
        failed = true;
        return v;
    }
};

// Data bytes by message kind: one for program change (C0) and channel pressure (D0), two for the
// rest; the channel in the low four bits does not matter.
int dataBytes(int status) {
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

// A strict reader: the first departure from the format it accepts sets error and returns with ok
// still false, leaving the tracks decoded so far in place.
MidiFile decodeMidi(const std::string& bytes) {
    MidiFile file;
    Reader r{bytes};
    if (bytes.compare(0, 4, "MThd") != 0) {
        file.error = "no MThd";
        return file;
    }
    r.at = 4;
    if (r.big(4) != 6) {
        file.error = "header length";
        return file;
    }
    file.format = static_cast<int>(r.big(2));
    file.trackCount = static_cast<int>(r.big(2));
    file.division = static_cast<int>(r.big(2));
    for (int t = 0; t < file.trackCount; ++t) {
        // The size test must come first: compare throws when its start lies beyond the string.
        if (r.at + 8 > bytes.size() || bytes.compare(r.at, 4, "MTrk") != 0) {
            file.error = "no MTrk for track " + std::to_string(t);
            return file;
        }
        r.at += 4;
        std::size_t end = r.at + 4 + static_cast<std::size_t>(r.big(4));
        if (end > bytes.size()) {
            file.error = "track " + std::to_string(t) + " runs past the end";
            return file;
        }
        std::vector<MidiEvent> track;
        long tick = 0;
        bool ended = false;
        while (r.at < end && !r.failed) {
            tick += r.quantity();
            MidiEvent e;
            e.tick = tick;
            int status = r.byte();
            if (status < 0x80) {
                file.error = "running status or data byte as status in track " + std::to_string(t);
                return file;
            }
            e.bytes.push_back(static_cast<std::uint8_t>(status));
            // The length is read but not kept: FF 51 03 07 A1 20 is stored as FF 51 07 A1 20.
            if (status == 0xFF) {
                e.bytes.push_back(static_cast<std::uint8_t>(r.byte()));
                long n = r.quantity();
                for (long i = 0; i < n; ++i) e.bytes.push_back(static_cast<std::uint8_t>(r.byte()));
                if (e.bytes[1] == 0x2F)
                    ended = true;
            } else if (status == 0xF0 || status == 0xF7) {
                long n = r.quantity();
                for (long i = 0; i < n; ++i) e.bytes.push_back(static_cast<std::uint8_t>(r.byte()));
            } else {
                for (int i = 0; i < dataBytes(status); ++i) {
                    int d = r.byte();
                    if (d >= 0x80) {
                        file.error = "data byte above 7F in track " + std::to_string(t);
                        return file;
                    }
                    e.bytes.push_back(static_cast<std::uint8_t>(d));
                }
            }
            track.push_back(e);
            if (ended)
                break;
        }
        // Catches an event that runs over the chunk's end, bytes left after the end-of-track
        // event, and a chunk without that event.
        if (r.failed || r.at != end || !ended) {
            file.error = "track " + std::to_string(t) + " is malformed";
            return file;
        }
        file.tracks.push_back(track);
    }
    if (r.at != bytes.size()) {
        file.error = "bytes after the last track";
        return file;
    }
    file.ok = true;
    return file;
}

std::string dumpTrack(const std::vector<MidiEvent>& track) {
    std::string text;
    char hex[4];
    for (const MidiEvent& e : track) {
        text += std::to_string(e.tick);
        for (std::uint8_t b : e.bytes) {
            std::snprintf(hex, sizeof hex, " %02X", b);
            text += hex;
        }
        text += '\n';
    }
    return text;
}

bool midicsvReads(const std::string& path, std::string* csv) {
    // The program runs in /tmp, so a relative path would be looked up there. Without midicsv
    // installed the status is 127 and the answer false.
    RunResult r = run("/usr/bin/midicsv", {path}, "/tmp");
    if (csv != nullptr) {
        *csv = r.out;
    }
    return r.status == 0 && r.err.empty() && r.out.find("End_of_file") != std::string::npos;
}

std::set<std::string> directoryEntries(const std::string& path) {
    std::set<std::string> names;
    std::error_code ignored;
    // With the error code given, a directory that cannot be opened yields no entries, so an empty
    // set does not prove that it exists.
    for (const auto& entry : std::filesystem::directory_iterator(path, ignored)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace e2e
