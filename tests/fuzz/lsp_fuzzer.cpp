// libFuzzer target: the language server on one stream of bytes from a
// client, framed or not. Besides what the sanitizers catch, every message
// the server sends must be JSON-RPC: an object that parses, with "jsonrpc"
// "2.0". The songs are not compiled here (the compiler has its own target);
// what is exercised is the framing, the protocol and the scanners that
// answer questions about a song's text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "lsp/language_server.h"
#include "lsp/message_framing.h"

namespace {

void checkAnswers(const std::vector<std::string>& bodies) {
    for (const std::string& body : bodies) {
        const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
        if (answer.is_discarded() || !answer.is_object() || answer.value("jsonrpc", "") != "2.0") {
            std::fprintf(stderr, "the server sent no JSON-RPC message: %s\n", body.c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LanguageServer server;
    MessageReader reader;
    // In two pieces, as bytes arrive from a pipe.
    reader.feed(bytes.substr(0, size / 2));
    reader.feed(bytes.substr(size / 2));
    while (std::optional<std::string> body = reader.next()) {
        checkAnswers(server.receive(*body));
        if (server.exited()) {
            return 0;
        }
    }
    // The same bytes as one message body.
    checkAnswers(LanguageServer().receive(bytes));
    return 0;
}
