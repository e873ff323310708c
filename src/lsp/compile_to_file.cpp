// The editor's command that compiles a saved song into its MIDI file.
#include "lsp/compile_to_file.h"

#include "lsp/published_diagnostics.h"
#include "lsp/song_compile.h"

using nlohmann::json;

namespace {

// The MIDI file that zarvo writes for a song: its name with ".MID".
std::string outputPathOf(const std::string& songPath) {
    const std::size_t slash = songPath.rfind('/');
    const std::size_t dot = songPath.rfind('.');
    // The dot must lie in the file name and not be its first character. "/x/tune.mml" gives
    // "/x/tune.MID", "/a.b/song" gives "/a.b/song.MID" and "/x/.mml" gives "/x/.mml.MID". Without
    // a slash, npos + 1 wraps to 0, and the same test holds.
    const std::size_t stem = dot != std::string::npos && dot > slash + 1 ? dot : songPath.size();
    return songPath.substr(0, stem) + ".MID";
}

}  // namespace

Reply compileToFile(Workspace& workspace, PositionEncoding encoding, int compileTimeoutMilliseconds,
                    const json& params, std::vector<std::string>& outbox) {
    const std::optional<std::string> command = stringMember(params, "command");
    const json* arguments = member(params, "arguments");
    if (!command || *command != CompileToFileCommand) {
        return invalid("unknown command");
    }
    // The order matters: the first argument may be looked at only once the array is known to exist
    // and to have an element.
    if (arguments == nullptr || !arguments->is_array() || arguments->empty() ||
        !(*arguments)[0].is_string()) {
        return invalid("the song's uri expected");
    }
    OpenDocument* document = workspace.find((*arguments)[0].get<std::string>());
    if (document == nullptr || document->path.empty()) {
        return invalid("an open song saved as a file expected");
    }
    CompileJob job;
    job.songPath = document->path;
    // Handing over the open texts lets the compile see edits that are not saved yet.
    job.openTexts = workspace.openTexts();
    job.outputPath = outputPathOf(document->path);
    job.timeoutMilliseconds = compileTimeoutMilliseconds;
    const CompileOutcome outcome = compileInChild(job);
    outbox.push_back(
        publishBody(workspace, encoding, compileTimeoutMilliseconds, *document, outcome));
    // Type 3 is the protocol's information message and 1 its error. It follows the diagnostics in
    // the outbox.
    outbox.push_back(notificationBody(
        "window/showMessage",
        {{"type", outcome.written ? 3 : 1},
         {"message", outcome.written ? "zarvo wrote " + job.outputPath
                                     : "zarvo wrote no file (status " +
                                           std::to_string(outcome.status) + ")"}}));
    // A compile that wrote nothing is still a successful reply; the client learns of it from
    // "written" and "status".
    return {{{"written", outcome.written}, {"path", job.outputPath}, {"status", outcome.status}},
            std::nullopt};
}
