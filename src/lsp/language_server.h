// The language server's side of the protocol: the life cycle (initialize,
// shutdown, exit), the open documents, the questions about a place in a
// song, and the diagnostics of the compiler run on each changed song. It
// takes message bodies and gives the bodies to send; the loop that reads
// and writes them is main's.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/song_compile.h"
#include "lsp/text_positions.h"
#include "lsp/workspace.h"

// As the client's log and --version show it.
inline constexpr const char* LanguageServerVersion = "1.0";

struct ServerSettings {
    int compileTimeoutMilliseconds = 5000;
};

class LanguageServer {
  public:
    explicit LanguageServer(ServerSettings settings = {});

    // Answers one message body (a request, a notification, or something
    // malformed, which gets the protocol's error).
    std::vector<std::string> receive(std::string_view body);
    bool compilesPending() const { return !pendingSongs.empty(); }
    // Compiles the songs that changed and gives their diagnostics.
    std::vector<std::string> runPendingCompiles();
    bool exited() const { return exitRequested; }
    // 0 after shutdown and exit, 1 for an exit without shutdown.
    int exitStatus() const { return shutDown ? 0 : 1; }

  private:
    enum class State { Starting, Running, ShutDown };
    State state = State::Starting;
    bool shutDown = false;
    bool exitRequested = false;
    PositionEncoding encoding = PositionEncoding::Utf16;
    ServerSettings settings;
    Workspace workspace;
    std::set<std::string> pendingSongs;
    std::vector<std::string> outbox;

    friend struct ServerMethods;
};
