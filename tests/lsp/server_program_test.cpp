// zarvo-lsp as an editor runs it: a child process spoken to over pipes. A
// client opens an example song with a mistake typed into it, gets the
// diagnostic at its place, hovers a command, jumps from a macro's use to its
// definition, completes an extended keyword, compiles the song to a file
// beside it and leaves with shutdown and exit.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lsp/lsp_session.h"
#include "lsp/message_framing.h"
#include "support/text_files.h"

namespace {

using lsp_test::at;
using lsp_test::json;
using lsp_test::range;

// A guard against a server that never answers, not a measure of speed.
constexpr int GiveUpMilliseconds = 20000;

class ServerProcess {
  public:
    explicit ServerProcess(const std::string& directory) {
        int toServer[2];
        int fromServer[2];
        if (::pipe(toServer) != 0 || ::pipe(fromServer) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::dup2(toServer[0], STDIN_FILENO);
            ::dup2(fromServer[1], STDOUT_FILENO);
            ::close(toServer[0]);
            ::close(toServer[1]);
            ::close(fromServer[0]);
            ::close(fromServer[1]);
            if (::chdir(directory.c_str()) == 0) {
                ::execl(ZARVO_LSP_BINARY, "zarvo-lsp", "--stdio", static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        ::close(toServer[0]);
        ::close(fromServer[1]);
        input = toServer[1];
        output = fromServer[0];
    }
    ~ServerProcess() {
        if (input >= 0) {
            ::close(input);
        }
        if (output >= 0) {
            ::close(output);
        }
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    void send(const json& message) {
        const std::string framed = frameMessage(message.dump());
        ASSERT_EQ(::write(input, framed.data(), framed.size()),
                  static_cast<ssize_t>(framed.size()));
    }
    // The next message the server sends; null when it sends none.
    json next() {
        for (;;) {
            if (std::optional<std::string> body = reader.next()) {
                return json::parse(*body);
            }
            pollfd wanted{output, POLLIN, 0};
            if (::poll(&wanted, 1, GiveUpMilliseconds) <= 0) {
                return nullptr;
            }
            char buffer[65536];
            const ssize_t got = ::read(output, buffer, sizeof buffer);
            if (got <= 0) {
                return nullptr;
            }
            reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }
    // The answer to request id, the notifications before it kept aside.
    json answerTo(int id) {
        for (json message = next(); !message.is_null(); message = next()) {
            if (message.contains("id") && message["id"] == id) {
                return message;
            }
            notifications.push_back(message);
        }
        return nullptr;
    }
    json nextNotification(const std::string& method) {
        for (std::size_t i = 0; i < notifications.size(); ++i) {
            if (notifications[i]["method"] == method) {
                json found = notifications[i];
                notifications.erase(notifications.begin() + static_cast<long>(i));
                return found;
            }
        }
        for (json message = next(); !message.is_null(); message = next()) {
            if (message.contains("method") && message["method"] == method) {
                return message;
            }
        }
        return nullptr;
    }
    int wait() {
        int status = 0;
        ::close(input);
        input = -1;
        ::waitpid(pid, &status, 0);
        reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    bool reaped = false;
    MessageReader reader;
    std::vector<json> notifications;
};

json request(int id, const char* method, json params) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

json notification(const char* method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

TEST(ServerProgram, AnEditorSessionOnAnExampleSong) {
    lsp_test::Session environment;  // the original texts, whatever the locale
    ScratchDir songs;
    const std::string examples = std::string(ZARVO_SOURCE_DIR) + "/examples/";
    // The tempo typed with one digit too many (T1320 for T132).
    std::string text = readFile(examples + "macro_song.mml");
    const std::size_t tempo = text.find("T132 ");
    ASSERT_NE(tempo, std::string::npos);
    songs.write("macro_song.mml", text);
    // The song's include files beside it, as in examples/.
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() == ".mml" && entry.path().filename() != "macro_song.mml") {
            songs.write(entry.path().filename().string(), readFile(entry.path().string()));
        }
    }
    text.insert(tempo + 4, "0");
    const std::string song = uriOfPath(songs.file("macro_song.mml"));

    ServerProcess server(songs.path());
    server.send(request(1, "initialize",
                        {{"capabilities", {{"general", {{"positionEncodings", {"utf-8"}}}}}}}));
    EXPECT_EQ(server.answerTo(1)["result"]["capabilities"]["positionEncoding"], "utf-8");
    server.send(notification("initialized", json::object()));
    server.send(
        notification("textDocument/didOpen",
                     {{"textDocument",
                       {{"uri", song}, {"languageId", "mml"}, {"version", 1}, {"text", text}}}}));

    const json published = server.nextNotification("textDocument/publishDiagnostics");
    ASSERT_FALSE(published.is_null());
    const json& diagnostics = published["params"]["diagnostics"];
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
    EXPECT_EQ(diagnostics[0]["range"], range(34, 10, 34, 11));
    EXPECT_EQ(diagnostics[0]["code"], "E020");
    EXPECT_EQ(diagnostics[0]["message"], "数値が範囲外です");

    // Hover on the tempo command of that line.
    server.send(request(2, "textDocument/hover", at(song, 34, 6)));
    const json hover = server.answerTo(2);
    EXPECT_EQ(hover["result"]["range"], range(34, 6, 34, 7));
    EXPECT_EQ(hover["result"]["contents"]["value"],
              "`T`n\n\ntempo in quarter notes per minute (1 to 1000), for the whole song "
              "(Volume, pan, program and tempo)");

    // From 'arp( in the harmony macro to the D statement that defines arp.
    server.send(request(3, "textDocument/definition", at(song, 28, 8)));
    EXPECT_EQ(server.answerTo(3)["result"],
              json::array({{{"uri", song}, {"range", range(15, 3, 15, 6)}}}));

    // *Rev typed at the end of the set-up's first line completes to Reverb.
    const json typed = {{"range", range(34, 30, 34, 30)}, {"text", " *Rev"}};
    server.send(
        notification("textDocument/didChange", {{"textDocument", {{"uri", song}, {"version", 2}}},
                                                {"contentChanges", json::array({typed})}}));
    server.send(request(4, "textDocument/completion", at(song, 34, 35)));
    const json completion = server.answerTo(4);
    ASSERT_FALSE(completion["result"]["items"].empty()) << completion.dump();
    EXPECT_EQ(completion["result"]["items"][0]["label"], "Reverb");
    EXPECT_EQ(completion["result"]["items"][0]["textEdit"]["range"], range(34, 32, 34, 35));

    // The mistake mended; compiled to a file beside the song on request.
    server.send(
        notification("textDocument/didChange",
                     {{"textDocument", {{"uri", song}, {"version", 3}}},
                      {"contentChanges", {{{"text", readFile(examples + "macro_song.mml")}}}}}));
    server.send(request(5, "workspace/executeCommand",
                        {{"command", "zarvo.compileToFile"}, {"arguments", {song}}}));
    const json compiled = server.answerTo(5);
    EXPECT_EQ(compiled["result"]["written"], true) << compiled.dump();
    EXPECT_EQ(compiled["result"]["path"], songs.file("macro_song.MID"));
    const std::string midi = songs.read("macro_song.MID");
    EXPECT_EQ(midi.substr(0, 4), "MThd");
    // The file decodes (midicsv reads every file a test writes).
    const std::string decode = "midicsv '" + songs.file("macro_song.MID") + "' > /dev/null";
    EXPECT_EQ(std::system(decode.c_str()), 0);

    server.send(request(6, "shutdown", nullptr));
    EXPECT_TRUE(server.answerTo(6)["result"].is_null());
    server.send(notification("exit", nullptr));
    EXPECT_EQ(server.wait(), 0);
}

// The words on the command line: what an editor passes, and what a person
// typing the name gets.
TEST(ServerProgram, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outStart;
        std::string errStart;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "usage: zarvo-lsp [--stdio]\n", ""},
        {{"-h"}, 0, "usage: zarvo-lsp [--stdio]\n", ""},
        {{"--version"}, 0, "zarvo-lsp 1.0\nCopyright (c) 2026 the zarvo authors\n", ""},
        {{"--stdio", "--version"}, 0, "zarvo-lsp 1.0\n", ""},
        {{"--frobnicate"}, 2, "", "usage: zarvo-lsp [--stdio]\n"},
        // No client: the input ends at once, without an exit.
        {{"--stdio"}, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ScratchDir dir;
        std::string command = std::string("'") + ZARVO_LSP_BINARY + "'";
        for (const std::string& arg : c.args) {
            command += " " + arg;
        }
        command += " < /dev/null > '" + dir.file("out") + "' 2> '" + dir.file("err") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_TRUE(dir.read("out").starts_with(c.outStart)) << dir.read("out");
        EXPECT_TRUE(dir.read("err").starts_with(c.errStart)) << dir.read("err");
        if (c.outStart.empty()) {
            EXPECT_EQ(dir.read("out"), "");
        }
    }
}

}  // namespace
