// The options that ask for the song to be listed, drawn or played.
#include "driver/inspection_request.h"

#include <string_view>

namespace {

// Also gives the length of the prefix test below: 8 characters and one more for the '='.
constexpr std::string_view EventsOption = "--events";
constexpr std::string_view RollOption = "--roll";

}  // namespace

// Takes out the words that ask for a listing, roll or playing and keeps the others in order for
// the compiler. Problems are only recorded, for runInspection to report; a later one replaces an
// earlier one.
InspectionRequest parseInspection(int argc, const char* const* argv) {
    InspectionRequest request;
    // Index 0 stays the program name, as in argv; fileWords starts at 1 for that reason.
    request.words.emplace_back(argc > 0 ? argv[0] : "zarvo");
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word(argv[i]);
        if (optionsEnded || word.substr(0, 2) != "--") {
            request.words.emplace_back(word);
            optionsEnded = optionsEnded || word == "--";
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            request.words.emplace_back(word);
        } else if (word == EventsOption || word == "--events=text") {
            request.events = true;
            request.form = ListingForm::Text;
        } else if (word == "--events=raw") {
            request.events = true;
            request.form = ListingForm::Raw;
        } else if (word == "--events=json") {
            request.events = true;
            request.form = ListingForm::Json;
        } else if (word.substr(0, EventsOption.size() + 1) == "--events=") {
            request.problem = std::string(word) + ": the listing is text, raw or json";
        } else if (word == RollOption) {
            if (i + 1 >= argc) {
                request.problem = "--roll needs the name of the SVG file to write";
            } else {
                // Steps over the name as well, or the next round would hand it to the compiler as
                // a file.
                request.rollName = argv[++i];
            }
        } else if (word.substr(0, RollOption.size() + 1) == "--roll=") {
            // "--roll=a.svg" is cut after 7 characters, leaving "a.svg"; "--roll=" leaves nothing
            // and is a problem.
            request.rollName = word.substr(RollOption.size() + 1);
            if (request.rollName.empty()) {
                request.problem = "--roll needs the name of the SVG file to write";
            }
        } else if (word == "--play") {
            request.play = true;
        } else {
            request.words.emplace_back(word);
        }
    }
    return request;
}
