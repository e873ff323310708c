// --help and --version of the converter.
#include "converter/help_and_version.h"

#include <cstdio>

#include "converter/converter_messages.h"
#include "core/licence.h"
#include "platform/file_system.h"
#include "platform/path.h"

// The build gives the documents' place relative to the programs' as it
// installs them.
#ifndef ZARVOIZE_DOC_FROM_PROGRAM
#define ZARVOIZE_DOC_FROM_PROGRAM "../share/doc/zarvo"
#endif

namespace converter {

namespace {

// Answers a request for information from the command line and turns the outcome into an exit
// status. answerHelpOrVersion scans the arguments, writes its text through the console and lets
// console.finish() decide between the two statuses here. For the help answer it also asks
// installedReferencePath for the place of the reference document. Nothing is remembered between
// calls.
constexpr int ExitAnswered = 0;
constexpr int ExitFailed = 1;

constexpr std::string_view HelpSummary =
    "\n"
    "zarvoize rewrites an MML source written for the Tev dialect into the\n"
    "dialect that zarvo reads.\n"
    "\n"
    "  zarvoize SOURCE DESTINATION\n"
    "\n"
    "Both names are used as given, with their directories, and get \".mml\"\n"
    "when their last component holds no dot. Arguments starting with '-' or\n"
    "with '/' and no further '/' (unless they name an entry of the root\n"
    "directory), and names ending in .mid, .std or .mff, are passed over. An\n"
    "existing destination is overwritten only after the answer Y. The work file\n"
    "ZARVORC0.TMP is made in $TMP, $TEMP or $TMPDIR, else in the current\n"
    "directory. Messages are in Japanese; in English when LANGUAGE, LC_ALL,\n"
    "LC_MESSAGES or LANG (the first one set) names another language than\n"
    "Japanese or C.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 converted, 1 failure, 2 not overwritten, 3 converted with\n"
    "reports.\n"
    "\n";

// Serves both as the file name looked up on disk and as the name printed in the help answer.
constexpr std::string_view ReferenceName = "ZARVOIZE.DOC";

// The banner ends with "Version 0.00\n"; both must show the same version.
static_assert(BannerText.substr(BannerText.size() - ZarvoizeVersion.size() - 1,
                                ZarvoizeVersion.size()) == ZarvoizeVersion);

}  // namespace

// Builds the path from the running program's directory, the build's relative place and the
// document's name. With the default place, a program directory of /usr/bin/ leads to
// /usr/bin/../share/doc/zarvo/ZARVOIZE.DOC before it is made absolute. The directory is joined
// without a separator, so it has to bring its own.
std::string installedReferencePath() {
    const std::string program = platform::programPath();
    if (program.empty()) {
        return "";
    }
    const platform::PathParts parts = platform::splitPath(program);
    std::string path;
    const std::string relative =
        parts.directory + ZARVOIZE_DOC_FROM_PROGRAM + "/" + std::string(ReferenceName);
    // The order matters: makeAbsolute fills path, and the existence test then reads it. Either
    // failure gives the same empty result, so callers cannot tell them apart.
    if (!platform::makeAbsolute(relative, path) || !platform::existsExactly(path)) {
        return "";
    }
    return path;
}

// The comparison is exact, and a match counts wherever it stands, even after file names. An empty
// result means that nothing was written and the command line is still to be handled.
std::optional<int> answerHelpOrVersion(const Console& console,
                                       const std::vector<std::string_view>& arguments) {
    for (std::string_view argument : arguments) {
        if (argument == "--help") {
            console.write(UsageText);
            console.write(HelpSummary);
            const std::string reference = installedReferencePath();
            if (reference.empty()) {
                console.write(ReferenceName);
                console.write(" is installed in share/doc/zarvo/ under the installation prefix.\n");
            } else {
                console.write(ReferenceName);
                console.write(": ");
                console.write(reference);
                console.write("\n");
            }
            console.write("See zarvoize(1) for the full description: man zarvoize\n");
        } else if (argument == "--version") {
            console.write("zarvoize ");
            console.write(ZarvoizeVersion);
            console.write("\n");
            console.write(LicenceNotice);
        } else {
            continue;
        }
        // Reached only after a match, since other arguments continue the loop; this makes the
        // first match the only one answered. The writes above go unchecked, so finish() is the one
        // place where a failure shows.
        return console.finish() ? ExitAnswered : ExitFailed;
    }
    return std::nullopt;
}

}  // namespace converter
