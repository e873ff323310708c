// The language server through the protocol: a table of exchanges on a small
// song with an include file, each message with the answers expected, and
// the protocol's errors for messages that are wrong.
#include <gtest/gtest.h>

#include "lsp/lsp_session.h"

namespace {

using lsp_test::at;
using lsp_test::json;
using lsp_test::range;
using lsp_test::Session;

// Drives the language server through a Session with JSON messages and compares what comes back.
// Small builders make the requests, the notifications and the expected answers; a table row pairs
// one message with its answers, and runExchanges sends the rows one after the other to a single
// session. A row therefore depends on the state that earlier rows left: initialized, opened,
// changed, closed or shut down. The expected ranges are counted in the two song texts, so an edit
// to either text moves them. Raw message bodies and UTF-16 columns are tested with sessions of
// their own.
constexpr const char* Song =
    "D: riff, c\\1 e\\1 g\\1;\n"
    "N:drums.mml;\n"
    "M: 3, >c<;\n"
    "A: top;\n"
    "P: T120 @1 V100 'riff(8) M3 *Rev(40);\n"
    "J: 1, top;\n";
constexpr const char* Drums = "D: beat, o2 c d;\nP: ,,,,,,,,, 'beat() 'riff(4);\n";

// One row of the table. The answers are an exact list: an empty one asserts that the server stays
// silent, and a row with one answer fails when a second message arrives.
struct Exchange {
    const char* what;
    json message;
    bool compileAfter;          // run the compiles that are due after the message
    std::vector<json> answers;  // every message the server sends, in order
};

// Params given as nullptr go out as an explicit null member and are not left out; shutdown is sent
// this way.
json request(int id, const char* method, json params) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// The absence of an id is what makes a message a notification in JSON-RPC. The same builder serves
// both directions: messages sent to the server and the diagnostics expected from it.
json notification(const char* method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// A null value stays in the answer as a null result, which is what shutdown and a hover that finds
// nothing give.
json result(int id, json value) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(value)}};
}

// The id is a json value and not an int, because a message without a usable id is answered with a
// null id. Only the code is filled in, to match what withoutErrorMessage leaves of a real answer.
json error(const json& id, int code) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}}}};
}

json location(const std::string& uri, json where) {
    return {{"uri", uri}, {"range", std::move(where)}};
}

// The version is that of the compiled text: 1 after didOpen, 2 after didChange, and still 2 after
// the save, which brings no new version. The notification that clears the diagnostics on close
// carries no version, so its row is built with notification directly.
json published(const std::string& uri, int version, json diagnostics) {
    return notification("textDocument/publishDiagnostics",
                        {{"uri", uri}, {"version", version}, {"diagnostics", diagnostics}});
}

// The range marks what the text explains and need not contain the position asked about: a hover at
// column 13, on a digit of V100, is answered with columns 11 to 12, the V alone.
json hoverAnswer(const char* markdown, json where) {
    return {{"contents", {{"kind", "markdown"}, {"value", markdown}}}, {"range", std::move(where)}};
}

// An error answer is compared by its code: its message is for people.
json withoutErrorMessage(json answer) {
    // An answer with a result passes unchanged. Only the message is dropped, so any other extra
    // member in the error object still makes the comparison fail.
    if (answer.contains("error")) {
        answer["error"].erase("message");
    }
    return answer;
}

// An ASSERT that fails here leaves only this function; the calling test goes on with its next
// statement.
void runExchanges(Session& session, const std::vector<Exchange>& exchanges) {
    for (const Exchange& exchange : exchanges) {
        std::vector<json> answers = session.send(exchange.message);
        if (exchange.compileAfter) {
            // Messages from the compile are appended behind the direct answers, so a row has to
            // list them in that order. The row that closes the song compiles too, to show that no
            // compile is left over that would add a second message.
            for (json& published : session.compile()) {
                answers.push_back(std::move(published));
            }
        }
        // The counts must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(answers.size(), exchange.answers.size()) << exchange.what;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            // Compared as indented text, so that a failure shows the two messages line by line.
            EXPECT_EQ(withoutErrorMessage(answers[i]).dump(1), exchange.answers[i].dump(1))
                << exchange.what;
        }
    }
}

