// The server's loop over standard input and output.
#include "lsp/server_loop.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/licence.h"
#include "lsp/language_server.h"
#include "lsp/message_framing.h"

namespace {

// The pause after the last message before a changed song is compiled: one
// compile for a burst of keystrokes, still well within a fraction of a
// second.
constexpr int QuietMilliseconds = 60;

constexpr const char* UsageText =
    "usage: zarvo-lsp [--stdio]\n"
    "       zarvo-lsp --help | --version\n"
    "The language server of zarvo's MML: it speaks the Language Server Protocol\n"
    "on standard input and output. An editor starts it (see zarvo-lsp(1) and\n"
    "docs/editors.md).\n";

bool writeAll(int output, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(output, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(done);
    }
    return true;
}

bool sendAll(int output, const std::vector<std::string>& bodies) {
    for (const std::string& body : bodies) {
        if (!writeAll(output, frameMessage(body))) {
            return false;
        }
    }
    return true;
}

}  // namespace

int serveMessages(int input, int output) {
    LanguageServer server;
    MessageReader reader;
    char buffer[65536];
    for (;;) {
        pollfd wanted{input, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, server.compilesPending() ? QuietMilliseconds : -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            if (!sendAll(output, server.runPendingCompiles())) {
                return 1;
            }
            continue;
        }
        const ssize_t got = ::read(input, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return 1;  // the client went away without an exit
        }
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        while (std::optional<std::string> body = reader.next()) {
            if (!sendAll(output, server.receive(*body))) {
                return 1;
            }
            if (server.exited()) {
                return server.exitStatus();
            }
        }
        if (reader.error() != FramingError::None) {
            std::fputs("zarvo-lsp: a message without a valid Content-Length; stopping\n", stderr);
            return 1;
        }
    }
}

int runLanguageServer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Editors may pass --stdio; it is the only channel there is.
        if (std::strcmp(argv[i], "--stdio") == 0) {
            continue;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zarvo-lsp %s\n", LanguageServerVersion);
            std::fwrite(LicenceNotice.data(), 1, LicenceNotice.size(), stdout);
            return 0;
        }
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        std::fputs(UsageText, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    // A client that closes its end must not kill the server with SIGPIPE in
    // the middle of a write; the write fails and the loop ends.
    ::signal(SIGPIPE, SIG_IGN);
    return serveMessages(STDIN_FILENO, STDOUT_FILENO);
}
