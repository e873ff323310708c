// Test support for the language server: a server driven message by message,
// with JSON in and out, and a song directory of its own.
#pragma once

#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/language_server.h"
#include "lsp/workspace.h"
#include "support/scratch_dir.h"

namespace lsp_test {

using nlohmann::json;

// Drives a LanguageServer without pipes or framing: Session turns JSON into message bodies, hands
// them to the server and parses what comes back. A test calls start first, then open or other
// messages, then compile, which runs the pending compiles and returns what they publish. A reply
// that is not JSON makes parse throw, which fails the test.
inline std::vector<json> parsed(const std::vector<std::string>& bodies) {
    std::vector<json> messages;
    for (const std::string& body : bodies) {
        messages.push_back(json::parse(body));
    }
    return messages;
}

class Session {
  public:
    Session() = default;
    std::vector<json> send(const json& message) { return parsed(server.receive(message.dump())); }
    // Takes the body as it is, so a test can send text that is not valid JSON.
    std::vector<json> sendRaw(const std::string& body) { return parsed(server.receive(body)); }
    std::vector<json> compile() { return parsed(server.runPendingCompiles()); }
    json request(int id, const std::string& method, json params) {
        const std::vector<json> answers =
            send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        // Only the first message is returned; with no answer at all the result is a JSON null.
        return answers.empty() ? json() : answers.front();
    }
    void notify(const std::string& method, json params) {
        // Whatever the server sends back at once is dropped; use send to see it.
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // initialize (UTF-8 columns unless asked otherwise) and initialized.
    json start(bool utf8 = true) {
        json capabilities = json::object();
        // Without this offer the protocol's default holds, and columns count UTF-16 units.
        if (utf8) {
            capabilities["general"] = {{"positionEncodings", {"utf-8", "utf-16"}}};
        }
        const json answer = request(1, "initialize", {{"capabilities", capabilities}});
        notify("initialized", json::object());
        return answer;
    }
    void open(const std::string& uri, const std::string& text, int version = 1) {
        notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", uri}, {"languageId", "mml"}, {"version", version}, {"text", text}}}});
    }
    LanguageServer server;
    ScratchDir songs;
    // The file need not exist: open supplies the text itself.
    std::string uri(const std::string& name) const { return uriOfPath(songs.file(name)); }
};

inline json at(const std::string& uri, int line, int character) {
    return {{"textDocument", {{"uri", uri}}},
            {"position", {{"line", line}, {"character", character}}}};
}

// Lines and characters count from 0, and the end is exclusive.
inline json range(int line, int start, int endLine, int end) {
    return {{"start", {{"line", line}, {"character", start}}},
            {"end", {{"line", endLine}, {"character", end}}}};
}

}  // namespace lsp_test