// Unlike the other tests, this one does not call start(): the table sends initialize itself, which
// lets its first row ask a question too early.
TEST(ProtocolExchange, ASessionFromInitializeToExit) {
    Session session;
    // The song is on disk as well as open. The file is still there after didClose, yet the hover
    // that follows expects an error: the file does not stand in for the closed document.
    session.songs.write("song.mml", Song);
    session.songs.write("drums.mml", Drums);
    const std::string song = session.uri("song.mml");
    const std::string drums = session.uri("drums.mml");
    // Compared whole with the initialize answer, so a capability gained or lost by the server has
    // to be entered here too. Change 2 is the protocol's incremental sync, which the didChange row
    // relies on when it sends a range and not the full text.
    const json capabilities = {
        {"positionEncoding", "utf-8"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
        {"completionProvider", {{"triggerCharacters", {"*", "'"}}}},
        {"executeCommandProvider", {{"commands", {"zarvo.compileToFile"}}}},
    };
    // Written in the order the server must give them, since the lists are compared in sequence.
    // Reverb has to stay first, because the detail of item 0 is checked as its own.
    std::vector<json> keywords;
    for (const char* name :
         {"Reverb", "Chorus",    "Variation", "Celeste", "Modulation", "Expression", "Volume",
          "Panpot", "PitchBend", "Tempo",     "MVolume", "Mono",       "Poly",       "Sensitivity",
          "NRPN",   "RPN",       "Channel",   "Hold",    "Sostenuto",  "Soft",       "Control",
          "Prog",   "PTime",     "Track",     "F0",      "F7",         "Message",    "Reset"}) {
        keywords.push_back(name);
    }
    const json utf8 = {{"general", {{"positionEncodings", {"utf-8"}}}}};
    // The song with V10000 for V100: a number out of range, marked at its
    // last digit, once although the jump plays the statement twice.
    const json outOfRange = {{"range", range(4, 13, 4, 14)}, {"text", "000"}};
    const std::vector<Exchange> exchanges = {
        {"a request before initialize",
         request(1, "textDocument/hover", at(song, 0, 0)),
         false,
         {error(1, -32002)}},
        {"initialize",
         request(2, "initialize", {{"capabilities", utf8}}),
         false,
         {result(2, {{"capabilities", capabilities},
                     {"serverInfo", {{"name", "zarvo-lsp"}, {"version", "1.0"}}}})}},
        {"initialized", notification("initialized", json::object()), false, {}},
        {"open the song: compiled without a message",
         notification("textDocument/didOpen",
                      {{"textDocument",
                        {{"uri", song}, {"languageId", "mml"}, {"version", 1}, {"text", Song}}}}),
         true,
         {published(song, 1, json::array())}},
        {"hover on the number of V100 explains V",
         request(3, "textDocument/hover", at(song, 4, 13)),
         false,
         {result(3, hoverAnswer("`V`n or `V(`a`,`b`,`len`)`\n\nvelocity 0 to 127 (default 100), or "
                                "a crescendo over len (Velocity)",
                                range(4, 11, 4, 12)))}},
        {"hover on a shortened keyword explains its full name",
         request(4, "textDocument/hover", at(song, 4, 30)),
         false,
         {result(4, hoverAnswer("`*Rev(`value or change`)`\n\ncontroller 91, reverb depth "
                                "(Extended commands)",
                                range(4, 28, 4, 32)))}},
        {"hover on a statement's kind letter",
         request(5, "textDocument/hover", at(song, 3, 0)),
         false,
         {result(5, hoverAnswer("`A: `name`;`\n\na label that `J` jumps to (Labels and jumps)",
                                range(3, 0, 3, 1)))}},
        {"hover on the comma after a macro's name: nothing",
         request(6, "textDocument/hover", at(session.uri("song.mml"), 0, 7)),
         false,
         {result(6, nullptr)}},
        {"definition of a named macro from its use",
         request(7, "textDocument/definition", at(song, 4, 18)),
         false,
         {result(7, {location(song, range(0, 3, 0, 7))})}},
        {"definition of a numbered macro from M3",
         request(8, "textDocument/definition", at(song, 4, 26)),
         false,
         {result(8, {location(song, range(2, 3, 2, 4))})}},
        {"definition of a label from its jump",
         request(9, "textDocument/definition", at(song, 5, 7)),
         false,
         {result(9, {location(song, range(3, 3, 3, 6))})}},
        {"definition of an include: the file",
         request(10, "textDocument/definition", at(song, 1, 4)),
         false,
         {result(10, {location(drums, range(0, 0, 0, 0))})}},
        {"references of a macro, in the song and in its include file",
         request(11, "textDocument/references",
                 {{"textDocument", {{"uri", song}}},
                  {"position", {{"line", 0}, {"character", 4}}},
                  {"context", {{"includeDeclaration", false}}}}),
         false,
         {result(11, {location(song, range(4, 17, 4, 21)), location(drums, range(1, 22, 1, 26))})}},
        {"completion of a label in a jump",
         request(13, "textDocument/completion", at(song, 5, 9)),
         false,
         {result(13, {{"isIncomplete", false},
                      {"items",
                       {{{"label", "top"},
                         {"kind", 18},
                         {"detail", "top"},
                         {"textEdit", {{"range", range(5, 6, 5, 9)}, {"newText", "top"}}}}}}})}},
        {"a change typed into the song: the diagnostic at its place",
         notification("textDocument/didChange", {{"textDocument", {{"uri", song}, {"version", 2}}},
                                                 {"contentChanges", {outOfRange}}}),
         true,
         {published(song, 2,
                    {{{"range", range(4, 16, 4, 17)},
                      {"severity", 1},
                      {"code", "E020"},
                      {"source", "zarvo"},
                      {"message", "数値が範囲外です"}}})}},
        {"save the song: compiled again, the same diagnostic",
         notification("textDocument/didSave", {{"textDocument", {{"uri", song}}}}),
         true,
         {published(song, 2,
                    {{{"range", range(4, 16, 4, 17)},
                      {"severity", 1},
                      {"code", "E020"},
                      {"source", "zarvo"},
                      {"message", "数値が範囲外です"}}})}},
        {"close the song: its diagnostics are cleared, nothing is compiled",
         notification("textDocument/didClose", {{"textDocument", {{"uri", song}}}}),
         true,
         {notification("textDocument/publishDiagnostics",
                       {{"uri", song}, {"diagnostics", json::array()}})}},
        {"a question about the closed song",
         request(16, "textDocument/hover", at(song, 4, 13)),
         false,
         {error(16, -32602)}},
        {"shutdown", request(14, "shutdown", nullptr), false, {result(14, nullptr)}},
        {"a request after shutdown",
         request(15, "textDocument/hover", at(song, 0, 0)),
         false,
         {error(15, -32600)}},
        {"exit", notification("exit", nullptr), false, {}},
    };
    // Completion after *Rev (between the references and the label's
    // completion) gives the long list of keywords: it is checked on its own.
    const auto split = exchanges.begin() + 13;
    // Runs rows 0 to 12, up to the references. A row added or removed among them needs the number
    // in split changed as well, or the keyword completion is asked at another point of the
    // session.
    runExchanges(session, std::vector<Exchange>(exchanges.begin(), split));
    const json completion = session.request(12, "textDocument/completion", at(song, 4, 32));
    std::vector<json> labels;
    for (const json& item : completion["result"]["items"]) {
        labels.push_back(item["label"]);
        // Only the typed letters are replaced. The * at column 28 stays in the text, which is why
        // the labels come without one.
        EXPECT_EQ(item["textEdit"]["range"], range(4, 29, 4, 32)) << item.dump();
    }
    // All keywords are expected although Rev was typed: the server does not narrow the list to the
    // typed letters.
    EXPECT_EQ(json(labels), json(keywords));
    EXPECT_EQ(completion["result"]["items"][0]["detail"], "`*Rev(`value or change`)`");
    runExchanges(session, std::vector<Exchange>(split, exchanges.end()));
    EXPECT_TRUE(session.server.exited());
    // Status 0 depends on the shutdown row before exit; the protocol asks for status 1 when exit
    // comes without it.
    EXPECT_EQ(session.server.exitStatus(), 0);
}

// Bodies are sent as raw text, since the builders cannot make broken JSON. All cases share one
// server, so harm done by one shows in a later one: the batch and the object id both name
// shutdown, and had either been carried out, the later hover far beyond the text would get -32600
// and not a null result.
TEST(ProtocolExchange, MalformedMessagesGetTheProtocolsErrors) {
    Session session;
    session.start();
    // The hover cases need this document open. A closed document gives -32602 as well, so without
    // it the cases with a missing or negative position would pass for the wrong reason.
    session.open(session.uri("song.mml"), "P: c;");
    struct Case {
        const char* what;
        std::string body;
        std::vector<json> answers;
    };
    // A null id is expected where none can be used: in broken JSON, in a batch and for an id that
    // is an object. A readable id comes back even when the rest is wrong, as 3 does for the
    // numeric method. Notifications expect nothing, even when their params are malformed.
    const std::vector<Case> cases = {
        {"not JSON", "{\"jsonrpc\": \"2.0\", \"id\": 1, ", {error(nullptr, -32700)}},
        {"a batch (not supported)",
         "[{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"shutdown\"}]",
         {error(nullptr, -32600)}},
        {"no method", "{\"jsonrpc\":\"2.0\",\"id\":2}", {error(2, -32600)}},
        {"a method that is no string",
         "{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":7}",
         {error(3, -32600)}},
        {"an id that is an object",
         "{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"shutdown\"}",
         {error(nullptr, -32600)}},
        {"an unknown method",
         "{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"zarvo/nothing\"}",
         {error(4, -32601)}},
        {"an unknown notification is ignored",
         "{\"jsonrpc\":\"2.0\",\"method\":\"$/progress\"}",
         {}},
        {"hover without a position",
         "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"textDocument/hover\",\"params\":"
         "{\"textDocument\":{\"uri\":\"" +
             session.uri("song.mml") + "\"}}}",
         {error(5, -32602)}},
        {"hover with a negative line",
         "{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":\"textDocument/hover\",\"params\":"
         "{\"textDocument\":{\"uri\":\"" +
             session.uri("song.mml") + "\"},\"position\":{\"line\":-1,\"character\":0}}}",
         {error(6, -32602)}},
        {"hover far beyond the text: nothing there",
         "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"textDocument/hover\",\"params\":"
         "{\"textDocument\":{\"uri\":\"" +
             session.uri("song.mml") + "\"},\"position\":{\"line\":99999,\"character\":99999}}}",
         {result(7, nullptr)}},
        {"hover on a document that is not open",
         "{\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"textDocument/hover\",\"params\":"
         "{\"textDocument\":{\"uri\":\"file:///nowhere.mml\"},\"position\":{\"line\":0,"
         "\"character\":0}}}",
         {error(8, -32602)}},
        {"params that are an array",
         "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"textDocument/definition\",\"params\":[1]}",
         {error(9, -32602)}},
        {"a change to a document that is not open (a notification: no answer)",
         "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didChange\",\"params\":{\"textDocument\":"
         "{\"uri\":\"file:///nowhere.mml\"},\"contentChanges\":[{\"text\":\"\"}]}}",
         {}},
        {"a change whose range has no numbers",
         "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didChange\",\"params\":{\"textDocument\":"
         "{\"uri\":\"" +
             session.uri("song.mml") +
             "\"},\"contentChanges\":[{\"range\":{\"start\":\"x\"},\"text\":\"\"}]}}",
         {}},
        {"a second initialize",
         "{\"jsonrpc\":\"2.0\",\"id\":10,\"method\":\"initialize\"}",
         {error(10, -32600)}},
        {"compile to file for a song that is not open",
         "{\"jsonrpc\":\"2.0\",\"id\":11,\"method\":\"workspace/executeCommand\",\"params\":"
         "{\"command\":\"zarvo.compileToFile\",\"arguments\":[\"file:///nowhere.mml\"]}}",
         {error(11, -32602)}},
        {"a response from the client is taken without an answer",
         "{\"jsonrpc\":\"2.0\",\"id\":12,\"result\":null}",
         {}},
    };
    for (const Case& c : cases) {
        const std::vector<json> answers = session.sendRaw(c.body);
        // A wrong count ends the whole test here, so the later cases are not run.
        ASSERT_EQ(answers.size(), c.answers.size()) << c.what;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(withoutErrorMessage(answers[i]), c.answers[i]) << c.what;
        }
    }
    // The server still answers as before.
    EXPECT_EQ(session.request(13, "shutdown", nullptr), result(13, nullptr));
}

// Checks the columns in both directions, those the client sends and those the server returns, with
// text where bytes, characters and UTF-16 units all differ.
TEST(ProtocolExchange, Utf16ColumnsCountCharactersBeyondAscii) {
    Session session;
    session.start(false);
    // "é" is two bytes and one UTF-16 unit, "𝄞" four bytes and two units.
    session.open(session.uri("song.mml"), "C: é𝄞;\nP: c V100;");
    session.compile();
    const json hover = session.request(2, "textDocument/hover", at(session.uri("song.mml"), 1, 6));
    EXPECT_EQ(hover["result"]["range"], range(1, 5, 1, 6));
    // In UTF-16 units é is at 3, 𝄞 at 4 and 5 and the semicolon at 6, so the x lands between 𝄞 and
    // the semicolon. Read as a byte offset, 6 would fall inside the four bytes of 𝄞.
    session.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", session.uri("song.mml")}, {"version", 2}}},
                    {"contentChanges", {{{"range", range(0, 6, 0, 6)}, {"text", "x"}}}}});
    const json symbols = session.request(3, "textDocument/documentSymbol",
                                         {{"textDocument", {{"uri", session.uri("song.mml")}}}});
    EXPECT_EQ(symbols["result"][0]["detail"], "é𝄞x");
    // The statement had seven units and the x makes eight; counted in bytes the end would be 11.
    EXPECT_EQ(symbols["result"][0]["range"], range(0, 0, 0, 8));
}

}  // namespace
